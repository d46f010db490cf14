#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"

namespace engine {
class SkeletonAnimation;
class Text;
class TimelinePlayer;
}  // namespace engine

// Spins its object clockwise (about the back axis) at 100 degrees a second.
class Rotate : public engine::Component {
 public:
  void Update() override;
};

// A one-shot pulse: up to 1.1, down to 0.95, back to 1, 0.1 s each.
class ScalePulseAnimation : public engine::Component {
 public:
  bool isPlayAnim = false;
  void PlayAnim();
};

// A state behaviour: switches the animator off once every layer plays a state tagged "Disable".
class AutoDisableAnimator : public engine::StateMachineBehaviour {
 public:
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&) override;
};

// A state behaviour: plays `nextState` a random 0..maxDelay seconds after the state is entered.
class RandomDelayAnimatorState : public engine::StateMachineBehaviour {
 public:
  float maxDelay = 0.2f;
  std::string nextState = "Appear";
  engine::Ref<engine::Animator> animator;
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) override;
};

// Plays skeletal animations of a user-interface skeleton on track 0.
class SkeletonUiAnimationController : public engine::Component {
 public:
  std::string currentAnim;
  float animDuration = 0, animTimeStamp = 0;
  float originTimeScale = 1;

  void PlayAnimation(const std::string& anim, bool isLoop);
  void PlayAnimation(const std::string& anim, bool isLoop, float timeScale);
  void AddAnimation(const std::string& anim, bool isLoop, float delay);
  void Pause();
  void Resume();
  void SetMachineSkin(const std::string& skinName);

 private:
  engine::SkeletonAnimation* Skeleton();
};

// A text followed by animated dots ("Loading", "Loading.", ...), looping.
class TextAnimation : public engine::Component {
 public:
  float Time = 0.3f;
  engine::Ref<engine::Text> txt;
  bool OnShowAtStart = false;
  std::string ShowText = "Loading";
  bool isUseLanguage = false;
  std::string Label;

  void Start() override;
  void OnEnable() override;
  void OnShow();
  void SetText(const std::string& text);
  void OnHide();

 private:
  engine::Routine Animate();
  int routine_ = 0;
  bool started_ = false;
};

// A timeline that plays with random pauses once a task is done (or a level reached).
class InteractiveTimeLine : public engine::Component {
 public:
  std::string taskId = "0_1_1";
  bool WithLevel = false;
  int Level = 0;
  engine::Ref<engine::TimelinePlayer> director;
  void Start() override;

 private:
  engine::Routine Play();
};
