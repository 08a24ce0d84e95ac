// Routine: a resumable routine of a behaviour, written as a C++20 coroutine that returns
// engine::Routine. Started with Behaviour::StartCoroutine, it runs at once up to its first wait
// and is then stepped by the frame loop. A routine may wait for:
//   co_await engine::NextFrame{};                 the routine phase of the next frame
//   co_await engine::WaitForSeconds{s};           s seconds of game time (frozen at time scale 0)
//   co_await engine::WaitForSecondsRealtime{s};   s seconds of unscaled time
//   co_await engine::WaitForEndOfFrame{};         the end-of-frame phase
//   co_await engine::WaitUntil{pred};             the first routine phase that finds pred() true
//   co_await engine::WaitWhile{pred};             the first routine phase that finds pred() false
//   co_await OtherRoutine();                      another routine, run as part of this one
//   co_await handle;                              a routine started on its own (a Coroutine), until
//   it ends co_await operation;                           a std::shared_ptr to an AsyncOperation,
//   until done
// Waiting routines sit in timer queues, so a frame costs nothing for routines that are not due.
// Write routines as member functions or free functions taking what they need by value: the
// captures of a coroutine lambda die with the lambda object, long before the routine ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/async_operation.hpp"
#include "engine/core/slot_pool.hpp"

namespace engine {

// Identifies a started routine (its slot in the world's routine pool); stale once the routine
// ends or is stopped.
struct Coroutine : SlotHandle {
  // True while the routine it names has not ended and was not stopped.
  [[nodiscard]] bool IsRunning() const;
};

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
  float seconds = 0.0f;
};
// The two condition waits are built through constructors, not as aggregates: GCC 12 copies an
// aggregate co_await operand bit for bit into the routine's frame and then destroys both
// copies, which frees a predicate with larger captures twice. A lambda is such an operand too,
// so a condition lambda captures plain values only (pointers, numbers, handles); a condition
// that must own more goes into a named std::function first.
template <class F>
inline constexpr bool kPlainCondition =
    std::is_trivially_copyable_v<F> || std::is_same_v<F, std::function<bool()>>;

// What the two condition waits hold: the condition, checked once per routine phase.
struct ConditionWait {
  template <class F>
  requires std::is_invocable_r_v<bool, F&>
  ConditionWait(F condition) : predicate(std::move(condition)) {
    static_assert(kPlainCondition<F>, "a condition lambda captures plain values only");
  }
  ConditionWait(ConditionWait&& other) noexcept : predicate(std::move(other.predicate)) {}
  ConditionWait(const ConditionWait& other) : predicate(other.predicate) {}

  std::function<bool()> predicate;
};
struct WaitUntil : ConditionWait {
  using ConditionWait::ConditionWait;
};
struct WaitWhile : ConditionWait {
  using ConditionWait::ConditionWait;
};

namespace detail {
// Which started routine a coroutine frame runs for (nested routines share their root's).
using RoutineTicket = SlotHandle;
void WaitNextFrame(RoutineTicket ticket, std::coroutine_handle<> leaf);
void WaitEndOfFrame(RoutineTicket ticket, std::coroutine_handle<> leaf);
void WaitGameSeconds(RoutineTicket ticket, std::coroutine_handle<> leaf, double seconds);
void WaitRealSeconds(RoutineTicket ticket, std::coroutine_handle<> leaf, double seconds);
void WaitPredicate(RoutineTicket ticket, std::coroutine_handle<> leaf, std::function<bool()> until);
void WaitOperation(RoutineTicket ticket, std::coroutine_handle<> leaf,
                   std::shared_ptr<AsyncOperation> operation);
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
  [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
  [[nodiscard]] Handle handle() const { return handle_; }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Destroy() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

  Handle handle_;

 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested
    std::exception_ptr error;
    detail::RoutineTicket ticket;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          std::coroutine_handle<> next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Only the waits listed at the top of this file can be awaited in a routine.
    template <class Register>
    struct Suspend {
      Register registerWait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle h) { registerWait(h.promise().ticket, h); }
      void await_resume() const noexcept {}
    };
    template <class Register>
    static Suspend<Register> MakeSuspend(Register r) {
      return Suspend<Register>{std::move(r)};
    }

    auto await_transform(NextFrame) {
      return MakeSuspend(
          [](detail::RoutineTicket t, std::coroutine_handle<> h) { detail::WaitNextFrame(t, h); });
    }
    auto await_transform(WaitForEndOfFrame) {
      return MakeSuspend(
          [](detail::RoutineTicket t, std::coroutine_handle<> h) { detail::WaitEndOfFrame(t, h); });
    }
    auto await_transform(WaitForSeconds wait) {
      return MakeSuspend([s = wait.seconds](detail::RoutineTicket t, std::coroutine_handle<> h) {
        detail::WaitGameSeconds(t, h, s);
      });
    }
    auto await_transform(WaitForSecondsRealtime wait) {
      return MakeSuspend([s = wait.seconds](detail::RoutineTicket t, std::coroutine_handle<> h) {
        detail::WaitRealSeconds(t, h, s);
      });
    }
    auto await_transform(WaitUntil wait) {
      return MakeSuspend(
          [p = std::move(wait.predicate)](detail::RoutineTicket t, std::coroutine_handle<> h) {
            detail::WaitPredicate(t, h, p);
          });
    }
    auto await_transform(WaitWhile wait) {
      return MakeSuspend(
          [p = std::move(wait.predicate)](detail::RoutineTicket t, std::coroutine_handle<> h) {
            detail::WaitPredicate(t, h, [p] { return !p(); });
          });
    }
    // Checked each routine phase, like WaitUntil.
    auto await_transform(Coroutine other) {
      return await_transform(WaitUntil{[other] { return !other.IsRunning(); }});
    }
    template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
    auto await_transform(std::shared_ptr<Op> operation) {
      struct OperationWait {
        std::shared_ptr<AsyncOperation> operation;
        bool await_ready() const noexcept { return !operation || operation->isDone(); }
        void await_suspend(Handle h) {
          detail::WaitOperation(h.promise().ticket, h, std::move(operation));
        }
        void await_resume() const noexcept {}
      };
      return OperationWait{std::move(operation)};
    }
    // A nested routine starts at once inside this one; when it ends this one goes on, and an
    // exception that escaped it is thrown here.
    auto await_transform(Routine&& child) {
      struct Nested {
        Routine child;
        bool await_ready() const noexcept { return !child.valid(); }
        std::coroutine_handle<> await_suspend(Handle parent) {
          auto& p = child.handle_.promise();
          p.continuation = parent;
          p.ticket = parent.promise().ticket;
          return child.handle_;
        }
        void await_resume() {
          if (child.valid() && child.handle_.promise().error) {
            std::rethrow_exception(child.handle_.promise().error);
          }
        }
      };
      return Nested{std::move(child)};
    }
  };
};

}  // namespace engine
