// The whole game's one reset of class-wide state: every layer's reset, lowest first (the
// engine's, then sdk/, kits/, services/, adsdk/ and the subsystems in their order), so the game is
// as at the start of the process. Every test fixture and benchmark that starts from a fresh game
// calls this and nothing else, so none can forget a layer. It is its own small library
// (robocity_class_state), linked by every test program.
#pragma once

namespace app {

void ResetAllClassState();

}  // namespace app
