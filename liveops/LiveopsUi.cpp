#include "liveops/LiveopsUi.h"

#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"

namespace liveops_ui {

void TweenWidth(const engine::Ref<engine::GameObject>& bar, float width, float duration) {
  auto* g = bar.Get();
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return;
  engine::Ref<engine::RectTransform> ref(rt);
  engine::Tweens::To(
      [ref] { return ref.Get() ? ref.Get()->sizeDelta.x : 0.f; },
      [ref](float w) {
        if (auto* r = ref.Get()) r->sizeDelta.x = w;
      },
      width, duration)
      .SetTarget(g);
}

void Close(engine::GameObject* root, float delay) {
  if (!root) return;
  if (auto* anim = root->GetComponentInChildren<engine::Animator>(true)) anim->Play("Disappear");
  engine::World::Current().Destroy(root, delay);
}

std::string RewardIcon(const std::vector<KeyValue>& rewards) {
  if (rewards.size() == 1) return "icon_" + rewards[0].Key;
  return "icon_300_1_1";
}

}  // namespace liveops_ui
