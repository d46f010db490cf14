/*
 * Sizes and places root canvases so that their units match scaled screen pixels. Fit reads the
 * screen size, asks the scaler for a factor, then writes the rectangle and the object's position
 * and scale, through a camera if RenderCamera gives one. Awake does this once, and the layout pass
 * repeats it, so values set by hand on a fitted canvas are overwritten.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/World.h"

namespace engine {

void Canvas::Awake() {
  // Asked for only so that the service exists: its constructor hooks the layout passes into the
  // frame.
  GetWorld().GetService<UiSystem>();
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  Fit();
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject()->Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

// Keeps overwriting the result on the way up, so the topmost canvas wins; without one above, it
// returns itself.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* p = gameObject()->Parent(); p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

Camera* Canvas::RenderCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (auto* c = worldCamera.Get()) return c;
  return Camera::main();
}

namespace {
// What Fit finds on the tree (whether the canvas is a root, its rectangle and scaler), kept
// while the tree keeps its shape: the layout fits every root canvas twice a frame.
struct FitLookups : WorldService {
  explicit FitLookups(World& w) : world(w) {}
  struct Found {
    bool root = false;
    RectTransform* rt = nullptr;
    CanvasScaler* scaler = nullptr;
  };
  const Found& Of(const Canvas& canvas) {
    // The stored pointers hold only for one tree shape, so a new version drops them all before any
    // lookup.
    if (version != world.TreeVersion()) {
      found.clear();
      version = world.TreeVersion();
    }
    auto it = found.find(&canvas);
    if (it == found.end()) {
      GameObject* go = canvas.gameObject();
      it = found.emplace(&canvas, Found{canvas.isRootCanvas(), go->GetComponent<RectTransform>(), go->GetComponent<CanvasScaler>()})
               .first;
    }
    return it->second;
  }
  World& world;
  unsigned long long version = 0;
  std::unordered_map<const Canvas*, Found> found;
};
}  // namespace

void Canvas::Fit() {
  if (renderMode == RenderMode::WorldSpace) return;
  const auto lookups = GetWorld().GetService<FitLookups>().Of(*this);
  if (!lookups.root) return;
  GameObject* go = gameObject();
  auto* rt = lookups.rt;
  float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
  auto* scaler = lookups.scaler;
  scaleFactor_ = scaler ? scaler->ScaleFor(sw, sh) : 1.f;
  // Guards the divisions below against a zero or negative factor from the scaler.
  if (scaleFactor_ <= 0) scaleFactor_ = 1;
  if (rt) {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    // Size times scale gives the screen again: 1080x1920 at factor 2 makes a 540x960 rectangle.
    rt->sizeDelta = {sw / scaleFactor_, sh / scaleFactor_};
  }
  Camera* cam = RenderCamera();
  if (cam) {
    // One canvas unit = one scaled pixel of the camera's view.
    Vec3 c = cam->ScreenToWorldPoint({sw / 2, sh / 2}, planeDistance);
    float perPixel = cam->WorldUnitsPerPixel();
    go->localPosition = {c.x, c.y, c.z};
    go->localScale = {scaleFactor_ * perPixel, scaleFactor_ * perPixel, 1};
  } else {
    go->localPosition = {sw / 2, sh / 2, 0};
    go->localScale = {scaleFactor_, scaleFactor_, 1};
  }
  if (rt) rt->Sync();
}

float CanvasScaler::ScaleFor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blends in powers of two, so doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
  // give 1, where a plain average gives 1.25.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::pow(2.f, lw + (lh - lw) * m);
}

}  // namespace engine
