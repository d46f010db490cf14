#include "shell/tutorial/TutorialStates.h"

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "shell/VertexRevealAnimation.h"

// ---------------------------------------------------------------- root

void TutorialRoot::HoldPause(engine::Component* step) { holder_ = step; }

void TutorialRoot::ReleasePause(engine::Component* step) {
  if (holder_ == step) holder_ = nullptr;
}

void TutorialRoot::OnDestroy() {
  engine::World& w = GetWorld();
  if (holder_ && !w.TearingDown() && w.timeScale() == 0) w.SetTimeScale(1);
  holder_ = nullptr;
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
  StartRoutine(DelayPause());
}

engine::Routine DialogStepBase::DelayPause() {
  co_await engine::WaitForSeconds(delayPauseGame);
  SetPaused(shouldPauseGame);
}

void DialogStepBase::OnClickChangeState() {
  if (hasClickChangeState) return;
  hasClickChangeState = true;
  SetPaused(false);
  for (auto& c : childs)
    if (auto* go = c.Get()) go->SetActive(false);
  StopAllRoutines();  // a pending delayed pause must not come after the leave
  StartRoutine(Leave());
}

engine::Routine DialogStepBase::Leave() {
  co_await engine::WaitForSecondsRealtime(delay);
  engine::Ref<engine::StateMachine> machine(Machine());
  gameObject()->SetActive(false);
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
  if (listener_) text->OnCompleteAnimationFadeIn.RemoveListener(listener_);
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
  if (auto* text = DisplayText.Get(); text && isShowingText) text->StartAnimateVertexFadeInColors();
}

void StoryState::OnFinishTextAnimation() {
  isShowingText = false;
  if (auto* text = DisplayText.Get(); text && listener_) text->OnCompleteAnimationFadeIn.RemoveListener(listener_);
  listener_ = 0;
}

void StoryState::OnClickChangeState() {
  if (isShowingText) {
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
  co_await engine::WaitForSecondsRealtime(delay);
  Next();
}
