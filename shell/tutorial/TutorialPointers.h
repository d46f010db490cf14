#pragma once
#include <string>
#include <vector>

#include "board/IItem.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Where a focus message points.
enum class TutorialLocationFocus { None = 0, Task112 = 1, PanelLevelPlay = 2 };

// Markers on a board item with status NONE; one tap on the marker selects and uses it.
class TapHereTutorial : public engine::Component {
 public:
  std::string ItemID;
  std::vector<engine::Ref<engine::GameObject>> tfResetPosition;
  IItemRef it;

  void Start() override;
  void OnClickOnItem();
  void ResetIgnoreLoopTutorial();

 protected:
  virtual std::string TargetId() const { return ItemID; }
  virtual void OnMissing() {}
  engine::Routine Run();
};

// The same for the collect event's item; a missing item finishes the step.
class EventTapHereTutorial : public TapHereTutorial {
 protected:
  std::string TargetId() const override;
  void OnMissing() override;
};

// Markers on a double bubble; its unlock button opens the bubble and marks the tutorial.
class BreakDoubleBubbleTutorial : public engine::Component {
 public:
  std::string ItemID;
  std::vector<engine::Ref<engine::GameObject>> tfResetPosition;
  IItemRef it;

  void Start() override;
  void OnSelectBubleClick();
  void OnBtnUnlockBubleClick();
  // What follows the unlock: the step finishes, the screen goes back, the tutorial is marked
  // (for a button whose own action unlocked the bubble).
  void AfterUnlock();

  // True while a double-bubble tutorial is in the scene.
  static bool AnyRunning();

 private:
  engine::Routine Run();
};

// Markers on the order strip's event buttons; the button opens that event.
class EventButtonMarker : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> tfResetPosition;
  void Start() override;
  virtual void OnClick() = 0;

 protected:
  virtual engine::GameObject* Button() const = 0;
};
class EventCollectTutorial : public EventButtonMarker {
 public:
  void OnClick() override;

 protected:
  engine::GameObject* Button() const override;
};
class EventLeaderboardTutorial : public EventButtonMarker {
 public:
  void OnClick() override;

 protected:
  engine::GameObject* Button() const override;
};
class EventRushTutorial : public EventButtonMarker {
 public:
  void OnClick() override;

 protected:
  engine::GameObject* Button() const override;
};

// Markers on the inventory button: opens the inventory, takes the first item out, opens a chest.
class GetItemFromInventoryTutorial : public engine::Component {
 public:
  bool isGetItemFromInventoryTutorial = false;
  std::vector<engine::Ref<engine::GameObject>> tranforms;

  void Start() override;
  void OnBtnInventoryClick();
  void OnItemClick();
  void OnBtnUnlockChestClick();
};

// Two taps on the reward-queue widget.
class QueueItemTutorial : public engine::Component {
 public:
  int count = 0;
  void Start() override;
  void OnClickQueueItem();
  void OnClickQueueItem2();
};

// Presses the first requirement of the first order card.
class ShowOrderInfoController : public engine::Component {
 public:
  void Start() override;
  void OnShowOrderClick();
};

// After a game-time delay, asks furniture 112 or the level panel for a focus.
class SendMessageTutorialFocus : public engine::Component {
 public:
  float delay = 0;
  TutorialLocationFocus location = TutorialLocationFocus::None;
  bool check = true;
  void Start() override;

 private:
  engine::Routine Run();
};

// Camera and character to a furniture piece.
class FocusFurnitureTutorial : public engine::Component {
 public:
  int funitureId = 0;
  void Start() override;
};

// The virtual camera on this object follows the restaurant character, when both exist.
class CharacterVirtualCameraAssign : public engine::Component {
 public:
  void Start() override;
};

// Sends the restaurant character to a point.
class SetCharacterTargetTutorial : public engine::Component {
 public:
  engine::Vec3 characterTarget;
  void Start() override;
};

// Shows the restaurant character at the current order's place.
class ShowRes2Tutorial : public engine::Component {
 public:
  void Start() override;
};

// Shows one skin of a furniture piece.
class DecorationSkinTutorial : public engine::Component {
 public:
  int furnitureId = 0;
  int skin = 0;
  void OnClickSkin();
};

// Moves the hub camera to a point (an animated move).
class SetTargetCamera : public engine::Component {
 public:
  engine::Vec3 targetPos;
  void Start() override;
};

// Jumps the hub camera to a point; its button opens the level panel.
class InstructionTaskTutorial : public engine::Component {
 public:
  engine::Vec3 targetPos;
  void Start() override;
  void OnClickTaskBtn();
};

// Bobs its first child along local y to `targetY` and back, forever, on real time (it keeps
// moving while a step pauses the game).
class ArrowController : public engine::Component {
 public:
  float duration = 1;
  float targetY = -1;
  void Start() override;
};
