/*
 * Walks the hub character and the simpler state-machine walkers through simulated frames and
 * checks where they stand, how they face and what their animators were told. A tap goes through
 * the touch input and the camera to move the shared target object; the path follower then walks to
 * it over the grid, and the character code turns velocity into angle, flip and speed. The walkers
 * instead cycle through idle, pick and move states. Random rolls can be fixed through static hooks
 * in HubRoll, which the fixtures clear after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/nav/PathFinder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationScene.h"
#include "progression/HubRoll.h"
#include "progression/SkeletonAnimatorController.h"
#include "shell/tutorial/TutorialPointers.h"
#include "tests/progression/HubFixture.h"

using engine::Vec3;

namespace {

// The hub's walkable grid, a camera, and the character with its walk target.
class CharacterTest : public HubTest {
 protected:
  engine::GridGraph* grid = nullptr;
  engine::GameObject* target = nullptr;
  engine::GameObject* endContent = nullptr;
  engine::Animator* anim = nullptr;
  SkeletonAnimatorController* skeleton = nullptr;
  engine::PathFollower* follower = nullptr;
  CharacterAI* ai = nullptr;
  engine::Camera* cam = nullptr;
  CameraFurnitureFocus* focus = nullptr;

  void SetUp() override {
    HubTest::SetUp();
    engine::Screen::SetSize(540, 960);
    auto* camGo = world().CreateObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->localPosition = {0, -2, -10};
    cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 8;
    focus = world().CreateObject("CameraTarget")->AddComponent<CameraFurnitureFocus>();
    grid = world().CreateObject("WalkGrid")->AddComponent<engine::GridGraph>();
    DecorationScene::BuildWalkGrid(*grid);
    target = world().CreateObject("CharacterTarget");
    endContent = world().CreateObject("EndContent");
    endContent->localPosition = {3, -4, 0};
    auto* go = world().CreateObject("Character");
    follower = go->AddComponent<engine::PathFollower>();
    follower->maxSpeed = 3;
    // The setter and the character share this one target object: moving it is what sends the
    // follower off.
    go->AddComponent<engine::DestinationSetter>()->target = target;
    anim = world().CreateObject("Skeleton", go)->AddComponent<engine::Animator>();
    skeleton = go->AddComponent<SkeletonAnimatorController>();
    skeleton->skeletonAnimator = anim;
    ai = go->AddComponent<CharacterAI>();
    ai->characterAnimator = skeleton;
    ai->target = target;
    ai->tfEndContent = endContent;
  }
  void TearDown() override {
    // The hooks are static, so one left set would steer the rolls of later tests.
    HubRoll::Override = nullptr;
    HubRoll::OverrideF = nullptr;
    HubTest::TearDown();
  }
  // Moves the target along with the body; otherwise the follower would set off for the old target.
  void Place(Vec3 p) {
    target->SetWorldPosition(p);
    follower->Teleport(p);
  }
  // A real tap through the touch input at a world point.
  void TapAt(Vec3 world) {
    const engine::Vec2 screen = cam->WorldToScreenPoint(world);
    // Press and release fall in separate frames, so the input sees a press before it sees the
    // release.
    engine::Input::Get().PointerDown(screen);
    hw.Step(1);
    engine::Input::Get().PointerUp(screen);
    hw.Step(1);
  }
  Vec3 Pos() { return ai->gameObject()->WorldPosition(); }
  bool OnBlockedCell(Vec3 p) {
    // Passing false lets the search return blocked nodes too. With the 0.2 limit a point counts as
    // blocked when it is close to such a node's centre; one further out passes.
    auto n = grid->GetNearest(p, false);
    return n && !n->walkable && (engine::Vec2{n->position.x - p.x, n->position.y - p.y}).Length() < 0.2f;
  }
  const DecorationScene::Piece& Piece(int id) {
    for (const auto& p : DecorationScene::Layout())
      if (p.id == id) return p;
    throw std::runtime_error("no piece");
  }
};

TEST_F(CharacterTest, HeadingAndFacing) {
  struct Case {
    Vec3 v;
    float angle;
    bool from, facing;
  };
  const float up1 = 0.5f * 3.14159265f / 180.f;  // half a degree off straight up
  for (const Case& c : {
           Case{{1, 0, 0}, 0, true, false},                // right
           Case{{0, -1, 0}, 90, true, true},               // straight down keeps the facing
           Case{{0, 1, 0}, -90, false, false},             // straight up keeps it
           Case{{-1, 0, 0}, 180, false, false},            // exactly left keeps it
           Case{{-1, -0.2f, 0}, 168.69f, false, true},     // left and a little down
           Case{{-1, 0.2f, 0}, -168.69f, false, true},     // left and a little up
           Case{{std::sin(up1), std::cos(up1), 0}, -89.5f, true, true},     // within a degree of up
           Case{{-std::sin(up1), -std::cos(up1), 0}, 90.5f, false, false},  // within a degree of down
           Case{{1, 1, 0}, -45, true, false},
       }) {
    SCOPED_TRACE(::testing::Message() << c.v.x << "," << c.v.y);
    // Angles are in degrees with down positive: (-1, -0.2) gives 180 - 11.31 = 168.69. Where the
    // facing must change, the case starts from the opposite one, so a function that returned its
    // input would fail.
    EXPECT_NEAR(CharacterAI::HeadingAngle(c.v), c.angle, 0.01f);
    EXPECT_EQ(CharacterAI::FlipForAngle(CharacterAI::HeadingAngle(c.v), c.from), c.facing);
  }
}

TEST_F(CharacterTest, SlowAndStillBodiesSetTheAnimatorFloatsAsTold) {
  bool flip = true;
  // 0.7 is a value none of the calls below is expected to write, so finding it again shows that
  // the crawl left the angle alone.
  anim->SetFloat("Angle", 0.7f);
  CharacterAI::ApplyWalkLook(skeleton, {0.005f, 0, 0}, flip);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.005f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Angle"), 0.7f) << "a crawl changes neither angle nor facing";
  EXPECT_TRUE(flip);
  CharacterAI::ApplyWalkLook(skeleton, {0, 0, 0}, flip);
  EXPECT_FLOAT_EQ(anim->GetFloat("Angle"), 0.1f);
  // Straight down is a heading of 90 and reaches the animator as 0.5; a body at rest gets 0.1
  // instead.
  CharacterAI::ApplyWalkLook(skeleton, {0, -2, 0}, flip);
  EXPECT_FLOAT_EQ(anim->GetFloat("Angle"), 0.5f);
}

TEST_F(CharacterTest, ATapWalksAroundTheFurnitureToTheTappedSpotFacingTheWayItWalks) {
  // From below the round table to above it: the straight line crosses the table.
  const auto& round = Piece(112);
  // Both ends are snapped to grid nodes, since the walk is expected to end within 0.01 of one.
  const Vec3 from = grid->GetNearest({round.at.x, round.at.y - round.size.y / 2 - 0.6f, 0})->position;
  const Vec3 to = grid->GetNearest({round.at.x, round.at.y + round.size.y / 2 + 0.4f, 0})->position;
  // The table's centre has to be blocked, or the walk would prove nothing about going around it.
  ASSERT_FALSE(grid->GetNearest({round.at.x, round.at.y, 0}, false)->walkable);
  Place(from);
  hw.Step(2);
  TapAt(to);
  EXPECT_NEAR(target->WorldPosition().x, to.x, 0.05f);
  EXPECT_NEAR(target->WorldPosition().y, to.y, 0.05f);
  bool wentAround = false;
  // Allows 12 seconds at 60 frames each and stops early on arrival.
  for (int i = 0; i < 60 * 12 && (Pos() - to).Length() > 0.01f; ++i) {
    hw.Step(1);
    EXPECT_FALSE(OnBlockedCell(Pos())) << "at " << Pos().x << "," << Pos().y;
    // Level with the table yet further out than half its width means it passed beside it. At speed
    // 3 a frame covers 0.05, so the 0.4 high band cannot be jumped over.
    if (std::fabs(Pos().y - round.at.y) < 0.2f && std::fabs(Pos().x - round.at.x) > round.size.x / 2) wentAround = true;
  }
  EXPECT_NEAR(Pos().x, to.x, 0.01f);
  EXPECT_NEAR(Pos().y, to.y, 0.01f);
  EXPECT_TRUE(wentAround);

  // Across the open floor to the right: facing right; then up and to the left: mirrored.
  // (Walking exactly left keeps the facing it had, see HeadingAndFacing.)
  const Vec3 left = grid->GetNearest({-2.5f, -3.5f, 0})->position;
  const Vec3 right = grid->GetNearest({1.5f, -3.5f, 0})->position;
  const Vec3 upLeft = grid->GetNearest({right.x - 2, right.y + 2, 0})->position;
  Place(left);
  // Starting mirrored makes the walk to the right prove that the facing changes.
  skeleton->SetFlip(true);
  hw.Step(2);
  for (auto [goal, mirrored] : {std::pair{right, false}, std::pair{upLeft, true}}) {
    TapAt(goal);
    int frames = 0, facingWalk = 0;
    for (int i = 0; i < 60 * 6 && (Pos() - goal).Length() > 0.01f; ++i) {
      hw.Step(1);
      // Slow frames at the start and end are left out, since a near standstill does not turn the
      // character. One fast frame may still show the old facing.
      if (follower->velocity.Length() > 0.5f) {
        ++frames;
        facingWalk += skeleton->isFlip == mirrored;
      }
    }
    EXPECT_NEAR(Pos().x, goal.x, 0.01f);
    EXPECT_GT(frames, 10);
    EXPECT_GE(facingWalk, frames - 1) << (mirrored ? "walking up-left" : "walking right");
    hw.Step(2);
    EXPECT_EQ(skeleton->isFlip, mirrored) << "it keeps the facing when it stops";
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
  }
}

TEST_F(CharacterTest, ATapOnFurnitureEndsTheWalkBesideIt) {
  const auto& round = Piece(112);
  Place({0.5f, -3, 0});
  hw.Step(2);
  TapAt({round.at.x, round.at.y, 0});
  hw.Advance(8);
  EXPECT_FALSE(OnBlockedCell(Pos()));
  EXPECT_LT((engine::Vec2{Pos().x - round.at.x, Pos().y - round.at.y}).Length(), 1.5f);
}

TEST_F(CharacterTest, ATapReactsWithAnActHalfASecondLaterAndASecondTapReactsAgain) {
  Place({0.5f, -3, 0});
  hw.Step(2);
  ai->isMovementLocked = true;  // no idle actions in the way
  int acts = 0;
  std::vector<double> at;
  // The trigger is reset as soon as it is seen; left set, one act would be counted again in the
  // following frames.
  auto count = [&] {
    if (anim->GetTrigger("Act")) {
      ++acts;
      at.push_back(engine::Time::time());
      anim->ResetTrigger("Act");
    }
  };
  const double t0 = engine::Time::time();
  TapAt({1, -3, 0});
  // With the two frames of the tap this makes 12 frames, 0.2 seconds, so the second tap arrives
  // while the first reaction is still due. Both must still produce an act.
  for (int i = 0; i < 10; ++i) {
    hw.Step(1);
    count();
  }
  TapAt({2, -3, 0});
  for (int i = 0; i < 60; ++i) {
    hw.Step(1);
    count();
  }
  ASSERT_EQ(acts, 2);
  EXPECT_NEAR(at[0] - t0, 0.5, 0.06);
}

TEST_F(CharacterTest, IdleActionsFireAfterEightSecondsThenSixToEightApart) {
  HubRoll::OverrideF = [](float lo, float hi) { return (lo + hi) / 2; };  // 7 s
  Place({0.5f, -3, 0});
  std::vector<double> at;
  // 25 seconds leave room for three acts, at about 8, 15 and 22 seconds.
  for (int i = 0; i < 60 * 25; ++i) {
    hw.Step(1);
    if (anim->GetTrigger("Act")) {
      at.push_back(engine::Time::time());
      anim->ResetTrigger("Act");
    }
  }
  ASSERT_GE(at.size(), 3u);
  EXPECT_GT(at[0], 8);
  EXPECT_LT(at[0], 8.1);
  EXPECT_NEAR(at[1] - at[0], 7, 0.05);
  EXPECT_NEAR(at[2] - at[1], 7, 0.05);
}

TEST_F(CharacterTest, FocusSnapsBesideTheObjectFacesItAndHoldsStillBriefly) {
  const auto& round = Piece(112);
  auto* bubble = world().CreateObject("Bubble");
  bubble->localPosition = {round.at.x, round.at.y, 0};
  Place({3, -4, 0});
  hw.Step(3);
  ai->Focus(bubble);
  // The position is read without a step in between: Focus has to move the body during the call.
  // The target must land on the same point, or the follower would walk off once it may move again.
  const Vec3 p = Pos();
  EXPECT_FALSE(OnBlockedCell(p));
  EXPECT_EQ(target->WorldPosition().x, p.x);
  EXPECT_EQ(target->WorldPosition().y, p.y);
  EXPECT_TRUE(ai->isMovementLocked);
  EXPECT_FALSE(follower->canMove);
  // The grid decides on which side the character lands, so the expected facing and angle are
  // worked out from where it stands.
  EXPECT_EQ(skeleton->isFlip, round.at.x < p.x);
  EXPECT_FLOAT_EQ(anim->GetFloat("Angle"), round.at.y < p.y ? 0.1f : -0.1f);
  hw.Advance(0.15);
  EXPECT_FALSE(ai->isMovementLocked);
  EXPECT_TRUE(follower->canMove);
  EXPECT_EQ(Pos().x, p.x) << "it stays where it was put";
}

TEST_F(CharacterTest, TheCelebrationWithoutFocusStaysPutTurnsAndCheers) {
  auto* furniture = world().CreateObject("Furniture");
  furniture->localPosition = {-3, -1, 0};
  Place({1, -3, 0});
  hw.Step(3);
  // With 0.5 passed in, the cheer is looked for at 0.6 seconds, and by 3.1 the lock must be gone.
  // The last argument chooses whether the character moves beside the furniture.
  ai->OnDecorationCompleted(furniture, 0.5f, false, false);
  EXPECT_TRUE(ai->isMovementLocked);
  hw.Advance(0.6);
  EXPECT_TRUE(anim->GetTrigger("Happy"));
  EXPECT_TRUE(skeleton->isFlip) << "turned toward the furniture on its left";
  EXPECT_FLOAT_EQ(Pos().x, 1);
  EXPECT_FLOAT_EQ(Pos().y, -3);
  hw.Advance(2.5);
  EXPECT_FALSE(ai->isMovementLocked);
  EXPECT_TRUE(follower->canMove);
  // With focus it steps beside the furniture first.
  ai->OnDecorationCompleted(furniture, 0, false, true);
  const Vec3 beside = grid->GetNearest(furniture->WorldPosition())->position;
  EXPECT_FLOAT_EQ(Pos().x, beside.x);
  EXPECT_FLOAT_EQ(Pos().y, beside.y);
  EXPECT_FALSE(OnBlockedCell(Pos()));
}

TEST_F(CharacterTest, EnteringTheHubFocusesTheTaskFurnitureUntilTheMainLevelsEnd) {
  HubBus bus;
  for (auto k : {PimMessageType::OnFocusFurniture, PimMessageType::OnFocusFurnitureBackEvent})
    MessageManager::Instance()->AddSubcriber(k, &bus);
  Place({1, -3, 0});
  hw.Step(2);
  // Level 168 still sends the focus message. At 169 neither message goes out, and the camera focus
  // and the character go to the end content at (3, -4) instead.
  dc->GetGameData()->Level = 168;
  ai->OnDisplayCharacterOnTaskPos();
  ASSERT_EQ(bus.got.size(), 1u);
  EXPECT_EQ(bus.got[0].type, PimMessageType::OnFocusFurniture);
  bus.got.clear();
  dc->GetGameData()->Level = 169;
  ai->OnDisplayCharacterOnTaskPos();
  EXPECT_TRUE(bus.got.empty());
  EXPECT_FLOAT_EQ(focus->gameObject()->WorldPosition().x, 3);
  EXPECT_FLOAT_EQ(focus->gameObject()->WorldPosition().y, -4);
  EXPECT_LT((engine::Vec2{Pos().x - 3, Pos().y + 4}).Length(), 0.5f);
  EXPECT_TRUE(follower->canMove);
  // The bus is a local object, so it has to be unsubscribed before the test returns.
  for (auto k : {PimMessageType::OnFocusFurniture, PimMessageType::OnFocusFurnitureBackEvent})
    MessageManager::Instance()->RemoveSubcriber(k, &bus);
}

TEST_F(CharacterTest, BackFromTheDiceEventItFocusesTheEventShopsNextFurniture) {
  auto* lo = world().CreateObject("Liveops")->AddComponent<LiveopsController>();
  hw.Step(1);
  HubBus bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnFocusFurnitureBackEvent, &bus);
  // The flag is used up by the call, so the return from the event is handled once.
  lo->IsBackFromEvent1001 = true;
  ai->OnDisplayCharacterOnTaskPos();
  EXPECT_FALSE(lo->IsBackFromEvent1001);
  EXPECT_EQ(lo->Event1001BackFocus, lo->GetItem1001Focus());
  EXPECT_EQ(bus.got.size(), 1u);
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnFocusFurnitureBackEvent, &bus);
}

TEST_F(CharacterTest, ItGreetsOncePerStart) {
  engine::Prefs::SetInt(CharacterAI::SHOULD_PLAY_HELLO, 1);
  hw.Step(2);
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
  EXPECT_TRUE(anim->GetTrigger("Hello"));
  EXPECT_EQ(engine::Prefs::GetInt(CharacterAI::SHOULD_PLAY_HELLO), 0);
  // Clearing the trigger lets the second message show whether it greets again; the stored flag is
  // 0 by then.
  anim->ResetTrigger("Hello");
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
  EXPECT_FALSE(anim->GetTrigger("Hello"));
}

// ---- the other walkers ----

class WalkerTest : public HeadlessTest {
 protected:
  engine::StateMachine* machine = nullptr;
  RandomDestinationState* pick = nullptr;
  MovingState* moving = nullptr;
  engine::GameObject* walker = nullptr;
  engine::DestinationSetter* setter = nullptr;
  std::vector<engine::GameObject*> spots;

  void SetUp() override {
    walker = world().CreateObject("Walker");
    walker->AddComponent<engine::PathFollower>()->maxSpeed = 4;
    setter = walker->AddComponent<engine::DestinationSetter>();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 0, 0}}) {
      auto* s = world().CreateObject("Spot");
      s->localPosition = p;
      spots.push_back(s);
    }
    auto* root = world().CreateObject("Machine");
    // The machine stays inactive while its states are wired, and is switched on once their fields
    // are set, so that no state starts half filled.
    root->SetActive(false);
    machine = root->AddComponent<engine::StateMachine>();
    machine->enterFirstOnStart = false;
    // Creation order gives the states their numbers for ChangeState: 0 is Idle, 1 Pick and 2 Move.
    auto* idleGo = world().CreateObject("Idle", root);
    idleGo->AddComponent<IdleState>();
    auto* pickGo = world().CreateObject("Pick", root);
    pick = pickGo->AddComponent<RandomDestinationState>();
    pick->destinationSetter = setter;
    auto* moveGo = world().CreateObject("Move", root);
    moving = moveGo->AddComponent<MovingState>();
    moving->destinationSetter = setter;
    moving->movementBody = walker->GetComponent<engine::PathFollower>();
    moving->nextState = idleGo;
    root->SetActive(true);
  }
  void TearDown() override { HubRoll::Override = nullptr; }
};

TEST_F(WalkerTest, IdlePicksWalksAndIdlesAgain) {
  HubRoll::Override = [](int lo, int) { return lo; };
  for (auto* s : spots) pick->destinations.emplace_back(s);
  // With two spots the pick rolls from 0 to 1, so an upper bound of 1 marks it and gets the second
  // spot; the idle roll gets its lower bound, 3 seconds.
  HubRoll::Override = [](int lo, int hi) { return hi == 1 ? 1 : lo; };  // the second spot; 3 s idle
  machine->ChangeState(0);
  hw.Advance(2.9);
  EXPECT_EQ(machine->CurrentStateName(), "Idle");
  hw.Advance(0.2);
  EXPECT_EQ(machine->CurrentStateName(), "Move");
  EXPECT_EQ(setter->target.Get(), spots[1]);
  // 3 units at speed 4 take 0.75 seconds, so the walker has arrived and the next 3 second idle is
  // still running.
  hw.Advance(2);
  EXPECT_EQ(machine->CurrentStateName(), "Idle");
  EXPECT_NEAR(walker->WorldPosition().x, 3, 0.1);
}

TEST_F(WalkerTest, ADestinationAlreadyReachedMovesOnWithoutWaitingAFrame) {
  setter->target = spots[0];  // the walker stands on it
  // The move state sees on entry that the walker has arrived and passes on to Idle inside
  // ChangeState, with no frame stepped.
  machine->ChangeState(2);
  EXPECT_EQ(machine->CurrentStateName(), "Idle");
}

TEST_F(WalkerTest, PickingTheSpotItStandsOnIdlesAgainAndWalksOnLater) {
  for (auto* s : spots) pick->destinations.emplace_back(s);
  HubRoll::Override = [](int lo, int) { return lo; };  // the first spot, where it stands; 3 s idle
  machine->ChangeState(0);
  hw.Advance(3.1);
  EXPECT_EQ(machine->CurrentStateName(), "Idle");
  HubRoll::Override = [](int lo, int hi) { return hi == 1 ? 1 : lo; };  // then the second spot
  // The second idle began at 3 seconds and ends at 6; this reaches 6.1, just after the walk
  // begins.
  hw.Advance(3);
  EXPECT_EQ(machine->CurrentStateName(), "Move");
  EXPECT_EQ(setter->target.Get(), spots[1]);
  hw.Advance(2);
  EXPECT_NEAR(walker->WorldPosition().x, 3, 0.1);
}

TEST_F(WalkerTest, NoDestinationsPicksNothingAndStays) {
  machine->ChangeState(1);
  EXPECT_EQ(machine->CurrentStateName(), "Pick");
  EXPECT_EQ(setter->target.Get(), nullptr);
}

}  // namespace

namespace {

// The tutorial steps that work the restaurant character.
TEST_F(CharacterTest, TutorialStepsFollowMoveAndPlaceTheCharacter) {
  auto* camGo = world().CreateObject("TutorialCamera");
  auto* vcam = camGo->AddComponent<engine::VirtualCamera>();
  camGo->AddComponent<CharacterVirtualCameraAssign>();
  auto* step = world().CreateObject("Step")->AddComponent<SetCharacterTargetTutorial>();
  step->characterTarget = {2, 1, 0};
  hw.Step(2);
  // Nothing in the test hands the character to the camera, so the assigning component has to find
  // it.
  EXPECT_EQ(vcam->follow.Get(), ai->gameObject());
  EXPECT_FLOAT_EQ(target->WorldPosition().x, 2);
  EXPECT_FLOAT_EQ(target->WorldPosition().y, 1);
  // Without the character the steps do nothing.
  world().Destroy(ai->gameObject());
  hw.Step(1);
  auto* lone = world().CreateObject("LoneCamera")->AddComponent<engine::VirtualCamera>();
  lone->gameObject()->AddComponent<CharacterVirtualCameraAssign>();
  world().CreateObject("Show")->AddComponent<ShowRes2Tutorial>();
  hw.Step(2);
  EXPECT_EQ(lone->follow.Get(), nullptr);
}

}  // namespace
