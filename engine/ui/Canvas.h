#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a user-interface tree. A root canvas fills the screen: overlay canvases map
// their units to screen pixels (y up); camera canvases to the camera's world, so that a UI
// object's world position is the camera's world point under it. A nested canvas with
// overrideSorting draws in its own sorting order.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  // A nested canvas with overrideSorting that sorts among the overlay canvases (by its
  // sortingOrder) while keeping the place the canvas above it gives it.
  bool sortWithOverlays = false;
  std::string sortingLayerName = "Default";
  Ref<Camera> worldCamera;  // for camera canvases (none: the main camera)
  float planeDistance = 100;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  float scaleFactor() const { return scaleFactor_; }
  // Sets the root canvas's transform and size from the screen and its scaler.
  void Fit();
  Camera* RenderCamera() const;

  void Awake() override;

 private:
  float scaleFactor_ = 1;
};

// Scales a root canvas with the screen: reference resolution and width-or-height match.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0;  // 0 width, 1 height; values outside 0..1 act as the nearer end
  float scaleFactor = 1;         // constant pixel size
  float ScaleFor(float screenWidth, float screenHeight) const;
};

// Alpha and interaction for a whole subtree.
class CanvasGroup : public Component, public AlphaReceiver {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

// Marks a canvas whose graphics take the pointer (every graphic is hit-tested by the event
// system; the marker says a canvas was made to receive input, as a lifted one is).
class GraphicRaycaster : public Component {};

// Clips drawing and pointer hits of its children to its rectangle.
class RectMask2D : public Component {};

}  // namespace engine
