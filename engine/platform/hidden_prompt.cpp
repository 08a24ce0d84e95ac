#include "engine/platform/hidden_prompt.hpp"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace engine {
namespace {

// The terminal's settings while echo is off, put back by the destructor or by a signal that
// ends the program at the prompt.
termios gSaved{};
volatile std::sig_atomic_t gEchoOff = 0;

void RestoreOnSignal(int signal) {
  if (gEchoOff != 0) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &gSaved) != 0) return;
    termios quiet = gSaved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    previousInt_ = std::signal(SIGINT, RestoreOnSignal);
    previousTerm_ = std::signal(SIGTERM, RestoreOnSignal);
    // TCSANOW, not TCSAFLUSH: a flush would throw away what the operator has already typed.
    gEchoOff = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0 ? 1 : 0;
  }
  ~EchoOff() {
    if (gEchoOff != 0) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    gEchoOff = 0;
    if (previousInt_ != SIG_ERR) std::signal(SIGINT, previousInt_);
    if (previousTerm_ != SIG_ERR) std::signal(SIGTERM, previousTerm_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  void (*previousInt_)(int) = SIG_ERR;
  void (*previousTerm_)(int) = SIG_ERR;
};

}  // namespace

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> ReadHiddenLine(const std::string& prompt, std::ostream& to) {
  std::string line;
  bool read = false;
  if (InputIsTerminal()) {
    // Echo goes off before the prompt shows, so nothing typed in answer to it is ever echoed.
    const EchoOff echoOff;
    to << prompt << std::flush;
    read = static_cast<bool>(std::getline(std::cin, line));
  } else {
    to << prompt << std::flush;
    read = static_cast<bool>(std::getline(std::cin, line));
  }
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace engine
