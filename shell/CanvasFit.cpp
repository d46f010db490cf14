/*
 * Adjusts the canvas scaler at Start and again whenever the screen size changes. Both components
 * remember the last size and share the helpers below.
 */
#include "shell/CanvasFit.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace {
float Aspect() {
  return engine::Screen::Height() > 0
             ? static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height())
             : 0.f;
}
// Also stores the new size, which is why Start calls it and ignores the result: the first Update
// then sees no change.
bool Resized(int& w, int& h) {
  if (engine::Screen::Width() == w && engine::Screen::Height() == h) return false;
  w = engine::Screen::Width();
  h = engine::Screen::Height();
  return true;
}
}  // namespace

void ForceCanvasRatio::Start() {
  Resized(width_, height_);
  Fit();
}

void ForceCanvasRatio::Update() {
  if (Resized(width_, height_)) Fit();
}

void ForceCanvasRatio::Fit() {
  auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  // Saved once, before the first overwrite, so the wide values are never mistaken for the
  // originals.
  if (!saved_) {
    reference_ = scaler->referenceResolution;
    match_ = scaler->matchWidthOrHeight;
    saved_ = true;
  }
  // Exactly 9:16 is not wide: 1080 x 1920 gives 0.5625 and keeps its own settings.
  if (Aspect() > 0.5625f) {
    scaler->referenceResolution = wideReference;
    scaler->matchWidthOrHeight = 1;
  } else {
    scaler->referenceResolution = reference_;
    scaler->matchWidthOrHeight = match_;
  }
}

void CanvasDynamicAdjust::Start() {
  Resized(width_, height_);
  Fit();
}

void CanvasDynamicAdjust::Update() {
  if (Resized(width_, height_)) Fit();
}

void CanvasDynamicAdjust::Fit() {
  if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>())
    scaler->matchWidthOrHeight = (Aspect() - 1.3333334f) / 0.7777778f;
}
