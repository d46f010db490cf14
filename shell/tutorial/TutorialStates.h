#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/StateMachine.h"

namespace engine {
class GameObject;
}
class VertexRevealAnimation;

// The root of a cloned tutorial. Steps that pause the game note it here, so that a tutorial
// taken away mid-step (an unload, a missing target) never leaves the game paused.
class TutorialRoot : public engine::Component {
 public:
  // The step holding the game paused (none when the game runs or another part paused it).
  void HoldPause(engine::Component* step);
  void ReleasePause(engine::Component* step);
  // Any holder (a skip drops the pause of whichever step held it).
  void ReleaseAnyPause() { holder_ = nullptr; }
  bool HoldsPause() const { return holder_ != nullptr; }
  void OnDestroy() override;
  void LateUpdate() override;

  // A thing on screen that `step` points at (a board cell, a button): while the step is
  // active, no shown dialog covers it. The step's own tap buttons and frames count without this.
  void PointAt(engine::GameObject* step, engine::GameObject* target);
  // Moves every shown dialog that covers a pointed thing to the other half of the screen.
  void KeepDialogsClear();

  // The tutorial root above a step object (the parent of its state machine), or null.
  static TutorialRoot* Of(const engine::GameObject* step);

 private:
  struct Pointed {
    engine::Ref<engine::GameObject> step, target;
  };
  const engine::Component* holder_ = nullptr;  // compared only, never used
  std::vector<Pointed> pointed_;
};

// Notes what a step points at with its tutorial root (see TutorialRoot::PointAt).
void PointTutorialAt(engine::GameObject* step, engine::GameObject* target);

// The pause and leave rules shared by the one- and two-speaker steps.
class DialogStepBase : public engine::State {
 public:
  int dialogType = 0;
  std::string key;
  float delay = 0;  // real seconds between the tap and the next step
  std::vector<engine::Ref<engine::GameObject>> childs;
  bool shouldPauseGame = true;
  float delayPauseGame = 0;  // game seconds before the pause
  bool hasClickChangeState = false;

  void OnEnable() override;
  void OnDestroy() override;
  // Leaves the step (bound to its buttons and called by the support components); once per entry.
  void OnClickChangeState();

 protected:
  virtual void SendDialog() = 0;

 private:
  void ApplyPause();
  void SetPaused(bool paused);
  engine::Routine DelayPause();
  engine::Routine Leave();
};

// One speaker: sends [type, text] or [type, text, portrait].
class GreetingTutorialState : public DialogStepBase {
 public:
  std::optional<std::string> npcImage;

 protected:
  void SendDialog() override;
};

// Two speakers: sends [type, text, status 1, portrait 1, status 2, portrait 2].
class ConversationTutorialState : public DialogStepBase {
 public:
  int NPC1Status = 0, NPC2Status = 0;
  std::string npcImage1, npcImage2;

 protected:
  void SendDialog() override;
};

// A full-screen story text revealed letter by letter: a tap completes it, the next advances.
class StoryState : public engine::State {
 public:
  engine::Ref<VertexRevealAnimation> DisplayText;
  bool hasClickChangeState = false;
  bool isShowingText = false;

  void OnEnable() override;
  void OnFinishTextAnimation();
  void OnClickChangeState();

 private:
  engine::Routine BeginReveal();
  int listener_ = 0;
};

// Advances after `delay` real seconds (on its first entry).
class TimeDelayTutorialState : public engine::State {
 public:
  float delay = 0;
  void Start() override;

 private:
  engine::Routine Wait();
};

// Finishes the step of a support component: the one-speaker step on the same object.
void FinishTutorialStep(engine::GameObject* step);
