/*
 * Checks how saved furniture states follow the furniture table, and how a task's detail panel is
 * opened from the hub. A state holds one number per skin of its row: -1 for not bought, 0 for
 * owned and 1 for applied. Skin changes go through the controller, which updates the state, sends
 * a message and saves, and loading fits old states to their rows. The second fixture drives the
 * timed opening of the panel, with and without a panel template to load.
 */
#include <gtest/gtest.h>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "foundation/ConfigRecords.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "progression/ProgressionPanels.h"
#include "progression/TaskPanelController.h"
#include "shell/UIController.h"
#include "tests/progression/HubFixture.h"

namespace {

class DecorationData_ : public HubTest {
 protected:
  // ASSERT_NE cannot be used in a function that returns a value, so a missing state is reported
  // and then dereferenced. Pass only ids that have a state.
  DecorationState& State(int id) {
    DecorationState* s = deco->GetDecorationState(id);
    EXPECT_NE(s, nullptr);
    return *s;
  }
};

TEST_F(DecorationData_, ANewGameHasAnUnbuiltStatePerTableRow) {
  const auto& rows = deco->dataDecorationCollection.decorationsCollection;
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    DecorationState& s = State(row.id);
    ASSERT_EQ(s.skins.size(), row.skinPrices.size());
    // A row priced {0, 0, 300} starts as {0, 0, -1}. No entry is 1, so nothing is applied and
    // Skin() falls back to 0, the unbuilt look.
    for (size_t i = 0; i < s.skins.size(); ++i) EXPECT_EQ(s.skins[i], row.skinPrices[i] > 0 ? -1 : 0);
    EXPECT_EQ(s.Skin(), 0);
    EXPECT_FALSE(s.CanApplySkin(0));
  }
}

TEST_F(DecorationData_, UnknownIdsHaveNoRowAndNoState) {
  EXPECT_EQ(deco->GetDecorationData(999), nullptr);
  EXPECT_EQ(deco->GetDecorationState(999), nullptr);
  // The subscriber is there to show that refused ids send nothing. It is a local object, so it
  // must be removed before the test ends.
  HubBus bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);
  EXPECT_FALSE(deco->SetDecorationSkin(999, 1, false));
  deco->UnlockDecoration(999);
  EXPECT_TRUE(bus.got.empty());
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);
}

TEST_F(DecorationData_, SettingASkinMovesTheAppliedMarkSendsItAndSavesForTheCloud) {
  // 102 has four skins, the last two for gold.
  State(102).skins = {0, 1, -1, -1};
  HubBus bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);
  // Cleared first, so that finding it true afterwards proves this call asked for the upload.
  dc->shouldPostData = false;

  // Skin 3 goes from -1 straight to 1, so this call does not require the skin to have been bought.
  // The old mark at 1 drops to 0, and skin 2 stays unbought.
  EXPECT_TRUE(deco->SetDecorationSkin(102, 3, false));

  EXPECT_EQ(State(102).skins, (std::vector<int>{0, 0, -1, 1}));
  ASSERT_EQ(bus.got.size(), 1u);
  EXPECT_EQ(bus.got[0].Get<int>(0), 102);
  EXPECT_EQ(bus.got[0].Get<int>(1), 3);
  EXPECT_TRUE(bus.got[0].Get<bool>(2));
  EXPECT_FALSE(bus.got[0].Get<bool>(3));
  EXPECT_TRUE(dc->shouldPostData);
  EXPECT_EQ(Skins(*OnDisk(), 102), (std::vector<int>{0, 0, -1, 1}));
  // A skin outside the row is refused.
  EXPECT_FALSE(deco->SetDecorationSkin(102, 4, false));
  EXPECT_EQ(State(102).skins, (std::vector<int>{0, 0, -1, 1}));
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);
}

TEST_F(DecorationData_, UnlockingResetsBoughtSkins) {
  // One skin is applied and one priced skin is owned. Unlocking takes back both, leaving the free
  // skins at 0 and the priced ones at -1, as in a new game.
  State(102).skins = {0, 1, 0, -1};
  deco->UnlockDecoration(102);
  EXPECT_EQ(State(102).skins, (std::vector<int>{0, 0, -1, -1}));
}

// Saved states follow their row's length at load, so every price look-up stays in range.
TEST_F(DecorationData_, LoadFitsSavedStatesToTheirRows) {
  // When trimming cuts off the applied mark, skin 1 takes it over, so {0, 0, -1, 1} becomes {0, 1,
  // -1} and the piece stays built. Entries that are missing are filled from the prices, so {0, 1}
  // gains -1 for the 300. An empty state gets no mark and stays unbuilt.
  struct Case {
    const char* name;
    std::vector<int> saved;
    std::vector<int> loaded;
  };
  // 101's row is {0, 0, 300}.
  const std::vector<Case> cases = {
      {"longer, applied skin kept", {0, 0, 1, -1, 0}, {0, 0, 1}},
      {"longer, applied skin trimmed away", {0, 0, -1, 1}, {0, 1, -1}},
      {"shorter", {0, 1}, {0, 1, -1}},
      {"empty", {}, {0, 0, -1}},
      {"same length", {0, 0, 1}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    State(101).skins = c.saved;
    deco->LoadData();
    EXPECT_EQ(State(101).skins, c.loaded);
  }
  // A state of an id that left the table stays, and a missing one comes back.
  Data().decorationStates.push_back(DecorationState(4242, {0, 0}));
  std::erase_if(Data().decorationStates, [](const DecorationState& s) { return s.id == 103; });
  deco->LoadData();
  EXPECT_NE(deco->GetDecorationState(4242), nullptr);
  EXPECT_NE(deco->GetDecorationState(103), nullptr);
  for (const auto& s : Data().decorationStates) {
    const auto* row = deco->GetDecorationData(s.id);
    // The hand-made state 4242 has no row whose length it could follow.
    if (!row) continue;
    EXPECT_EQ(s.skins.size(), row->skinPrices.size()) << s.id;
  }
}

// The task detail from the task list: the overlay blocks touch while the panel loads and is
// removed whether or not it came up.
class TaskDetailFromHub : public HubTest {
 protected:
  UIController* ui = nullptr;
  void SetUp() override {
    HubTest::SetUp();
    // The overlay is registered under the address the controller holds by default, and its name is
    // what Blocked() looks for. The panel's own template is left out here, which is what makes the
    // first test's load fail.
    world().GetCatalogue().RegisterTemplate(DecorationDataController().blockCanvas,
                                            [](engine::GameObject& go) { go.name = "Block"; });
    auto* hub = world().CreateObject("Hub");
    ui = hub->AddComponent<UIController>();
    auto* toast = world().CreateObject("Toast", hub);
    world().CreateObject("Text", toast)->AddComponent<engine::Text>();
    // Starts hidden, so finding it active later means a notification was shown.
    toast->SetActive(false);
    ui->goNotification = toast;
    hw.Step(1);
  }
  GameTask Task() {
    GameTask t;
    t.TaskID = "1_1_1";
    t.FunitureID = "1_101_1";
    return t;
  }
  bool Blocked() { return world().FindByPath("Block") != nullptr; }
};

TEST_F(TaskDetailFromHub, AFailedLoadRemovesTheOverlayAndSaysSo) {
  deco->ShowTaskDetail(Task());
  hw.Step(1);
  EXPECT_TRUE(Blocked());
  // Long enough to pass the half second before the panel is asked for, so the load has failed by
  // now.
  hw.Advance(0.7);
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(ui->goNotification->ActiveSelf());
  EXPECT_EQ(ui->goNotification->GetComponentInChildren<engine::Text>(true)->text, "This task cannot be shown right now");
  EXPECT_FALSE(deco->isCompletingTask);
}

TEST_F(TaskDetailFromHub, TheLoadedPanelShowsTheTaskAndTheOverlayGoes) {
  ProgressionPanels::Register(world().GetCatalogue());
  deco->ShowTaskDetail(Task());
  hw.Advance(0.3);
  EXPECT_TRUE(Blocked());  // half a second in the restaurant before the panel
  EXPECT_EQ(world().FindObjectOfType<TaskDetailPanel>(), nullptr);
  // At 0.8 seconds in all, the wait is over and the panel has taken the overlay's place.
  hw.Advance(0.5);
  EXPECT_FALSE(Blocked());
  auto* panel = world().FindObjectOfType<TaskDetailPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->task.TaskID, "1_1_1");
  EXPECT_FALSE(ui->goNotification->ActiveSelf());
}

}  // namespace
