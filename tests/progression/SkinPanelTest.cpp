/*
 * Plays the decoration skin panel in a booted hub and checks three things against each other: what
 * is on screen, what the save holds in memory and on disk, and which menu state is current. A
 * typical test writes a skin list with Build, opens the panel by simulated presses with Open, then
 * calls the handlers of a cell or the panel. Simulated time has to be advanced between these
 * steps, because state changes, popups and sprites settle some frames later. Messages about skins
 * and decoration mode are collected in the shared bus, which tests clear before the action they
 * watch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/input/Input.h"
#include "shell/tutorial/TutorialStates.h"
#include "foundation/DataController.h"
#include "progression/DailyMissionsController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationScene.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MenuDecorationState.h"
#include "progression/PanelLevelController.h"
#include "progression/SkinElement.h"
#include "shell/TopBarController.h"
#include "shell/RateUsController.h"
#include "shell/SceneController.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"
#include "tests/progression/HubFixture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The hub as the game boots into it (past the opening tutorial), the round table (112) built:
// its skin panel opens as the player opens it, by a long press on the piece or through its
// renovate bubble in decoration mode.
class SkinPanelTest : public HeadlessTest {
 protected:
  // Counts scene arrivals: one for the boot and a second for the reload in SetUp.
  SceneArrivals arrivals;
  std::vector<std::string> logs;
  int listener = 0;
  DataController* dc = nullptr;
  DecorationDataController* deco = nullptr;
  engine::StateMachine* machine = nullptr;
  MenuDecorationState* mode = nullptr;
  DecorationSkinPanel* panel = nullptr;
  // The piece that State, Build, Open and Look work on. A test may point it at another piece
  // before calling them.
  DecorationItem* item = nullptr;
  engine::GameObject* apply = nullptr;
  // Handed to the message manager by address, so it must be unsubscribed before the fixture goes
  // away.
  HubBus bus;

  void SetUp() override {
    listener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    ASSERT_TRUE(BootIntoHub(hw, arrivals));
    // Level 5, decorating unlocked (its button shows from the second level's first order): the
    // hub as the player comes back to it.
    dc = DataController::Instance();
    ASSERT_NE(dc, nullptr);
    // Level and finished task are set before the scene is loaded again, so the hub comes up with
    // them in place.
    dc->GetGameData()->Level = 5;
    dc->GetGameData()->DoneTasks.push_back("0_2_1");
    SceneController::Instance()->LoadScene("Decoration", true, true);
    // Steps until the second arrival, at most 60 * 20 = 1200 times, so a load that never ends
    // fails the assertion below and does not hang the run.
    for (int i = 0; i < 60 * 20 && arrivals.count < 2; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, 2);
    hw.Advance(3);
    for (auto* t : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(t->gameObject());
    hw.Step(1);
    deco = DecorationDataController::Instance();
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(deco, nullptr);
    // These pointers are taken after the reload, so they belong to the hub the tests run in.
    mode = world().FindObjectOfType<MenuDecorationState>(true);
    ASSERT_NE(mode, nullptr);
    // The state machine sits on the parent of the state objects, so it is reached through one of
    // them.
    machine = mode->gameObject()->Parent()->GetComponent<engine::StateMachine>();
    panel = DecorationSkinPanel::Find();
    ASSERT_NE(panel, nullptr);
    apply = panel->applyBtn.Get();
    item = Piece(112);
    ASSERT_NE(item, nullptr);
    // Subscribed after boot and reload, which keeps their messages out of bus.got. TearDown has to
    // list the same three types.
    for (auto k : {PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
                   PimMessageType::OnDecorationStateDisable})
      MessageManager::Instance()->AddSubcriber(k, &bus);
    hw.Advance(1);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so the manager may not exist yet.
    if (auto* mm = MessageManager::Instance())
      for (auto k : {PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
                     PimMessageType::OnDecorationStateDisable})
        mm->RemoveSubcriber(k, &bus);
    // The listener captures this, so it must be gone before the fixture is destroyed.
    engine::Log::RemoveListener(listener);
  }

  DecorationItem* Piece(int id) {
    for (auto* p : world().FindObjectsOfType<DecorationItem>())
      if (p->id == id) return p;
    return nullptr;
  }
  GameData& Data() { return *dc->gameData; }
  int CountLogs(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs) n += l.find(part) != std::string::npos;
    return n;
  }
  // Reads the save file, not the data in memory, which lets a test tell a saved change from an
  // unsaved one. An unreadable save gives an empty list.
  std::vector<int> SkinsOnDiskOf(int id) {
    auto disk = SaveOnDisk(hw, *dc);
    return disk ? SkinsOf(*disk, id) : std::vector<int>{};
  }
  // A press where the player sees the object, held `seconds`.
  void Press(engine::GameObject* go, double seconds) {
    // A fatal assertion in a helper leaves the helper alone: the test is marked as failed but goes
    // on after the call.
    ASSERT_NE(go, nullptr);
    // Its middle, or the nearest point around it where nothing else lies over it.
    const engine::Vec2 mid = engine::EventSystem::ScreenPointOf(go);
    engine::Vec2 at = mid;
    auto& events = world().GetService<engine::EventSystem>();
    bool found = false;
    // Tries growing squares around the middle in steps of 10: r = 0 is the middle itself, r = 10
    // gives nine points, and so on up to 60. The ray must hit the object itself, so a child or an
    // overlay at that point does not count. The found flag stands in the three loop conditions
    // because a break would leave just the innermost loop.
    for (int r = 0; r <= 60 && !found; r += 10)
      for (int dx = -r; dx <= r && !found; dx += 10)
        for (int dy = -r; dy <= r && !found; dy += 10) {
          const engine::Vec2 p{mid.x + static_cast<float>(dx), mid.y + static_cast<float>(dy)};
          if (events.Raycast(p) == go) {
            at = p;
            found = true;
          }
        }
    ASSERT_TRUE(found) << go->name << " is covered where the player would press it";
    engine::Input::Get().PointerDown(at);
    // The hold lasts in simulated time, between pointer down and up. Its length decides whether
    // the hub sees a tap or a long press.
    hw.Advance(seconds);
    engine::Input::Get().PointerUp(at);
  }
  void TapButton(const std::string& name) {
    engine::GameObject* go = nullptr;
    // Buttons with the same name may exist in hidden panels, so inactive ones are passed over. If
    // several are active, the last one found is taken.
    for (auto* b : world().FindObjectsOfType<engine::Button>())
      if (b->gameObject()->name == name && b->gameObject()->ActiveInHierarchy()) go = b->gameObject();
    ASSERT_NE(go, nullptr) << name;
    // Clicks at the button's place on screen and not on the object, as a finger would.
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
  }

  // Returns a reference into the live data, so Build can write through it. The item must have a
  // decoration state, since the pointer is not checked.
  DecorationState& State() { return *deco->GetDecorationState(item->id); }
  // The piece's skins as saved, its look following them as after a build (the camera on it).
  void Build(std::vector<int> skins) {
    // The index is the skin number and the value its status: 1 applied, 0 owned, -1 locked. In {0,
    // 1, 0, -1} skin 1 is applied, 2 is owned and 3 is locked, while index 0 is the unbuilt look.
    // The list is written directly, with no gold paid and no save made.
    State().skins = std::move(skins);
    deco->SendSkinChanged(item->id, State().Skin(), false);
    hw.Advance(1.5);
  }
  // Opens the panel the way the player does: a long press on the piece in the hub, or the
  // decoration button and then the piece's renovate bubble.
  void Open(bool fromDecorationMode) {
    if (fromDecorationMode) {
      TapButton("BtnDecoration");
      hw.Advance(0.5);
      ASSERT_EQ(machine->CurrentStateName(), MenuDecorationState::kName);
      // The bubble has to be active before the press, or the search in Press could not hit it.
      ASSERT_TRUE(item->decorationBubble && item->decorationBubble->ActiveInHierarchy());
      Press(item->decorationBubble.Get(), 0.1);
    } else {
      // Two seconds count as a long press, against the 0.1 second tap on the bubble above.
      Press(item->activeSkin.Get(), 2.0);
    }
    hw.Advance(0.5);
    ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy()) << "the skin panel did not open";
  }
  // Destroyed cells can linger among the children for a while, so they are skipped. Otherwise
  // cells of an earlier opening would be counted with the new ones.
  std::vector<SkinElement*> Cells() {
    std::vector<SkinElement*> out;
    for (auto& c : panel->content->Children())
      if (!c->IsDestroying())
        if (auto* e = c->GetComponent<SkinElement>()) out.push_back(e);
    return out;
  }
  // Gives null for a number that has no cell, such as 0, so callers ask for numbers that the built
  // list holds.
  SkinElement* Cell(int skin) {
    for (auto* c : Cells())
      if (c->skin == skin) return c;
    return nullptr;
  }
  // The name of the sprite on the piece, such as "ResDeco/1_112_2" for skin 2 of piece 112, or an
  // empty string when no skin object is active.
  std::string Look() { return item->activeSkin ? item->activeSkin->GetComponent<engine::SpriteRenderer>()->sprite : ""; }
  // Progress of mission 9, or -1 when the save has no such mission. Tests compare it before and
  // after an action, not with a fixed value.
  int Mission9() {
    auto* m = DailyMissionsController::GetDailyMissionsSave(9);
    return m ? m->GetValueToInt() : -1;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The hub's starter pack bought: no longer on offer.
  void BuyStarterPack() {
    for (const auto& id : StarterPackIcon::Instance()->starterPackIds) Data().ListIAP.emplace_back(id, "1");
  }
  // The open offer panels of the starter packs (each root is named after its pack).
  std::vector<engine::GameObject*> PackPanels() {
    // A panel counts from the moment it is a scene root until its destruction is requested.
    std::vector<engine::GameObject*> out;
    const auto& ids = StarterPackIcon::Instance()->starterPackIds;
    for (auto* root : world().GetActiveScene()->RootObjects())
      if (!root->IsDestroying() && std::find(ids.begin(), ids.end(), root->name) != ids.end()) out.push_back(root);
    return out;
  }
  // Null is the normal answer while no shop is on screen, and tests rely on it.
  ShopPanelController* ShopOpen() {
    for (auto* p : world().FindObjectsOfType<ShopPanelController>())
      if (!p->gameObject()->IsDestroying() && p->gameObject()->ActiveInHierarchy()) return p;
    return nullptr;
  }
  int RatingPopups() {
    int n = 0;
    for (auto* p : world().FindObjectsOfType<RateUsController>()) n += !p->gameObject()->IsDestroying();
    return n;
  }
  std::vector<int> SkinsOnDisk() { return SkinsOnDiskOf(item->id); }
};

// The unbuilt look at index 0 gets no cell, so a list of four gives three cells and {0, 1} gives
// one. The three lists share one hub, so cells left over from an earlier round would break the
// next count.
TEST_F(SkinPanelTest, OneCellPerSkinAfterTheUnbuiltOneAndTheAppliedSkinIsFramedAndPreviewed) {
  struct Case {
    std::vector<int> skins;
    size_t cells;
  };
  for (const Case& c : {Case{{0, 1}, 1}, Case{{0, 1, -1, -1}, 3}, Case{{0, 0, 1, -1}, 3}}) {
    SCOPED_TRACE(::testing::PrintToString(c.skins));
    Build(c.skins);
    // Build announces a skin change itself. Without this clear, its message could satisfy the
    // preview check below even if the panel sent nothing.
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
      // The cell's skin is its index in the list. For {0, 1, -1, -1} cell 1 is in colour, and
      // cells 2 and 3 are locked and gray.
      const bool locked = c.skins[static_cast<size_t>(cell->skin)] < 0;
      EXPECT_EQ(cell->lockIcon->ActiveSelf(), locked);
      EXPECT_EQ(cell->skinIcon->sprite, "1_112_" + std::to_string(cell->skin));
      EXPECT_EQ(cell->skinIcon->material, locked ? "Gray" : "");
    }
    EXPECT_EQ(panel->skin, applied);
    // The panel opens on the applied skin, which is owned, so the button is there from the start.
    EXPECT_TRUE(apply->ActiveSelf());
    bool previewed = false;
    // Argument 1 of the message carries the skin number.
    for (const auto& m : bus.got)
      if (m.type == PimMessageType::OnChangeFurnitureSkin && m.TryGet<int>(1) == applied) previewed = true;
    EXPECT_TRUE(previewed) << "the applied skin's cell previews itself";
    panel->OnClickCloseBtn();
    hw.Advance(1);
    EXPECT_TRUE(Cells().empty()) << "the cells go with the panel";
    EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
  }
}

// With {0, 1, 0, -1} the frame moves from 1 to 3 to 2, and the old cell must lose it each time.
// Apply disappears at the locked 3 and comes back at the owned 2.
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
  BuyStarterPack();  // its icon saves when it first reads its clock: another piece's save
  Build({0, 1, 0, -1});  // skin 3 costs 500
  dc->SetGold(700);
  // Puts a known state on disk first, so that the comparison after the purchase shows whether
  // buying saved anything.
  dc->SaveData(false);
  const auto before = SkinsOnDisk();
  const int mission = Mission9();
  Open(false);
  bus.got.clear();
  // With enough gold the price tag merely opens a question. The payment, 700 - 500 = 200, happens
  // on its buy button.
  Cell(3)->OnBtnBuySkinClick();
  EXPECT_EQ(dc->Gold(), 700) << "the price tag asks first";
  TapButton("BtnBuy");
  EXPECT_EQ(dc->Gold(), 200);
  // Buying turns -1 into 0, owned but not applied: skin 1 keeps its 1 until the player applies the
  // new one.
  EXPECT_EQ(State().skins, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(panel->skin, 3) << "the bought skin is previewed";
  EXPECT_TRUE(apply->ActiveSelf());
  EXPECT_FALSE(Cell(3)->lockIcon->ActiveSelf());
  EXPECT_EQ(Mission9(), mission + 1);
  EXPECT_EQ(SkinsOnDisk(), before) << "no save of its own";
  // The piece's sprite follows the preview with a delay, so it is read a second later.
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
  BuyStarterPack();  // with the pack on offer the pack is offered instead (below)
  // The first case is one coin short of the price of 500. The last shows that the price tag
  // compares gold with the price even for a skin already owned.
  for (const Case& c : {Case{"locked skin", {0, 1, 0, -1}, 3, 499, 0},
                        Case{"locked skin, many gems", {0, 1, 0, -1}, 3, 10, 5000},
                        Case{"owned skin priced above the gold", {0, 1, 0, 0}, 3, 100, 0}}) {
    SCOPED_TRACE(c.what);
    Build(c.skins);
    dc->SetGold(c.gold);
    dc->SetGem(c.gems);
    Open(false);
    // Opening the panel previews the applied skin, so the messages are cleared here to make the
    // empty check below cover the price tag click alone.
    logs.clear();
    bus.got.clear();
    const int mission = Mission9();
    Cell(c.skin)->OnBtnBuySkinClick();
    EXPECT_EQ(dc->Gold(), c.gold);
    EXPECT_EQ(dc->Gem(), c.gems);
    EXPECT_EQ(State().skins, c.skins);
    EXPECT_EQ(Mission9(), mission);
    ShopPanelController* shop = ShopOpen();
    ASSERT_NE(shop, nullptr) << "the coin shop opens";
    EXPECT_EQ(shop->focusRegion, "CoinShop");
    EXPECT_TRUE(bus.got.empty()) << "no preview";
    shop->OnClickClose();
    hw.Advance(1);
    // The shop must be gone before the second half, which goes back to the skin panel.
    ASSERT_EQ(ShopOpen(), nullptr);
    // Apply does not buy what the gold cannot pay, and applies nothing.
    const int applied = State().Skin();
    Cell(c.skin)->OnClick();
    panel->OnClickApplyBtn();
    hw.Advance(1);
    EXPECT_EQ(dc->Gold(), c.gold);
    // In the last case skin 3 is owned, so Apply puts it on and the gold stays at 100. In the
    // locked cases the purchase fails and skin 1 stays applied. In both the panel closes to the
    // hub.
    EXPECT_EQ(State().Skin(), c.skins[3] == 0 ? 3 : applied);
    if (c.skins[3] != 0) {
      EXPECT_EQ(State().skins, c.skins);
    }
    EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
  }
}

// The same price tag click as in the test above, but with the packs not bought, so the offer takes
// the place of the coin shop.
TEST_F(SkinPanelTest, WithTheStarterPackOnOfferTooLittleGoldOffersThePack) {
  ASSERT_TRUE(StarterPackIcon::HasInstance()) << "the hub's menu carries the starter pack";
  Build({0, 1, -1, -1});
  dc->SetGold(0);
  Open(false);
  logs.clear();
  Cell(2)->OnBtnBuySkinClick();
  // The offer does not open within the click itself, so two steps pass before the panels are
  // counted.
  hw.Step(2);
  EXPECT_EQ(PackPanels().size(), 1u) << "the starter pack's panel";
  EXPECT_EQ(ShopOpen(), nullptr) << "no coin shop";
  EXPECT_EQ(State().skins, (std::vector<int>{0, 1, -1, -1}));
}

// Runs from both entry points, since the panel has to remember which state it came from.
TEST_F(SkinPanelTest, ApplyingAnOwnedSkinSavesItAndReturnsToWhereThePanelWasOpened) {
  for (bool fromDecoration : {false, true}) {
    SCOPED_TRACE(fromDecoration ? "from decoration mode" : "from the hub");
    Build({0, 1, 0, -1});
    const int gold = dc->Gold();
    Open(fromDecoration);
    Cell(2)->OnClick();
    panel->OnClickApplyBtn();
    // The 1 moves from index 1 to index 2, and the old skin falls back to 0, still owned.
    EXPECT_EQ(State().skins, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(SkinsOnDisk(), (std::vector<int>{0, 0, 1, -1})) << "applying saves at once";
    EXPECT_EQ(dc->Gold(), gold);
    // Checked with no step in between: the state has to change within the Apply call.
    EXPECT_EQ(machine->CurrentStateName(), fromDecoration ? MenuDecorationState::kName : MainMenuState::kName);
    hw.Advance(2);
    EXPECT_EQ(Look(), "ResDeco/1_112_2");
    // The next round opens from the hub, so the machine is put back there whichever state this
    // round ended in.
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
  // The button is hidden for a locked skin, so its handler is called directly. It buys without
  // asking, 1000 - 300 = 700, then applies, so skin 2 goes from -1 straight to 1 and is saved.
  panel->OnClickApplyBtn();
  EXPECT_EQ(dc->Gold(), 700);
  EXPECT_EQ(State().skins, (std::vector<int>{0, 0, 1, -1}));
  EXPECT_EQ(SkinsOnDisk(), (std::vector<int>{0, 0, 1, -1}));
}

// Previews change the look of the piece but not the list, even for the locked skin 3. That is why
// closing can restore skin 1 from the list.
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
  // Kept from before the panel opens, so the checks follow one and the same bubble object as it is
  // hidden and shown.
  engine::GameObject* bubble = item->decorationBubble.Get();
  ASSERT_NE(bubble, nullptr);
  Build({0, 1, 0, -1});
  Open(true);
  EXPECT_FALSE(bubble->ActiveSelf()) << "the panel hides the bubbles";
  panel->OnClickCloseBtn();
  hw.Advance(0.5);
  EXPECT_EQ(machine->CurrentStateName(), MenuDecorationState::kName);
  EXPECT_TRUE(bubble->ActiveSelf());
  auto* count = bubble->Child(1)->GetComponent<engine::Text>();
  ASSERT_NE(count, nullptr) << "the bubble shows its owned-skin count";
  EXPECT_EQ(count->text, "2/3") << "three looks beyond the first, two of them owned";
  // Leaving decoration mode must hide the bubble again, unlike closing the panel, which brings it
  // back.
  mode->OnClickMenuBtn();
  hw.Advance(0.5);
  EXPECT_FALSE(bubble->ActiveSelf());
  EXPECT_EQ(machine->CurrentStateName(), MainMenuState::kName);
}

TEST_F(SkinPanelTest, TheFirstCloseOfTheChairsPanelAsksForARatingOnlyBackInTheHub) {
  // The helpers now act on piece 113, whose list has three entries.
  item = Piece(113);
  ASSERT_NE(item, nullptr);
  for (bool fromDecoration : {true, false}) {
    SCOPED_TRACE(fromDecoration ? "first close back to decoration mode" : "first close back to the hub");
    // Forgets that the popup was ever due, so the close below counts as the first in both rounds.
    dc->GetGameData()->Tutorials.clear();
    Build({0, 1, -1});
    Open(fromDecoration);
    panel->OnClickCloseBtn();
    hw.Step(2);  // the rating popup opens once no other popup is on screen
    // The flag is set on the first close even if nothing is shown, so a first close back to
    // decoration mode uses up the request.
    EXPECT_TRUE(dc->IsDoneTutorial("ShowRateUsPopup"));
    EXPECT_EQ(RatingPopups(), fromDecoration ? 0 : 1);
    for (auto* rate : world().FindObjectsOfType<RateUsController>()) rate->OnClickClose();
    hw.Advance(1);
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
  ASSERT_TRUE(StarterPackIcon::HasInstance()) << "the hub's menu carries the starter pack";
  Build({0, 1, -1, -1});
  Open(false);
  // Set by hand in place of a real build. The first close uses it up, so the second opening ends
  // without an offer.
  panel->callBackWhenClose = true;
  logs.clear();
  panel->OnClickCloseBtn();
  hw.Step(2);  // the offer opens once no other popup is on screen
  ASSERT_EQ(PackPanels().size(), 1u);
  for (auto* pack : PackPanels()) world().Destroy(pack);  // the player closes it
  hw.Advance(0.5);
  ASSERT_TRUE(PackPanels().empty());
  Open(false);
  panel->OnClickCloseBtn();
  hw.Step(2);
  EXPECT_TRUE(PackPanels().empty());
}

// Piece 112 has the prefix 1 and 343 has 3, but 1101 has 1001, so the leading digit is not the
// rule for longer ids. Atlas address and icon name share the prefix.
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
  auto* top = TopBarController::Instance();
  ASSERT_NE(top, nullptr);
  // Panels being destroyed are left out, so the number means level panels still in use.
  auto levelPanels = [this] {
    int n = 0;
    for (auto* p : world().FindObjectsOfType<PanelLevelController>()) n += !p->gameObject()->IsDestroying();
    return n;
  };
  ASSERT_EQ(levelPanels(), 0);
  ASSERT_NE(Piece(343), nullptr);
  Data().Level = 145;
  // The level's row of the test's own, ahead of the shipped one: no tasks, the chairs' first skin.
  auto row = std::make_shared<PlayerLevelData>();
  row->Level = 145;
  row->FunitureID = "3_343_1";
  dc->PlayerLevelDatas.insert(dc->PlayerLevelDatas.begin(), row);
  bool reported = false, result = false;
  // The result may arrive some steps later. It is written into locals, and the loop below waits up
  // to 30 steps for it.
  world().FindObjectOfType<MainMenuState>()->CheckFinishAllTask([&](bool r) {
    reported = true;
    result = r;
  });
  for (int i = 0; i < 30 && !reported; ++i) hw.Step(1);
  ASSERT_TRUE(reported);
  ASSERT_TRUE(result);
  hw.Advance(0.5);
  EXPECT_EQ(dc->Level(), 146);
  ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy()) << "the new furniture's skin panel";
  // The middle part of "3_343_1" names the piece whose panel opens.
  EXPECT_EQ(panel->furnitureId, 343);
  EXPECT_EQ(levelPanels(), 0) << "no level panel over the skin panel";
  // The same call is made twice, here and after the close. The first gives no panel and the second
  // gives one, so the open skin panel is what holds the button back.
  top->OnClickLevelBtn();
  hw.Step(2);
  EXPECT_EQ(levelPanels(), 0);

  panel->OnClickCloseBtn();
  hw.Advance(1);
  ASSERT_FALSE(panel->gameObject()->ActiveInHierarchy());
  top->OnClickLevelBtn();
  hw.Step(2);
  EXPECT_EQ(levelPanels(), 1) << "with the skin panel closed the button works";
}

}  // namespace
