// The tutorial steps and markers that act on the real merge board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/Localization.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialListeners.h"
#include "shell/tutorial/TutorialParts.h"
#include "shell/tutorial/TutorialPointers.h"
#include "shell/tutorial/TutorialStates.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "board/InfoDetailController.h"
#include "board/ListItemInfoPanelController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/LiveopsTemplates.h"
#include "progression/TaskPanelController.h"
#include "shell/UIController.h"
#include "tests/board/MergeSceneFixture.h"
#include "tests/support/AnalyticsLog.h"

using engine::GameObject;

namespace {

// The id is a bare pointer, so the text behind it must still be valid while Prepare reads it.
// Leaving out the last value, as in Rec{"101_1_1", 2, 0}, gives a free item with status NONE.
struct Rec {
  const char* id;
  int x, y;
  ITEM_STATUS status = ITEM_STATUS::NONE;
};

// A merge scene whose board holds exactly the records a test names.
class TutorialBoard : public MergeSceneUiTest {
 protected:
  // Must be filled before TutorialBoard::Prepare runs, which is why the derived fixtures assign it
  // first and call the base version second.
  std::vector<Rec> records;
  GameObject* root = nullptr;
  // Parent of the steps. Its current index follows the order in which AddStep made them.
  engine::StateMachine* machine = nullptr;

  // Throws away whatever the scene had on the board and builds one record per Rec, so the cells a
  // test doesn't name start without an item.
  void Prepare() override {
    g->IIDOnBoard.clear();
    for (const Rec& r : records) {
      auto rec = std::make_shared<IngameItemData>(r.id, Point(r.x, r.y));
      rec->ITEM_STATUS = r.status;
      // A producer needs its drop count and a stack to give anything when tapped. An id with no
      // row in the item data keeps the values its record was constructed with.
      if (auto row = dc->GetItemDataBase(r.id)) {
        rec->CurrentItemCandrop = row->NumberDropPerStack;
        rec->Stack = 1;
      }
      g->IIDOnBoard.push_back(rec);
    }
  }
  // Time scale is put back here as well as in the tests, because a failed ASSERT leaves a test
  // early and would skip its own reset while the clock is stopped.
  void TearDown() override {
    world().SetTimeScale(1);
    MergeSceneUiTest::TearDown();
  }
  // Call this before AddStep, which hangs its objects under the machine created here.
  void MakeRoot() {
    root = world().CreateObject("Tutorial");
    root->AddComponent<TutorialRoot>();
    machine = world().CreateObject("States", root)->AddComponent<engine::StateMachine>();
  }
  // The step is created inactive so that a test can add components and set their fields before the
  // state machine switches it on. With "Merge" added first and "After" second, Current() is 0
  // during the demonstration and 1 once it has advanced.
  GameObject* AddStep(const std::string& name) {
    GameObject* go = world().CreateObject(name, machine->gameObject());
    go->SetActive(false);
    return go;
  }
  // A hidden helper such as a hand, frame or marker. It starts inactive, so finding it active
  // later proves that the tutorial component showed it.
  GameObject* Plain(const std::string& name, GameObject* parent) {
    GameObject* go = world().CreateObject(name, parent);
    go->SetActive(false);
    return go;
  }
  int Current() const { return machine->CurrentIndex(); }
  IHolder* Cell(int x, int y) { return board->GetItemHolder(Point(x, y)); }
  // Shared body for the boards that offer no usable pair. The step must move on by itself, with no
  // message and no tap, and must not leave a canvas on the three cells where the wheat records may
  // sit.
  void DemonstrationWithoutAPairAdvances() {
    MakeRoot();
    auto* m = AddStep("Merge")->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "101_1_1";
    AddStep("After");
    hw.Step(4);
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(m->activeHolders.empty());
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Cell(x, 0)->GetTransform()->GetComponent<engine::Canvas>(), nullptr);
  }
  // Sends the spawn message without dropping anything. Tests check the step right after this call
  // with no frame in between, so they rely on the message being handled inside SendMessage.
  static void Spawned(const std::string& id) {
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, id, ITEM_STATUS::NONE));
  }
};

// Runs a test body with the given records on the board.
#define BOARD_WITH(Name, ...)                                  \
  class Name : public TutorialBoard {                          \
   protected:                                                  \
    void Prepare() override {                                  \
      records = {__VA_ARGS__};                                 \
      TutorialBoard::Prepare();                                \
    }                                                          \
  }

// The cobwebbed item comes first both in the list and in cell order, so a result that starts with
// the free one at (2, 0) can only come from looking at the status. The commas inside the braces
// split the macro's arguments, and __VA_ARGS__ puts them back together.
BOARD_WITH(CobwebThenFree, Rec{"101_1_1", 1, 0, ITEM_STATUS::COBWEBBED}, Rec{"101_1_1", 2, 0});

TEST_F(CobwebThenFree, TheMergeDemonstrationDragsTheFreeItemOntoTheCobwebbedOne) {
  MakeRoot();
  GameObject* step = AddStep("Merge");
  auto* m = step->AddComponent<MergeEventListenerTutorial>();
  m->itemId = "101_1_1";
  GameObject* hand = Plain("Hand", step);
  m->handTutorial = hand;
  AddStep("After");
  // Gives the machine a few frames to enter its first step and the listener time to find and lift
  // its cells.
  hw.Step(3);
  ASSERT_EQ(m->activeHolders.size(), 2u);
  // Slot 0 is the item to drag and slot 1 the place to drop it. The cobwebbed item is the target
  // of the gesture, not its start.
  EXPECT_EQ(m->activeHolders[0].Get(), Cell(2, 0));
  EXPECT_EQ(m->activeHolders[1].Get(), Cell(1, 0));
  // The id that two 101_1_1 make. The listener compares merge messages with it to decide whether
  // the step is over.
  EXPECT_EQ(m->mergeId, "101_1_2");
  for (IHolder* c : {Cell(1, 0), Cell(2, 0)}) {
    auto* canvas = c->GetTransform()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, TutorialLift::kSortingOrder);
  }
  EXPECT_TRUE(hand->ActiveSelf());
  world().SetTimeScale(0);  // the gesture runs on real time
  // With the time scale at 0 this moves real time alone. After 1.8 seconds the hand should rest on
  // the target cell, within one unit on both axes.
  hw.Advance(1.8);
  engine::Vec3 at = hand->WorldPosition(), target = Cell(1, 0)->GetPosition();
  EXPECT_NEAR(at.x, target.x, 1);
  EXPECT_NEAR(at.y, target.y, 1);
  world().SetTimeScale(1);
  // The player's own merge ends the step and puts the cells back.
  events().Drag(CellPoint(2, 0), CellPoint(1, 0), 12);
  // The merge, its message and the step change need some frames after the drag before the results
  // can be read.
  hw.Step(3);
  EXPECT_EQ(Current(), 1);
  // Neither cell had a canvas of its own before the lift, so putting them back means removing the
  // added one entirely.
  for (IHolder* c : {Cell(1, 0), Cell(2, 0)}) EXPECT_EQ(c->GetTransform()->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_FALSE(hand->ActiveSelf());
}

// Both messages are sent by hand with the two items untouched, so the id in the message is the one
// thing that differs. 102_1_2 leaves the step at index 0, and 101_1_2 moves it to 1.
TEST_F(CobwebThenFree, OtherMergesDoNotEndTheDemonstration) {
  MakeRoot();
  auto* m = AddStep("Merge")->AddComponent<MergeEventListenerTutorial>();
  m->itemId = "101_1_1";
  AddStep("After");
  hw.Step(3);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemMerged, std::string("102_1_2")));
  hw.Step(2);
  EXPECT_EQ(Current(), 0);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemMerged, std::string("101_1_2")));
  hw.Step(2);
  EXPECT_EQ(Current(), 1);
}

// One matching item, with nothing to merge it with.
BOARD_WITH(OneWheat, Rec{"101_1_1", 2, 0});
// Two matching items, but with both under cobwebs there is no free one to start the drag from.
BOARD_WITH(AllCobwebbed, Rec{"101_1_1", 1, 0, ITEM_STATUS::COBWEBBED}, Rec{"101_1_1", 2, 0, ITEM_STATUS::COBWEBBED});
// The board isn't empty, yet its single item has another id, so the search for 101_1_1 finds
// nothing.
BOARD_WITH(NoWheat, Rec{"102_1_1", 2, 0});

TEST_F(OneWheat, AMergeDemonstrationWithOneCellAdvances) { DemonstrationWithoutAPairAdvances(); }
TEST_F(AllCobwebbed, AMergeDemonstrationWithEveryCellCobwebbedAdvances) { DemonstrationWithoutAPairAdvances(); }
TEST_F(NoWheat, AMergeDemonstrationWithoutTheItemAdvances) { DemonstrationWithoutAPairAdvances(); }

// Two copies of the same producer, so a test can tell which of them a step picks.
BOARD_WITH(Toaster, Rec{"21_2_1", 4, 3}, Rec{"21_2_1", 4, 5});

// Counts by spawn id. The first three messages hold two matches, so currentCount is 2 and the step
// stays. The next match makes 3, equal to numberRequired, and the step advances at once. A fourth
// match leaves the count at 3.
TEST_F(Toaster, TheProducerStepAdvancesOnTheRequiredSpawnsOnly) {
  MakeRoot();
  GameObject* step = AddStep("Tap");
  auto* p = step->AddComponent<MergeSpawnEventListener>();
  p->itemId = "21_2_1";
  p->spawnId = "101_1_1";
  p->numberRequired = 3;
  GameObject* frame = Plain("Frame", step);
  // The frame has to be shown and moved onto the chosen producer; it was created hidden and not
  // placed on any cell.
  p->focusFrame = frame;
  AddStep("After");
  hw.Step(3);
  ASSERT_EQ(p->activeHolder.Get(), Cell(4, 5)) << "the last producer cell in cell order";
  EXPECT_TRUE(frame->ActiveSelf());
  EXPECT_NEAR(frame->WorldPosition().x, Cell(4, 5)->GetPosition().x, 0.01);
  for (const char* id : {"101_1_1", "102_1_1", "101_1_1"}) Spawned(id);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(p->currentCount, 2);
  Spawned("101_1_1");
  EXPECT_EQ(Current(), 1);
  Spawned("101_1_1");  // after the advance nothing counts
  EXPECT_EQ(p->currentCount, 3);
}

// Goes through the step's own click handler instead of a message. The first click selects the
// producer and the second makes it drop, and since numberRequired is 1 that single real spawn also
// ends the step.
TEST_F(Toaster, AProducerTapThroughTheFocusButtonDropsAnItem) {
  MakeRoot();
  auto* p = AddStep("Tap")->AddComponent<MergeSpawnEventListener>();
  p->itemId = "21_2_1";
  p->spawnId = "101_1_1";
  p->numberRequired = 1;
  AddStep("After");
  hw.Step(3);
  // Read after the board has settled, so the difference afterwards is the one dropped item.
  const int before = static_cast<int>(board->LiveItems().size());
  p->OnClickItem();  // selects
  hw.Step(2);
  p->OnClickItem();  // uses
  hw.Advance(1);
  EXPECT_EQ(static_cast<int>(board->LiveItems().size()), before + 1);
  EXPECT_EQ(Current(), 1);
}

// Unlike the focus button, which needs a click to select and another to use, one OnClickOnItem
// here does both.
TEST_F(Toaster, ATapHereMarkerOnAProducerDropsWithOneTap) {
  MakeRoot();
  GameObject* step = AddStep("Tap");
  auto* tap = step->AddComponent<TapHereTutorial>();
  tap->ItemID = "21_2_1";
  GameObject* marker = Plain("Marker", step);
  // The marker is handed over as a list with a single entry; it stays hidden until the component
  // has found its item.
  tap->tfResetPosition = {marker};
  hw.Step(2);
  world().SetTimeScale(0);  // the marker shows on a paused step too
  hw.Advance(0.6);
  world().SetTimeScale(1);
  // Stops the test if no item was found, since the click below acts on it.
  ASSERT_TRUE(tap->it);
  EXPECT_TRUE(marker->ActiveSelf());
  // The running step holds this flag on the shared board state, and it stays up until
  // ResetIgnoreLoopTutorial is called, even after the item has been used.
  EXPECT_TRUE(state->ignoreLoopTutorial);
  const int before = static_cast<int>(board->LiveItems().size());
  tap->OnClickOnItem();
  hw.Advance(1);
  EXPECT_EQ(static_cast<int>(board->LiveItems().size()), before + 1);
  tap->ResetIgnoreLoopTutorial();
  EXPECT_FALSE(state->ignoreLoopTutorial);
}

// 101_1_2 ends in the same characters as 1_1_2 but is a different item, so a lookup for 1_1_2 must
// come back empty on this board.
BOARD_WITH(FlourSack, Rec{"101_1_2", 2, 2});

TEST_F(FlourSack, TheDropStepEndsOnTheInventoryMessageAndUnlocksTheButton) {
  // Locked beforehand, so finding it true at the end shows that leaving the step unlocked the
  // button.
  inventory->CanClick = false;
  MakeRoot();
  GameObject* step = AddStep("Drop");
  auto* d = step->AddComponent<DropInventoryTutorial>();
  d->handTutorial = Plain("Hand", step);
  AddStep("After");
  hw.Step(3);
  EXPECT_TRUE(state->ignoreLoopTutorial);
  EXPECT_EQ(d->activeHolders.Get(), nullptr) << "no 1_1_2 on this board";
  // The inventory button is lifted even though there is no item to drag into it.
  EXPECT_NE(Button()->GetComponent<engine::Canvas>(), nullptr);
  // The message carries no arguments; its type alone ends the step. The checks below run without
  // another frame, so the step change and the clean-up must be finished when SendMessage returns.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnTutorial20000000));
  EXPECT_EQ(Current(), 1);
  EXPECT_TRUE(inventory->CanClick);
  EXPECT_FALSE(state->ignoreLoopTutorial);
  EXPECT_EQ(Button()->GetComponent<engine::Canvas>(), nullptr);
}

// Nothing is queued, so there is no widget to tap and the step could wait forever. It must finish
// by itself instead, clearing the flag that the test raises first and leaving the clock running.
TEST_F(FlourSack, AQueueStepWithoutAWidgetFinishesAndGivesTheScreenBack) {
  ASSERT_EQ(Widget(), nullptr);
  state->ignoreLoopTutorial = true;
  MakeRoot();
  GameObject* step = AddStep("Queue");
  step->AddComponent<GreetingTutorialState>();
  step->AddComponent<QueueItemTutorial>();
  AddStep("After");
  hw.Step(2);
  hw.Advance(0.2);
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(state->ignoreLoopTutorial);
  EXPECT_EQ(world().timeScale(), 1);
}

// Two items are queued and each click takes one out. After the first the step is still at index 0;
// after the second the board has gained two items and the step moves to 1.
TEST_F(FlourSack, AQueueStepTakesTwoItemsOutThenFinishes) {
  Queue("102_1_1");
  Queue("102_1_2");
  // Builds the queue widget from the two entries just added. It has to come before the step, which
  // works on that widget.
  board->InitInQueueItem();
  hw.Step(2);
  ASSERT_NE(Widget(), nullptr);
  MakeRoot();
  GameObject* step = AddStep("Queue");
  // Keeps the clock running, so the Advance calls below also move game time while items travel to
  // the board.
  step->AddComponent<GreetingTutorialState>()->shouldPauseGame = false;
  auto* q = step->AddComponent<QueueItemTutorial>();
  AddStep("After");
  hw.Step(2);
  const int before = static_cast<int>(board->LiveItems().size());
  q->OnClickQueueItem();
  hw.Advance(1);
  EXPECT_EQ(Current(), 0);
  q->OnClickQueueItem();
  hw.Advance(1);
  EXPECT_EQ(static_cast<int>(board->LiveItems().size()), before + 2);
  EXPECT_EQ(Current(), 1);
}

BOARD_WITH(Bubbles, Rec{"101_1_2", 2, 2});

// The second bubble arrives while the first one's tutorial is still open. Its spawn must not clone
// another root, so exactly one is found.
TEST_F(Bubbles, OnlyOneDoubleBubbleTutorialRunsAtATime) {
  TutorialTemplates::Register(world().GetCatalogue());
  // A precondition: if the tutorial were already marked done, no root would appear and the count
  // below would mean nothing.
  ASSERT_FALSE(dc->IsDoneTutorial("tutorialDoubBubble"));
  board->SpawnItemController("209_4_1", Cell(3, 3), Cell(3, 3)->GetPosition(), ITEM_STATUS::DOUBLE_BUBBLE);
  hw.Step(2);
  board->SpawnItemController("209_4_1", Cell(3, 4), Cell(3, 4)->GetPosition(), ITEM_STATUS::DOUBLE_BUBBLE);
  hw.Step(2);
  EXPECT_EQ(world().FindObjectsOfType<TutorialRoot>().size(), 1u);
  EXPECT_TRUE(BreakDoubleBubbleTutorial::AnyRunning());
}

// The double-bubble tutorial played through its spots: the bubble is selected, then its
// Open breaks it once, free, and marks both the bubble tutorial and the item panel's flag.
TEST_F(Bubbles, TheDoubleBubbleTutorialBreaksTheBubbleOnceAndMarksBothFlags) {
  TutorialTemplates::Register(world().GetCatalogue());
  // Built as a record, not from an id, so the test can set the bubble's timestamp itself. Starting
  // from the present keeps the bubble from running out during the steps.
  auto bubble = std::make_shared<IngameItemData>("209_4_1", Point(3, 3));
  bubble->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  bubble->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);  // just spawned
  board->SpawnItemController(bubble, Cell(3, 3), Cell(3, 3)->GetPosition());
  auto* r = world().FindObjectOfType<TutorialRoot>();
  ASSERT_NE(r, nullptr);
  // The tutorial destroys itself at the end. A Ref turns null when that happens, so step() can
  // answer "none" where a plain pointer would be left hanging.
  engine::Ref<engine::StateMachine> m(r->gameObject()->GetComponentInChildren<engine::StateMachine>());
  auto step = [&]() -> std::string { return m && m->CurrentState() ? m->CurrentState()->name : "none"; };
  // Polls for at most 40 × 0.1 = 4 seconds and returns as soon as the step is reached, so the test
  // isn't tied to exact fade or delay times.
  auto waitFor = [&](const std::string& name) {
    for (int i = 0; i < 40 && step() != name; ++i) hw.Advance(0.1);
    return step() == name;
  };
  // A failed ASSERT in here leaves just the lambda, not the test, which then carries on and fails
  // at the next waitFor.
  auto tap = [&](const std::string& name) {
    GameObject* part = m && m->CurrentState() ? m->CurrentState()->Find(name) : nullptr;
    ASSERT_TRUE(part && part->ActiveInHierarchy()) << name;
    events().Click(PointOf(part));
    hw.Step(1);
  };
  ASSERT_TRUE(waitFor("Select"));
  hw.Advance(1);
  // Read before the first tap, so a charge made at either spot would show up as a difference.
  const int gems = dc->Gem();
  tap("TapBubble");
  ASSERT_TRUE(waitFor("Open")) << step();
  hw.Advance(0.5);
  // Selecting the bubble must not set the panel's flag yet. It belongs to the tap on Open.
  EXPECT_FALSE(dc->IsDoneTutorial("16100000"));
  tap("BtnOpen");
  hw.Advance(1.5);
  auto rec = RecordAt(3, 3);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::NONE) << "the bubble broke";
  EXPECT_EQ(dc->Gem(), gems) << "the first bubble is free";
  // An unchanged gem count can't tell one free break from two, so the analytics events are counted
  // as well. Each comparison adds 1 when the item name matches.
  int breaks = 0;
  for (auto& e : AnalyticsEventsNamed("spend_virtual_currency")) breaks += e["params"]["item_name"] == "gem_spend_bubble_break";
  EXPECT_EQ(breaks, 1) << "one unlock";
  EXPECT_TRUE(dc->IsDoneTutorial("16100000"));
  EXPECT_TRUE(dc->IsDoneTutorial("tutorialDoubBubble"));
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// The step looks for a bubble that this board doesn't hold. The Ref turning null shows that the
// whole root was destroyed, not merely hidden.
TEST_F(Bubbles, ADoubleBubbleTutorialWithoutItsBubbleRemovesItself) {
  MakeRoot();
  GameObject* step = AddStep("Bubble");
  step->AddComponent<BreakDoubleBubbleTutorial>()->ItemID = "209_4_1";
  engine::Ref<GameObject> ref(root);
  hw.Advance(0.7);
  EXPECT_FALSE(ref);
}

// ---------------------------------------------------------------- lifting and the arrow

class TutorialWidgets : public HeadlessTest {};

// Covers both kinds of target: one with no canvas or raycaster, and one that has both. After the
// release the first must have neither, and the second must keep its components with the sorting
// values it had before.
TEST_F(TutorialWidgets, ALiftRemovesOnlyWhatItAddedAndRestoresAnExistingCanvas) {
  GameObject* bare = world().CreateObject("Bare");
  GameObject* own = world().CreateObject("Own");
  auto* canvas = own->AddComponent<engine::Canvas>();
  // A value that differs from the lift's own order, so restoring it can be told apart from leaving
  // it raised.
  canvas->sortingOrder = 5;
  own->AddComponent<engine::GraphicRaycaster>();
  TutorialLift lift;
  lift.Lift(bare);
  lift.Lift(own);
  EXPECT_EQ(bare->GetComponent<engine::Canvas>()->sortingOrder, TutorialLift::kSortingOrder);
  EXPECT_NE(bare->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(canvas->sortingOrder, TutorialLift::kSortingOrder);
  EXPECT_TRUE(canvas->overrideSorting);
  lift.ReleaseAll();
  hw.Step(1);
  EXPECT_EQ(bare->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(bare->GetComponent<engine::GraphicRaycaster>(), nullptr);
  ASSERT_EQ(own->GetComponent<engine::Canvas>(), canvas) << "a canvas present before the lift survives";
  EXPECT_EQ(canvas->sortingOrder, 5);
  EXPECT_FALSE(canvas->overrideSorting);
  EXPECT_NE(own->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

// With a duration of 1 and a target of 20, the tip is at 20 after one second and back at 0 after
// two. The time scale is 0 throughout, so the motion has to run on real time.
TEST_F(TutorialWidgets, TheArrowKeepsBobbingWhileTheGameIsPaused) {
  GameObject* holder = world().CreateObject("Arrow");
  GameObject* tip = world().CreateObject("Tip", holder);
  // Switched off while the controller is added, so duration and targetY are in place before it
  // first becomes active.
  holder->SetActive(false);
  auto* arrow = holder->AddComponent<ArrowController>();
  arrow->duration = 1;
  arrow->targetY = 20;
  holder->SetActive(true);
  world().SetTimeScale(0);
  hw.Step(1);
  hw.Advance(1);
  EXPECT_NEAR(tip->localPosition.y, 20, 0.5);
  hw.Advance(1);
  EXPECT_NEAR(tip->localPosition.y, 0, 0.5);
  world().SetTimeScale(1);
}

TEST_F(TutorialWidgets, AFocusMessageWaitsForTheGameToRun) {
  // Records what arrives. The location starts at -1 and falls back to -1, and check falls back to
  // false, so the expected 1 and true can only have come out of the message.
  struct Tap : IMessageHandle {
    int got = 0, location = -1;
    bool check = false;
    void Handle(const Message& m) override {
      ++got;
      location = m.TryGet<int>(0).value_or(-1);
      check = m.TryGet<bool>(1).value_or(false);
    }
  } tap;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnTutorialFocus, &tap);
  GameObject* go = world().CreateObject("Focus");
  go->SetActive(false);
  auto* f = go->AddComponent<SendMessageTutorialFocus>();
  f->delay = 1;
  f->location = TutorialLocationFocus::Task112;
  world().SetTimeScale(0);
  go->SetActive(true);
  // Three real seconds are well past the delay of 1, but game time stands still and nothing is
  // sent. Once the clock runs, 1.1 seconds are enough.
  hw.Advance(3);
  EXPECT_EQ(tap.got, 0);
  world().SetTimeScale(1);
  hw.Advance(1.1);
  EXPECT_EQ(tap.got, 1);
  EXPECT_EQ(tap.location, 1);
  EXPECT_TRUE(tap.check);
  // The subscriber lives on this test's stack, so it has to be taken off the bus before the
  // function returns, or a later message would reach a dead object.
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnTutorialFocus, &tap);
}

}  // namespace

// The hen house's scripted drops bring the picnic hamper, and the hamper's the thank-you note:
// each drop starts its item's tutorial.
class HenHouseAndHamper : public TutorialBoard {
 protected:
  void Prepare() override {
    records = {Rec{"4_2_4", 4, 3}, Rec{"23_6_1", 6, 3}};
    TutorialBoard::Prepare();
    // Rec has no field for this, so the value is set on the finished records after the base
    // version has made them. The list holds shared pointers, so the change reaches the board's own
    // data.
    for (auto& r : g->IIDOnBoard)
      if (r->ID == "23_6_1") r->UnlockStart = 2;  // already opened
  }
  // Returns the ids that came out of a producer, in order. The first select only picks the item;
  // after that each tap is followed by a scan of the messages received since just before it,
  // keeping the spawn ones.
  std::vector<std::string> DropsOf(int x, int y, int taps) {
    IItem* item = Cell(x, y)->GetIItem();
    EXPECT_NE(item, nullptr);
    std::vector<std::string> out;
    // ASSERT can't be used in a function that returns a value, so a missing item is reported by
    // the EXPECT above and ends here with an empty list.
    if (!item) return out;
    item->OnSelectItem(true);  // selects
    hw.Advance(0.6);
    for (int i = 0; i < taps; ++i) {
      const size_t before = bus.received.size();
      item->OnSelectItem(true);
      hw.Advance(0.6);
      for (size_t k = before; k < bus.received.size(); ++k)
        if (bus.received[k].type == PimMessageType::OnItemSpawned) out.push_back(bus.received[k].id);
    }
    return out;
  }
};

TEST_F(HenHouseAndHamper, TheHamperAndTheNoteArriveByDropsAndStartTheirTutorials) {
  // The exact order matters: the first two taps give ordinary drops and the third gives the
  // hamper, whose arrival marks its tutorial. The note's tutorial must still be open at this
  // point, since nothing has been taken from the hamper yet.
  EXPECT_EQ(DropsOf(4, 3, 3), (std::vector<std::string>{"4_1_1", "4_1_1", "23_6_1"}));
  EXPECT_TRUE(dc->IsDoneTutorial("23_6_1"));
  EXPECT_FALSE(dc->IsDoneTutorial("27_4_1"));
  EXPECT_EQ(DropsOf(6, 3, 2), (std::vector<std::string>{"27_4_1", "5_1_1"}));
  EXPECT_TRUE(dc->IsDoneTutorial("27_4_1"));
}

// ---------------------------------------------------------------- templates on the real board

class BoardTutorials : public TutorialBoard {
 protected:
  void Prepare() override {
    records = {{"101_1_2", 2, 2}, {"102_1_4", 0, 0}};
    TutorialBoard::Prepare();
  }
  // The running tutorial's current step.
  GameObject* StepNow() {
    // Looked up again on each call, because the tutorial removes itself when it ends. From then on
    // this gives null and StepName gives "none".
    auto* r = world().FindObjectOfType<TutorialRoot>();
    auto* m = r ? r->gameObject()->GetComponentInChildren<engine::StateMachine>() : nullptr;
    return m ? m->CurrentState() : nullptr;
  }
  std::string StepName() {
    GameObject* s = StepNow();
    return s ? s->name : "none";
  }
  // Waits for at most 60 × 0.1 = 6 seconds. If the tutorial ends or stays on another step, the
  // result is false and the caller's ASSERT stops the test.
  bool WaitForStep(const std::string& name) {
    for (int i = 0; i < 60 && StepName() != name; ++i) hw.Advance(0.1);
    return StepName() == name;
  }
  // A shown part of the current step by name, tapped through the event system.
  void TapPart(const std::string& name) {
    // Looks inside the current step alone, so a part of the same name in another step can't be
    // tapped by mistake. The part must be visible, and the click goes to its place on the screen.
    GameObject* step = StepNow();
    ASSERT_NE(step, nullptr);
    GameObject* part = step->Find(name);
    ASSERT_TRUE(part && part->ActiveInHierarchy()) << name;
    events().Click(PointOf(part));
    hw.Step(1);
  }
  // The part of the current step lies over `target` on screen.
  void ExpectOver(const std::string& name, GameObject* target) {
    // Compares the points where the two would be clicked, not their positions in the hierarchy,
    // since they may sit under different parents.
    GameObject* part = StepNow() ? StepNow()->Find(name) : nullptr;
    ASSERT_TRUE(part && part->ActiveInHierarchy()) << name;
    ASSERT_NE(target, nullptr);
    const engine::Vec2 a = PointOf(part), b = PointOf(target);
    EXPECT_NEAR(a.x, b.x, 1.5) << name;
    EXPECT_NEAR(a.y, b.y, 1.5) << name;
  }
};

// A closed chest's tutorial: the marker's tap selects it, then the item panel's Open, pointed at
// by the tutorial, starts it.
TEST_F(BoardTutorials, AChestsTutorialOpensItThroughTheItemPanel) {
  // Templates have to be registered before the spawn below, because that spawn is what makes the
  // board clone the tutorial.
  TutorialTemplates::Register(world().GetCatalogue());
  board->SpawnItemController("107_6_1", Cell(4, 4), Cell(4, 4)->GetPosition(), ITEM_STATUS::NONE);
  ASSERT_TRUE(WaitForStep("Item"));
  hw.Advance(1);
  ExpectOver("TapItem", Cell(4, 4)->GetTransform());
  TapPart("TapItem");
  ASSERT_TRUE(WaitForStep("OpenChest"));
  hw.Advance(0.5);
  // The tutorial's spot must lie over the real Open button, which belongs to the item panel and is
  // reached through the UI controller.
  auto* ui = world().FindObjectOfType<UIController>();
  InfoDetailController* info = ui ? ui->InfoDetailController.Get() : nullptr;
  ASSERT_NE(info, nullptr);
  ExpectOver("BtnOpenChest", info->BtnOpenChest.Get());
  auto rec = RecordAt(4, 4);
  ASSERT_NE(rec, nullptr);
  // The chest is still closed: selecting it must not have started the unlocking. The next tap
  // takes the value from 0 to 1.
  EXPECT_EQ(rec->UnlockStart, 0);
  TapPart("BtnOpenChest");
  hw.Advance(1);
  EXPECT_EQ(rec->UnlockStart, 1) << "the chest is opening";
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// Closing the inventory at level 3: the order information, then the order list through the
// board's task button, pointed at by the tutorial.
TEST_F(BoardTutorials, TheOrderInformationEndsAtTheTaskListButton) {
  TutorialTemplates::Register(world().GetCatalogue());
  // Set before the inventory is opened and closed, as the level decides whether closing it brings
  // up this tutorial.
  g->Level = 3;
  events().Click(PointOf(Button()));
  hw.Advance(1);
  ASSERT_NE(Panel(), nullptr);
  // Closing the panel is the trigger. The tap above merely opened it.
  Panel()->OnHide();
  ASSERT_TRUE(WaitForStep("OrderInfo"));
  hw.Advance(0.5);
  TapPart("BtnOrder");
  ASSERT_TRUE(WaitForStep("OrderList"));
  hw.Advance(1);
  // The order opened its item-chain panel; the task button is pointed at once it is closed.
  auto* chain = world().FindObjectOfType<ListItemInfoPanelController>();
  ASSERT_NE(chain, nullptr);
  // The spot over the task button stays hidden while the item chain covers the board, then appears
  // once that panel is closed.
  EXPECT_FALSE(StepNow()->Find("BtnTask")->ActiveSelf());
  chain->OnHide();
  hw.Advance(1.5);
  // The step has to give the clock back even though it is still waiting for its tap.
  EXPECT_EQ(world().timeScale(), 1);
  ExpectOver("BtnTask", state->taskBtn.Get());
  TapPart("BtnTask");
  hw.Advance(1);
  EXPECT_NE(world().FindObjectOfType<TaskPanelController>(), nullptr) << "the order list opened";
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// A full board where nothing merges: the storage-box tutorial. The player drags the butter into
// the box, then the tutorial's spot over the box opens it.
class FullBoardNoMerge : public BoardTutorials {
 protected:
  void Prepare() override {
    records.clear();
    // Plain items of distinct ids on all cells but the last; the butter among them.
    std::vector<std::string> ids{"1_1_2"};
    std::ifstream in(std::string(PLUMVALE_DATA_DIR) + "/Item_Data.json");
    // Takes rows of item type 1 whose board setting is 0 or lower. A row without a type counts as
    // 0 and is skipped, while one without a board setting counts as -1 and passes.
    for (const auto& row : nlohmann::json::parse(in, nullptr, false))
      if (row.value("ItemType", 0) == 1 && row.value("BoardConfig", -1) <= 0 &&
          std::find(ids.begin(), ids.end(), row.value("ID", "")) == ids.end())
        ids.push_back(row.value("ID", ""));
    // One id is needed for each cell: all but one become records, and the remaining one is the
    // item that fills the board.
    ASSERT_GE(ids.size(), static_cast<size_t>(BoardController::kCellCount));
    // Index i becomes x = i / 7 and y = i % 7, so 7 is cell (1, 0) and 61 is (8, 5). The loop
    // stops one short, leaving (8, 6) free, and last ends up as the id after the final record's.
    for (int i = 0; i + 1 < BoardController::kCellCount; ++i) {
      last = ids[static_cast<size_t>(i + 1)];
      records.push_back(Rec{ids[static_cast<size_t>(i)].c_str(), i / 7, i % 7});
    }
    names = ids;
    TutorialBoard::Prepare();
    // Listed as done so that these two tutorials don't start alongside the one under test.
    for (const char* done : {"3_1_3", "11100000"}) g->Tutorials.push_back(done);
  }
  std::vector<std::string> names;  // keeps the records' ids alive
  std::string last;                // the id that fills the last cell
};

TEST_F(FullBoardNoMerge, TheStorageBoxTutorialTakesTheButterInThenOpensTheBox) {
  TutorialTemplates::Register(world().GetCatalogue());
  IHolder* free = Cell(8, 6);
  ASSERT_TRUE(free->IsEmptyHolder());
  // Fills the one gap. As all the ids are distinct, no two items can merge and the full-board
  // tutorial starts.
  board->SpawnItemController(last, free, free->GetPosition(), ITEM_STATUS::NONE);
  ASSERT_TRUE(WaitForStep("Full"));
  EXPECT_TRUE(dc->IsDoneTutorial("20000000"));
  EXPECT_FALSE(inventory->CanClick) << "the box waits for the drop";
  hw.Advance(0.5);
  TapPart("TapToContinue");
  ASSERT_TRUE(WaitForStep("Drop"));
  hw.Advance(0.5);
  // Collects the text of the dialogs on show. One that is still fading out from the step before is
  // left out, so the list must hold exactly the drop step's own line.
  std::vector<std::string> said;
  for (auto* v : world().FindObjectsOfType<TutorialDialogView>())
    if (v->dialogPanel && v->dialogPanel->ActiveInHierarchy() && !v->Hiding()) said.push_back(v->dialog->text);
  EXPECT_EQ(said, std::vector<std::string>{engine::Localization::Text("tut_20000000_drop")}) << "the drop step says what it wants";
  // Searched for by id instead of assuming its starting cell.
  IHolder* butter = nullptr;
  for (int i = 0; i < BoardController::kCellCount && !butter; ++i)
    if (auto rec = RecordAt(i / 7, i % 7); rec && rec->ID == "1_1_2") butter = Cell(i / 7, i % 7);
  ASSERT_NE(butter, nullptr);
  const Point at = butter->GetPoint();
  DragToInventory(at.X, at.Y);
  ASSERT_TRUE(WaitForStep("Done"));
  ASSERT_EQ(g->IIDInInventory.size(), 1u);
  EXPECT_EQ(g->IIDInInventory[0]->ID, "1_1_2");
  EXPECT_TRUE(inventory->CanClick);
  hw.Advance(1.5);
  ExpectOver("BtnInventory", Button());
  // The storage box must not be open yet, or the check after the tap would pass without the tap
  // having done anything.
  ASSERT_TRUE(Panel() == nullptr || !Panel()->gameObject()->ActiveInHierarchy());
  TapPart("BtnInventory");
  hw.Advance(1);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(Panel()->gameObject()->ActiveInHierarchy()) << "the storage box opened";
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// A collect event on the second level: its introduction puts the event's item at the head of
// the queue; the tutorial takes it out, points at it on the board (the configured item stands
// for the running event's own), collects it with one tap, then opens the event.
class CollectEventIntro : public BoardTutorials {
 protected:
  // The base version sets the two board records; the level and the finished tutorials are added to
  // the same game data afterwards.
  void Prepare() override {
    BoardTutorials::Prepare();
    g->Level = 2;
    for (const char* done : {"3_1_3", "11100000"}) g->Tutorials.push_back(done);
  }
};

TEST_F(CollectEventIntro, TheTapStepCollectsTheEventsOwnItemTakenFromTheQueue) {
  TutorialTemplates::Register(world().GetCatalogue());
  // Needed along with the tutorial templates, because the last tap opens the event's own panel.
  LiveopsTemplates::Register(world().GetCatalogue());
  // The event has to be running and its item known before the loading message goes out, since that
  // message starts the introduction.
  liveops->IsInCollectEvent = true;
  liveops->CollectItem = "2003_4_1";
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
  ASSERT_TRUE(WaitForStep("QueueEventItem"));
  ASSERT_FALSE(g->ListItemInQueue.empty());
  // The head of the queue is what the next tap takes out, so the event's item must be there and
  // not further back.
  EXPECT_EQ(g->ListItemInQueue.front()->ID, "2003_4_1");
  ASSERT_NE(Widget(), nullptr);
  hw.Advance(0.5);
  TapPart("TapQueue");
  ASSERT_TRUE(WaitForStep("CollectItem"));
  hw.Advance(1.5);
  IItem* token = board->GetItemControllerByItemID("2003_4_1", ITEM_STATUS::NONE);
  ASSERT_NE(token, nullptr) << "the event's item is on the board";
  ExpectOver("TapItem", token->GetTransform());
  // Read just before the tap, so a higher value afterwards comes from collecting this item. The
  // amount itself isn't fixed here.
  const int points = g->LiveopsData.CollectPoint;
  TapPart("TapItem");
  hw.Advance(1.5);
  // The item has left the board after a single tap, with no separate tap to select it.
  EXPECT_EQ(board->GetItemControllerByItemID("2003_4_1", ITEM_STATUS::NONE), nullptr) << "one tap used it";
  EXPECT_GT(g->LiveopsData.CollectPoint, points) << "the event counted it";
  ASSERT_TRUE(WaitForStep("Event"));
  hw.Advance(0.5);
  TapPart("TapEvent");
  hw.Advance(1);
  EXPECT_NE(world().FindObjectOfType<EventCollectPanelController>(), nullptr) << "the event opened";
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}
