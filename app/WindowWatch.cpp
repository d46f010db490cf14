/*
 * Swaps Xlib's two process-wide error handlers for ones that let the game save, and puts the old
 * ones back on destruction. Xlib handlers take no user pointer, so the state they share with the
 * watch object sits in one global. Without X11 support the class compiles to stubs that never
 * report failure.
 */
#include "app/WindowWatch.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "engine/Log.h"

#ifdef PLUMVALE_HAS_X11
#include <X11/Xlib.h>

namespace {

struct Watch {
  std::function<void()> saveRoad;
  bool failed = false;
  bool saved = false;
  XErrorHandler oldError = nullptr;
  XIOErrorHandler oldIOError = nullptr;
};
// Non-null exactly while a watch is active; the handlers check it before use.
Watch* gWatch = nullptr;

int OnXError(Display*, XErrorEvent* e) {
  // Only the first error is logged, since one lost window can raise a burst of them.
  if (gWatch && !gWatch->failed) {
    gWatch->failed = true;
    engine::Log::Error("X error " + std::to_string(e->error_code) + " (request " + std::to_string(e->request_code) +
                       ") on the window: saving and leaving");
  }
  return 0;
}

int OnXIOError(Display* d) {
  if (gWatch && !gWatch->saved) {
    // Set before saving, so a second connection error raised during the save does not start
    // another one.
    gWatch->saved = true;
    gWatch->failed = true;
    engine::Log::Error("the X connection was lost: saving before the game ends");
    try {
      if (gWatch->saveRoad) gWatch->saveRoad();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("saving after the lost X connection failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("saving after the lost X connection failed");
    }
  }
  // Xlib ends the process after this; exit() from here can hang on the game's worker threads
  // and static objects, so leave at once: the save is on disk.
  (void)d;
  std::_Exit(1);
}

}  // namespace

WindowWatch::WindowWatch(std::function<void()> saveRoad) {
  const char* driver = SDL_GetCurrentVideoDriver();
  // A second watch stays inactive while one exists, so its destructor leaves the first one's
  // handlers alone.
  if (!driver || std::strcmp(driver, "x11") != 0 || gWatch) return;
  // Allocated before the handlers are installed, so an early error already finds it.
  gWatch = new Watch{std::move(saveRoad)};
  active_ = true;
  gWatch->oldError = XSetErrorHandler(OnXError);
  gWatch->oldIOError = XSetIOErrorHandler(OnXIOError);
}

WindowWatch::~WindowWatch() {
  if (!active_) return;
  // The handlers go back before the state is freed, so neither can run against a deleted Watch.
  XSetErrorHandler(gWatch->oldError);
  XSetIOErrorHandler(gWatch->oldIOError);
  delete gWatch;
  gWatch = nullptr;
}

bool WindowWatch::Failed() const { return active_ && gWatch->failed; }

#else

WindowWatch::WindowWatch(std::function<void()>) {}
WindowWatch::~WindowWatch() = default;
bool WindowWatch::Failed() const { return false; }

#endif
