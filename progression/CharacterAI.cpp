/*
 * Places and animates the hub's character and its other walkers, while the path follower does the
 * walking. Taps and position focuses only move the walk target; each unlocked Update turns the
 * body's velocity into speed, facing and angle. Focusing on an object and celebrating take control
 * away by locking Update and switching the body off, and a routine gives it back after a wait. The
 * wanderers run as states that start their work when enabled, and their moving state shares the
 * character's walk look.
 */
#include "progression/CharacterAI.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/nav/PathFinder.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/DecorationDataController.h"
#include "progression/HubRoll.h"
#include "progression/SkeletonAnimatorController.h"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr int kLastMainLevel = 168;

CameraFurnitureFocus* HubCamera() { return engine::World::Current().FindObjectOfType<CameraFurnitureFocus>(); }

void Send(PimMessageType type) { MessageManager::Instance()->SendMessage(Message(type)); }

}  // namespace

CharacterAI* CharacterAI::Find() { return engine::World::Current().FindObjectOfType<CharacterAI>(); }

// ---- facing ----

float CharacterAI::HeadingAngle(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len <= 0) return 0;
  float c = v.x / len;
  // Rounding can push the ratio just past 1 or -1, where acos has no result.
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  const float unsignedAngle = std::acos(c) * 180.0f / 3.14159265358979f;
  // acos gives only 0 to 180, so y supplies the sign: (1, -1, 0) gives 45 and (-1, 1, 0) gives
  // -135.
  return v.y > 0 ? -unsignedAngle : unsignedAngle;
}

bool CharacterAI::FlipForAngle(float angle, bool current) {
  // 135 flips and 45 does not, while 90 keeps the current facing, so a walk that wavers around
  // vertical does not flicker. The limits are strict: exactly 180 also keeps it.
  if ((angle > 91 && angle < 180) || (angle > -180 && angle < -91)) return true;
  if (angle > -89 && angle < 89) return false;
  return current;
}

void CharacterAI::ApplyWalkLook(SkeletonAnimatorController* anim, Vec3 v, bool& targetFlip) {
  if (!anim) return;
  const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  anim->SetFloat(SPEED, speed);
  // A speed above 0 but no more than 0.01 changes neither facing nor angle, since the heading of
  // so small a velocity is unsteady. A heading of 90 is stored as 0.5.
  if (speed > 0.01f) {
    const float angle = HeadingAngle(v);
    targetFlip = FlipForAngle(angle, targetFlip);
    if (anim->isFlip != targetFlip) anim->SetFlip(targetFlip);
    anim->SetFloat(ANGLE, angle / 180.0f);
  } else if (speed == 0) {
    anim->SetFloat(ANGLE, 0.1f);
  }
}

void CharacterAI::FacePoint(Vec3 p) {
  auto* anim = characterAnimator.Get();
  if (!anim) return;
  const Vec3 me = gameObject()->WorldPosition();
  // The signs match the walk look, where a heading downward is positive; 0.1 is also the angle of
  // a character standing still.
  anim->SetFloat(ANGLE, p.y < me.y ? 0.1f : -0.1f);
  anim->SetFlip(p.x < me.x);
}

// ---- lifecycle ----

void CharacterAI::OnEnable() {
  if (subscribed_) return;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
  subscribed_ = true;
}

void CharacterAI::OnDisable() {
  // OnDestroy comes through here as well, so the flag keeps a disabled character from
  // unsubscribing twice.
  if (!subscribed_) return;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  subscribed_ = false;
}

void CharacterAI::OnDestroy() {
  OnDisable();
  // An id of 0 means no listener was added, as when `listenToTaps` is off.
  if (tapListener_) engine::Input::Get().onFingerTap.RemoveListener(tapListener_);
  tapListener_ = 0;
}

void CharacterAI::Start() {
  if (listenToTaps) {
    engine::Ref<CharacterAI> self(this);
    tapListener_ = engine::Input::Get().onFingerTap.AddListener([self](engine::Finger& f) {
      if (self && self->IsActiveAndEnabled()) self->OnFingerTap(f);
    });
  }
  StartRoutine(StartRoutineBody());
}

engine::Routine CharacterAI::StartRoutineBody() {
  if (!pathFollower) pathFollower = gameObject()->GetComponent<engine::PathFollower>();
  if (!movementBody) movementBody = pathFollower;
  auto* dc = TryInstance<DataController>();
  // The character is placed at the task only once this tutorial is done; otherwise it stays where
  // it is and is merely allowed to walk.
  if (dc && dc->GetGameData() && dc->IsDoneTutorial("10000000")) {
    co_await engine::EndOfFrame();
    OnDisplayCharacterOnTaskPos();
  }
  co_await engine::NextFrame();
  SetCanMove(true);
}

void CharacterAI::Handle(const Message& message) {
  if (message.type != PimMessageType::OnLoadingCompleted) return;
  if (engine::Prefs::GetInt(SHOULD_PLAY_HELLO, 0) == 1) {
    // The flag is cleared before the greeting, so one request plays it at most once.
    engine::Prefs::SetInt(SHOULD_PLAY_HELLO, 0);
    if (auto* anim = characterAnimator.Get()) anim->SetTrigger(HELLO);
  }
}

void CharacterAI::Update() {
  // While locked, the animator keeps the facing FacePoint gave it. The idle timer is not reset, so
  // an action that fell due meanwhile plays on the first unlocked frame.
  if (isMovementLocked) return;
  const double now = engine::Time::time();
  if (now - timeStamp > randomActThreshold) {
    randomActThreshold = HubRoll::RangeF(6, 8);
    timeStamp = now;
    if (auto* anim = characterAnimator.Get()) anim->SetTrigger(ACT);
  }
  // A disabled or absent body counts as standing still, whatever velocity it last held.
  const Vec3 v = movementBody && movementBody->Enabled() ? movementBody->velocity : Vec3{};
  ApplyWalkLook(characterAnimator.Get(), v, targetFlip);
}

// ---- body ----

void CharacterAI::SetCanMove(bool on) {
  if (auto* f = pathFollower.Get()) f->canMove = on;
}

void CharacterAI::SetBody(bool on) {
  if (auto* b = movementBody.Get()) {
    if (!on) b->velocity = {0, 0, 0};
    b->SetEnabled(on);
  }
}

void CharacterAI::SnapTo(Vec3 p) {
  const float z = target ? target->WorldPosition().z : gameObject()->WorldPosition().z;
  const Vec3 at{p.x, p.y, z};
  // The walk target moves along with the character; left behind, it would draw the character back
  // once walking is allowed again.
  if (target) target->SetWorldPosition(at);
  if (auto* f = pathFollower.Get())
    f->Teleport(at);
  else
    gameObject()->SetWorldPosition(at);
}

// ---- taps and focus ----

void CharacterAI::OnFingerTap(engine::Finger& finger) {
  if (finger.startedOverGui) return;
  const Vec3 p = finger.GetWorldPosition(15);
  // Moving the target is all the walk needs; the routine below only handles the animation.
  if (target) target->SetWorldPosition({p.x, p.y, target->WorldPosition().z});
  StartRoutine(TapReaction());
}

engine::Routine CharacterAI::TapReaction() {
  if (auto* anim = characterAnimator.Get()) anim->ResetTrigger();
  co_await engine::WaitForSeconds(0.5);
  if (auto* anim = characterAnimator.Get()) anim->SetTrigger(ACT);
}

void CharacterAI::Focus(GameObject* t) {
  if (!t) return;
  const Vec3 to = t->WorldPosition();
  // Without a grid or a nearby node the character stands on the object's own position.
  Vec3 spot = to;
  if (auto* grid = engine::GridGraph::Active())
    if (auto node = grid->GetNearest(to, true)) spot = node->position;
  SetCanMove(false);
  SetBody(false);
  SnapTo(spot);
  if (auto* anim = characterAnimator.Get()) anim->ResetTrigger();
  isMovementLocked = true;
  // This must follow the snap, because the facing compares the character's new position with the
  // object's.
  FacePoint(to);
  StartRoutine(FocusUnlock());
}

engine::Routine CharacterAI::FocusUnlock() {
  // Real time is used so that a paused or slowed game clock does not keep the character locked.
  co_await engine::WaitForSecondsRealtime(0.1);
  SetBody(true);
  isMovementLocked = false;
  SetCanMove(true);
}

void CharacterAI::Focus(Vec3 position) {
  if (target) target->SetWorldPosition({position.x, position.y, target->WorldPosition().z});
}

void CharacterAI::OnDecorationCompleted(GameObject* furniture, float moveTime, bool shouldFocusNextTask, bool isFocus) {
  if (!furniture) return;
  StartRoutine(Celebrate(engine::Ref<GameObject>(furniture), moveTime, shouldFocusNextTask, isFocus));
}

// The furniture is held by reference and tested again after the wait, as it may be destroyed in
// the meantime.
engine::Routine CharacterAI::Celebrate(engine::Ref<GameObject> furniture, float moveTime, bool shouldFocusNextTask,
                                       bool isFocus) {
  SetCanMove(false);
  if (auto* anim = characterAnimator.Get()) anim->ResetTrigger();
  isMovementLocked = true;
  SetBody(false);
  // Without `isFocus` the character stays where it is and only turns toward the furniture.
  if (isFocus && furniture) {
    Vec3 spot = furniture->WorldPosition();
    if (auto* grid = engine::GridGraph::Active())
      if (auto node = grid->GetNearest(spot, true)) spot = node->position;
    SnapTo(spot);
  }
  co_await engine::WaitForSeconds(moveTime);
  if (furniture) FacePoint(furniture->WorldPosition());
  if (auto* anim = characterAnimator.Get()) anim->SetTrigger(HAPPY);
  // The animator gets a frame to act on the trigger before the length of its current state is
  // read.
  co_await engine::NextFrame();
  if (auto* ac = AudioController::Instance()) ac->PlaySfx(engine::Audio::Clip(happyClip));
  float length = 0;
  if (auto* anim = characterAnimator.Get())
    if (auto* a = anim->skeletonAnimator.Get()) length = a->GetCurrentAnimatorStateInfo(0).length;
  // A 1.5 s state holds the character for 3.5 s; without an animator the hold is 2 s.
  co_await engine::WaitForSeconds(length + 2);
  SetBody(true);
  SetCanMove(true);
  isMovementLocked = false;
  auto* dc = TryInstance<DataController>();
  // This comes after the unlock, so nothing restored above can undo a focus started here.
  if (shouldFocusNextTask && dc && !dc->ListGameCurrentTasks.empty())
    if (auto* deco = TryInstance<DecorationDataController>())
      if (const auto& last = dc->ListGameCurrentTasks.back()) deco->FocusTask(*last);
}

void CharacterAI::OnDisplayCharacterOnTaskPos() {
  SetCanMove(false);
  auto* dc = TryInstance<DataController>();
  auto* lo = TryInstance<LiveopsController>();
  const int level = dc ? dc->Level() : 0;
  // Level 168 still counts as a main level, and so does a missing data controller, which reads as
  // level 0.
  if (level <= kLastMainLevel) {
    if (lo && lo->IsBackFromEvent1001) {
      // The flag is used up here, so the return is handled once. The focus is stored before the
      // message goes out, ready for its handlers.
      lo->IsBackFromEvent1001 = false;
      lo->Event1001BackFocus = lo->GetItem1001Focus();
      Send(PimMessageType::OnFocusFurnitureBackEvent);
    } else {
      Send(PimMessageType::OnFocusFurniture);
    }
  } else if (lo && lo->Event1001DecorationID >= 1) {
    Send(PimMessageType::OnFocusFurniture);
    Focus(tfEndContent.Get());
  } else if (lo && lo->IsBackFromEvent1001) {
    lo->IsBackFromEvent1001 = false;
    lo->Event1001BackFocus = lo->GetItem1001Focus();
    Send(PimMessageType::OnFocusFurnitureBackEvent);
    Focus(tfEndContent.Get());
  } else {
    if (auto* cam = HubCamera(); cam && tfEndContent) cam->FocusImmediately(tfEndContent.Get());
    Focus(tfEndContent.Get());
  }
  // After a Focus the body is still off, so the character does not walk until FocusUnlock switches
  // it on.
  SetCanMove(true);
}

// ---- the hub's other walkers ----

void IdleState::OnEnable() { StartRoutine(Wait()); }

engine::Routine IdleState::Wait() {
  for (;;) {
    // The defaults ask for a wait between 3 and 8, as the upper value passed is one below
    // `idleMax`.
    co_await engine::WaitForSeconds(HubRoll::WalkRange(idleMin, idleMax - 1));
    Next();
    // A walk to the spot the walker stands on ends at once and comes straight back here while
    // this state is still on: idle again rather than stand still for good.
    auto* machine = Machine();
    if (!machine || machine->CurrentState() != gameObject() || !gameObject()->ActiveInHierarchy()) co_return;
  }
}

void RandomDestinationState::OnEnable() {
  if (destinations.empty() || !destinationSetter) return;
  const int i = HubRoll::WalkRange(0, static_cast<int>(destinations.size()) - 1);
  // The target must be set before Next, because the moving state reads it as soon as it is
  // enabled.
  destinationSetter->target = destinations[static_cast<size_t>(i)];
  Next();
}

void MovingState::OnEnable() {
  // Stopping an earlier watch leaves a single routine driving the animator and the state change.
  StopAllRoutines();
  StartRoutine(Watch());
}

engine::Routine MovingState::Watch() {
  auto* setter = destinationSetter.Get();
  if (!setter || !setter->target) co_return;
  engine::Ref<GameObject> root(setter->gameObject());
  // The goal is read once, so moving the target during the walk does not change where arrival is
  // tested.
  const Vec3 goal = setter->target->WorldPosition();
  while (root) {
    const Vec3 d = root->WorldPosition() - goal;
    // The test runs before the first wait, so a walker already there moves on at once. Depth
    // counts too: a z difference above 0.1 prevents arrival.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 0.1f) {
      // The walk look is no longer refreshed after this, so the speed has to be zeroed by hand.
      if (auto* anim = characterAnimator.Get()) anim->SetFloat(SPEED, 0);
      if (nextState)
        ChangeState(nextState.Get());
      co_return;
    }
    co_await engine::NextFrame();
    const Vec3 v = movementBody ? movementBody->velocity : Vec3{};
    CharacterAI::ApplyWalkLook(characterAnimator.Get(), v, targetFlip);
  }
}
