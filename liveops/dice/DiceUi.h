/*
 * Builds the screen objects of the dice board from code. Child makes the object with its rect and
 * place, the graphic helpers put an image, a coloured panel or a text on an object that already
 * exists, and Btn joins them into a working button. The graphic helpers return the graphic, so a
 * caller can go on setting it.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Small builders for the dice board's screens.
namespace DiceUi {

inline engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                                 engine::Vec3 at = {}) {
  auto* go = parent->GetWorld().CreateObject(name, parent);
  go->AddComponent<engine::RectTransform>()->sizeDelta = size;
  go->localPosition = at;
  return go;
}

inline engine::Image* Img(engine::GameObject* go, const std::string& sprite, bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->raycastTarget = raycast;
  return img;
}

inline engine::Image* Panel(engine::GameObject* go, engine::Color c, bool raycast = false) {
  auto* img = Img(go, "", raycast);
  img->color = c;
  return img;
}

inline engine::Text* Txt(engine::GameObject* go, const std::string& text, int size, engine::Color c = {0.2f, 0.15f, 0.1f, 1}) {
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  // Texts let taps through, so a label lying over its button does not take the tap meant for it.
  t->raycastTarget = false;
  return t;
}

// A coloured button with a label; returns the button object.
inline engine::GameObject* Btn(engine::GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec3 at,
                               const std::string& label, engine::Color c, std::function<void()> onClick) {
  auto* go = Child(parent, name, size, at);
  Panel(go, c, true);
  auto* b = go->AddComponent<engine::Button>();
  // With an empty handler the button is drawn but has no listener, as for a sold-out offer.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  auto* t = Txt(Child(go, "Label", size), label, 22);
  t->bold = true;
  return go;
}

}  // namespace DiceUi
