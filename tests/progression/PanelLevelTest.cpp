// The level panel: milestone dots and claims, the level view, the level-up hand-off.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "engine/Resources.h"
#include "board/MergeScene.h"
#include "engine/Catalogue.h"
#include "engine/Files.h"
#include "engine/render/LookTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "foundation/MessageManager.h"
#include "progression/PanelLevelController.h"
#include "shell/SceneController.h"
#include "tests/progression/OrdersFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

// Opens the level panel over small level and milestone tables made by each test, then checks which
// view it picks, what it pays and what it reports. SetMilestone and SetMainTasks supply the data
// and must run before Open, because the panel chooses its view as it opens. A claimable milestone
// comes first, then a level-up when all tasks are done, otherwise the plain level view. Button
// handlers are mostly called directly, which tests their own guards, while a few tests go through
// real clicks. The fixture subscribes to OnBackToMergeScene and records the reward factor at that
// moment.
class PanelLevelTest : public OrdersTest, public IMessageHandle {
 protected:
  SceneController* scenes = nullptr;
  AdsController* ads = nullptr;
  std::vector<int> factorAtHandOff;  // x2Rewards when the panel left for the hub

  void SetUp() override {
    OrdersTest::SetUp();
    MergeScene::Register(world().GetCatalogue());  // the merge scene brings the panel template
    auto* services = world().CreateObject("PanelServices");
    scenes = services->AddComponent<SceneController>();
    ads = services->AddComponent<AdsController>();
    dc->PlayerLevelDatas.clear();  // the levels of each test are its own
    hw.Step(1);
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnBackToMergeScene, this);
  }
  void TearDown() override {
    // The subscriber is this fixture, so it has to be taken off the list before the fixture is
    // destroyed.
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBackToMergeScene, this);
    OrdersTest::TearDown();
  }
  void Handle(const Message&) override { factorAtHandOff.push_back(dc->x2Rewards); }

  // Replaces the whole table with one row keyed to the current day, so a second call in a loop
  // drops the earlier milestone. The level needed is strictly above every entry of levels.
  void SetMilestone(std::vector<int> levels) {
    auto m = std::make_shared<MilestonesData>();
    m->ID = g->Day;
    m->Rewards = KVs({{"204_4_2", 2}});
    m->LevelRequire = std::move(levels);
    dc->MilestonesDatas = {m};
  }
  // Returns null when no panel came up. The lookup is by type, so an earlier panel has to be
  // closed first or it could be the one found.
  PanelLevelController* Open() {
    world().Instantiate(PanelLevelController::kTemplate);
    hw.Step(2);
    return world().FindObjectOfType<PanelLevelController>();
  }
  void Close(PanelLevelController* p) {
    world().Destroy(p->gameObject());
    // The step lets the destruction take effect before another panel is opened.
    hw.Step(1);
  }
  // Gives one number per dot, from left to right in child order: 1 ticked, 2 current, 3 locked, 0
  // when no mark is active. These match the values of MilestoneStatuses, so both can be held
  // against the same lists. Children without a dot controller are skipped.
  std::vector<int> ShownDots(PanelLevelController* p) {
    std::vector<int> out;
    for (auto& child : p->mlContain->Children())
      if (auto* dot = child->GetComponent<MileStoneItemController>()) {
        int shown = dot->GoTick->ActiveSelf() ? 1 : dot->GoCurrent->ActiveSelf() ? 2 : dot->GoLock->ActiveSelf() ? 3 : 0;
        out.push_back(shown);
      }
    return out;
  }
  // Looks at the whole parent chain, so a button that is active inside a hidden view counts as not
  // shown; an unset reference does too.
  bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
  bool HubRequested() const {
    for (auto& r : scenes->Requests())
      if (r.sceneName == "Decoration") return true;
    return false;
  }
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
};

TEST_F(PanelLevelTest, DotsFollowTheLevelAndClaimNeedsEveryLevelPassed) {
  MilestonesData m;
  m.LevelRequire = {3, 5, 8};
  struct Case { int level; std::vector<int> dots; bool claim; };
  // A level equal to a required one is only current, not passed. At level 5 the dots are 3 passed,
  // 5 current and 8 locked; at level 8 the last dot is still current, so the claim opens only at
  // 9.
  for (auto c : {Case{5, {1, 2, 3}, false}, Case{8, {1, 1, 2}, false}, Case{9, {1, 1, 1}, true}}) {
    EXPECT_EQ(PanelLevelController::MilestoneStatuses(m, c.level), c.dots) << c.level;
    EXPECT_EQ(PanelLevelController::CanClaimMilestone(m, c.level), c.claim) << c.level;
  }
}

// The open panel at levels 8 and 9 of a milestone needing levels 3, 5 and 8.
TEST_F(PanelLevelTest, TheStripShowsDotsAndTheClaimButtonThatFitTheLevel) {
  SetMilestone({3, 5, 8});
  struct Case { int level; std::vector<int> dots; bool claim; PanelLevelController::View view; };
  for (auto c : {Case{8, {1, 1, 2}, false, PanelLevelController::View::Level},
                 Case{9, {1, 1, 1}, true, PanelLevelController::View::Milestone}}) {
    // Set before SetMainTasks, which reads g->Level to decide which level the new row belongs to.
    g->Level = c.level;
    // The task is left undone, so without a claimable milestone the panel shows the level view and
    // not the level-up.
    SetMainTasks({Task("lv" + std::to_string(c.level), {})});
    auto* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ShownDots(p), c.dots) << c.level;
    EXPECT_EQ(Shown(p->BtnMilestonReward), c.claim) << c.level;
    EXPECT_EQ(Shown(p->GrayBtnMilestonReward), !c.claim) << c.level;
    EXPECT_EQ(p->view, c.view) << c.level;
    EXPECT_EQ(Shown(p->GoMileStone), c.claim) << c.level;
    EXPECT_EQ(Shown(p->GoLevelInfo), !c.claim) << c.level;
    Close(p);
  }
}

TEST_F(PanelLevelTest, TheTemplateOpensAndAClaimableMilestoneComesFirst) {
  ASSERT_TRUE(world().GetCatalogue().HasTemplate(PanelLevelController::kTemplate));
  SetMilestone({1, 2});
  SetMainTasks({Task("t1", {})});
  // With its only task done the level is ready for a level-up as well, yet the milestone view has
  // to win.
  g->DoneTasks = {"t1"};
  auto* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->view, PanelLevelController::View::Milestone);
}

// The icon on top of the panel is a picture in both views (the day's and the level's), and so
// are the strip's dots; every icon the shipped tables name has one.
TEST_F(PanelLevelTest, BothViewsShowTheirIconAsAPicture) {
  auto table = engine::LookTable::ForDataPath(PLUMVALE_DATA_DIR);
  // A name counts as a picture only if the table knows it and its entry has a non-empty emoji.
  auto picture = [&](const std::string& name) {
    engine::Look l;
    return table->Find(name, l) && !l.emoji.empty();
  };
  g->Level = 2;
  SetMainTasks({Task("lv2", {})});
  // The front row is the one SetMainTasks has just inserted.
  std::const_pointer_cast<PlayerLevelData>(dc->PlayerLevelDatas.front())->IconID = "level_2";
  struct Case { std::vector<int> require; PanelLevelController::View view; const char* icon; };
  // At level 2 the requirement {1} is passed, which gives the milestone view. With {1, 2, 5} the
  // dots are ticked, current and locked, so the loop below meets a picture of each kind.
  for (const auto& c : {Case{{1}, PanelLevelController::View::Milestone, "milestone_1"},
                        Case{{1, 2, 5}, PanelLevelController::View::Level, "level_2"}}) {
    SCOPED_TRACE(c.icon);
    SetMilestone(c.require);
    std::const_pointer_cast<MilestonesData>(dc->MilestonesDatas[0])->IconID = "milestone_1";
    auto* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->view, c.view);
    EXPECT_EQ(p->imgLevelIcon->sprite, c.icon);
    EXPECT_TRUE(picture(p->imgLevelIcon->sprite)) << "a blank square";
    for (auto& child : p->mlContain->Children())
      for (auto& part : child->Children()) {
        // Each dot holds parts for all its states; only the active one is on screen and needs a
        // picture.
        if (part->ActiveSelf()) {
          EXPECT_TRUE(picture(part->GetComponent<engine::Image>()->sprite)) << part->name;
        }
      }
    Close(p);
  }
  for (const char* file : {"/Level_Data.json", "/Milestones_Data.json"})
    for (const auto& row : nlohmann::json::parse(*engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + file)))
      EXPECT_TRUE(picture(row["IconID"].get<std::string>())) << file << " " << row["IconID"];
}

TEST_F(PanelLevelTest, ClaimingTwiceMovesOneDay) {
  SetMilestone({1});
  g->Level = 5;
  auto* p = Open();
  ASSERT_TRUE(p->canClaim);
  int day = g->Day;
  p->OnBtnClaimMilestoneClick();
  // The handler is called directly, past the button's own state, so the handler itself must refuse
  // the second claim.
  p->OnBtnClaimMilestoneClick();
  EXPECT_EQ(g->Day, day + 1);
}

// Two taps on the claim button: one payment, one day, the button off after the first, saved.
TEST_F(PanelLevelTest, ADoubleTapOnTheClaimPaysOnceAndIsSaved) {
  SetMilestone({1});
  g->Level = 5;
  SetMainTasks({Task("a", {})});
  auto* p = Open();
  ASSERT_TRUE(Shown(p->BtnMilestonReward));
  const int gold = dc->Gold(), day = g->Day;
  // Without a save beforehand, the file found after the taps must come from the claim.
  ASSERT_FALSE(SaveWritten());
  EXPECT_TRUE(events().Click(p->BtnMilestonReward.Get()));
  // The result is ignored: whether the click is delivered does not matter, only that it pays
  // nothing.
  events().Click(p->BtnMilestonReward.Get());
  // Read before time advances, because the panel closes shortly after a claim and p must not be
  // used from then on.
  EXPECT_FALSE(p->BtnMilestonReward->GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(dc->Gold(), gold + 2 * 3) << "two 204_4_2 of 3 coins, paid once";
  EXPECT_EQ(g->Day, day + 1);
  EXPECT_TRUE(SaveWritten());
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<PanelLevelController>(), nullptr) << "the panel closed";
}

TEST_F(PanelLevelTest, TheClaimTestsTheLevelsAgain) {
  SetMilestone({4});
  g->Level = 5;
  auto* p = Open();
  ASSERT_TRUE(p->canClaim);
  g->Level = 4;  // a level reset while the panel is open
  const int gold = dc->Gold(), day = g->Day;
  // The panel found the claim open at level 5, but level 4 does not pass a requirement of 4, so
  // the handler has to compare again and not rely on what it found when opening.
  p->OnBtnClaimMilestoneClick();
  EXPECT_EQ(g->Day, day);
  EXPECT_EQ(dc->Gold(), gold);
  // A refused claim also leaves the panel open.
  EXPECT_NE(world().FindObjectOfType<PanelLevelController>(), nullptr);
}

TEST_F(PanelLevelTest, LockedMilestoneCannotBeClaimed) {
  SetMilestone({20});
  auto* p = Open();
  int day = g->Day;
  // Goes round the hidden claim button; the day must hold even when the handler is reached.
  p->OnBtnClaimMilestoneClick();
  EXPECT_EQ(g->Day, day);
}

TEST_F(PanelLevelTest, WithoutAnAdTheDoublingButtonsChangeNothing) {
  SetMilestone({1});
  g->Level = 5;
  auto* p = Open();
  const int gold = dc->Gold(), day = g->Day;
  // This fixture adds no ad provider, so the press finds no ad to show.
  p->OnBtnClaimMilestoneX2Click();
  EXPECT_EQ(g->Day, day);
  EXPECT_EQ(dc->Gold(), gold);
  // An earned ad pays the milestone twice over.
  p->OnMilestoneX2Earned();
  // The earned callback is called by hand: 2 items of 3 coins, times 2, make 12.
  EXPECT_EQ(dc->Gold(), gold + 2 * 2 * 3);
  EXPECT_EQ(g->Day, day + 1);
}

TEST_F(PanelLevelTest, LevelViewCountsDoneTasks) {
  // With no milestone rows the view depends on the level's tasks alone.
  dc->MilestonesDatas.clear();
  SetMainTasks({Task("a", {}), Task("b", {})});
  g->DoneTasks = {"a"};
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::Level);
  EXPECT_EQ(p->done, 1);
  EXPECT_EQ(p->total, 2);
  EXPECT_FLOAT_EQ(p->progress, 0.5f);
  EXPECT_EQ(p->txtEXP->text, "1/2");
  // The bar is filled by its width, so half the tasks give half of progressBarWidth.
  EXPECT_FLOAT_EQ(p->imgProgressBar->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta.x,
                  p->progressBarWidth * 0.5f);
}

// A level without tasks is complete: the panel offers its level-up.
TEST_F(PanelLevelTest, ALevelWithoutTasksShowsTheLevelUpView) {
  dc->MilestonesDatas.clear();
  auto lv = std::make_shared<PlayerLevelData>();
  lv->Level = g->Level;
  lv->Rewards = KVs({{"204_4_3", 1}});
  // The row is added directly with no TaskRequire. The row itself matters: a level with no row at
  // all gets the level view, as the next test shows.
  dc->PlayerLevelDatas.push_back(lv);
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::LevelUp);
  EXPECT_TRUE(Shown(p->goLevelUp));
  EXPECT_FALSE(Shown(p->goLevel));
  // Zero of zero tasks counts as full progress here, not as none.
  EXPECT_FLOAT_EQ(p->progress, 1.f);
}

TEST_F(PanelLevelTest, PastTheLastLevelThePanelShowsTheLevelView) {
  dc->MilestonesDatas.clear();
  g->Level = 77;  // no level row
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::Level);
  // The total is zero here too, but with no row there is no level to finish and so no level-up.
  EXPECT_EQ(p->txtEXP->text, "0/0");
}

// The level-up buttons appear after the banner; below level 5 only the plain one, lowered.
TEST_F(PanelLevelTest, LevelUpButtonsFollowTheLevel) {
  dc->MilestonesDatas.clear();
  struct Case { int level; bool doubling; };
  for (auto c : {Case{4, false}, Case{5, true}}) {
    g->Level = c.level;
    SetMainTasks({Task("t" + std::to_string(c.level), {})});
    // Added to the list rather than replacing it; the task ids carry the level, so the rounds do
    // not mix.
    g->DoneTasks.push_back("t" + std::to_string(c.level));
    auto* p = Open();
    ASSERT_EQ(p->view, PanelLevelController::View::LevelUp) << c.level;
    // The banner names the level being reached, so 4 shows "5".
    EXPECT_EQ(p->txtLevelUp->text, std::to_string(c.level + 1));
    // Checked before time advances, while the banner is still playing.
    EXPECT_FALSE(Shown(p->goLevelUpNoAds));
    hw.Advance(3.6);
    EXPECT_TRUE(Shown(p->goLevelUpNoAds)) << c.level;
    EXPECT_EQ(Shown(p->goLevelUpAds), c.doubling) << c.level;
    if (!c.doubling) {
      EXPECT_FLOAT_EQ(p->goLevelUpNoAds->localPosition.y, -600.f);
    }
    Close(p);
  }
}

TEST_F(PanelLevelTest, PlainLevelUpSetsFactorOne) {
  dc->MilestonesDatas.clear();
  SetMainTasks({Task("a", {})});
  g->DoneTasks = {"a"};
  // A factor left over from an earlier doubled level-up; the plain button must bring it back to 1.
  dc->x2Rewards = 2;
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::LevelUp);
  p->OnBtnLevelUpClick();
  p->OnBtnLevelUpClick();
  EXPECT_EQ(dc->x2Rewards, 1);
  // One entry after two presses: the second did not hand over again, and the factor was already 1
  // when the message went out.
  EXPECT_EQ(factorAtHandOff, std::vector<int>{1});
  EXPECT_TRUE(HubRequested());
  // The finished level is counted once as well.
  EXPECT_EQ(ads->currentDoneLevelCount, 1);
}

TEST_F(PanelLevelTest, TheDoubledLevelUpLeavesFactorTwoOnceTheAdIsEarned) {
  dc->MilestonesDatas.clear();
  g->Level = 6;
  SetMainTasks({Task("a", {})});
  g->DoneTasks = {"a"};
  auto* p = Open();
  p->OnBtnLevelUpx2Click();  // no ad is ever ready: nothing happens
  EXPECT_EQ(dc->x2Rewards, 1);
  EXPECT_TRUE(factorAtHandOff.empty());
  EXPECT_FALSE(HubRequested());
  // Stands for the reward callback of a watched ad. The factor must be 2 by the time the message
  // is sent, which is why it is read from the recorded value.
  p->OnLevelUpx2Earned();
  EXPECT_EQ(factorAtHandOff, std::vector<int>{2});
  EXPECT_TRUE(HubRequested());
}

// What each level-up reports: the level completion always, a guide step on the first levels,
// the tutorial end at 6, and the attribution level events of levels 11, 15 and 18.
TEST_F(PanelLevelTest, TheLevelUpReportsByLevel) {
  dc->MilestonesDatas.clear();
  struct Case { int level; const char* guide; std::vector<std::string> tokens; };
  const std::string complete = engine::Settings::GetString("attribution_token_level_complete");
  const std::string tutorial = engine::Settings::GetString("attribution_token_tutorial_complete");
  // An empty guide name means that no guide event may be sent. Level 7 is the ordinary case with
  // the completion token alone, and where a second token is expected it follows the completion.
  for (const auto& c : {Case{1, "6_claim_level1", {complete}}, Case{3, "18_claim_level3", {complete}},
                        Case{6, "", {complete, tutorial}}, Case{7, "", {complete}},
                        Case{11, "", {complete, engine::Settings::GetString("attribution_token_level_11")}},
                        Case{15, "", {complete, engine::Settings::GetString("attribution_token_level_15")}},
                        Case{18, "", {complete, engine::Settings::GetString("attribution_token_level_18")}}}) {
    // Both logs are files that would carry over between cases, so they are removed to leave each
    // case with only its own events.
    std::filesystem::remove(platform::Attribution::FilePath());
    std::filesystem::remove(platform::Analytics::FilePath());
    g->Level = c.level;
    SetMainTasks({Task("r" + std::to_string(c.level), {})});
    // The done task brings up the level-up view whose button is pressed below.
    g->DoneTasks.push_back("r" + std::to_string(c.level));
    auto* p = Open();
    p->OnBtnLevelUpClick();
    std::vector<std::string> tokens;
    for (auto& e : ReadAnalyticsLog(platform::Attribution::FilePath())) tokens.push_back(e["token"]);
    EXPECT_EQ(tokens, c.tokens) << c.level;
    auto guides = AnalyticsEventsNamed("UserGuideByStep");
    if (*c.guide) {
      ASSERT_EQ(guides.size(), 1u) << c.level;
      EXPECT_EQ(guides[0]["params"]["source_user_guide"], c.guide);
    } else {
      EXPECT_TRUE(guides.empty()) << c.level;
    }
    Close(p);
    // The level-up has requested a scene; the flag is cleared by hand so the next case does not
    // start with a load under way.
    scenes->isLoading = false;
  }
}

}  // namespace
