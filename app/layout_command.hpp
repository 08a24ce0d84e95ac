// `robocity layout --scene NAME | --all-scenes --window WxH [--window WxH ...] [--seconds S]
// [--script FILE] [--data-dir DIR]`: opens each scene headless, lets it settle for S seconds
// (default 2; a scenario given may lead it on first, e.g. press Play), and
// checks the screen as a person meets it at each window size: with no banner and with each set
// of banners the screens put up (normal, smart, big, alone and together, at the top or the
// bottom), and with each of the scene's panels open in turn. Prints one JSON object: per scene
// and layout, every active interactive element's screen rectangle and every problem (off-screen,
// covered, text overflow), naming the element.
#pragma once

#include <string>
#include <vector>

namespace app {

// args are the words after "layout". Returns the exit code: 0 no problem, 1 a problem was found
// or a scene could not be run, 2 bad arguments (with a message on stderr).
int RunLayoutCommand(const std::vector<std::string>& args);

// The scenario check {"expect": {"layout": "clear"}}: the same audit on the UI's screen now.
void RegisterLayoutExpectation();

}  // namespace app
