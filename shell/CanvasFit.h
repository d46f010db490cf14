#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// Canvases wider than 9:16 scale to a 1090 x 1950 reference by height; narrower ones keep the
// scaler's own settings. Follows screen resizes.
class ForceCanvasRatio : public engine::Component {
 public:
  // The reference used when wide; a canvas laid out at half the 1080 x 1920 size halves it.
  engine::Vec2 wideReference{1090, 1950};
  void Start() override;
  void Update() override;

 private:
  void Fit();
  bool saved_ = false;
  engine::Vec2 reference_;
  float match_ = 0;
  int width_ = 0, height_ = 0;
};

// The canvas scaler's width-or-height match follows the aspect: 0 at 4:3, 1 at 19:9 (not
// clamped; the scaler treats values outside 0..1 as the nearer end). Follows screen resizes.
class CanvasDynamicAdjust : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  void Fit();
  int width_ = 0, height_ = 0;
};
