// Log: the platform log of the game. Plain lines and error lines only (no other levels), sent to
// every attached sink. Each line carries the moment it was written (unscaled time, frame count,
// active scene), taken from the context provider the frame loop installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Error };

struct LogLine {
  double t = 0.0;          // unscaled time in seconds
  std::int64_t frame = 0;  // frame count
  std::string scene;       // active scene name, "" before the first scene
  LogLevel level = LogLevel::Log;
  std::string text;
};

struct LogContext {
  double t = 0.0;
  std::int64_t frame = 0;
  std::string scene;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// Writes "[t frame scene] text" to stdout (plain) or stderr (error).
class ConsoleLogSink final : public LogSink {
 public:
  void Write(const LogLine& line) override;
};

// Appends the same form as the console to a file; flushed after every line.
class FileLogSink final : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  void Write(const LogLine& line) override;
  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

// Keeps every line in memory, for tests that assert the system's own messages.
class CaptureLogSink final : public LogSink {
 public:
  void Write(const LogLine& line) override;
  [[nodiscard]] std::vector<LogLine> Lines() const;
  [[nodiscard]] std::vector<std::string> Texts() const;
  [[nodiscard]] bool Contains(std::string_view text) const;      // a line equal to text
  [[nodiscard]] bool ContainsPart(std::string_view part) const;  // a line containing part
  [[nodiscard]] int Count(std::string_view text) const;          // lines equal to text
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

class Debug {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static void Log(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // False while no line would go anywhere (console off, no sink): a caller may then skip
  // building a line's text. Lines written meanwhile cost one check.
  [[nodiscard]] static bool listened();

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  // Console output on or off (on by default); other sinks are unaffected.
  static void SetConsole(bool on);
  static void SetContextProvider(std::function<LogContext()> provider);
  // The moment as the context provider tells it (the frame loop's time, frame and scene); zero
  // before a provider is installed.
  [[nodiscard]] static LogContext CurrentContext();
};

// The plain print form of the platform log (same as Debug::Log).
inline void print(std::string_view text) {
  Debug::Log(text);
}

}  // namespace engine
