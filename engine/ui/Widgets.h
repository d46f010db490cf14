#pragma once
// Small builders for panels made in code: a laid-out node, a coloured box, a localised label, a
// button, and a click handler that calls a component only while it lives.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::widgets {

inline const Color kInk{0.3f, 0.18f, 0.12f, 1};
inline const Color kButton{0.98f, 0.7f, 0.35f, 1};

// A child of `parent` (in the parent's world) with a rectangle of `size` at anchored position `pos`.
inline GameObject* Node(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
  auto* go = (parent ? parent->GetWorld() : World::Current()).CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return go;
}

inline Image* Box(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos, Color color,
                  const std::string& sprite = "") {
  auto* img = Node(name, parent, size, pos)->AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  return img;
}

// A text showing a localisation key (re-read at every language change); no key, no text.
inline Text* Label(GameObject* parent, const std::string& key, Vec2 size, Vec2 pos, int fontSize, Color color = kInk) {
  auto* go = Node("Text", parent, size, pos);
  auto* t = go->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  if (!key.empty()) go->AddComponent<LocalizedText>()->SetKey(key);
  return t;
}

// A box that clicks, with its key as a centred label.
inline GameObject* Btn(const std::string& name, GameObject* parent, const std::string& key, Vec2 size, Vec2 pos,
                       std::function<void()> onClick, Color color = kButton, int fontSize = 26) {
  auto* img = Box(name, parent, size, pos, color);
  img->gameObject()->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
  if (!key.empty()) Label(img->gameObject(), key, {size.x - 16, size.y - 8}, {0, 0}, fontSize);
  return img->gameObject();
}

// A child of `parent` with a rectangle of `size` whose pivot sits at local position `at`, for
// panels laid out in their parent's own units rather than from anchors.
inline GameObject* NodeAt(const std::string& name, GameObject& parent, Vec2 size, Vec3 at) {
  GameObject* go = parent.GetWorld().CreateObject(name, &parent);
  go->AddComponent<RectTransform>()->sizeDelta = size;
  go->localPosition = at;
  return go;
}

// A flat-coloured image on `go`; it catches the pointer only when `raycast` is set.
inline Image* Paint(GameObject* go, Color color, bool raycast = false) {
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

// A sprite image on `go`; it catches the pointer only when `raycast` is set.
inline Image* Picture(GameObject* go, const std::string& sprite, bool raycast = false) {
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = raycast;
  return img;
}

// A fixed (not localised) text on `go`.
inline Text* Words(GameObject* go, const std::string& text, int fontSize) {
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

// Makes `go` a button that runs `onClick`.
inline Button* OnClick(GameObject* go, std::function<void()> onClick) {
  auto* b = go->AddComponent<Button>();
  b->onClick.AddListener(std::move(onClick));
  return b;
}

template <class T>
std::function<void()> Call(T* c, void (T::*fn)()) {
  Ref<T> ref(c);
  return [ref, fn] {
    if (auto* p = ref.Get()) (p->*fn)();
  };
}

}  // namespace engine::widgets
