// AsyncOperation: something that finishes later on the main thread (an HTTP request, a scene
// load). A routine can wait for one with `co_await op` (a shared_ptr to it); it resumes in the
// routine phase of the first frame that sees the operation done.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] float progress() const { return done_ ? 1.0f : progress_; }

  // Runs once the operation is done (at once when it already is).
  void OnCompleted(std::function<void()> callback) {
    if (done_) {
      callback();
    } else {
      completed_.push_back(std::move(callback));
    }
  }

 protected:
  void SetProgress(float value) { progress_ = value; }
  // Marks the operation done and runs the completion callbacks once.
  void Complete() {
    if (done_) return;
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& callback : callbacks) callback();
  }

 private:
  bool done_ = false;
  float progress_ = 0.0f;
  std::vector<std::function<void()>> completed_;
};

}  // namespace engine
