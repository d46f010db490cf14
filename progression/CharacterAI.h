#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/StateMachine.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class PathFollower;
class DestinationSetter;
struct Finger;
}  // namespace engine
class SkeletonAnimatorController;

// The hub's walking character: walks over the walkable grid to a tapped spot, plays an idle
// action every 6 to 8 s, faces the way it walks, stands at the task's furniture when the hub is
// entered and celebrates beside a furniture that was just built.
class CharacterAI final : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* SHOULD_PLAY_HELLO = "should_play_hello";
  static constexpr const char* SPEED = "Speed";
  static constexpr const char* ANGLE = "Angle";
  static constexpr const char* ACT = "Act";
  static constexpr const char* READ = "Read";
  static constexpr const char* HELLO = "Hello";
  static constexpr const char* HAPPY = "Happy";

  engine::Ref<SkeletonAnimatorController> characterAnimator;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> tfEndContent;
  std::string happyClip = "sfx_character_happy";
  bool targetFlip = false;
  bool isMovementLocked = false;
  // The walker of the character's object: its velocity is the body's; off = halted and still.
  engine::Ref<engine::PathFollower> movementBody;
  double timeStamp = 0;
  float randomActThreshold = 8;
  engine::Ref<engine::PathFollower> pathFollower;
  // Listen to the touch package's taps (the hub scene's wiring; off in bare tests).
  bool listenToTaps = true;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void Handle(const Message& message) override;

  void OnFingerTap(engine::Finger& finger);
  // Snaps beside an object and turns toward it.
  void Focus(engine::GameObject* t);
  // Walks to a point (the walk target keeps its own z).
  void Focus(engine::Vec3 position);
  void OnDecorationCompleted(engine::GameObject* furniture, float moveTime, bool shouldFocusNextTask, bool isFocus);
  void OnDisplayCharacterOnTaskPos();

  // The signed angle from a velocity to +x about +z (right 0, down +90, up -90, left +180).
  static float HeadingAngle(engine::Vec3 velocity);
  // The facing for a heading; the current one inside the dead bands near straight up/down/left.
  static bool FlipForAngle(float angle, bool current);
  // One frame of the walk look: "Speed", facing and "Angle" from the body's velocity.
  static void ApplyWalkLook(SkeletonAnimatorController* anim, engine::Vec3 velocity, bool& targetFlip);

  static CharacterAI* Find();

 private:
  engine::Routine StartRoutineBody();
  engine::Routine TapReaction();
  engine::Routine FocusUnlock();
  engine::Routine Celebrate(engine::Ref<engine::GameObject> furniture, float moveTime, bool shouldFocusNextTask,
                            bool isFocus);
  void FacePoint(engine::Vec3 p);
  void SetBody(bool on);
  void SetCanMove(bool on);
  void SnapTo(engine::Vec3 p);
  bool subscribed_ = false;
  int tapListener_ = 0;
};

// The hub walkers' wandering: idle a few seconds, pick a spot, walk there.
class IdleState : public engine::State {
 public:
  int idleMin = 3, idleMax = 9;
  void OnEnable() override;

 private:
  engine::Routine Wait();
};

class RandomDestinationState : public engine::State {
 public:
  std::vector<engine::Ref<engine::GameObject>> destinations;
  engine::Ref<engine::DestinationSetter> destinationSetter;
  void OnEnable() override;
};

class MovingState : public engine::State {
 public:
  static constexpr const char* SPEED = "Speed";
  static constexpr const char* ANGLE = "Angle";
  static constexpr const char* ACT = "Act";
  static constexpr const char* READ = "Read";
  static constexpr const char* HELLO = "Hello";
  static constexpr const char* HAPPY = "Happy";
  engine::Ref<SkeletonAnimatorController> characterAnimator;
  engine::Ref<engine::DestinationSetter> destinationSetter;
  engine::Ref<engine::PathFollower> movementBody;
  engine::Ref<engine::GameObject> nextState;
  bool targetFlip = false;
  void OnEnable() override;

 private:
  engine::Routine Watch();
};
