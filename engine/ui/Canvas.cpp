#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

void Canvas::Awake() {
  GetWorld().GetService<UiSystem>();
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  Fit();
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject()->Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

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

void Canvas::Fit() {
  if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  GameObject* go = gameObject();
  auto* rt = go->GetComponent<RectTransform>();
  float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
  auto* scaler = go->GetComponent<CanvasScaler>();
  scaleFactor_ = scaler ? scaler->ScaleFor(sw, sh) : 1.f;
  if (scaleFactor_ <= 0) scaleFactor_ = 1;
  if (rt) {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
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
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::pow(2.f, lw + (lh - lw) * m);
}

}  // namespace engine
