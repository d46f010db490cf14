#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Rect.h"

namespace engine { class GameObject; }

// On the object the hub camera follows: glides (at most 1 s) or jumps it to a furniture, a
// bubble or a position.
class CameraFurnitureFocus : public engine::Component {
 public:
  float speed = 1;  // world units per second
  // With `confine`, every focus keeps the camera's view inside `bounds` (world units): the
  // restaurant is framed the same way whichever of its pieces is focused; an axis on which
  // the view is wider than the bounds stays on their middle.
  bool confine = false;
  engine::Rect bounds;

  // Glides to the target's x and y (z kept); returns the glide's duration.
  float Focus(engine::GameObject* target);
  float FocusPosition(engine::Vec3 position);
  void FocusImmediately(engine::GameObject* target);
  void FocusImmediately(engine::Vec3 position);

  // The glide's duration for a distance.
  float GlideTime(float distance) const;
  // Where a focus on `p` puts the camera (x and y confined, z kept).
  engine::Vec3 Confined(engine::Vec3 p) const;

 private:
  float GlideTo(engine::Vec3 to);
  engine::Tween glide_;
};
