#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "progression/DailyMissionsController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationScene.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MenuDecorationState.h"
#include "progression/SkinElement.h"
#include "shell/TopBarController.h"
#include "shop/StarterPackIcon.h"
#include "tests/progression/HubFixture.h"

namespace {

// The hub's three states on "MainCanvas" and one furniture with its looks.
class SkinPanelTest : public HubTest {
 protected:
  engine::StateMachine* machine = nullptr;
  MenuDecorationState* mode = nullptr;
  DecorationSkinPanel* panel = nullptr;
  DecorationItem* item = nullptr;
  engine::GameObject* apply = nullptr;
  HubBus bus;

  void SetUp() override {
    HubTest::SetUp();
    DecorationScene::Register(world().GetCatalogue());
    world().GetCatalogue().RegisterTemplate("RateUsPanel", [](engine::GameObject& go) { go.name = "RateUsPanel"; });
    auto* canvas = world().FindByPath("MainCanvas");
    machine = canvas->GetComponent<engine::StateMachine>();
    auto* m = world().CreateObject(MenuDecorationState::kName, canvas);
    m->SetActive(false);
    mode = m->AddComponent<MenuDecorationState>();
    auto* p = world().CreateObject(DecorationSkinPanel::kName, canvas);
    p->SetActive(false);
    panel = p->AddComponent<DecorationSkinPanel>();
    panel->content = world().CreateObject("Content", p);
    apply = world().CreateObject("BtnApply", p);
    panel->applyBtn = apply;
    auto* f = world().CreateObject("Furniture");
    item = f->AddComponent<DecorationItem>();
    item->id = 112;
    for (auto k : {PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
                   PimMessageType::OnDecorationStateDisable})
      MessageManager::Instance()->AddSubcriber(k, &bus);
    dc->GetGameData()->Level = 5;
    hw.Advance(1);
  }
  void TearDown() override {
    for (auto k : {PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
                   PimMessageType::OnDecorationStateDisable})
      MessageManager::Instance()->RemoveSubcriber(k, &bus);
    HubTest::TearDown();
  }

  DecorationState& State() { return *deco->GetDecorationState(item->id); }
  void Build(std::vector<int> skins) {
    State().skins = std::move(skins);
    item->StartRoutine(item->ChangeSkin(State().Skin(), false));
    hw.Advance(0.5);
  }
  // Opens the panel the way the player does: the furniture's renovate bubble.
  void Open(bool fromDecorationMode) {
    if (fromDecorationMode) machine->ChangeState(std::string(MenuDecorationState::kName));
    hw.Advance(0.2);
    item->OnClickRenovateBtn(nullptr);
    hw.Advance(0.5);
  }
  std::vector<SkinElement*> Cells() {
    std::vector<SkinElement*> out;
    for (auto& c : panel->content->Children())
      if (!c->IsDestroying())
        if (auto* e = c->GetComponent<SkinElement>()) out.push_back(e);
    return out;
  }
  SkinElement* Cell(int skin) {
    for (auto* c : Cells())
      if (c->skin == skin) return c;
    return nullptr;
  }
  std::string Look() { return item->activeSkin ? item->activeSkin->GetComponent<engine::SpriteRenderer>()->sprite : ""; }
  int Mission9() {
    auto* m = DailyMissionsController::GetDailyMissionsSave(9);
    return m ? m->GetValueToInt() : -1;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int RatingPopups() {
    int n = 0;
    for (auto* root : world().GetActiveScene()->RootObjects()) n += root->name == "RateUsPanel" && !root->IsDestroying();
    return n;
  }
  std::vector<int> SkinsOnDisk() {
    auto disk = OnDisk();
    return disk ? Skins(*disk, item->id) : std::vector<int>{};
  }
};

TEST_F(SkinPanelTest, OneCellPerSkinAfterTheUnbuiltOneAndTheAppliedSkinIsFramedAndPreviewed) {
  struct Case {
    std::vector<int> skins;
    size_t cells;
  };
  for (const Case& c : {Case{{0, 1}, 1}, Case{{0, 1, -1, -1}, 3}, Case{{0, 0, 1, -1}, 3}}) {
    SCOPED_TRACE(::testing::PrintToString(c.skins));
    Build(c.skins);
    bus.got.clear();
    Open(false);
    ASSERT_EQ(machine->CurrentStateName(), DecorationSkinPanel::kName);
    auto cells = Cells();
    ASSERT_EQ(cells.size(), c.cells);
    const int applied = State().Skin();
    for (auto* cell : cells) {
      EXPECT_EQ(cell->furnitureId, 112);
      ASSERT_NE(cell->focusFrame.Get(), nullptr);
      EXPECT_EQ(cell->focusFrame->ActiveSelf(), cell->skin == applied) << "cell " << cell->skin;
      ASSERT_NE(cell->lockIcon.Get(), nullptr);
      const bool locked = c.skins[static_cast<size_t>(cell->skin)] < 0;
      EXPECT_EQ(cell->lockIcon->ActiveSelf(), locked);
      EXPECT_EQ(cell->skinIcon->sprite, "1_112_" + std::to_string(cell->skin));
      EXPECT_EQ(cell->skinIcon->material, locked ? "Gray" : "");
    }
    EXPECT_EQ(panel->skin, applied);
    EXPECT_TRUE(apply->ActiveSelf());
    bool previewed = false;
    for (const auto& m : bus.got)
      if (m.type == PimMessageType::OnChangeFurnitureSkin && m.TryGet<int>(1) == applied) previewed = true;
    EXPECT_TRUE(previewed) << "the applied skin's cell previews itself";
    panel->OnClickCloseBtn();
    hw.Advance(1);
    EXPECT_TRUE(Cells().empty()) << "the cells go with the panel";
    EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
  }
}

TEST_F(SkinPanelTest, TheFrameFollowsThePreviewAndTheApplyButtonShowsOnlyForAnOwnedSkin) {
  Build({0, 1, 0, -1});
  Open(false);
  Cell(3)->OnClick();  // locked
  EXPECT_EQ(panel->skin, 3);
  EXPECT_FALSE(apply->ActiveSelf());
  EXPECT_TRUE(Cell(3)->focusFrame->ActiveSelf());
  EXPECT_FALSE(Cell(1)->focusFrame->ActiveSelf());
  Cell(2)->OnClick();  // owned
  EXPECT_TRUE(apply->ActiveSelf());
  EXPECT_TRUE(Cell(2)->focusFrame->ActiveSelf());
  EXPECT_FALSE(Cell(3)->focusFrame->ActiveSelf());
}

TEST_F(SkinPanelTest, BuyingALockedSkinPaysGoldPreviewsItCountsTheMissionAndWaitsForTheNextSave) {
  Build({0, 1, 0, -1});  // skin 3 costs 500
  dc->SetGold(700);
  dc->SaveData(false);
  const auto before = SkinsOnDisk();
  const int mission = Mission9();
  Open(false);
  bus.got.clear();
  Cell(3)->OnBtnBuySkinClick();
  EXPECT_EQ(dc->Gold(), 200);
  EXPECT_EQ(State().skins, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(panel->skin, 3) << "the bought skin is previewed";
  EXPECT_TRUE(apply->ActiveSelf());
  EXPECT_FALSE(Cell(3)->lockIcon->ActiveSelf());
  EXPECT_EQ(Mission9(), mission + 1);
  EXPECT_EQ(SkinsOnDisk(), before) << "no save of its own";
  hw.Advance(1);
  EXPECT_EQ(Look(), "ResDeco/1_112_3");
}

TEST_F(SkinPanelTest, TooLittleGoldChangesNothingAndOffersCoins) {
  // Gems do not pay for skins: a rich-in-gems player with too few coins is sent to the coin shop.
  struct Case {
    const char* what;
    std::vector<int> skins;
    int skin, gold, gems;
  };
  for (const Case& c : {Case{"locked skin", {0, 1, 0, -1}, 3, 499, 0},
                        Case{"locked skin, many gems", {0, 1, 0, -1}, 3, 10, 5000},
                        Case{"owned skin priced above the gold", {0, 1, 0, 0}, 3, 100, 0}}) {
    SCOPED_TRACE(c.what);
    Build(c.skins);
    dc->SetGold(c.gold);
    dc->SetGem(c.gems);
    Open(false);
    logs.clear();
    bus.got.clear();
    const int mission = Mission9();
    Cell(c.skin)->OnBtnBuySkinClick();
    EXPECT_EQ(dc->Gold(), c.gold);
    EXPECT_EQ(dc->Gem(), c.gems);
    EXPECT_EQ(State().skins, c.skins);
    EXPECT_EQ(Mission9(), mission);
    EXPECT_TRUE(Logged("section \"CoinShop\""));
    EXPECT_TRUE(bus.got.empty()) << "no preview";
    // Apply does not buy what the gold cannot pay, and applies nothing.
    const int applied = State().Skin();
    Cell(c.skin)->OnClick();
    panel->OnClickApplyBtn();
    hw.Advance(1);
    EXPECT_EQ(dc->Gold(), c.gold);
    EXPECT_EQ(State().Skin(), c.skins[3] == 0 ? 3 : applied);
    if (c.skins[3] != 0) {
      EXPECT_EQ(State().skins, c.skins);
    }
    EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
  }
}

TEST_F(SkinPanelTest, WithTheStarterPackOnOfferTooLittleGoldOffersThePack) {
  world().CreateObject("StarterPackIcon")->AddComponent<StarterPackIcon>();
  hw.Step(1);
  Build({0, 1, -1, -1});
  dc->SetGold(0);
  Open(false);
  logs.clear();
  Cell(2)->OnBtnBuySkinClick();
  EXPECT_TRUE(Logged("offer panel requested (not built yet): starter pack"));
  EXPECT_FALSE(Logged("CoinShop"));
  EXPECT_EQ(State().skins, (std::vector<int>{0, 1, -1, -1}));
}

TEST_F(SkinPanelTest, ApplyingAnOwnedSkinSavesItAndReturnsToWhereThePanelWasOpened) {
  for (bool fromDecoration : {false, true}) {
    SCOPED_TRACE(fromDecoration ? "from decoration mode" : "from the hub");
    Build({0, 1, 0, -1});
    const int gold = dc->Gold();
    Open(fromDecoration);
    Cell(2)->OnClick();
    panel->OnClickApplyBtn();
    EXPECT_EQ(State().skins, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(SkinsOnDisk(), (std::vector<int>{0, 0, 1, -1})) << "applying saves at once";
    EXPECT_EQ(dc->Gold(), gold);
    EXPECT_EQ(machine->CurrentStateName(), fromDecoration ? MenuDecorationState::kName : MainMenuState::kName);
    hw.Advance(2);
    EXPECT_EQ(Look(), "ResDeco/1_112_2");
    machine->ChangeState(std::string(MainMenuState::kName));
    hw.Advance(0.5);
  }
}

TEST_F(SkinPanelTest, ApplyingAnAffordableLockedSkinBuysItFirst) {
  Build({0, 1, -1, -1});
  dc->SetGold(1000);
  Open(false);
  Cell(2)->OnClick();
  EXPECT_FALSE(apply->ActiveSelf());
  panel->OnClickApplyBtn();
  EXPECT_EQ(dc->Gold(), 700);
  EXPECT_EQ(State().skins, (std::vector<int>{0, 0, 1, -1}));
  EXPECT_EQ(SkinsOnDisk(), (std::vector<int>{0, 0, 1, -1}));
}

TEST_F(SkinPanelTest, PreviewsThenCloseRestoreTheAppliedLookAndReturn) {
  for (bool fromDecoration : {false, true}) {
    SCOPED_TRACE(fromDecoration ? "from decoration mode" : "from the hub");
    Build({0, 1, 0, -1});
    Open(fromDecoration);
    Cell(2)->OnClick();
    hw.Advance(1);
    EXPECT_EQ(Look(), "ResDeco/1_112_2");
    Cell(3)->OnClick();
    hw.Advance(1);
    EXPECT_EQ(Look(), "ResDeco/1_112_3");
    panel->OnClickCloseBtn();
    hw.Advance(1.5);
    EXPECT_EQ(Look(), "ResDeco/1_112_1");
    EXPECT_EQ(State().skins, (std::vector<int>{0, 1, 0, -1}));
    EXPECT_EQ(machine->CurrentStateName(), fromDecoration ? MenuDecorationState::kName : MainMenuState::kName);
    machine->ChangeState(std::string(MainMenuState::kName));
    hw.Advance(0.5);
  }
}

TEST_F(SkinPanelTest, BackInDecorationModeTheRenovateBubblesStayShown) {
  auto* bubble = world().CreateObject("RenovateBubble", item->gameObject());
  item->decorationBubble = bubble;
  Build({0, 1, 0, -1});
  Open(true);
  EXPECT_FALSE(bubble->ActiveSelf()) << "the panel hides the bubbles";
  panel->OnClickCloseBtn();
  hw.Advance(0.5);
  EXPECT_EQ(machine->CurrentStateName(), MenuDecorationState::kName);
  EXPECT_TRUE(bubble->ActiveSelf());
  mode->OnClickMenuBtn();
  hw.Advance(0.5);
  EXPECT_FALSE(bubble->ActiveSelf());
  EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
}

TEST_F(SkinPanelTest, TheFirstCloseOfTheChairsPanelAsksForARatingOnlyBackInTheHub) {
  item->id = 113;
  for (bool fromDecoration : {true, false}) {
    SCOPED_TRACE(fromDecoration ? "first close back to decoration mode" : "first close back to the hub");
    dc->GetGameData()->Tutorials.clear();
    Build({0, 1, -1});
    Open(fromDecoration);
    panel->OnClickCloseBtn();
    hw.Step(2);  // the rating popup opens once no other popup is on screen
    EXPECT_TRUE(dc->IsDoneTutorial("ShowRateUsPopup"));
    EXPECT_EQ(RatingPopups(), fromDecoration ? 0 : 1);
    machine->ChangeState(std::string(MainMenuState::kName));
    hw.Advance(0.5);
    // Later closings never show it.
    const int shown = RatingPopups();
    Open(false);
    panel->OnClickCloseBtn();
    hw.Step(2);
    EXPECT_EQ(RatingPopups(), shown);
    hw.Advance(0.5);
  }
}

TEST_F(SkinPanelTest, AfterABuildThePanelOffersTheActivePackOnceWhenItEnds) {
  world().CreateObject("StarterPackIcon")->AddComponent<StarterPackIcon>();
  hw.Step(1);
  Build({0, 1, -1, -1});
  Open(false);
  panel->callBackWhenClose = true;
  logs.clear();
  panel->OnClickCloseBtn();
  hw.Step(2);  // the offer opens once no other popup is on screen
  EXPECT_EQ(CountLogs("offer panel requested"), 1);
  hw.Advance(0.5);
  Open(false);
  logs.clear();
  panel->OnClickCloseBtn();
  EXPECT_EQ(CountLogs("offer panel requested"), 0);
}

TEST_F(SkinPanelTest, CellIconsComeFromTheRestaurantsAtlasByNumbers) {
  EXPECT_EQ(SkinElement::AtlasAddress(112), "SkinsAvatar1");
  EXPECT_EQ(SkinElement::IconName(112, 2), "1_112_2");
  EXPECT_EQ(SkinElement::AtlasAddress(343), "SkinsAvatar3");
  EXPECT_EQ(SkinElement::AtlasAddress(1101), "SkinsAvatar1001");
  EXPECT_EQ(SkinElement::IconName(1101, 3), "1001_1101_3");
}

// The level-145 level-up (furniture 343, three skins) opens the skin panel and asks the top bar
// for the level panel at once: the level button does nothing while the skin panel is open.
TEST_F(SkinPanelTest, TheLevelButtonWaitsWhileASkinPanelIsOpenAsAtTheLevel145LevelUp) {
  int levelPanels = 0;
  world().GetCatalogue().RegisterTemplate("TestLevelPanel", [&levelPanels](engine::GameObject& go) {
    go.name = "TestLevelPanel";
    ++levelPanels;
  });
  auto* top = world().CreateObject("TopBar")->AddComponent<TopBarController>();
  top->levelPanelTemplate = "TestLevelPanel";
  auto* piece = world().CreateObject("Furniture343")->AddComponent<DecorationItem>();
  piece->id = 343;
  hw.Advance(0.5);
  Data().Level = 145;
  SetLevelRow(145, {}, "3_343_1");
  ASSERT_TRUE(RunLevelCheck());
  hw.Advance(0.5);
  EXPECT_EQ(dc->Level(), 146);
  ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy()) << "the new furniture's skin panel";
  EXPECT_EQ(panel->furnitureId, 343);
  EXPECT_EQ(levelPanels, 0) << "no level panel over the skin panel";
  top->OnClickLevelBtn();
  EXPECT_EQ(levelPanels, 0);

  panel->OnClickCloseBtn();
  hw.Advance(1);
  ASSERT_FALSE(panel->gameObject()->ActiveInHierarchy());
  top->OnClickLevelBtn();
  EXPECT_EQ(levelPanels, 1) << "with the skin panel closed the button works";
}

}  // namespace
