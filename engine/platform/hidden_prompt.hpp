// A secret typed at a terminal: the prompt goes to the terminal and what is typed is not shown.
#pragma once

#include <iostream>
#include <optional>
#include <string>

namespace engine {

// True when standard input is a terminal.
[[nodiscard]] bool InputIsTerminal();

// Turns the terminal's echo off, writes prompt (to standard error unless told otherwise) and
// reads one line from standard input, then turns the echo back on (also when the read is
// interrupted); nothing when the input ends first. What was typed before is kept. Without a
// terminal the line is read as it comes.
[[nodiscard]] std::optional<std::string> ReadHiddenLine(const std::string& prompt,
                                                        std::ostream& to = std::cerr);

}  // namespace engine
