#pragma once
#include <functional>

// Watches the window's X connection. Xlib's own handlers end the process at once (exit 1) when
// the connection is lost or an X error arrives (the window destroyed from outside), so the
// game's save would be lost. With the watch an X error only marks the window as failed, and the
// loop leaves through its quit road; a lost connection, after which Xlib ends the process
// whatever its handler does, runs `saveRoad` and ends the process (exit 1) at once. Does
// nothing off the x11 video driver.
class WindowWatch {
 public:
  explicit WindowWatch(std::function<void()> saveRoad);
  ~WindowWatch();  // puts Xlib's handlers back
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // An X error arrived: the window cannot be trusted any more.
  bool Failed() const;

 private:
  bool active_ = false;  // this watch installed the handlers
};
