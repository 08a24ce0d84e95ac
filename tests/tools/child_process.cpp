/*
 * Starts a program with its three standard streams on pipes and collects what it writes and how it
 * ends. Pump is the single place that reads: it polls both outputs and appends to result_, and
 * ReadOutputUntil and Finish loop over it. A descriptor of -1 means closed, and exited_ means the
 * process has been reaped, after which pid_ must not be signalled or waited for again.
 */
#include "tests/tools/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace testtools {
namespace {

void Check(int rc, const char* what) {
  if (rc != 0) throw std::runtime_error(std::string("child process: ") + what + " failed");
}

// Appends what one ready stream holds; at its end the stream is closed and no longer polled.
void ReadReady(short revents, int& fd, std::string& sink) {
  // At end of stream poll may report POLLHUP without POLLIN, so it has to count as ready; the read
  // that returns 0 is what closes the stream.
  if (fd < 0 || (revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[4096];
  const auto n = read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    close(fd);
    fd = -1;
    return;
  }
  sink.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  // A closed stdin must read as end of input in the child, not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child, which would otherwise hold its own
  // stdin open and never see its end. The dup2 copies on 0, 1 and 2 do not carry the flag.
  Check(pipe2(inPipe, O_CLOEXEC), "pipe");
  Check(pipe2(outPipe, O_CLOEXEC), "pipe");
  Check(pipe2(errPipe, O_CLOEXEC), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held these write ends, the outputs would never reach their end.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  Check(rc, "spawn");
}

ChildProcess::~ChildProcess() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0) close(fd);
  }
}

void ChildProcess::Write(std::string_view data) {
  // A pipe may take only part of the data, so the rest is offered again.
  while (!data.empty()) {
    const auto n = write(in_, data.data(), data.size());
    if (n < 0) throw std::runtime_error("child process: write failed");
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ChildProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

bool ChildProcess::Pump(int timeoutMs) {
  // poll ignores negative descriptors, so a closed stream needs no special case.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  ReadReady(fds[0].revents, out_, result_.out);
  ReadReady(fds[1].revents, err_, result_.err);
  return true;
}

bool ChildProcess::ReadOutputUntil(std::string_view marker) {
  // Searches everything read so far, so a marker split over two reads is found, and one seen
  // earlier matches at once.
  while (result_.out.find(marker) == std::string::npos) {
    if (out_ < 0 || !Pump(10000)) return false;
  }
  return true;
}

bool ChildProcess::Running() {
  if (exited_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  exited_ = true;
  // A death by signal is reported the way a shell does: SIGKILL (9) gives 137.
  result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

ProcessResult ChildProcess::Finish() {
  CloseInput();
  // Drained before waiting, because a child blocked on a full pipe would not exit.
  while (out_ >= 0 || err_ >= 0) {
    if (!Pump(10000)) break;
  }
  if (!exited_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result_;
}

ProcessResult Run(const std::string& program, const std::vector<std::string>& args,
                  std::string_view input) {
  ChildProcess child(program, args);
  child.Write(input);
  return child.Finish();
}

void ChildProcess::Terminate() {
  if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
}

std::string ToolPath(const std::string& name) {
  return std::string(ROBOCITY_BINARY_DIR) + "/tools/" + name + "/" + name;
}

}  // namespace testtools
