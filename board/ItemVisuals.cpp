#include "board/ItemVisuals.h"

#include "engine/GameObject.h"

ItemVisual* ItemVisuals::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* v = go->GetComponent<ItemVisual>()) return v;
  return go->AddComponent<ItemVisual>();
}

void ItemVisuals::SetSprite(engine::GameObject* go, const std::string& sprite, bool nativeSize) {
  if (auto* v = Get(go)) {
    v->sprite = sprite;
    v->nativeSize = nativeSize;
  }
}

std::string ItemVisuals::GetSprite(engine::GameObject* go) {
  auto* v = go ? go->GetComponent<ItemVisual>() : nullptr;
  return v ? v->sprite : "";
}

void ItemVisuals::SetColor(engine::GameObject* go, engine::Color c) {
  if (auto* v = Get(go)) v->color = c;
}

void ItemVisuals::SetMaterial(engine::GameObject* go, const std::string& material) {
  if (auto* v = Get(go)) v->material = material;
}

void ItemVisuals::SetFill(engine::GameObject* go, float fill) {
  if (auto* v = Get(go)) v->fillAmount = fill;
}

float ItemVisuals::GetFill(engine::GameObject* go) {
  auto* v = go ? go->GetComponent<ItemVisual>() : nullptr;
  return v ? v->fillAmount : 1;
}

void ItemVisuals::SetRaycastTarget(engine::GameObject* go, bool on) {
  if (auto* v = Get(go)) v->raycastTarget = on;
}

void ItemVisuals::PlayLoop(engine::GameObject* go, const std::string& animation) {
  if (auto* v = Get(go)) v->loopAnimation = animation;
}
