/*
 * Holds small, independent interface components for delayed clicks and messages, close callbacks,
 * scrolling, unlocking, graying and a version label. ScrollSnapController is the one with an order
 * to keep: Refresh fills the element and offset lists, MoveToObject picks an index in them, and
 * Update then glides the panel there over several frames. A drag cancels that glide.
 */
#include "shell/InteractionWidgets.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"

void DelayClickBtn::Start() {
  auto* btn = gameObject()->GetComponent<engine::Button>();
  if (!btn) return;
  btn->interactable = false;
  started_ = true;
  // Whole milliseconds, rounded: 0.5 s waits 500 ms.
  const double ms = std::round(static_cast<double>(delay) * 1000.0);
  // The end is stored as a point in unscaled time so OnEnable can work out the rest: a 0.5 s wait
  // begun at 10.0 and resumed at 10.2 has 0.3 s left.
  readyAt_ = engine::Time::unscaledTime() + ms / 1000.0;
  waiting_ = true;
  StartRoutine(Wait(ms / 1000.0));
}

// A routine stops while its object is off; on again, the rest of the wait runs.
void DelayClickBtn::OnEnable() {
  // An enable before Start does nothing, as started_ is still false, and one after the end time
  // waits zero seconds.
  if (started_ && waiting_) StartRoutine(Wait(std::max(0.0, readyAt_ - engine::Time::unscaledTime())));
}

engine::Routine DelayClickBtn::Wait(double seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  // Cleared so that later enables do not start another wait.
  waiting_ = false;
  if (auto* btn = gameObject()->GetComponent<engine::Button>()) btn->interactable = true;
}

void DelaySendMessage::Start() { StartRoutine(Send()); }

engine::Routine DelaySendMessage::Send() {
  co_await engine::WaitForSeconds(delay);
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(pimMessageType));
}

void CallbackWhenClose::SetActionAfterClose(std::function<void()> action) { callBackWhenClose = std::move(action); }

void CallbackWhenClose::OnDisable() {
  // Once: the opener's action belongs to this close only.
  auto action = std::move(callBackWhenClose);
  // A moved-from function has no guaranteed state, so it is emptied explicitly. Doing this before
  // the call also means an action that sets a new callback does not lose it.
  callBackWhenClose = nullptr;
  if (action) action();
}

void ScrollBtnController::OnLeftScroll(float s) {
  if (auto* sr = scrollRect.Get()) ScrollTo(sr->horizontalNormalizedPosition() - s);
}

void ScrollBtnController::OnRightScroll(float s) {
  if (auto* sr = scrollRect.Get()) ScrollTo(sr->horizontalNormalizedPosition() + s);
}

void ScrollBtnController::ScrollTo(float target) {
  // The tween captures the reference and resolves it on each tick, so it stops writing once the
  // view is gone. Both callers have already checked the reference, which is why it is used
  // directly below.
  engine::Ref<engine::ScrollRect> ref = scrollRect;
  float from = ref->horizontalNormalizedPosition();
  engine::Tweens::Value(from, target, 0.25f, [ref](float v) {
    if (auto* sr = ref.Get()) sr->SetHorizontalNormalizedPosition(v);
  })
      .SetEase(engine::Ease::OutQuint)
      .SetId("LeftScoll" + std::to_string(engine::Time::time()))
      .SetTarget(scrollRect.Get());
}

void ScrollSnapController::Start() { Refresh(); }

void ScrollSnapController::Refresh() {
  gOs.clear();
  if (auto* c = content.Get())
    for (auto& child : c->gameObject()->Children()) gOs.push_back(child.get());
  distance.assign(gOs.size(), 0.f);
  goDistance.assign(gOs.size(), 0);
  auto xOf = [](engine::GameObject* go) {
    auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition().x : 0.f;
  };
  if (gOs.empty()) return;
  const float x0 = xOf(gOs[0].Get());
  // The offset is the distance from the first element less 250, without sign and cut to a whole
  // number: with the first at 0, an element at 600 gets 350, and Update moves the panel towards x
  // = -350. The first element keeps 0.
  for (size_t i = 1; i < gOs.size(); ++i) goDistance[i] = static_cast<int>(std::fabs(xOf(gOs[i].Get()) - x0 - 250.f));
}

void ScrollSnapController::Update() {
  auto* c = center.Get();
  for (size_t i = 0; i < gOs.size(); ++i)
    if (auto* go = gOs[i].Get(); go && c) distance[i] = std::fabs(c->gameObject()->WorldPosition().x - go->WorldPosition().x);
  auto* p = panel.Get();
  // The index check also covers an empty list, where even index 0 is out of range.
  if (!ForceToMove || !p || minGoNum < 0 || minGoNum >= static_cast<int>(goDistance.size())) return;
  const float target = -static_cast<float>(goDistance[minGoNum]);
  auto pos = p->anchoredPosition();
  // Each frame closes a share of the gap: 0.02 s gives 0.05, so a gap of 100 shrinks by 5. The
  // clamp keeps a frame longer than 0.4 s from overshooting.
  float t = std::clamp(static_cast<float>(engine::Time::deltaTime()) * 2.5f, 0.f, 1.f);
  pos.x += (target - pos.x) * t;
  p->SetAnchoredPosition(pos);
  // The move ends within 20 units of the target; the remaining gap is not closed.
  if (std::fabs(pos.x - target) < 20.f) ForceToMove = false;
}

void ScrollSnapController::MoveToObject(const std::string& objName) {
  for (size_t i = 0; i < gOs.size(); ++i)
    if (auto* go = gOs[i].Get(); go && go->name == objName) {
      minGoNum = static_cast<int>(i);
      break;
    }
  ForceToMove = true;
}

void ScrollSnapController::StarDrag() {
  // Otherwise Update would keep pulling the panel against the drag.
  ForceToMove = false;
  dragging = true;
}

void ScrollSnapController::EndDrag() { dragging = false; }

void UnlockWithTask::Start() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  // Without a data controller this line is not reached and the object keeps its state.
  gameObject()->SetActive(WithLevel ? dc->Level() >= Level : dc->IsDoneTask(taskId));
}

void GrayAllImage::DoGray() {
  // A repeated call returns early, so images added since the first one stay as they are until
  // UndoGray resets the status.
  if (Status == 1) return;
  for (auto* img : gameObject()->GetComponentsInChildren<engine::Image>()) img->material = matGray;
  Status = 1;
}

void GrayAllImage::UndoGray() {
  // Earlier materials are not remembered: an image that had its own before graying ends up with
  // none.
  for (auto* img : gameObject()->GetComponentsInChildren<engine::Image>()) img->material.clear();
  Status = -991;
}

void VersionText::Start() {
  if (auto* t = gameObject()->GetComponent<engine::Text>()) t->text = "Ver " + engine::Device::AppVersion();
}
