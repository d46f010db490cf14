#pragma once
#include <string>
#include <vector>

#include "board/IHolder.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/StateMachine.h"
#include "foundation/Message.h"
#include "shell/tutorial/TutorialLift.h"

namespace engine {
class GameObject;
}
class RewardPanelController;

// Shows a merge of `itemId` with the hand and advances after that merge (and after the
// discovery popup it may pay).
class MergeEventListenerTutorial : public engine::State, public IMessageHandle {
 public:
  std::string itemId;
  engine::Ref<engine::GameObject> handTutorial;
  std::vector<IHolderRef> activeHolders;
  std::string mergeId;
  engine::Ref<RewardPanelController> rpc;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

 private:
  engine::Routine Run();
  engine::Routine AfterMerge();
  void Subscribe(bool on);
  TutorialLift lift_;
  bool subscribed_ = false;
  int gesture_ = 0;
};

// A focus frame on a producer; advances after `numberRequired` drops of `spawnId`.
class MergeSpawnEventListener : public engine::State, public IMessageHandle {
 public:
  std::string itemId;
  std::string spawnId;
  int numberRequired = 1;
  int currentCount = 0;
  std::vector<IHolderRef> activeHolders;
  IHolderRef activeHolder;
  engine::Ref<engine::GameObject> focusFrame;
  engine::Ref<engine::GameObject> iteractBtn;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void OnClickItem();

 private:
  engine::Routine Run();
  void Subscribe(bool on);
  bool subscribed_ = false;
  bool counting_ = false;
};

// The hand drags "1_1_2" to the inventory; advances on the inventory's drop message.
class DropInventoryTutorial : public engine::State, public IMessageHandle {
 public:
  engine::Ref<engine::GameObject> handTutorial;
  IHolderRef activeHolders;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

 private:
  engine::Routine Run();
  void Subscribe(bool on);
  TutorialLift lift_;
  bool subscribed_ = false;
  int gesture_ = 0;
};

// Advances once the reward popup on show has paid out (at once without one).
class WaitPanelDiscoveryTutorial : public engine::State {
 public:
  engine::Ref<RewardPanelController> rpc;
  void Start() override;

 private:
  engine::Routine Wait();
};

// A focus frame and tap button on a board cell: the last mergeable cell of `itemId`, or the
// first double bubble.
class ItemFocusBase : public engine::Component {
 public:
  engine::Ref<engine::GameObject> focusFrame;
  engine::Ref<engine::GameObject> iteractBtn;
  IHolderRef activeHolder;

  void Start() override;
  void OnClickItem();

 protected:
  virtual std::vector<IHolder*> Candidates() const = 0;
  virtual IHolder* Pick(const std::vector<IHolder*>& cells) const = 0;

 private:
  engine::Routine Run();
};

class MergeItemFocusTutorial : public ItemFocusBase {
 public:
  std::string itemId;

 protected:
  std::vector<IHolder*> Candidates() const override;
  IHolder* Pick(const std::vector<IHolder*>& cells) const override;
};

class BubbleItemFocusTutorial : public ItemFocusBase {
 protected:
  std::vector<IHolder*> Candidates() const override;
  IHolder* Pick(const std::vector<IHolder*>& cells) const override;
};

// The status of the item on a cell (false without an item or record).
bool CellItemCanMerge(IHolder* cell);
bool CellItemCanMove(IHolder* cell);
