// The item-chain panel in the real merge scene: its levels, producers, drops and purchases.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/InfoDetailController.h"
#include "board/ItemVisuals.h"
#include "board/ListItemInfoItemController.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "foundation/SaveFile.h"
#include "engine/ui/EventSystem.h"
#include "progression/DailyMissionUIItem.h"
#include "progression/DailyMissionsController.h"
#include "progression/NewTaskUIItemController.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "tests/board/MergeSceneFixture.h"

namespace {

// The shop rows the purchases read: priced items and one without any price.
const char* kShopRows = R"([
 {"ID": "102_1_2", "Cost": [{"Key": "Gem", "Value": "7"}, {"Key": "Coin", "Value": "40"}], "Ads": 1, "Type_ID": 102, "LevelThreshold": 1, "Limit": 3},
 {"ID": "102_1_3", "Cost": [{"Key": "Coin", "Value": "60"}], "Ads": 0, "Type_ID": 102, "LevelThreshold": 1, "Limit": 3},
 {"ID": "202_4_2", "Cost": [{"Key": "Gem", "Value": "5"}], "Ads": 0, "Type_ID": 202, "LevelThreshold": 1, "Limit": 2}
])";

// Sets up the merge scene with kShopRows as the shop table and with empty shop slots. A test first
// states what is reached and on sale through Reached and Sell, then opens the panel, because the
// entries take their labels and buttons from that state.
class ItemChainPanelTest : public MergeSceneUiTest {
 protected:
  // Only the shop table's key gets an answer and other remote keys read as empty text. The saved
  // slots are wiped because preferences could carry stock over from an earlier test. One test
  // calls this again between its cases for the same reason.
  void Prepare() override {
    FirebaseServiceController::RemoteValueSource = [](const std::string& key) {
      return key == "Shop_Item_Config" ? std::string(kShopRows) : std::string();
    };
    for (int slot = 0; slot <= 5; ++slot) {
      engine::Prefs::DeleteKey("active_freebies_" + std::to_string(slot));
      engine::Prefs::DeleteKey("active_freebies_slot_" + std::to_string(slot) + "_remain");
    }
  }
  void TearDown() override {
    // The source is static and outlives the fixture, so it is dropped here to keep these rows out
    // of later tests.
    FirebaseServiceController::RemoteValueSource = nullptr;
    MergeSceneUiTest::TearDown();
  }
  // Replaces the whole list, so only this chain has a reached level afterwards. Both numbers are
  // stored as text: Reached(102, 5) gives the pair "102" and "5".
  void Reached(int typeId, int level) {
    g->CurrentUnlockItemLevel.clear();
    g->CurrentUnlockItemLevel.push_back({std::to_string(typeId), std::to_string(level)});
  }
  // Stocks a shop slot the way the shop saves it, as an item id and the units left. Slot 0 is the
  // ad slot, slots 1 and 2 sell for gems and slots 3 to 5 for coins.
  static void Sell(int slot, const std::string& id, int remain) {
    engine::Prefs::SetString("active_freebies_" + std::to_string(slot), id);
    engine::Prefs::SetInt("active_freebies_slot_" + std::to_string(slot) + "_remain", remain);
  }
  // A missing key reads as 0, so a slot that was never stocked looks the same as one that is sold
  // out.
  static int Remain(int slot) {
    return engine::Prefs::GetInt("active_freebies_slot_" + std::to_string(slot) + "_remain", 0);
  }
  // Runs one frame after spawning, so work the panel leaves for its first frame is done before a
  // test looks at it.
  ListItemInfoPanelController* Open(const std::string& id) {
    auto* p = ListItemInfoPanelController::Spawn(id);
    hw.Step(1);
    return p;
  }
  // Looks an entry up by the id it holds. A level not yet reached holds "QuestionMask" instead, so
  // asking for its real id returns null. Tests that need a given level therefore call Reached
  // first.
  static ListItemInfoItemController* Entry(ListItemInfoPanelController* p, const std::string& id) {
    for (auto& e : p->itemInfoItemControllers)
      if (e && e->iid == id) return e.Get();
    return nullptr;
  }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveSelf(); }
  // A closing panel stays in the scene for a short while. Leaving it out lets a test expect
  // exactly one open panel right after another was dismissed.
  std::vector<ListItemInfoPanelController*> OpenPanels() {
    std::vector<ListItemInfoPanelController*> out;
    for (auto* p : world().FindObjectsOfType<ListItemInfoPanelController>())
      if (!p->IsClosing()) out.push_back(p);
    return out;
  }
};

// A chain of nine levels with five reached, asked for level 3.
TEST_F(ItemChainPanelTest, LevelsAboveTheReachedOneShowAsUnknownInRowsOfFour) {
  for (bool ids : {false, true}) {
    SCOPED_TRACE(ids ? "labels are ids" : "labels are numbers");
    Reached(102, 5);
    // The panel is built from its template by hand because ShowIDS has to be set before OnShow
    // writes the labels.
    auto* go = world().Instantiate(ListItemInfoPanelController::kTemplate);
    auto* p = go->GetComponent<ListItemInfoPanelController>();
    p->ShowIDS = ids;
    p->OnShow("102_1_3");
    ASSERT_EQ(p->itemInfoItemControllers.size(), 9u);
    for (int n = 1; n <= 9; ++n) {
      auto* e = p->itemInfoItemControllers[n - 1].Get();
      const std::string id = "102_1_" + std::to_string(n);
      DisplayItem* d = e->display.Get();
      EXPECT_EQ(e->iid, n <= 5 ? id : "QuestionMask") << n;
      EXPECT_EQ(d->image->sprite, n <= 5 ? "icon_" + id : "icon_QuestionMask") << n;
      // Compares two truth values: the "off" background must be there above level 5 and must be
      // absent up to it.
      EXPECT_EQ(d->backGround->sprite == d->boxItemOff, n > 5) << n;
      EXPECT_EQ(d->txtText->text, ids ? id : std::to_string(n)) << n;
      EXPECT_EQ(Shown(d->SubObject), n == 3) << "only the asked item is marked";
      // The arrow to the next level is missing at the end of a row and at the end of the chain. In
      // rows of four, levels 4 and 8 end a row and 9 ends the chain, while 3 still points to 4.
      EXPECT_EQ(Shown(e->goNext), n != 4 && n != 8 && n != 9) << n;
      EXPECT_FALSE(Shown(e->BuyWithGemBtn) || Shown(e->BuyWithCashBtn)) << n;
    }
    // The panel is removed at once, so the second pass does not run beside the first one's
    // entries.
    world().DestroyImmediate(go);
  }
}

// The item panel's "i" and an order card's requirement cell open the panel on their item.
TEST_F(ItemChainPanelTest, TheItemPanelAndTheOrderCardsOpenTheChain) {
  auto* ui = world().FindObjectOfType<UIController>();
  InfoDetailController* info = ui->InfoDetailController.Get();
  ASSERT_NE(info, nullptr);
  IngameItemDataPtr rec;
  for (const auto& r : g->IIDOnBoard)
    if (r->ITEM_STATUS == ITEM_STATUS::NONE) {
      rec = r;
      break;
    }
  ASSERT_NE(rec, nullptr);
  events().Click(CellPoint(rec->Point.X, rec->Point.Y));
  hw.Step(1);
  ASSERT_TRUE(info->BtnInfoDetail && info->BtnInfoDetail->ActiveInHierarchy());
  ASSERT_TRUE(events().Click(info->BtnInfoDetail.Get()));
  hw.Step(1);
  auto open = OpenPanels();
  ASSERT_EQ(open.size(), 1u);
  // Entry finds only levels shown with their real id, so this also proves that the panel does not
  // hide an item the player already has.
  EXPECT_NE(Entry(open[0], rec->ID), nullptr);
  open[0]->OnHide();
  hw.Advance(0.6);
  EXPECT_TRUE(world().FindObjectsOfType<ListItemInfoPanelController>().empty()) << "a closed panel goes";

  NewTaskUIItemController* card = world().FindObjectOfType<NewTaskUIItemController>();
  ASSERT_NE(card, nullptr);
  ASSERT_FALSE(card->gameTask->CompleteCondition.empty());
  // The first condition's key is the id of the item wanted, and the card's first requirement cell
  // is expected to stand for that same condition.
  const std::string wanted = card->gameTask->CompleteCondition[0].Key;
  ASSERT_TRUE(events().Click(card->TaskRequireItems[0]->gameObject()));
  hw.Step(1);
  open = OpenPanels();
  ASSERT_EQ(open.size(), 1u);
  ASSERT_NE(Entry(open[0], wanted), nullptr);
  // The marker sits only on the item asked for. It shows that the panel opened on the required
  // item and not just somewhere in its chain.
  EXPECT_TRUE(Shown(Entry(open[0], wanted)->display->SubObject));
}

// A producer on the board gets a find button that points the hand at it and closes the panel.
TEST_F(ItemChainPanelTest, TheFindButtonPointsAtAProducerOnTheBoard) {
  // The tip row with key 101 lists the producers of that chain. The test takes them from the
  // content instead of naming one itself.
  auto tip = std::find_if(dc->ListTipSpawnConfig.begin(), dc->ListTipSpawnConfig.end(),
                          [](const auto& r) { return r && r->Key == 101; });
  ASSERT_NE(tip, dc->ListTipSpawnConfig.end());
  IItem* producer = nullptr;
  for (const auto& id : (*tip)->Value)
    if ((producer = board->GetItemUpperLevel(id, ITEM_STATUS::NONE))) break;
  ASSERT_NE(producer, nullptr) << "the start board has a producer of chain 101";
  auto* p = Open("101_1_1");
  ListItemInfoSourceController* withFind = nullptr;
  // There is no break, so with several producers on the board the last one with a find button is
  // used. Any of them would serve.
  for (auto& s : p->sourceControllers)
    if (s && Shown(s->btnFind)) withFind = s.Get();
  ASSERT_NE(withFind, nullptr);
  ASSERT_TRUE(events().Click(withFind->btnFind.Get()));
  hw.Step(1);
  EXPECT_TRUE(p->IsClosing());
  EXPECT_TRUE(state->handTutorial->ActiveSelf());
}

// "Made by" names what the content makes a chain with: every item whose drops (or bubble
// drops) hold one of the chain's items, in the row's order; a chain nothing drops shows no
// empty "Made by". Opened from the board as a player does: the Cool Box, then its lettuce.
TEST_F(ItemChainPanelTest, MadeByListsEveryMakerTheContentDefines) {
  // Opens the panel as a player would, by tapping the cell to select the item and then pressing
  // its info button. It returns null if that button is not showing or if the number of open panels
  // is not exactly one, so the previous panel must be closed first.
  auto openFromBoard = [&](int x, int y) -> ListItemInfoPanelController* {
    auto* ui = world().FindObjectOfType<UIController>();
    InfoDetailController* info = ui->InfoDetailController.Get();
    events().Click(CellPoint(x, y));
    hw.Step(1);
    if (!info->BtnInfoDetail || !info->BtnInfoDetail->ActiveInHierarchy()) return nullptr;
    events().Click(info->BtnInfoDetail.Get());
    hw.Step(1);
    auto open = OpenPanels();
    return open.size() == 1 ? open[0] : nullptr;
  };
  auto close = [&](ListItemInfoPanelController* p) {
    p->OnHide();
    hw.Advance(0.6);
  };
  ASSERT_EQ(board->GetItemHolder(Point(4, 4))->GetIItem()->GetIngameItemData()->ID, "31_3_1");
  auto* p = openFromBoard(4, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->sourceControllers.empty());
  EXPECT_FALSE(Shown(p->Source)) << "nothing drops a Cool Box";
  EXPECT_FALSE(Shown(p->SourceTitle)) << "no empty 'Made by' for a producer";
  close(p);

  // The Cool Box (selected by the first tap) drops a lettuce or a water glass.
  const size_t before = g->IIDOnBoard.size();
  events().Click(CellPoint(4, 4));
  hw.Advance(1);
  // Exactly one new record must have appeared, otherwise back() below could name an item that was
  // there before the tap.
  ASSERT_EQ(g->IIDOnBoard.size(), before + 1);
  IngameItemDataPtr drop = g->IIDOnBoard.back();
  p = openFromBoard(drop->Point.X, drop->Point.Y);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(Shown(p->Source) && Shown(p->SourceTitle));
  ListItemInfoSourceController* coolBox = nullptr;
  for (auto& s : p->sourceControllers)
    if (s && s->display->image->sprite == "icon_31_3_1") coolBox = s.Get();
  ASSERT_NE(coolBox, nullptr) << "the Cool Box is listed as a maker of " << drop->ID;
  EXPECT_TRUE(Shown(coolBox->btnFind)) << "and found on the board";
  close(p);

  // Every chain against the content: the row's makers are exactly the items that drop it.
  std::map<int, std::set<std::string>> makers;
  // Turns the drop tables around to get the expected makers. Each item that drops something is
  // entered under the chain of the dropped item, so a Cool Box that drops a lettuce puts 31_3_1
  // into the lettuce chain's set. Sets keep a maker once even if it drops several levels of the
  // chain.
  for (const auto& row : dc->ItemDataBases) {
    // A copy, because the bubble drops are appended to it and the loaded content must stay as it
    // is.
    std::vector<KeyValue> drops = row->DropItem;
    drops.insert(drops.end(), row->SubTypeDrop.begin(), row->SubTypeDrop.end());
    for (const auto& d : drops)
      if (auto made = dc->GetItemDataBase(d.Key)) makers[made->ItemTypeID].insert(row->ID);
  }
  for (const auto& row : dc->ListInfoMaxLevel) {
    const int type = std::stoi(row->Key);
    // The value is a list of ids split by commas. Without a comma, find returns npos and substr
    // takes the whole text.
    const std::string first = row->Value.substr(0, row->Value.find(','));
    SCOPED_TRACE("chain " + row->Key);
    auto* chain = Open(first);
    ASSERT_NE(chain, nullptr);
    std::set<std::string> listed;
    // Splits the makers at the commas. For "a,b" the first turn takes "a" and moves to position 2,
    // the second finds no comma and takes "b" up to the end. An empty list runs no turn at all, so
    // a chain without makers adds no empty name.
    for (size_t at = 0, next; at < row->Source.size(); at = next + 1) {
      next = row->Source.find(',', at);
      if (next == std::string::npos) next = row->Source.size();
      listed.insert(row->Source.substr(at, next - at));
    }
    EXPECT_EQ(chain->sourceControllers.size(), listed.size()) << "one entry a maker";
    // Looking up a chain that nothing drops creates an empty set, which matches an empty list. The
    // title check below relies on the same empty set.
    EXPECT_EQ(listed, makers[type]);
    EXPECT_EQ(Shown(chain->SourceTitle), !makers[type].empty());
    world().DestroyImmediate(chain->gameObject());
  }
}

TEST_F(ItemChainPanelTest, ChestsAndSpecialProducersListTheirDrops) {
  // drops tells whether the section with the item's contents is shown, and gray whether those
  // contents appear cobwebbed and in the gray material.
  struct Case {
    const char* id;
    bool drops, gray;
  } cases[] = {{"21_2_1", false, false}, {"51_5_1", true, true}, {"61_6_1", true, false}, {"202_4_1", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* p = Open(c.id);
    hw.Advance(0.2);
    auto row = dc->GetItemDataBase(c.id);
    // The section is the parent of the object that holds the cells, and it is the section that
    // gets switched on or off.
    engine::GameObject* section = p->TaskContentType6->Parent();
    EXPECT_EQ(section->ActiveSelf(), c.drops);
    // An item may have drops in its row and still show none here, so the expected count is 0
    // unless the case says otherwise.
    ASSERT_EQ(p->itemInventoryItemControllers.size(), c.drops ? row->DropItem.size() : 0u);
    for (auto& cell : p->itemInventoryItemControllers) {
      EXPECT_EQ(cell->Cobweeb->ActiveSelf(), c.gray);
      EXPECT_EQ(ItemVisuals::GetMaterial(cell->Icon.Get()) == ItemVisuals::kGrayMaterial, c.gray);
    }
    // Only items of type 4 carry the extra text, and for those it must not be empty.
    EXPECT_EQ(p->txtMoreInfo->gameObject()->Parent()->ActiveSelf(), row->ItemType == 4);
    if (row->ItemType == 4) {
      EXPECT_FALSE(p->txtMoreInfo->text.empty());
    }
    world().DestroyImmediate(p->gameObject());
  }
}

// Purchases: the slot decides the currency, a unit is taken from that slot, and the panel
// sells only what the shop sells for gems or coins at a price.
TEST_F(ItemChainPanelTest, BuyingAShopItemPaysTakesAUnitAndDelivers) {
  g->Level = 6;
  // Mission progress starts afresh here, so the "1" expected for mission 10 further down stems
  // from this one purchase.
  DailyMissionsController::ReSetDailyMissions();
  Reached(102, 9);
  // The balances are followed through three purchases: gems go from 20 to 13 and then 8 at prices
  // of 7 and 5, and coins from 100 to 60 at a price of 40.
  dc->SetGem(20);
  dc->SetGold(100);
  Sell(0, "102_1_2", 1);  // the ad slot: not a sale of the panel
  Sell(2, "102_1_2", 1);
  auto* p = Open("102_1_2");
  auto* e = Entry(p, "102_1_2");
  ASSERT_TRUE(Shown(e->BuyWithGemBtn));
  EXPECT_FALSE(Shown(e->BuyWithCashBtn));
  EXPECT_EQ(e->costGemText->text, "7");
  const size_t queued = g->ListItemInQueue.size();
  const int shopChanges = Count(PimMessageType::OnItemInShopChange);
  // The shop message must be listened for before the click, or the later count could not rise.
  bus.Listen({PimMessageType::OnItemInShopChange});
  ASSERT_TRUE(events().Click(e->BuyWithGemBtn.Get()));
  EXPECT_EQ(dc->Gem(), 13);
  EXPECT_EQ(Remain(2), 0);
  EXPECT_EQ(Remain(0), 1) << "the ad slot keeps its unit";
  ASSERT_EQ(g->ListItemInQueue.size(), queued + 1);
  EXPECT_EQ(g->ListItemInQueue.back()->ID, "102_1_2");
  EXPECT_EQ(g->ListItemInQueue.back()->ITEM_STATUS, ITEM_STATUS::NONE);
  EXPECT_EQ(DailyMissionsController::GetDailyMissionsSave(10)->Value, "1");
  EXPECT_FALSE(Shown(e->BuyWithGemBtn) || Shown(e->BuyWithCashBtn)) << "sold out";
  EXPECT_GT(Count(PimMessageType::OnItemInShopChange), shopChanges);
  dc->FlushSaves();  // the periodic save lands on the worker
  // Reads the save back from disk with the game's own key, so the check covers what was written
  // and not only the state in memory.
  auto saved = SaveFile::Decode(engine::Files::Read(dc->dataPath).value_or(""), dc->KEY);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->ListItemInQueue.size(), queued + 1);

  // The shop redrew after the buttons were set: a coin slot sells for coins only.
  Sell(3, "102_1_2", 1);
  // The handler is called directly, as if the gem button were still showing. Only coin slot 3 has
  // stock now, so the call must find no gem slot to sell from and leave both the gems and the unit
  // alone.
  e->OnBuyOnGemClick();
  EXPECT_EQ(dc->Gem(), 13);
  EXPECT_EQ(Remain(3), 1);
  e->OnBuyOnCashClick();
  EXPECT_EQ(dc->Gold(), 60);
  EXPECT_EQ(Remain(3), 0);
  EXPECT_EQ(g->ListItemInQueue.size(), queued + 2);

  // An energy item raises energy at once and queues nothing.
  Sell(1, "202_4_2", 2);
  auto* energy = Entry(Open("202_4_2"), "202_4_2");
  const int before = dc->Energy();
  ASSERT_TRUE(Shown(energy->BuyWithGemBtn));
  energy->OnBuyOnGemClick();
  // This item is worth 6 energy, credited at the moment of purchase. The queue therefore keeps its
  // two earlier deliveries and gains no third.
  EXPECT_EQ(dc->Energy(), before + 6);
  EXPECT_EQ(dc->Gem(), 8);
  EXPECT_EQ(g->ListItemInQueue.size(), queued + 2);
}

TEST_F(ItemChainPanelTest, TooFewCoinsChangesNothingAndOpensTheShopOnce) {
  g->Level = 6;
  Reached(102, 9);
  // One coin short of the price of 60, the closest balance that must still be refused.
  dc->SetGold(59);
  Sell(4, "102_1_3", 2);
  auto* p = Open("102_1_3");
  auto* e = Entry(p, "102_1_3");
  ASSERT_TRUE(Shown(e->BuyWithCashBtn));
  EXPECT_EQ(e->costCashText->text, "60");
  const size_t queued = g->ListItemInQueue.size();
  logs.clear();
  e->OnBuyOnCashClick();
  EXPECT_EQ(dc->Gold(), 59);
  EXPECT_EQ(Remain(4), 2);
  EXPECT_EQ(g->ListItemInQueue.size(), queued);
  EXPECT_TRUE(Logged("CoinShop")) << "the coin shop is asked for";
  EXPECT_TRUE(p->IsClosing());
  logs.clear();
  // The panel is already closing but its button can still be pressed. A second press must neither
  // ask for the shop again nor touch the balance.
  e->OnBuyOnCashClick();
  EXPECT_FALSE(Logged("CoinShop")) << "once per entry";
  EXPECT_EQ(dc->Gold(), 59);
  // The two units are still in stock, so the button stays even though the purchase failed.
  EXPECT_TRUE(Shown(e->BuyWithCashBtn));
}

TEST_F(ItemChainPanelTest, OnlyPricedItemsOfTheGemAndCoinSlotsAreOnSale) {
  // Each refused case breaks one condition: the level, the kind of slot, the table row or the
  // price. 102_1_3 shows the last one, as it has only a coin price and is on sale from slot 5 but
  // not from gem slot 1.
  struct Case {
    const char* name;
    int level, slot;
    const char* id;
    bool onSale;
  } cases[] = {
      {"gem slot", 6, 1, "102_1_2", true},
      {"coin slot", 6, 5, "102_1_3", true},
      {"below player level 4", 3, 1, "102_1_2", false},
      {"the ad slot alone", 6, 0, "102_1_2", false},
      {"no row in the table", 6, 3, "102_1_4", false},
      {"no price in the slot's currency", 6, 1, "102_1_3", false},
  };
  Reached(102, 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the slots again. Otherwise the stock of an earlier case could put the item on sale
    // in a later one.
    Prepare();
    g->Level = c.level;
    Sell(c.slot, c.id, 1);
    auto* p = Open(c.id);
    auto* e = Entry(p, c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->CanBuyInShop(c.id), c.onSale);
    EXPECT_EQ(Shown(e->BuyWithGemBtn) || Shown(e->BuyWithCashBtn), c.onSale);
    const int gold = dc->Gold(), gem = dc->Gem();
    const size_t queued = g->ListItemInQueue.size();
    // The buttons are hidden in these cases, so the handlers are called directly. They have to
    // check the sale themselves and not count on a button being out of reach.
    if (!c.onSale) {
      e->OnBuyOnGemClick();
      e->OnBuyOnCashClick();
      EXPECT_EQ(g->ListItemInQueue.size(), queued) << "nothing for free";
      EXPECT_EQ(dc->Gold(), gold);
      EXPECT_EQ(dc->Gem(), gem);
    }
    world().DestroyImmediate(p->gameObject());
  }
}

}  // namespace

namespace {

// On the board, the furniture mission's find button goes back to the restaurant and the
// play missions' stay.
TEST_F(MergeSceneUiTest, OnTheBoardTheSkinMissionFindsTheRestaurant) {
  // Mission 9 is the furniture mission and the only one here that may send the message. The others
  // are play missions, whose find button must leave the player on the board.
  for (int id : {3, 4, 5, 7, 8, 9}) {
    SCOPED_TRACE(id);
    // The messages are cleared on each turn, so the count belongs to this row alone.
    bus.received.clear();
    auto* row = world().CreateObject("Row")->AddComponent<DailyMissionUIItem>();
    row->ID = id;
    row->OnBtnFindClick();
    hw.Step(1);
    EXPECT_EQ(Count(PimMessageType::OnBackToMergeScene), id == 9 ? 1 : 0);
    world().DestroyImmediate(row->gameObject());
  }
}

}  // namespace
