// Runs the built orv-config-server as a child process on a free loopback port and reads its
// stdout, so tests talk to the real program over real sockets.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

// The constructor returns only after the server has announced its port, so Port is valid on every
// constructed object. The object owns the process and the read end of its pipe, hence no copies.
class ConfigServerProcess {
 public:
  explicit ConfigServerProcess(const std::string& root, std::vector<std::string> extraArgs = {}) {
    // Port 0 lets the system pick a free one; the number is read back from the first output line.
    std::vector<std::string> args{ServerBinary(), "--root", root, "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // In the child, standard output becomes the pipe. If execv fails, _exit ends the child
      // without running the exit handlers it inherited from the test.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // While the parent held the write end open, reading would never report the end of output after
    // the server exits.
    close(out[1]);
    out_ = out[0];
    firstLine_ = ReadLine(std::chrono::seconds(10));
    const std::string prefix = "orv-config-server listening on http://127.0.0.1:";
    if (firstLine_.rfind(prefix, 0) != 0) {
      Stop();
      throw std::runtime_error("server did not start: '" + firstLine_ + "'");
    }
    port_ = std::stoi(firstLine_.substr(prefix.size()));
  }

  ~ConfigServerProcess() {
    if (pid_ > 0) Stop();
    if (out_ >= 0) close(out_);
  }

  ConfigServerProcess(const ConfigServerProcess&) = delete;
  ConfigServerProcess& operator=(const ConfigServerProcess&) = delete;

  static std::string ServerBinary() {
    return std::string(ROBOCITY_BINARY_DIR) + "/tools/orv-config-server/orv-config-server";
  }

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] const std::string& FirstLine() const { return firstLine_; }

  // The next stdout line, or "" when none arrives within the wait.
  std::string ReadLine(std::chrono::milliseconds wait) {
    // A fixed deadline, so output arriving in pieces does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
      // One read may bring several lines: from "a\nb\n" this returns "a" and keeps "b\n" for the
      // next call.
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[512];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Sends the signal and returns the exit status (-1 when it did not exit normally in time).
  int Stop(int signal = SIGTERM) {
    // Once the child has been reaped pid_ is 0, so a repeated call returns the stored status and
    // does not signal a process number that may have been reused.
    if (pid_ <= 0) return exitStatus_;
    kill(pid_, signal);
    int status = 0;
    // Up to 1000 polls 10 ms apart, about ten seconds, before SIGKILL.
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
      }
      usleep(10'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = 0;
    exitStatus_ = -1;
    return exitStatus_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  int exitStatus_ = -1;
  std::string firstLine_;
  std::string buffer_;
};
