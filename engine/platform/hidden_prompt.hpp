// A secret typed at a terminal: the prompt goes to the terminal and what is typed is not shown.
#pragma once

#include <optional>
#include <string>

namespace engine {

// True when standard input is a terminal.
[[nodiscard]] bool InputIsTerminal();

// Writes prompt to standard error and reads one line from standard input with the terminal's
// echo turned off (and back on afterwards, also when the read is interrupted); nothing when the
// input ends first. Without a terminal the line is read as it comes.
[[nodiscard]] std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace engine
