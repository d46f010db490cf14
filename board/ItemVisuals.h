#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

// The look of a board object (icon, marker, clock fill) as the board code sets it: the sprite
// name, colour, material, fill amount and whether it blocks pointer rays. The renderer draws
// from these; the board code never talks to the drawing layer directly.
class ItemVisual : public engine::Component {
 public:
  std::string sprite;
  engine::Color color{1, 1, 1, 1};
  std::string material = "Default";
  float fillAmount = 1;
  bool raycastTarget = true;
  bool nativeSize = false;
  std::string loopAnimation;
};

struct ItemVisuals {
  static ItemVisual* Get(engine::GameObject* go);  // added on first use
  static void SetSprite(engine::GameObject* go, const std::string& sprite, bool nativeSize = false);
  static std::string GetSprite(engine::GameObject* go);
  static void SetColor(engine::GameObject* go, engine::Color c);
  static void SetMaterial(engine::GameObject* go, const std::string& material);
  static void SetFill(engine::GameObject* go, float fill);
  static float GetFill(engine::GameObject* go);
  static void SetRaycastTarget(engine::GameObject* go, bool on);
  static void PlayLoop(engine::GameObject* go, const std::string& animation);
};
