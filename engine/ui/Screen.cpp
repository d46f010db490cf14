/*
 * Screen state held per world: the static calls go through Get to the current world's service, so
 * that world decides which size is read or set.
 */
#include "engine/ui/Screen.h"

namespace engine {

Screen& Screen::Get() { return World::Current().GetService<Screen>(); }
int Screen::Width() { return Get().width_; }
int Screen::Height() { return Get().height_; }
Rect Screen::SafeArea() {
  auto& s = Get();
  if (s.safe_.width <= 0 || s.safe_.height <= 0)
    return {0, 0, static_cast<float>(s.width_), static_cast<float>(s.height_)};
  return s.safe_;
}
void Screen::SetSize(int w, int h) {
  auto& s = Get();
  // Sizes below 1 become 1, so neither side is ever zero.
  s.width_ = w > 0 ? w : 1;
  s.height_ = h > 0 ? h : 1;
}
void Screen::SetSafeArea(Rect r) { Get().safe_ = r; }
void Screen::SetResolution(int w, int h, bool full, int) {
  SetSize(w, h);
  Get().full_ = full;
  Get().requested_ = true;
}
bool Screen::TakeResolutionRequest(int& w, int& h, bool& full) {
  auto& s = Get();
  if (!s.requested_) return false;
  // Each request is handed out once; of several made in between, only the latest size remains.
  s.requested_ = false;
  w = s.width_;
  h = s.height_;
  full = s.full_;
  return true;
}
bool Screen::FullScreen() { return Get().full_; }

}  // namespace engine
