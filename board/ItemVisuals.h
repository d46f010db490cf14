#pragma once
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The look of a board object (icon, marker, clock fill) through its engine image: sprite
// name, colour, material, fill amount and whether it catches the pointer.
struct ItemVisuals {
  // Material names the board uses; the engine draws "Gray" desaturated.
  static constexpr const char* kDefaultMaterial = "";
  static constexpr const char* kGrayMaterial = "Gray";

  static engine::Image* Get(engine::GameObject* go);  // added on first use
  static void SetSprite(engine::GameObject* go, const std::string& sprite, bool nativeSize = false);
  static std::string GetSprite(engine::GameObject* go);
  static void SetColor(engine::GameObject* go, engine::Color c);
  static void SetMaterial(engine::GameObject* go, const std::string& material);
  static std::string GetMaterial(engine::GameObject* go);
  static void SetFill(engine::GameObject* go, float fill);
  static float GetFill(engine::GameObject* go);
  static void SetRaycastTarget(engine::GameObject* go, bool on);
  // Sizes the object's rectangle (a square of `side` units).
  static void SetSize(engine::GameObject* go, float side);
  // Plays a looping animation on track 0 of the object's skeleton (or its animator's state).
  static void PlayLoop(engine::GameObject* go, const std::string& animation);
};
