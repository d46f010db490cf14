#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class Collider2D;
class Component;
class GameObject;
class World;

// One thing to draw, in back-to-front order, with its place on screen (pixels, y up).
struct DrawItem {
  enum class Kind { Graphic, Sprite, Particles };
  Kind kind = Kind::Graphic;
  Component* component = nullptr;
  GameObject* object = nullptr;
  Rect screen;          // where it lands on screen
  bool clipped = false; // inside a RectMask2D
  Rect clip;
  float alpha = 1;      // product of the canvas groups above it
  bool blocksRaycasts = true;
  bool interactable = true;
  bool inCanvas = false;
  bool overlay = false; // in a screen-space overlay canvas
  int batchOrder = 0;   // sorting order of the canvas (or sprite) it is drawn with
};

// The object tree in drawing order: the world group (sprites and camera canvases by sorting
// order, then tree order), then the overlay canvases by sorting order. Nested canvases with
// override sorting are sorted as their own canvases (among the overlay canvases when they set
// sortWithOverlays); others draw in their parent's.
// With `raycastOnly`, only what can take the pointer: graphics that are raycast targets under
// blocking groups, and sprites (whose colliders are hit in drawing order).
// With `at` as well, of the graphics only those under that screen point (inside their clip).
// With `overlayFrom`, only the overlay canvases of at least that sorting order are listed.
std::vector<DrawItem> BuildDrawList(World& world, bool raycastOnly = false, const Vec2* at = nullptr,
                                    const int* overlayFrom = nullptr);

// The cameras on active objects, in tree order (valid until the tree changes shape).
const std::vector<Camera*>& ActiveCameras(World& world);
// The 2D colliders on active objects, in tree order.
std::vector<Collider2D*> ActiveColliders(World& world);

// Runs the layout pass: root canvases fit the screen, rectangles follow their parents,
// layout groups, scroll views and lists place their children.
void RunLayout(World& world);
// The same, only when objects came, went or changed activity since the last pass: the frame's
// own passes keep the rest in place.
void RunLayoutIfTreeChanged(World& world);

// Runs the layout pass before the components' updates and after their late updates, once a
// canvas exists.
class UiSystem : public WorldService {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

 private:
  World& world_;
  int pre_ = 0, late_ = 0;
};

// Components that place their children during the layout pass.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout() = 0;
};

}  // namespace engine
