/*
 * Implements small independent widgets that move, pulse, delay or loop what is on their object.
 * Most run over several frames through tweens, delayed calls or routines, so they hold weak
 * references and check them when they wake up. The random delay state and the timeline share one
 * random stream. The dotted text keeps its routine's handle so that a restart replaces the running
 * loop.
 */
#include "shell/AnimationWidgets.h"

#include <random>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

namespace {
// The widgets' pauses draw from a stream of their own: showing them leaves the game's draws
// (drops, gifts) as they were.
float RandomUpTo(float max) {
  // A zero or negative limit returns before drawing, so it does not advance the stream. The seed
  // is fixed: the same order of calls gives the same pauses in each run.
  if (max <= 0) return 0;
  static std::mt19937 pauses(20240602u);
  return std::uniform_real_distribution<float>(0, max)(pauses);
}
}  // namespace

void Rotate::Update() { gameObject()->localRotation -= 100.f * static_cast<float>(engine::Time::deltaTime()); }

void ScalePulseAnimation::PlayAnim() {
  // Calls during a pulse are ignored, so two chains never fight over the scale. The flag drops
  // when the last leg starts, about 0.2 s in.
  if (isPlayAnim) return;
  isPlayAnim = true;
  engine::Ref<ScalePulseAnimation> self(this);
  engine::GameObject* go = gameObject();
  engine::Tweens::Scale(go, 1.1f, 0.1f).SetTarget(go).OnComplete([self, go] {
    // The weak reference is tested before the raw `go` is used; if the component is gone, the
    // chain ends here.
    if (!self) return;
    engine::Tweens::Scale(go, 0.95f, 0.1f).SetTarget(go).OnComplete([self, go] {
      if (!self) return;
      engine::Tweens::Scale(go, 1.f, 0.1f).SetTarget(go);
      self->isPlayAnim = false;
    });
  });
}

void AutoDisableAnimator::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  // One layer in an untagged state is enough to keep the animator running.
  for (int layer = 0; layer < animator.layerCount(); ++layer)
    if (!animator.GetCurrentAnimatorStateInfo(layer).IsTag("Disable")) return;
  animator.SetEnabled(false);
}

void RandomDelayAnimatorState::OnStateEnter(engine::Animator& entered, const engine::AnimatorStateInfo&) {
  animator = &entered;
  // Cut to whole milliseconds: a draw of 0.1234 s waits 0.123 s.
  const int ms = static_cast<int>(RandomUpTo(maxDelay) * 1000.f);
  engine::Ref<engine::Animator> target = animator;
  std::string next = nextState;
  // The wait does not hold the frame; an animator gone by then is left alone.
  entered.Invoke(
      [target, next] {
        if (auto* a = target.Get()) a->Play(next);
      },
      static_cast<float>(ms) / 1000.f);
}

engine::SkeletonAnimation* SkeletonUiAnimationController::Skeleton() {
  return gameObject()->GetComponent<engine::SkeletonAnimation>();
}

void SkeletonUiAnimationController::PlayAnimation(const std::string& anim, bool isLoop) {
  auto* s = Skeleton();
  if (!s) return;
  currentAnim = anim;
  auto entry = s->SetAnimation(0, anim, isLoop);
  animTimeStamp = static_cast<float>(engine::Time::time());
  // Without a track entry the previous duration stays in place.
  if (entry) animDuration = entry->duration;
}

void SkeletonUiAnimationController::PlayAnimation(const std::string& anim, bool isLoop, float timeScale) {
  auto* s = Skeleton();
  if (!s) return;
  currentAnim = anim;
  auto entry = s->SetAnimation(0, anim, isLoop);
  animTimeStamp = static_cast<float>(engine::Time::time());
  // The speed is set on this track entry, not on the skeleton, so it is separate from the scale
  // that Pause and Resume change.
  if (entry) entry->timeScale = timeScale;
}

void SkeletonUiAnimationController::AddAnimation(const std::string& anim, bool isLoop, float delay) {
  if (auto* s = Skeleton()) s->AddAnimation(0, anim, isLoop, delay);
}

void SkeletonUiAnimationController::Pause() {
  if (auto* s = Skeleton()) s->timeScale = 0;
}

void SkeletonUiAnimationController::Resume() {
  // Returns to `originTimeScale`, not to whatever speed was in force before the pause.
  if (auto* s = Skeleton()) s->timeScale = originTimeScale;
}

void SkeletonUiAnimationController::SetMachineSkin(const std::string& skinName) {
  if (auto* s = Skeleton()) s->SetSkin(skinName);
}

void TextAnimation::Start() {
  started_ = true;
  if (OnShowAtStart) OnShow();
}

void TextAnimation::OnEnable() {
  // An enable that comes before Start is ignored, leaving the first showing to `OnShowAtStart`;
  // later enables restart the dots.
  if (started_) OnShow();
}

void TextAnimation::OnShow() {
  // With `isUseLanguage` on, the looked-up label replaces `ShowText`, so a text given to SetText
  // lasts only with it off.
  if (isUseLanguage) ShowText = engine::Localization::Text(Label);
  if (routine_) StopRoutine(routine_);
  routine_ = StartRoutine(Animate());
}

void TextAnimation::SetText(const std::string& text) {
  ShowText = text;
  OnShow();
}

void TextAnimation::OnHide() {
  if (routine_) StopRoutine(routine_);
  routine_ = 0;
  if (auto* t = txt ? txt.Get() : gameObject()->GetComponent<engine::Text>()) t->text.clear();
}

engine::Routine TextAnimation::Animate() {
  txt = gameObject()->GetComponent<engine::Text>();
  // Each step is padded to three characters, so the string's length stays constant. At 0.3 s a
  // step, the cycle takes 2.1 s.
  static const char* const kDots[] = {"   ", ".  ", ".. ", "...", ".. ", ".  ", "   "};
  while (true) {
    for (const char* dots : kDots) {
      if (auto* t = txt.Get()) t->text = ShowText + dots;
      if (Time > 0)
        co_await engine::WaitForSeconds(Time);
      else
        co_await engine::NextFrame();
    }
  }
}

void InteractiveTimeLine::Start() {
  auto* dc = TryInstance<DataController>();
  // Checked once, at Start; without a DataController the object counts as locked and is hidden.
  bool unlocked = dc && (WithLevel ? dc->Level() >= Level : dc->IsDoneTask(taskId));
  gameObject()->SetActive(unlocked);
  director = gameObject()->GetComponent<engine::TimelinePlayer>();
  if (unlocked) StartRoutine(Play());
}

engine::Routine InteractiveTimeLine::Play() {
  auto* d = director.Get();
  if (!d) co_return;
  co_await engine::WaitForSeconds(RandomUpTo(5));
  d->Play();
  d->Resume();
  // Waits until 0.02 s before the end, so a 3 s timeline waits 2.98 s; the floor of zero covers
  // very short ones.
  co_await engine::WaitForSeconds(std::max(0.0, static_cast<double>(d->duration) - 0.02));
  while (true) {
    if (auto* p = director.Get()) p->Pause();
    co_await engine::WaitForSeconds(RandomUpTo(5));
    auto* p = director.Get();
    if (!p) co_return;
    p->Resume();
    co_await engine::WaitForSeconds(std::max(0.0, static_cast<double>(p->duration) - 0.02));
  }
}
