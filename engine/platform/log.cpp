/*
 * Turns log calls into lines stamped with time, frame and scene, and passes them to the console
 * and the attached sinks. Debug keeps its settings in one shared State under a mutex. Write copies
 * those settings under the lock and delivers after releasing it, so sinks and the context provider
 * can call back into Debug. An atomic flag lets Write return early when nobody would receive the
 * line.
 */
#include "engine/platform/log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

// Whoever changes console or sinks must hold the mutex and call UpdateListened before releasing
// it, or Write goes by an outdated flag. The initial values agree: console on, listened true.
struct Debug::State {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::function<LogContext()> context;
  bool console = true;
  ConsoleLogSink consoleSink;
  // Whether any line goes anywhere (console on or a sink attached), read without the lock so a
  // line nobody receives costs one load. Updated under the lock with every change of the two.
  std::atomic<bool> listened{true};

  void UpdateListened() { listened.store(console || !sinks.empty(), std::memory_order_relaxed); }
};

Debug::State& Debug::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// Time 1.5 and frame 90 give "[", 1.500 padded to nine characters, a space, 90 padded to six, then
// "] ". The text is appended outside the fixed buffer, so its length is not limited by it.
std::string Format(const LogLine& line) {
  char head[64];
  std::snprintf(head, sizeof head, "[%9.3f %6lld] ", line.t, static_cast<long long>(line.frame));
  std::string out = head;
  if (line.level == LogLevel::Error) out += "ERROR ";
  out += line.text;
  out += '\n';
  return out;
}

}  // namespace

void ConsoleLogSink::Write(const LogLine& line) {
  std::string text = Format(line);
  std::FILE* out = line.level == LogLevel::Error ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  // Flushed per line so that output shows at once, even when stdout is a pipe.
  std::fflush(out);
}

// Opens for appending, so earlier contents stay. If opening fails, file_ is null and Write drops
// its lines silently.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "ab")) {}

FileLogSink::~FileLogSink() {
  if (file_ != nullptr) std::fclose(file_);
}

void FileLogSink::Write(const LogLine& line) {
  if (file_ == nullptr) return;
  std::string text = Format(line);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

void CaptureLogSink::Write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<LogLine> CaptureLogSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> CaptureLogSink::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const LogLine& line : lines_) texts.push_back(line.text);
  return texts;
}

// Takes no lock itself because Count does. Both compare the whole text; ContainsPart is the one
// that finds substrings.
bool CaptureLogSink::Contains(std::string_view text) const {
  return Count(text) > 0;
}

bool CaptureLogSink::ContainsPart(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(part) != std::string::npos;
  });
}

int CaptureLogSink::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& line) { return line.text == text; }));
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void Debug::Log(std::string_view text) {
  Write(LogLevel::Log, text);
}
void Debug::LogError(std::string_view text) {
  Write(LogLevel::Error, text);
}

bool Debug::listened() {
  return Debug::state().listened.load(std::memory_order_relaxed);
}

void Debug::Write(LogLevel level, std::string_view text) {
  Debug::State& state = Debug::state();
  // Relaxed order is enough because the settings themselves are read under the mutex below. A line
  // written just as a sink is being added may miss that sink.
  if (!state.listened.load(std::memory_order_relaxed)) return;
  std::function<LogContext()> context;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool console = false;
  {
    std::lock_guard lock(state.mutex);
    context = state.context;
    // The copied shared pointers keep each sink alive through delivery, even if another thread
    // removes it meanwhile; such a sink can still receive this line after RemoveSink has returned.
    sinks = state.sinks;
    console = state.console;
  }
  LogLine line;
  // Without a provider the line keeps LogLine's default time, frame and scene.
  if (context) {
    LogContext now = context();
    line.t = now.t;
    line.frame = now.frame;
    line.scene = std::move(now.scene);
  }
  line.level = level;
  line.text = std::string(text);
  if (console) state.consoleSink.Write(line);
  for (const auto& sink : sinks) sink->Write(line);
}

// The sink must not be null, as Write calls through the pointer unchecked. A sink added twice gets
// each line twice.
void Debug::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(Debug::state().mutex);
  Debug::state().sinks.push_back(std::move(sink));
  Debug::state().UpdateListened();
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(Debug::state().mutex);
  auto& sinks = Debug::state().sinks;
  // Removes every entry for this sink, so one call undoes repeated adds; a sink that is not
  // attached changes nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  Debug::state().UpdateListened();
}

void Debug::ClearSinks() {
  std::lock_guard lock(Debug::state().mutex);
  Debug::state().sinks.clear();
  Debug::state().UpdateListened();
}

void Debug::SetConsole(bool on) {
  std::lock_guard lock(Debug::state().mutex);
  Debug::state().console = on;
  Debug::state().UpdateListened();
}

// An empty function takes the provider away. The listened flag stays as it is, since a provider
// does not receive lines.
void Debug::SetContextProvider(std::function<LogContext()> provider) {
  std::lock_guard lock(Debug::state().mutex);
  Debug::state().context = std::move(provider);
}

LogContext Debug::CurrentContext() {
  std::function<LogContext()> context;
  {
    std::lock_guard lock(Debug::state().mutex);
    // Copied out so that the provider runs without the lock and may log or change the settings
    // itself.
    context = Debug::state().context;
  }
  return context ? context() : LogContext{};
}

}  // namespace engine
