#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/nav/PathFinder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "engine/input/Input.h"
#include "foundation/GlobalTimer.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationItemEvent.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/FunitureAnim.h"
#include "shell/SceneController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// The game from its boot scene, with every log line kept.
class HubPlacement : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  int listener = -1;

  void SetUp() override {
    listener = engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) { logs.emplace_back(l, m); });
  }
  void TearDown() override {
    engine::Log::RemoveListener(listener);
    arrivals.Stop();
  }
  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    arrivals.Listen();
  }
  void WaitForArrival(int n, int settle = 5) {
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, n);
    hw.Step(settle);
  }
  int Count(engine::LogLevel level, const std::string& part) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const auto& e) {
      return e.first == level && e.second.find(part) != std::string::npos;
    }));
  }
  // A save whose level-1 tasks are all done: the next arrival builds level 1's furniture.
  void FinishLevelOneAndRestart() {
    auto* dc = DataController::Instance();
    auto level1 = dc->GetPlayerLevelData(1);
    ASSERT_TRUE(level1);
    for (const auto& t : level1->TaskRequire) dc->GetGameData()->DoneTasks.push_back(t);
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    hw.Restart();
    Boot();
  }
};

TEST_F(HubPlacement, TheBootFindsItsLoaderAndEverySceneAsksTheDataOwnerAboutTask0_1_12) {
  Boot();
  // The play button is tapped at once, before the first-run tutorial covers the hub.
  WaitForArrival(1, 0);
  EXPECT_EQ(Count(engine::LogLevel::Error, "no instance of"), 0);
  EXPECT_EQ(Count(engine::LogLevel::Warning, "no data owner to ask about task 0_1_12"), 0);
  ASSERT_NE(ResourceHelper::Instance(), nullptr);
  EXPECT_FALSE(ResourceHelper::Instance()->IsDoneTask0_1_12);

  // The task is content of level 5, beside the chest order before it.
  auto* dc = DataController::Instance();
  ASSERT_NE(dc->GetGameTaskData("0_1_12"), nullptr);
  auto level5 = dc->GetPlayerLevelData(5);
  ASSERT_TRUE(level5);
  EXPECT_NE(std::find(level5->TaskRequire.begin(), level5->TaskRequire.end(), "0_1_12"), level5->TaskRequire.end());

  // Once it is done, the board's scene start takes it.
  dc->GetGameData()->DoneTasks.push_back("0_1_12");
  auto* play = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnPlay");
  ASSERT_NE(play, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(play));
  WaitForArrival(2);
  ASSERT_NE(world().GetSceneByName("Merge"), nullptr);
  ASSERT_NE(ResourceHelper::Instance(), nullptr);
  EXPECT_TRUE(ResourceHelper::Instance()->IsDoneTask0_1_12);
  EXPECT_EQ(Count(engine::LogLevel::Warning, "no data owner to ask about task 0_1_12"), 0);
}

TEST_F(HubPlacement, TheHubWalkerIdlesPicksItsSpotsAndWalksToThem) {
  // A player past the first-run tutorial, which pauses the hub.
  Boot();
  WaitForArrival(1);
  DataController::Instance()->AddDoneTutorial("10000000");
  ASSERT_TRUE(DataController::Instance()->SaveDataAndWait(false));
  hw.Restart();
  Boot();
  WaitForArrival(1);
  ASSERT_EQ(engine::Time::timeScale(), 1.0);
  engine::GameObject* walker = world().FindByPath("DecorationScene/Walker");
  ASSERT_NE(walker, nullptr);
  auto* machine = walker->GetComponentInChildren<engine::StateMachine>();
  ASSERT_NE(machine, nullptr);
  auto* pick = walker->GetComponentInChildren<RandomDestinationState>(true);
  ASSERT_NE(pick, nullptr);
  ASSERT_GE(pick->destinations.size(), 2u);
  // Every spot lies on a walkable node, so a walk to it can end.
  auto* grid = engine::GridGraph::Active();
  ASSERT_NE(grid, nullptr);
  for (auto& spot : pick->destinations) {
    auto node = grid->GetNearest(spot->WorldPosition());
    ASSERT_TRUE(node);
    EXPECT_LT(std::fabs(node->position.x - spot->WorldPosition().x) + std::fabs(node->position.y - spot->WorldPosition().y), 1e-3f);
  }

  // Two minutes of hub: the walker passes through every state, moves, and each walk ends on
  // the spot it picked.
  std::set<std::string> states;
  std::set<std::string> reached;
  float moved = 0;
  bool sawSpeed = false;
  engine::Vec3 last = walker->WorldPosition();
  auto* body = walker->Find("Skeleton");
  ASSERT_NE(body, nullptr);
  auto* anim = body->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  for (int i = 0; i < 60 * 120; ++i) {
    hw.Step(1);
    states.insert(machine->CurrentStateName());
    const engine::Vec3 p = walker->WorldPosition();
    moved += std::fabs(p.x - last.x) + std::fabs(p.y - last.y);
    last = p;
    if (anim->GetFloat(MovingState::SPEED) > 0.5f) sawSpeed = true;
    if (machine->CurrentStateName() == "Idle")
      for (auto& spot : pick->destinations) {
        const engine::Vec3 d = spot->WorldPosition() - p;
        if (std::sqrt(d.x * d.x + d.y * d.y) <= 0.1f) reached.insert(std::to_string(spot->WorldPosition().x) + "," + std::to_string(spot->WorldPosition().y));
      }
  }
  EXPECT_TRUE(states.count("Idle"));
  EXPECT_TRUE(states.count("Moving"));
  EXPECT_GT(moved, 3.f);
  EXPECT_TRUE(sawSpeed);
  EXPECT_GE(reached.size(), 2u);
}

TEST_F(HubPlacement, ABuiltBigPiecePopsInByCodeAndKeepsHopping) {
  Boot();
  WaitForArrival(1);
  FinishLevelOneAndRestart();
  WaitForArrival(1);
  ASSERT_EQ(DataController::Instance()->Level(), 2);
  // Level 1 built the round table: its look is drawn by one code-animated part.
  DecorationItem* table = nullptr;
  for (auto* d : world().FindObjectsOfType<DecorationItem>())
    if (d->id == 112) table = d;
  ASSERT_NE(table, nullptr);
  float minAlpha = 1, maxScale = 0, maxLift = 0;
  BigFuniture* big = nullptr;
  for (int i = 0; i < 60 * 8; ++i) {
    hw.Step(1);
    engine::GameObject* look = table->activeSkin.Get();
    if (!look || table->skin == 0) continue;
    big = look->GetComponent<BigFuniture>();
    auto* r = look->GetComponent<engine::SpriteRenderer>();
    minAlpha = std::min(minAlpha, r->color.a);
    maxScale = std::max(maxScale, look->localScale.x);
    maxLift = std::max(maxLift, look->localPosition.y);
  }
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->funitureAnims.size(), 1u);
  EXPECT_EQ(big->funitureAnims[0]->gameObject(), table->activeSkin.Get());
  // The appear: from transparent, with a pop above its rest scale and a rise.
  EXPECT_LT(minAlpha, 0.05f);
  EXPECT_GT(maxScale, 1.05f);
  EXPECT_GT(maxLift, 0.2f);
  // Standing, it hops again within every 3 s.
  engine::GameObject* look = table->activeSkin.Get();
  float lift = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    hw.Step(1);
    lift = std::max(lift, look->localPosition.y);
  }
  EXPECT_GT(lift, 0.25f);
  EXPECT_NEAR(look->GetComponent<engine::SpriteRenderer>()->color.a, 1.f, 1e-3f);
}


// A dice-event piece bought in the point shop: the next hub arrival builds it, popping it in by
// code; in decoration mode, a tap on its renovate bubble opens its skins and makes it hop.
TEST_F(HubPlacement, ABoughtEventPiecePopsInByCodeAndHopsWhenItsRenovateBubbleIsTapped) {
  Boot();
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  GameData& g = *dc->GetGameData();
  g.Level = 10;
  dc->AddDoneTutorial("10000000");
  g.DoneTasks.push_back("0_2_1");  // the decoration button shows
  auto& dice = g.LiveopsData.Event1001;
  dice.Zone = 1;
  dice.EndTime = GlobalTimer::Instance()->GetUnixTimeStampNow(false) + 6 * 86400;
  dice.ListPendingDecoration = {1101};
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  hw.Restart();
  Boot();
  WaitForArrival(1);
  DecorationItemEvent* piece = nullptr;
  for (auto* p : world().FindObjectsOfType<DecorationItemEvent>())
    if (p->id == 1101) piece = p;
  ASSERT_NE(piece, nullptr);
  float minAlpha = 1, maxScale = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    hw.Step(1);
    engine::GameObject* look = piece->activeSkin.Get();
    if (!look || piece->skin == 0) continue;
    minAlpha = std::min(minAlpha, look->GetComponent<engine::SpriteRenderer>()->color.a);
    maxScale = std::max(maxScale, look->localScale.x);
  }
  ASSERT_EQ(piece->skin, 1);
  engine::GameObject* look = piece->activeSkin.Get();
  ASSERT_NE(look->GetComponent<BigFuniture>(), nullptr);
  EXPECT_LT(minAlpha, 0.05f);
  EXPECT_GT(maxScale, 1.05f);
  const float rest = look->localPosition.y;

  // The build shows the new piece's skins; closed, the hub is back.
  auto* machine = world().FindByPath("DecorationScene/MainCanvas")->GetComponent<engine::StateMachine>();
  ASSERT_EQ(machine->CurrentStateName(), DecorationSkinPanel::kName);
  engine::GameObject* close = nullptr;
  for (auto* b : world().FindByPath("DecorationScene/MainCanvas/DecorationSkinState")->GetComponentsInChildren<engine::Button>())
    if (b->gameObject()->name == "BtnClose") close = b->gameObject();
  ASSERT_NE(close, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(close));
  hw.Advance(1);
  // The event's hub tutorial that follows is taken away.
  for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().DestroyImmediate(root->gameObject());
  world().SetTimeScale(1);
  hw.Step(2);
  auto* deco = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnDecoration");
  ASSERT_NE(deco, nullptr);
  ASSERT_TRUE(deco->ActiveInHierarchy());
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(deco));
  hw.Advance(1);
  engine::GameObject* bubble = piece->decorationBubble.Get();
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(bubble->ActiveInHierarchy());
  // The camera shows the piece; the finger taps its bubble.
  world().FindObjectOfType<CameraFurnitureFocus>()->FocusImmediately(bubble);
  hw.Step(2);
  const engine::Vec2 at = engine::Camera::main()->WorldToScreenPoint(bubble->WorldPosition());
  engine::Input::Get().PointerDown(at);
  hw.Step(1);
  engine::Input::Get().PointerUp(at);
  float lift = 0;
  for (int i = 0; i < 60; ++i) {
    hw.Step(1);
    lift = std::max(lift, look->localPosition.y - rest);
  }
  EXPECT_NE(DecorationSkinPanel::Find(), nullptr);
  EXPECT_GT(lift, 0.3f);
  EXPECT_NEAR(look->localPosition.y, rest, 1e-3f);
}

}  // namespace
