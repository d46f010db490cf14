#pragma once

// The registered instance of a single-instance kind, or null without an error log: for callers
// to whom a missing instance is normal (an optional controller, a test scene).
template <class T>
T* TryInstance() {
  return T::HasInstance() ? T::Instance() : nullptr;
}
