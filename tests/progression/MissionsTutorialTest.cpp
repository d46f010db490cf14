// The hub's introduction of the daily missions, as the level-6 arrival shows it.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "engine/render/LookTable.h"
#include "engine/ui/Graphic.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/DailyMissionUIItem.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class MissionsTutorial : public HubArrivalTest {
 protected:
  void TearDown() override {
    HubArrivalTest::TearDown();
    world().SetTimeScale(1);
  }
};

// A level-5 player whose orders are all served arrives: the level rises to 6, the missions'
// introduction shows, and its button opens the missions panel where the player sees it.
TEST_F(MissionsTutorial, ItsButtonOpensTheMissionsPanel) {
  ArriveAt(5, [](DataController& dc) {
    auto level5 = dc.GetPlayerLevelData(5);
    ASSERT_TRUE(level5);
    for (const auto& t : level5->TaskRequire) dc.GetGameData()->DoneTasks.push_back(t);
  });
  ASSERT_EQ(DataController::Instance()->Level(), 6);

  engine::GameObject* look = nullptr;
  for (auto* root : world().FindObjectsOfType<TutorialRoot>())
    if (!look) look = FindShown(root->gameObject(), "BtnMissions");
  ASSERT_NE(look, nullptr) << "no missions introduction";
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(look));
  hw.Advance(1);
  auto* panel = world().FindObjectOfType<DailyMissionPanelController>();
  ASSERT_NE(panel, nullptr) << "the introduction's button opens nothing";
  ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy());
  // On top, once the level's rewards (held while the introduction paused the game) have flown by.
  auto onTop = [&] {
    engine::GameObject* hit = engine::EventSystem::current().Raycast(engine::EventSystem::ScreenPointOf(panel->gameObject()));
    return hit && (hit == panel->gameObject() || hit->IsChildOf(panel->gameObject()));
  };
  for (int i = 0; i < 20 && !onTop(); ++i) hw.Advance(0.5);
  EXPECT_TRUE(onTop());

  // Each row reads: its name and count keep clear of the reward and the button; the day's log-in
  // is claimable and its button says so; every picture of the panel has a look of its own.
  hw.Advance(1);
  auto rectOf = [](engine::GameObject* go) { return engine::EventSystem::ScreenRectOf(go); };
  bool loginClaimable = false;
  for (auto& ref : panel->DailyMissionUIItems) {
    DailyMissionUIItem* row = ref.Get();
    ASSERT_NE(row, nullptr);
    if (!row->gameObject()->ActiveInHierarchy() || !row->goInfo->ActiveInHierarchy()) continue;
    std::vector<engine::GameObject*> right = {row->txtReward->gameObject(), row->btnClaim.Get(), row->btnFind.Get(),
                                              row->iconEnergy.Get(), row->iconGem.Get(), row->iconCash.Get()};
    for (auto* text : {row->txtName->gameObject(), row->txtCount->gameObject()})
      for (auto* other : right) {
        if (!other->ActiveInHierarchy()) continue;
        const engine::Rect both = rectOf(text).Intersect(rectOf(other));
        EXPECT_TRUE(both.width <= 0 || both.height <= 0)
            << "mission " << row->ID << ": " << text->name << " runs under " << other->name;
      }
    if (row->ID == 1 && row->btnClaim->ActiveInHierarchy()) {
      loginClaimable = true;
      auto* label = row->btnClaim->GetComponentInChildren<engine::Text>();
      ASSERT_NE(label, nullptr) << "the claim button has no label";
      EXPECT_EQ(label->text, "Claim");
    }
  }
  EXPECT_TRUE(loginClaimable) << "the day's log-in is not claimable";
  auto looks = engine::LookTable::ForDataPath(world().Config().dataPath);
  ASSERT_TRUE(looks);
  std::vector<engine::Image*> pictures;  // the missions' icons and the chests show what they are
  for (auto& row : panel->DailyMissionUIItems) pictures.push_back(row->imgIcon.Get());
  for (auto& chest : panel->List1) pictures.push_back(chest->GetComponent<engine::Image>());
  for (auto* img : pictures) {
    ASSERT_NE(img, nullptr);
    engine::Look look;
    EXPECT_TRUE(looks->Find(img->sprite, look) && !look.emoji.empty()) << img->sprite << " shows a plain tile";
  }
}

}  // namespace
