// The operator tools' command lines as a terminal meets them: --help on standard output with
// exit 0, and a passphrase typed at a terminal (a pseudo-terminal here) that is never echoed.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "adsdk/string_cipher.hpp"
#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;

// The help option is tried alone, after a subcommand and after a subcommand's file argument. The
// file x.xml is not created, so help has to win before the argument is opened.
TEST(ToolCommandLines, HelpGoesToStandardOutputWithExitZero) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"orvcfg", {"--help"}},          {"orvcfg", {"-h"}},
      {"orvcfg", {"check", "--help"}}, {"orvcfg", {"apply", "x.xml", "--help"}},
      {"orv-encrypt", {"--help"}},     {"orv-config-server", {"--help"}},
  };
  for (const auto& [tool, args] : cases) {
    SCOPED_TRACE(tool + " " + args.back());
    const auto result = testtools::Run(testtools::ToolPath(tool), args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // rfind with position 0 tests for a prefix: it gives 0 only when the output begins with the
    // word.
    EXPECT_EQ(result.out.rfind("usage:", 0), 0u) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
  // A wrong option exits with 2, and the message must not repeat the argument, since a secret
  // given on the command line would then land in terminals and logs.
  const auto wrong = testtools::Run(testtools::ToolPath("orv-encrypt"), {"--secret=hunter2"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.err.find("hunter2"), std::string::npos) << wrong.err;
}

// A program on a pseudo-terminal: what it writes to the terminal, as the operator would see it.
class Terminal {
 public:
  // forkpty gives the child a new terminal as its standard streams and controlling terminal, and
  // the parent keeps the master end: writing there is typing, reading there is looking at the
  // screen. The environment changes are made in the child after the fork, so the test process
  // keeps its own.
  Terminal(const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::pair<std::string, std::string>>& environment) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      for (const auto& [name, value] : environment) {
        // An empty value removes the variable instead of setting it to an empty string.
        if (value.empty()) {
          unsetenv(name.c_str());
        } else {
          setenv(name.c_str(), value.c_str(), 1);
        }
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only when execv fails. _exit leaves the copied test process without running its
      // exit handlers or flushing its buffers a second time.
      _exit(127);
    }
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
    // A child already reaped must not be signalled, as its id may belong to another process by
    // then.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads until the screen holds marker (or ten seconds pass).
  bool WaitFor(const std::string& marker) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Looks through the whole screen from the beginning, so text that appeared earlier matches at
    // once; successive waits need different markers.
    while (screen_.find(marker) == std::string::npos) {
      // Waits in slices of 100 ms so that the deadline is checked even when the program stays
      // silent.
      if (std::chrono::steady_clock::now() > end || !Pump(100)) return false;
    }
    return true;
  }
  // The text needs its own newline, because a terminal in its usual line mode hands input over
  // only when a line is finished. The assertion leaves only this method, not the calling test.
  void Type(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int Finish() {
    while (Pump(100)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  [[nodiscard]] const std::string& Screen() const { return screen_; }

 private:
  bool Pump(int timeoutMs) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return fd.revents == 0 && !Ended();
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  bool Ended() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exited_ = true;
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string screen_;
};

constexpr char kTyped[] = "TypedSecret-16ch";

TEST(ToolCommandLines, PassphraseTypedAtATerminalIsNotShown) {
  Terminal terminal(testtools::ToolPath("orv-encrypt"), {}, {});
  // Each prompt is awaited before typing: the terminal itself echoes input until the program turns
  // that off, so an early passphrase could show on the screen through no fault of the tool.
  ASSERT_TRUE(terminal.WaitFor("Please enter a password to use:")) << terminal.Screen();
  terminal.Type(std::string(kTyped) + "\n");
  ASSERT_TRUE(terminal.WaitFor("Please enter a string to encrypt:")) << terminal.Screen();
  terminal.Type("hello city\n");
  ASSERT_TRUE(terminal.WaitFor("Press any key to exit")) << terminal.Screen();
  terminal.Type("\n");
  EXPECT_EQ(terminal.Finish(), 0);
  EXPECT_EQ(terminal.Screen().find(kTyped), std::string::npos) << terminal.Screen();
  // The text itself is echoed as typed, and the encryption used the typed passphrase.
  const std::string& screen = terminal.Screen();
  EXPECT_NE(screen.find("hello city"), std::string::npos);
  const std::size_t label = screen.find("Your encrypted string is:");
  ASSERT_NE(label, std::string::npos) << screen;
  // The result stands on the line after the label. The terminal ends lines with a carriage return
  // and a newline, so the text is cut at whichever comes first; otherwise a stray carriage return
  // would stay on the end.
  std::string encrypted = screen.substr(screen.find('\n', label) + 1);
  encrypted = encrypted.substr(0, encrypted.find_first_of("\r\n"));
  // Decrypting with the typed passphrase shows that exactly this text was used, without the
  // newline that ended it.
  EXPECT_EQ(EncryptStringSample::StringCipher::Decrypt(encrypted, kTyped), "hello city");
}

TEST(ToolCommandLines, OrvcfgAsksForThePassphraseAtATerminal) {
  const fs::path dir = fs::temp_directory_path() / ("tool_prompt_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out.enc").string();
  { std::ofstream(dir / "in.xml") << "<Ads/>"; }
  // Both variables are removed for the child, so a passphrase set in the developer's environment
  // cannot replace the prompt this test waits for.
  Terminal terminal(testtools::ToolPath("orvcfg"), {"encrypt", (dir / "in.xml").string(), out},
                    {{"ORV_PASSPHRASE", ""}, {"ORV_PASSPHRASE_FILE", ""}});
  ASSERT_TRUE(terminal.WaitFor("Passphrase")) << terminal.Screen();
  terminal.Type(std::string(kTyped) + "\n");
  EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen();
  EXPECT_EQ(terminal.Screen().find(kTyped), std::string::npos) << terminal.Screen();
  // Read only after Finish, when the program has ended and its output file is complete.
  std::ifstream file(out);
  const std::string encrypted{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
  EXPECT_EQ(EncryptStringSample::StringCipher::Decrypt(encrypted, kTyped), "<Ads/>");
  fs::remove_all(dir);
}

}  // namespace
