/*
 * Reads whole files and replaces files atomically. A write goes to a temporary file beside the
 * target, which is then renamed over it, so a reader finds the old content or the new, not a
 * mixture. Temporary names carry the writer's PID, which lets RemoveStaleTemporaries tell
 * leftovers of ended processes from files still being written. Failures to read, write or create a
 * folder surface as IoError, while the existence checks answer false.
 */
#include "engine/io/file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine {
namespace {

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  [[nodiscard]] int get() const { return fd_; }
  // Gives back the result of close, so a writer can check it; a second call does nothing and
  // returns 0.
  int Close() {
    if (fd_ < 0) return 0;
    int rc = ::close(fd_);
    // Cleared even when close fails, since the number may already belong to another file and the
    // destructor must not close it again.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw IoError(path, "cannot open for reading: " + ErrnoText(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      // A signal interrupted the call before any data came; nothing is lost by asking again.
      if (errno == EINTR) continue;
      throw IoError(path, "read failed: " + ErrnoText(errno));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void WriteAll(int fd, const std::filesystem::path& path, const std::uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(path, "write failed: " + ErrnoText(errno));
    }
    // write may take only part of the data: with 10 bytes to go and 4 taken, the next round starts
    // 4 further on with 6 left.
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Flushes the folder entry so the rename itself survives a power cut.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  FileDescriptor fd(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

void (*beforePublish)(const std::filesystem::path&) = nullptr;

constexpr std::string_view kTemporaryMark = ".tmp-";

// The PID of a temporary file's name NAME.tmp-PID-N, or none for any other name.
std::optional<pid_t> TemporaryOwner(const std::string& name) {
  // For "save.json.tmp-412-7" the mark is at 9, the rest is "412-7" and the dash is at 3, giving
  // PID 412 and counter 7. The last mark counts, as NAME may contain one itself.
  const auto mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const std::string_view rest = std::string_view(name).substr(mark + kTemporaryMark.size());
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  pid_t pid = 0;
  unsigned counter = 0;
  const char* pidEnd = rest.data() + dash;
  auto [p1, e1] = std::from_chars(rest.data(), pidEnd, pid);
  auto [p2, e2] = std::from_chars(pidEnd + 1, rest.data() + rest.size(), counter);
  // Both numbers must use up their whole part, so "412x-7" is no temporary. A PID of 0 or less is
  // refused because kill would take it as a process group.
  if (e1 != std::errc() || p1 != pidEnd || e2 != std::errc() || p2 != rest.data() + rest.size() ||
      pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

void WriteAtomically(const std::filesystem::path& path, const std::uint8_t* data, size_t size,
                     FileSync sync) {
  // Shared by all threads, so two writes of the same target at once get different temporary names.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = path.parent_path();
  // Built from the target's own path to stay in the same folder: rename cannot cross file systems.
  std::filesystem::path temp = path;
  temp +=
      std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  // O_EXCL makes an existing file of this name an error instead of writing into it.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw IoError(path, "cannot create temporary file: " + ErrnoText(errno));
  try {
    WriteAll(fd.get(), path, data, size);
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content.
    if (sync == FileSync::Durable && ::fsync(fd.get()) != 0) {
      throw IoError(path, "fsync failed: " + ErrnoText(errno));
    }
    // Closed by hand because some write errors only show up here, and the target is still
    // untouched.
    if (fd.Close() != 0) throw IoError(path, "close failed: " + ErrnoText(errno));
    // Runs with the temporary complete and the target still old; an exception from it removes the
    // temporary and leaves the target as it was.
    if (beforePublish != nullptr) beforePublish(path);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      throw IoError(path, "rename failed: " + ErrnoText(errno));
    }
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (sync == FileSync::Durable) SyncFolder(folder);
}

}  // namespace

IoError::IoError(const std::filesystem::path& path, const std::string& cause)
    : std::runtime_error(path.string() + ": " + cause), path_(path) {}

bool File::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::vector<std::uint8_t> File::ReadAllBytes(const std::filesystem::path& path) {
  return ReadWhole(path);
}

std::string File::ReadAllText(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes = ReadWhole(path);
  return std::string(bytes.begin(), bytes.end());
}

void File::WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         FileSync sync) {
  WriteAtomically(path, bytes.data(), bytes.size(), sync);
}

void File::WriteAllText(const std::filesystem::path& path, std::string_view text, FileSync sync) {
  WriteAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), sync);
}

int File::RemoveStaleTemporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  // A folder that cannot be opened gives an empty loop and a result of 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const auto owner = TemporaryOwner(entry.path().filename().string());
    // This process may have a write under way on another thread, so its own temporaries stay.
    if (!owner || *owner == ::getpid()) continue;
    // Gone is only what kill() says is gone: a process of another user is still alive.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

void File::SetBeforePublish(void (*observer)(const std::filesystem::path& target)) {
  beforePublish = observer;
}

bool Directory::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void Directory::CreateDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  // A folder that already exists is no error, and missing parents are made too.
  std::filesystem::create_directories(path, ec);
  if (ec) throw IoError(path, "cannot create folder: " + ec.message());
}

}  // namespace engine
