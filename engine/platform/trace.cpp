#include "engine/platform/trace.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {
namespace {

class TraceLogSink final : public LogSink {
 public:
  void Write(const LogLine& line) override;
};

}  // namespace

struct Trace::State {
  std::FILE* file = nullptr;
  std::shared_ptr<TraceLogSink> sink;
  std::function<LogContext()> context;
  Trace::LineObserver observer;
  int held = 0;  // open Trace::Hold scopes
};

Trace::State& Trace::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

bool Collecting() {
  return Trace::state().file != nullptr || Trace::state().observer;
}

// The log sink is attached while a file or an observer wants the lines.
void UpdateSink() {
  Trace::State& state = Trace::state();
  if (Collecting() && !state.sink) {
    state.sink = std::make_shared<TraceLogSink>();
    Debug::AddSink(state.sink);
  } else if (!Collecting() && state.sink) {
    Debug::RemoveSink(state.sink);
    state.sink.reset();
  }
}

void WriteLine(const nlohmann::json& line) {
  Trace::State& state = Trace::state();
  if (!Collecting() || state.held > 0) return;
  // Invalid UTF-8 in a log text must not throw out of the log.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (state.observer) state.observer(line, text);
  if (state.file == nullptr) return;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), state.file);
  std::fflush(state.file);
}

void TraceLogSink::Write(const LogLine& line) {
  WriteLine({{"t", line.t},
             {"frame", line.frame},
             {"scene", line.scene},
             {"level", line.level == LogLevel::Error ? "error" : "log"},
             {"text", line.text}});
}

}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
  Close();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    if (error != nullptr) *error = "cannot write trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  Trace::state().file = file;
  UpdateSink();
  return true;
}

void Trace::Close() {
  Trace::State& state = Trace::state();
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
  UpdateSink();
}

bool Trace::IsOpen() {
  return Collecting();
}

Trace::Hold::Hold() {
  ++state().held;
}

Trace::Hold::~Hold() {
  --state().held;
}

void Trace::Event(nlohmann::json event) {
  Trace::State& state = Trace::state();
  if (!Collecting()) return;
  if (!event.is_object()) event = {{"event", std::move(event)}};
  // Without a provider of its own the trace takes the log's, which the frame loop installs.
  LogContext context = state.context ? state.context() : Debug::CurrentContext();
  if (!event.contains("t")) event["t"] = context.t;
  if (!event.contains("frame")) event["frame"] = context.frame;
  WriteLine(event);
}

void Trace::SetLineObserver(LineObserver observer) {
  Trace::state().observer = std::move(observer);
  UpdateSink();
}

void Trace::SetContextProvider(std::function<LogContext()> provider) {
  Trace::state().context = std::move(provider);
}

}  // namespace engine
