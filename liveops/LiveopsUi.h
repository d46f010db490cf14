#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/KeyValue.h"

class APIController;
class LiveopsController;
struct LeaderboardData;
namespace engine {
struct DateTime;
}

// Small helpers of the live-ops panels: texts, bars and closing by the "Disappear" animation.
namespace liveops_ui {

inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* p = t.Get()) p->text = s;
}
inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}
inline void SetSize(const engine::Ref<engine::GameObject>& go, float w, float h) {
  if (auto* g = go.Get())
    if (auto* rt = g->GetComponent<engine::RectTransform>()) rt->sizeDelta = {w, h};
}
inline float Width(const engine::Ref<engine::GameObject>& go) {
  auto* g = go.Get();
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->sizeDelta.x : 0;
}
inline void SetPos(const engine::Ref<engine::GameObject>& go, float x, float y) {
  if (auto* g = go.Get())
    if (auto* rt = g->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({x, y});
}
// A 1-second width tween of a bar (height kept).
void TweenWidth(const engine::Ref<engine::GameObject>& bar, float width, float duration);
// Records an event character's animation and plays it, looping, on its figure when it has one.
inline void PlayCharacter(const engine::Ref<engine::SkeletonAnimation>& figure, std::string& state,
                          const std::string& animation) {
  state = animation;
  if (auto* f = figure.Get()) {
    auto current = f->GetCurrent(0);
    if (!current || current->animation != animation) f->SetAnimation(0, animation, true);
  }
}
// Plays "Disappear" on the first animator under the object and destroys it `delay` s later.
void Close(engine::GameObject* root, float delay);
// The reward icon of a reward list: "icon_" + key for one reward, the chest for several.
std::string RewardIcon(const std::vector<KeyValue>& rewards);
// The time left to the live-ops end stamp `end` (read anew each time), as `secondsLeft` counts it,
// shown in `text` once a real second until it passes.
engine::Routine CountDownTo(engine::Ref<engine::Text> text, engine::DateTime LiveopsController::*end,
                            double (*secondsLeft)(const engine::DateTime&));
// After 1 s, asks for the running events every 3 s until their board has arrived (or the event
// flagged by `running` is gone); 0.2 s later a board that arrived goes to `fill`.
engine::Routine LoadRunningBoard(bool APIController::*running, std::function<void(LeaderboardData&)> fill);

}  // namespace liveops_ui
