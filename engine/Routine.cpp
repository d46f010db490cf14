/*
 * Passes control between nested routines without going through the world. Awaiting a child makes
 * it the entry's current frame and jumps into it; its end hands current back to the parent and
 * resumes that at once.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    if (p.entry) p.entry->current = p.parent;
    p.parent.promise().wait = {};
    return p.parent;
  }
  if (p.entry) p.entry->finished = true;
  return std::noop_coroutine();
}

// The exception stops here: the routine counts as ended, and a parent awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.parent = parent;
  child.entry = parent.promise().entry;
  parent.promise().wait = {RoutineWait::Kind::Child, 0, 0, {}};
  if (child.entry) child.entry->current = h_;
  return h_;
}

namespace detail {
long long CurrentFrame() { return World::Current().frameCount(); }
double CurrentTime() { return World::Current().time(); }
double CurrentUnscaledTime() { return World::Current().unscaledTime(); }
}  // namespace detail

}  // namespace engine
