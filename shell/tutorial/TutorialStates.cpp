/*
 * Runs the steps of a tutorial: entering a dialog step sends its text and applies its pause, and a
 * click hides its parts, waits and moves the state machine on. The tutorial root records which
 * step paused the game, so that destroying the tutorial in mid-step lets time run again. In its
 * late update the root also moves dialogs off whatever the steps point at. Other components reach
 * in through FinishTutorialStep and PointTutorialAt, starting from the step's own object.
 */
#include "shell/tutorial/TutorialStates.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/MessageManager.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialPointers.h"
#include "shell/VertexRevealAnimation.h"

// ---------------------------------------------------------------- root

void TutorialRoot::HoldPause(engine::Component* step) { holder_ = step; }

void TutorialRoot::ReleasePause(engine::Component* step) {
  // A step can release its own hold alone, so one that is destroyed late does not wipe the pause
  // of the step after it.
  if (holder_ == step) holder_ = nullptr;
}

void TutorialRoot::OnDestroy() {
  engine::World& w = GetWorld();
  // Time is restored only if a step of this tutorial holds the pause and the scale is still 0. A
  // pause without a holder is left alone, and so is a world that is being torn down.
  if (holder_ && !w.TearingDown() && w.timeScale() == 0) w.SetTimeScale(1);
  holder_ = nullptr;
}

void TutorialRoot::PointAt(engine::GameObject* step, engine::GameObject* target) {
  if (!step || !target) return;
  // A repeated pair is ignored, so a step may call this again without making the list grow.
  for (auto& p : pointed_)
    if (p.step.Get() == step && p.target.Get() == target) return;
  pointed_.push_back({step, target});
  KeepDialogsClear();
}

void TutorialRoot::LateUpdate() { KeepDialogsClear(); }

namespace {
// The screen rectangle of a thing a step points at; a world object counts as a cell-sized box.
engine::Rect TargetRect(engine::GameObject* go) {
  engine::Rect r = engine::EventSystem::ScreenRectOf(go);
  // A thing without a screen size gets an 80 by 80 box around its point: (400, 300) becomes x 360
  // to 440 and y 260 to 340.
  if (r.width > 0 && r.height > 0) return r;
  const engine::Vec2 c = engine::EventSystem::ScreenPointOf(go);
  return {c.x - 40, c.y - 40, 80, 80};
}

bool Shown(engine::GameObject* go) { return go && go->ActiveInHierarchy() && !go->IsDestroying(); }
}  // namespace

void TutorialRoot::KeepDialogsClear() {
  engine::GameObject* root = gameObject();
  std::vector<TutorialDialogView*> views = root->GetComponentsInChildren<TutorialDialogView>();
  if (views.empty()) return;
  const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  // What the current steps point at: the pointed things, and the steps' own tap buttons and
  // frames (a dimmer over the whole screen points at nothing).
  std::vector<engine::Rect> targets;
  // Pairs with a destroyed end are dropped for good; hidden ones stay in the list and count again
  // once shown.
  std::erase_if(pointed_, [](const Pointed& p) { return !p.step || !p.target; });
  for (auto& p : pointed_)
    if (Shown(p.step.Get()) && Shown(p.target.Get())) targets.push_back(TargetRect(p.target.Get()));
  auto isView = [&](engine::GameObject* go) {
    // Buttons and arrows inside a dialog must not count as targets, or the dialog would cover its
    // own button and try to move away from it.
    for (engine::GameObject* g = go; g && g != root; g = g->Parent())
      if (g->GetComponent<TutorialDialogView>()) return true;
    return false;
  };
  std::vector<engine::Button*> buttons = root->GetComponentsInChildren<engine::Button>();
  for (engine::Button* b : buttons) {
    engine::GameObject* go = b->gameObject();
    if (!Shown(go) || isView(go)) continue;
    engine::Rect r = engine::EventSystem::ScreenRectOf(go);
    // Anything above a quarter of the screen is ignored. On 1080 by 1920 the limit is 518,400
    // square pixels: a 300 by 200 button (60,000) counts, a full-screen one does not.
    if (r.width <= 0 || r.height <= 0 || r.width * r.height > screen.x * screen.y / 4) continue;
    targets.push_back(r);
  }
  // A spot's arrow is part of what the step points with.
  for (ArrowController* a : root->GetComponentsInChildren<ArrowController>()) {
    if (!Shown(a->gameObject()) || isView(a->gameObject())) continue;
    engine::Rect r = engine::EventSystem::ScreenRectOf(a->gameObject());
    if (r.width > 0 && r.height > 0) targets.push_back(r);
  }
  if (targets.empty()) return;
  for (TutorialDialogView* view : views) {
    engine::GameObject* panel = view->dialogPanel.Get();
    auto* rt = view->gameObject()->GetComponent<engine::RectTransform>();
    if (!Shown(panel) || !rt) continue;
    auto covers = [&](const engine::Rect& at) {
      for (const engine::Rect& t : targets)
        if (at.Overlaps(t)) return true;
      return false;
    };
    // A dialog that covers nothing stays put. This keeps it from jumping back on the next frame
    // after a move.
    if (!covers(engine::EventSystem::ScreenRectOf(panel))) continue;
    // Measured on the view, which keeps its size while the panel pops in (scaled).
    engine::Rect now = engine::EventSystem::ScreenRectOf(view->gameObject());
    if (now.width <= 0 || now.height <= 0) now = engine::EventSystem::ScreenRectOf(panel);
    // The other half: the view's place mirrored about the middle of the screen.
    const engine::Vec2 at = rt->anchoredPosition();
    // On a screen 1920 high, a dialog with y 200 and height 300 has its center at 350. The shift
    // is 610, so y becomes 1420 and the center 1570, as far from the other edge.
    const float shift = screen.y / 2 - now.center().y;
    engine::Rect there = now;
    there.y += 2 * shift;
    // Whole on screen: a dialog low on the screen mirrors to the top edge, not past it.
    const float margin = 8;
    // The inner max keeps the upper bound from falling below the lower one when the dialog is
    // taller than the screen, which std::clamp requires.
    there.y = std::clamp(there.y, margin, std::max(margin, screen.y - margin - there.height));
    // If the other half is covered too, the dialog stays, rather than flipping between two bad
    // places every frame.
    if (covers(there)) continue;
    // Converts screen pixels to the view's own units. A view 600 pixels high with a sizeDelta of
    // 300 has scale 2, so a move of 1220 pixels becomes 610 units. A sizeDelta that is not
    // positive gives no ratio, and 1 is used.
    const float scale = now.height > 0 && rt->sizeDelta.y > 0 ? now.height / rt->sizeDelta.y : 1;
    rt->SetAnchoredPosition({at.x, at.y + (there.y - now.y) / scale});
    GetWorld().TouchTree();
  }
}

void PointTutorialAt(engine::GameObject* step, engine::GameObject* target) {
  if (auto* root = TutorialRoot::Of(step)) root->PointAt(step, target);
}

TutorialRoot* TutorialRoot::Of(const engine::GameObject* step) {
  for (const engine::GameObject* g = step; g; g = g->Parent())
    if (auto* root = g->GetComponent<TutorialRoot>()) return root;
  return nullptr;
}

void FinishTutorialStep(engine::GameObject* step) {
  if (!step) return;
  if (auto* s = step->GetComponent<DialogStepBase>()) s->OnClickChangeState();
}

// ---------------------------------------------------------------- dialog steps

void DialogStepBase::OnEnable() {
  // Cleared on every enable, so a step entered again can be left again.
  hasClickChangeState = false;
  SendDialog();
  ApplyPause();
  for (auto& c : childs)
    if (auto* go = c.Get()) go->SetActive(true);
}

void DialogStepBase::OnDestroy() {
  if (auto* root = TutorialRoot::Of(gameObject())) root->ReleasePause(this);
}

void DialogStepBase::SetPaused(bool paused) {
  GetWorld().SetTimeScale(paused ? 0 : 1);
  if (auto* root = TutorialRoot::Of(gameObject())) {
    if (paused)
      root->HoldPause(this);
    else
      root->ReleasePause(this);
  }
}

void DialogStepBase::ApplyPause() {
  if (shouldPauseGame && delayPauseGame <= 0) {
    SetPaused(true);
    return;
  }
  // A step that lets the game run does so at once: a game-time wait entered while paused
  // would never end.
  if (!shouldPauseGame) SetPaused(false);
  // With a delay of 2 the game runs for 2 seconds of game time and then pauses. A step that does
  // not pause also comes through here and sets the running state once more.
  StartRoutine(DelayPause());
}

engine::Routine DialogStepBase::DelayPause() {
  co_await engine::WaitForSeconds(delayPauseGame);
  SetPaused(shouldPauseGame);
}

void DialogStepBase::OnClickChangeState() {
  // A second click during the leave delay would otherwise call Next twice and skip a step.
  if (hasClickChangeState) return;
  hasClickChangeState = true;
  SetPaused(false);
  for (auto& c : childs)
    if (auto* go = c.Get()) go->SetActive(false);
  StopAllRoutines();  // a pending delayed pause must not come after the leave
  // Started after StopAllRoutines, which would otherwise end it too.
  StartRoutine(Leave());
}

engine::Routine DialogStepBase::Leave() {
  co_await engine::WaitForSecondsRealtime(delay);
  engine::Ref<engine::StateMachine> machine(Machine());
  gameObject()->SetActive(false);
  // Must come before Next: the step entered may pause the game as it is enabled, and resetting the
  // scale afterwards would undo that.
  GetWorld().SetTimeScale(1);
  if (auto* m = machine.Get()) m->Next();
}

void GreetingTutorialState::SendDialog() {
  if (key.empty()) return;
  const std::string text = engine::Localization::Text(key);
  if (npcImage)
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::TutorialDialog, dialogType, text, *npcImage));
  else
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::TutorialDialog, dialogType, text));
}

void ConversationTutorialState::SendDialog() {
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::TutorialDialog, dialogType,
                                                        engine::Localization::Text(key), NPC1Status, npcImage1,
                                                        NPC2Status, npcImage2));
}

// ---------------------------------------------------------------- story and delay

void StoryState::OnEnable() {
  hasClickChangeState = false;
  VertexRevealAnimation* text = DisplayText.Get();
  if (!text) return;
  // Without this, enabling the step twice before the text finishes would leave two listeners.
  if (listener_) text->OnCompleteAnimationFadeIn.RemoveListener(listener_);
  // The text may outlive this step, so the callback holds a checked reference instead of the bare
  // pointer.
  engine::Ref<StoryState> self(this);
  listener_ = text->OnCompleteAnimationFadeIn.AddListener([self] {
    if (auto* s = self.Get()) s->OnFinishTextAnimation();
  });
  isShowingText = true;
  StartRoutine(BeginReveal());
}

engine::Routine StoryState::BeginReveal() {
  // The text sits below the step and wakes after it: start the reveal once it is active.
  co_await engine::NextFrame();
  // A click during the one-frame wait may already have ended the reveal; it is then not started.
  if (auto* text = DisplayText.Get(); text && isShowingText) text->StartAnimateVertexFadeInColors();
}

void StoryState::OnFinishTextAnimation() {
  isShowingText = false;
  if (auto* text = DisplayText.Get(); text && listener_) text->OnCompleteAnimationFadeIn.RemoveListener(listener_);
  listener_ = 0;
}

void StoryState::OnClickChangeState() {
  if (isShowingText) {
    // The first click completes the text and does not leave the step. With no text left no
    // completion event can come, so the finish is called directly; otherwise the flag would stay
    // set and block every later click.
    if (auto* text = DisplayText.Get())
      text->StopAnimateVertexFadeInColors();
    else
      OnFinishTextAnimation();
    return;
  }
  if (hasClickChangeState) return;
  hasClickChangeState = true;
  engine::Ref<engine::StateMachine> machine(Machine());
  gameObject()->SetActive(false);
  if (auto* m = machine.Get()) m->Next();
}

void TimeDelayTutorialState::Start() { StartRoutine(Wait()); }

engine::Routine TimeDelayTutorialState::Wait() {
  // Real time, so this step ends by itself even while the game is paused.
  co_await engine::WaitForSecondsRealtime(delay);
  Next();
}
