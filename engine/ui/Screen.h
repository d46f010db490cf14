#pragma once
#include "engine/World.h"
#include "engine/ui/Rect.h"

namespace engine {

// The screen (window or offscreen surface) in pixels, and its safe area. 540 x 960 until set.
class Screen : public WorldService {
 public:
  explicit Screen(World&) {}
  static int Width();
  static int Height();
  static Rect SafeArea();
  static float Dpi() { return 160; }
  // The app sets the size when the window changes; tests set it to try other devices.
  static void SetSize(int width, int height);
  // Null rect (width 0): the whole screen.
  static void SetSafeArea(Rect r);
  // Asks for a new resolution (the window follows in the app; headless just takes it).
  static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 60);
  static bool FullScreen();
  // The app takes a pending resolution request to resize its window.
  static bool TakeResolutionRequest(int& width, int& height, bool& fullScreen);

 private:
  static Screen& Get();
  int width_ = 540, height_ = 960;
  Rect safe_{};
  bool full_ = false;
  bool requested_ = false;
};

}  // namespace engine
