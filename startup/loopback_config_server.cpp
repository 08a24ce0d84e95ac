/*
 * Runs a server program as a child process and follows what it prints through a pipe. Start forks
 * and executes the program, and a reader thread gathers its standard output in pending_, from
 * which NextOutputLine takes one line at a time; the first line carries the port. Stop signals the
 * child, collects its exit status and joins the reader. mutex_ guards pending_ and outputClosed_
 * between the two threads; pid_, port_ and reader_ are used without it, so Start and Stop must not
 * run at the same time.
 */
#include "startup/loopback_config_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "engine/io/http_loader.hpp"

namespace {

// Start wants this at the very beginning of the first line and reads the digits behind it:
// "...127.0.0.1:40123" gives port 40123.
constexpr std::string_view kListeningPrefix = "orv-config-server listening on http://127.0.0.1:";
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(10);

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

void LoopbackConfigServer::RouteSampleLinksTo(int port) {
  // The settings are copied, changed in one entry and written back whole, so the other settings
  // survive. Port 40123 maps 18480 to 40123; port 18480 removes the entry.
  engine::HttpSettings settings = engine::HttpLoader::Settings();
  if (port == kSamplePort) {
    settings.loopbackPorts.erase(kSamplePort);
  } else {
    settings.loopbackPorts[kSamplePort] = port;
  }
  engine::HttpLoader::SetSettings(settings);
}

LoopbackConfigServer::~LoopbackConfigServer() {
  Stop();
}

std::filesystem::path LoopbackConfigServer::FindProgram() {
  const auto folder = ExecutableFolder();
  if (folder.empty()) return {};
  // The first executable candidate wins. From /b/bin/app these are /b/bin/app/orv-config-server,
  // then the tools folder under /b/bin, then the one under /b.
  const std::array<std::filesystem::path, 3> candidates{
      folder / "orv-config-server",
      folder.parent_path() / "tools" / "orv-config-server" / "orv-config-server",
      folder.parent_path().parent_path() / "tools" / "orv-config-server" / "orv-config-server"};
  for (const auto& candidate : candidates) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::filesystem::path LoopbackConfigServer::FindServedFolder() {
  std::filesystem::path folder = ExecutableFolder();
  std::error_code ec;
  // Looks in the executable's folder, its parent and its grandparent. The count is what ends the
  // climb at the top, since the parent of "/" is "/" again.
  for (int up = 0; up < 3 && !folder.empty(); ++up) {
    // A build tree's assets/orv-config-server, or an install's share/robocity/orv-config-server.
    for (const auto& candidate : {folder / "assets" / "orv-config-server",
                                  folder / "share" / "robocity" / "orv-config-server"}) {
      if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    folder = folder.parent_path();
  }
  return {};
}

int LoopbackConfigServer::Start(const std::filesystem::path& program,
                                const std::filesystem::path& root, int port,
                                const std::vector<std::string>& extraArgs) {
  if (Running()) throw ConfigServerError("the configuration server is already running");
  if (program.empty() || access(program.c_str(), X_OK) != 0) {
    throw ConfigServerError("configuration server program '" + program.string() + "' is missing");
  }
  std::vector<std::string> args{program.string(), "--root", root.string(), "--port",
                                std::to_string(port)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // These pointers lead into the strings of args, which must not change or go away before execv;
  // the closing null ends the list.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the executed program; the copy dup2 puts
  // on standard output lacks the flag and stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw ConfigServerError("cannot make a pipe");
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    throw ConfigServerError("cannot start the configuration server");
  }
  if (child == 0) {
    // A server left behind by a killed run would hold its port for the next one.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(pipeEnds[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  // With this copy of the write end open, the reader would never see the end of the output and the
  // join in Stop would hang.
  close(pipeEnds[1]);
  pid_ = child;
  {
    // Clears what an earlier run left, before the new reader starts: an old line could pass for
    // the greeting, and a set outputClosed_ would end the wait below at once.
    std::lock_guard lock(mutex_);
    pending_.clear();
    outputClosed_ = false;
  }
  reader_ = std::thread([this, fd = pipeEnds[0]] { ReadOutput(fd); });

  // A timeout or an early exit yields "", which fails the prefix test; Stop then collects the
  // child and joins the reader before the throw.
  const std::string first = NextOutputLine(kStartWait);
  if (first.rfind(kListeningPrefix, 0) != 0) {
    Stop();
    throw ConfigServerError("configuration server on '" + root.string() + "' did not start");
  }
  port_ = std::stoi(first.substr(kListeningPrefix.size()));
  return port_;
}

int LoopbackConfigServer::Stop(int signal) {
  if (pid_ <= 0) return -1;
  // A handle on the process tells the moment it ends; without one (an old kernel) its state is
  // looked at every few milliseconds.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  kill(pid_, signal);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  pid_t done = 0;
  // waitpid gives 0 while the child still runs, so the loop ends on its exit, on an error or at
  // the deadline.
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (handle >= 0) {
      pollfd ended{handle, POLLIN, 0};
      poll(&ended, 1, static_cast<int>(left.count()));
    } else {
      usleep(5'000);
    }
  }
  if (handle >= 0) close(handle);
  int code = -1;
  if (done == pid_) {
    // A child ended by a signal has no exit code and gives -1 too.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // Makes Running() false, so another Stop, such as the destructor's, returns at once.
  pid_ = -1;
  // The pipe closes with the server, which ends the reader.
  if (reader_.joinable()) reader_.join();
  return code;
}

void LoopbackConfigServer::ReadOutput(int fd) {
  constexpr std::size_t kKeptBytes = 1 << 20;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    std::lock_guard lock(mutex_);
    // A chunk can end in the middle of a line; the rest joins it here with a later read.
    pending_.append(chunk, static_cast<std::size_t>(got));
    // Lines nobody asks for are dropped from the front rather than kept without bound.
    if (pending_.size() > kKeptBytes) pending_.erase(0, pending_.size() - kKeptBytes);
    arrived_.notify_all();
  }
  close(fd);
  std::lock_guard lock(mutex_);
  // Wakes a waiting NextOutputLine, which would otherwise sit out its whole wait.
  outputClosed_ = true;
  arrived_.notify_all();
}

std::string LoopbackConfigServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackConfigServer::NextOutputLine(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // A zero wait only looks: even an expired timed wait can sleep for the kernel's timer slack,
  // and the headless loop asks once per frame.
  if (wait.count() > 0) {
    arrived_.wait_for(lock, wait,
                      [this] { return pending_.find('\n') != std::string::npos || outputClosed_; });
  }
  const auto newline = pending_.find('\n');
  // An unfinished line stays in pending_: "GET /a 200\nGET" gives "GET /a 200" and keeps "GET".
  if (newline == std::string::npos) return "";
  std::string line = pending_.substr(0, newline);
  pending_.erase(0, newline + 1);
  return line;
}
