/*
 * Reads and writes how a board object looks through the image on it. The image setters go through
 * Get, which adds the component when it is missing, while the getters look it up themselves and
 * answer with a default, so reading leaves the object unchanged. A null object is ignored by the
 * setters and reads as the default.
 */
#include "board/ItemVisuals.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

engine::Image* ItemVisuals::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* v = go->GetComponent<engine::Image>()) return v;
  return go->AddComponent<engine::Image>();
}

void ItemVisuals::SetSprite(engine::GameObject* go, const std::string& sprite, bool nativeSize) {
  if (auto* v = Get(go)) {
    v->sprite = sprite;
    // Comes after the sprite name is set, since the native size is that of the sprite now
    // assigned.
    if (nativeSize) v->SetNativeSize();
  }
}

std::string ItemVisuals::GetSprite(engine::GameObject* go) {
  auto* v = go ? go->GetComponent<engine::Image>() : nullptr;
  return v ? v->sprite : "";
}

void ItemVisuals::SetColor(engine::GameObject* go, engine::Color c) {
  if (auto* v = Get(go)) v->color = c;
}

void ItemVisuals::SetMaterial(engine::GameObject* go, const std::string& material) {
  if (auto* v = Get(go)) v->material = material;
}

std::string ItemVisuals::GetMaterial(engine::GameObject* go) {
  auto* v = go ? go->GetComponent<engine::Image>() : nullptr;
  return v ? v->material : "";
}

void ItemVisuals::SetFill(engine::GameObject* go, float fill) {
  if (auto* v = Get(go)) v->fillAmount = fill;
}

float ItemVisuals::GetFill(engine::GameObject* go) {
  auto* v = go ? go->GetComponent<engine::Image>() : nullptr;
  // An object without an image counts as completely filled.
  return v ? v->fillAmount : 1;
}

void ItemVisuals::SetRaycastTarget(engine::GameObject* go, bool on) {
  if (auto* v = Get(go)) v->raycastTarget = on;
}

void ItemVisuals::SetSize(engine::GameObject* go, float side) {
  if (!go) return;
  auto* rt = go->GetComponent<engine::RectTransform>();
  if (!rt) rt = go->AddComponent<engine::RectTransform>();
  rt->SetSize({side, side});
}

void ItemVisuals::PlayLoop(engine::GameObject* go, const std::string& animation) {
  if (!go) return;
  // A skeleton wins over an animator. The animator is tried only when no skeleton is found, and a
  // state it lacks is skipped.
  if (auto* skeleton = go->GetComponentInChildren<engine::SkeletonAnimation>(true)) {
    skeleton->SetAnimation(0, animation, true);
    return;
  }
  if (auto* anim = go->GetComponent<engine::Animator>())
    if (anim->HasState(animation)) anim->Play(animation);
}
