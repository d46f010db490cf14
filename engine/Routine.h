#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/Object.h"

namespace engine {

struct RoutineEntry;
class Component;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Predicate, Child };
  Kind kind = Kind::None;
  double until = 0;    // time or unscaled time to reach
  long long frame = 0; // frame the wait began in
  std::function<bool()> predicate;
};

// A C++20 coroutine run by the world on behalf of a component:
//   Routine Blink() { while (true) { co_await WaitForSeconds(0.5f); ... } }
// A routine may co_await another Routine, which runs to its end first.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<promise_type> parent;
    RoutineEntry* entry = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine from another runs it as a nested step.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// One running routine: its outermost frame and the innermost frame it is suspended in.
struct RoutineEntry {
  int id = 0;
  Routine::Handle root;
  Routine::Handle current;
  std::shared_ptr<ObjectToken> ownerToken;  // null when not owned by a component
  Component* owner = nullptr;
  bool finished = false;
  bool stopped = false;
  bool running = false;
  ~RoutineEntry() {
    if (root) root.destroy();
  }
};

namespace detail {
long long CurrentFrame();
double CurrentTime();
double CurrentUnscaledTime();
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's routine pass.
inline detail::WaitAwaiter NextFrame() {
  return {{RoutineWait::Kind::NextFrame, 0, detail::CurrentFrame(), {}}};
}
// Resumes at the end of the current frame.
inline detail::WaitAwaiter EndOfFrame() {
  return {{RoutineWait::Kind::EndOfFrame, 0, detail::CurrentFrame(), {}}};
}
// Game-time wait: stalls while the time scale is 0.
inline detail::WaitAwaiter WaitForSeconds(double s) {
  return {{RoutineWait::Kind::GameSeconds, detail::CurrentTime() + s, detail::CurrentFrame(), {}}};
}
// Real-time wait: ignores the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
  return {{RoutineWait::Kind::RealSeconds, detail::CurrentUnscaledTime() + s, detail::CurrentFrame(), {}}};
}
// Resumes in the first routine pass where `pred` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {{RoutineWait::Kind::Predicate, 0, detail::CurrentFrame(), std::move(pred)}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
  return WaitUntil([p = std::move(pred)] { return !p(); });
}

}  // namespace engine
