#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

// Fits its rectangle to the screen's safe area; a tall screen without cut-outs keeps a band
// of a quarter of its extra height free at the top and the bottom. Follows screen resizes.
class SafeArea : public engine::Component {
 public:
  bool shouldMoveBottom = true;
  engine::Rect safeArea;
  engine::Vec2 anchorMin, anchorMax;
  engine::Ref<engine::RectTransform> panel;

  void Start() override;
  void Update() override;
  void Refresh();

 private:
  void Apply(int width, int height);
  void PlaceHidden();
  int width_ = 0, height_ = 0;
  engine::Vec2 placedFor_{-1, -1};
  engine::Rect reported_;
};
