// Runs a built program as a child process over pipes, so the tools' tests talk to them exactly
// as an operator's terminal or a build step would.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace testtools {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Write(std::string_view data);
  void CloseInput();
  // Reads standard output until it contains marker; false when the program ended first or
  // nothing came for ten seconds.
  bool ReadOutputUntil(std::string_view marker);
  // True while the program has not ended.
  bool Running();
  // What the program has written to standard output so far.
  [[nodiscard]] const std::string& Output() const { return result_.out; }
  // Asks the program to end (SIGTERM); Finish then collects it.
  void Terminate();
  // Closes the input, reads both outputs to their end and waits for the exit code.
  ProcessResult Finish();

 private:
  bool Pump(int timeoutMs);

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  ProcessResult result_;
  bool exited_ = false;
};

// Runs the program with the given standard input and returns what it wrote and its exit code.
ProcessResult Run(const std::string& program, const std::vector<std::string>& args,
                  std::string_view input = {});

// A built tool's path: the build folder + "/tools/<name>/<name>".
std::string ToolPath(const std::string& name);

}  // namespace testtools
