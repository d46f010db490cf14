/*
 * Fits a panel's anchors to the screen's safe area. Start finds the rectangle, which Apply and
 * PlaceHidden need. Update then compares the screen with the values Refresh last stored and
 * recomputes the anchors only when they differ.
 */
#include "shell/SafeArea.h"

#include "engine/GameObject.h"
#include "engine/ui/Screen.h"

void SafeArea::Start() {
  panel = gameObject()->GetComponent<engine::RectTransform>();
  Refresh();
  PlaceHidden();
}

void SafeArea::Update() {
  if (engine::Screen::Width() != width_ || engine::Screen::Height() != height_ ||
      !(engine::Screen::SafeArea() == reported_))
    Refresh();
  PlaceHidden();
}

// The layout pass skips hidden objects: a hidden piece hung from an edge of the band (an
// anchor something flies to) follows the band's size here.
void SafeArea::PlaceHidden() {
  auto* rt = panel.Get();
  if (!rt || rt->Size() == placedFor_) return;
  placedFor_ = rt->Size();
  for (auto* child : gameObject()->GetComponentsInChildren<engine::RectTransform>(true))
    if (child != rt && !child->gameObject()->ActiveInHierarchy()) child->Sync();
}

void SafeArea::Refresh() {
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  width_ = w;
  height_ = h;
  // Kept apart from safeArea, which may be replaced below; comparing against the replaced value
  // would make Update refresh every frame.
  reported_ = engine::Screen::SafeArea();
  // A screen without size would make Apply divide by zero, so the anchors stay as they are.
  if (w <= 0 || h <= 0) return;
  safeArea = reported_;
  Apply(w, h);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // Applies to full-screen anchors on a screen narrower than 1080:1920. At 1080 x 2400 the extra
  // height is 480, so the band starts at 120 and is 2160 high, giving a top anchor of 2280 / 2400
  // = 0.95.
  if (anchorMin == engine::Vec2{0, 0} && anchorMax == engine::Vec2{1, 1} && W / H < 0.5625f) {
    float extra = (W / 1080.f) * (H * (1080.f / W) - 1920.f);
    safeArea = {0, extra * 0.25f, W, H - extra * 0.5f};
    Apply(w, h);
  }
}

void SafeArea::Apply(int width, int height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  anchorMin = {safeArea.x / W, shouldMoveBottom ? safeArea.y / H : 0.f};
  anchorMax = {(safeArea.x + safeArea.width) / W, (safeArea.y + safeArea.height) / H};
  if (auto* rt = panel.Get()) {
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
  }
}
