#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationItemEvent.h"
#include "progression/DecorationScene.h"
#include "progression/DecorationSkinPanel.h"
#include "tests/progression/HubFixture.h"

namespace {

class EventFurnitureTest : public HubTest {
 protected:
  LiveopsController* lo = nullptr;
  DecorationItemEvent* item = nullptr;
  engine::GameObject* price = nullptr;
  engine::Text* priceText = nullptr;
  engine::GameObject* renovate = nullptr;
  engine::Text* renovateText = nullptr;
  DecorationSkinPanel* panel = nullptr;

  void AddBeforeStart() override {
    HubTest::AddBeforeStart();
    lo = world().CreateObject("LiveopsController", world().FindByPath("Boot"))->AddComponent<LiveopsController>();
  }
  void SetUp() override {
    HubTest::SetUp();
    DecorationScene::Register(world().GetCatalogue());
    // The event shop's furniture rows.
    for (auto [id, prices] : {std::pair{1101, std::vector<int>{0, 0, 300, 500}}, std::pair{1102, std::vector<int>{0, 0}}}) {
      DecorationData row;
      row.id = id;
      row.skinPrices = prices;
      row.currencies.assign(prices.size(), 1000000);
      deco->dataDecorationCollection.decorationsCollection.push_back(row);
      Data().decorationStates.emplace_back(id, prices);
    }
    auto* p = world().CreateObject(DecorationSkinPanel::kName, world().FindByPath("MainCanvas"));
    p->SetActive(false);
    panel = p->AddComponent<DecorationSkinPanel>();
    panel->content = world().CreateObject("Content", p);
    lo->ListCurrentItem1001 = {KeyValue("1102", "20"), KeyValue("1101", "25")};
  }
  void Make(int id) {
    auto* go = world().CreateObject("EventFurniture");
    go->localPosition = {5, -1, 0};
    price = world().CreateObject("Price", go);
    price->AddComponent<engine::Animator>()->AddState("Idle", 1, true);
    priceText = world().CreateObject("Text", price)->AddComponent<engine::Text>();
    renovate = world().CreateObject("Renovate", go);
    for (const char* n : {"Icon", "Count", "Affordable"}) world().CreateObject(n, renovate);
    renovateText = renovate->Child(1)->AddComponent<engine::Text>();
    item = go->AddComponent<DecorationItemEvent>();
    item->id = id;
    item->taskBubble = price;
    item->taskBubbleText = priceText;
    item->decorationBubble = renovate;
    item->decorationBubbleText = renovateText;
    hw.Step(3);
  }
  void Send(PimMessageType t) { MessageManager::Instance()->SendMessage(Message(t)); }
  void SendSkin(int id, int skin, bool appear) {
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnChangeFurnitureSkin, id, skin, appear, false));
  }
  std::string Look() {
    return item->activeSkin ? item->activeSkin->GetComponent<engine::SpriteRenderer>()->sprite : "";
  }
  std::vector<std::string> Looks() {
    std::vector<std::string> out;
    for (auto& c : item->gameObject()->Children())
      if (auto* r = c->GetComponent<engine::SpriteRenderer>(); r && !c->IsDestroying()) out.push_back(r->sprite);
    return out;
  }
};

TEST_F(EventFurnitureTest, PriceTextsFollowTheShopMultiplier) {
  struct Case {
    const char* value;
    float multiplier;
    const char* shown;
  };
  for (const Case& c : {Case{"15", 1.5f, "15"}, Case{"20", 1.5f, "30"}, Case{"25", 1.5f, "37.5"},
                        Case{"40", 1, "40"}, Case{"12", 2, "24"}, Case{"ten", 2, "ten"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecorationItemEvent::PriceText(c.value, c.multiplier), c.shown);
  }
}

TEST_F(EventFurnitureTest, ThePriceBubbleShowsWhileTheEventShopListsTheFurniture) {
  dc->MultiplierConfig.Event_1001_Shop_Cost = 1.5f;
  Make(1101);
  EXPECT_TRUE(price->ActiveSelf());
  EXPECT_EQ(priceText->text, "37.5");
  Send(PimMessageType::HideTaskPopUp);
  EXPECT_FALSE(price->ActiveSelf());
  lo->ListCurrentItem1001 = {KeyValue("1102", "20"), KeyValue("11010", "25"), KeyValue("1101x", "25")};
  Send(PimMessageType::ShowTaskPopUp);
  EXPECT_FALSE(price->ActiveSelf()) << "no longer listed: no bubble";
}

TEST_F(EventFurnitureTest, TheRenovateBubbleShowsOnlyForABuiltPieceWithMoreThanTwoSkins) {
  struct Case {
    int id;
    std::vector<int> skins;
    int gold;
    bool shown, affordable;
    const char* count;
  };
  for (const Case& c : {Case{1102, {0, 1}, 0, false, false, ""}, Case{1101, {0, 1, -1, -1}, 299, true, false, "1/3"},
                        Case{1101, {0, 1, -1, -1}, 300, true, true, "1/3"}, Case{1101, {0, 0, 1, 0}, 0, true, false, "3/3"},
                        Case{1101, {0, -1, -1, -1}, 900, false, true, "0/3"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.skins));
    deco->GetDecorationState(c.id)->skins = c.skins;
    dc->SetGold(c.gold);
    Make(c.id);
    hw.Advance(0.3);
    renovateText->text.clear();
    Send(PimMessageType::OnDecorationStateEnable);
    EXPECT_EQ(renovate->ActiveSelf(), c.shown);
    EXPECT_EQ(renovate->Child(2)->ActiveSelf(), c.affordable);
    if (c.id == 1101) {
      EXPECT_EQ(renovateText->text, c.count);
    }
    Send(PimMessageType::OnDecorationStateDisable);
    EXPECT_FALSE(renovate->ActiveSelf());
    world().DestroyImmediate(item->gameObject());
  }
}

TEST_F(EventFurnitureTest, OnlyTheLatestOfRapidSkinRequestsIsShownAndCloseRestoresTheSavedOne) {
  deco->GetDecorationState(1101)->SetSkin(1);
  Make(1101);
  hw.Advance(0.2);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_1"}));
  SendSkin(1101, 2, false);
  SendSkin(1101, 3, false);
  hw.Step(1);
  SendSkin(1101, 2, false);
  hw.Advance(1.5);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_2"}));
  EXPECT_EQ(item->skin, 2);
  SendSkin(1101, -1, false);
  hw.Advance(1.5);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_1"}));
  // With the appear animation too, only one look stays.
  SendSkin(1101, 2, true);
  SendSkin(1101, 3, true);
  hw.Advance(3);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_3"}));
}

TEST_F(EventFurnitureTest, AnotherFurnituresSkinOnlyRefreshesThePriceAfterAQuarterSecond) {
  Make(1101);
  lo->ListCurrentItem1001.clear();
  SendSkin(112, 1, true);
  hw.Advance(0.2);
  EXPECT_TRUE(price->ActiveSelf());
  EXPECT_EQ(Look(), "ResDecoEvent/1001_1101_0");
  hw.Advance(0.1);
  EXPECT_FALSE(price->ActiveSelf());
}

TEST_F(EventFurnitureTest, ABuildNeverMovesTheCharacter) {
  auto* walker = world().CreateObject("Character");
  walker->localPosition = {1, -3, 0};
  auto* ai = walker->AddComponent<CharacterAI>();
  ai->listenToTaps = false;
  hw.Step(2);
  Make(1101);
  deco->SetDecorationSkin(1101, 1, false);
  hw.Advance(4);
  EXPECT_FLOAT_EQ(walker->WorldPosition().x, 1);
  EXPECT_FLOAT_EQ(walker->WorldPosition().y, -3);
  EXPECT_EQ(Look(), "ResDecoEvent/1001_1101_1");
}

TEST_F(EventFurnitureTest, APressHeldOneAndAHalfSecondsOpensTheSkinPanelOnce) {
  deco->GetDecorationState(1101)->SetSkin(1);
  Make(1101);
  hw.Advance(0.5);
  engine::Finger f;
  item->OnSelect(&f);
  item->OnDeselected(&f);
  hw.Advance(0.2);
  item->OnSelect(&f);  // within 0.5 s of the release: ignored
  EXPECT_FALSE(item->isSelected);
  hw.Advance(0.4);
  item->OnSelect(&f);
  EXPECT_TRUE(item->isSelected);
  hw.Advance(1.6);
  EXPECT_FALSE(item->isSelected);
  EXPECT_TRUE(panel->gameObject()->ActiveSelf());
  EXPECT_EQ(panel->furnitureId, 1101);
  EXPECT_EQ(panel->content->ChildCount(), 3);
  EXPECT_TRUE(item->isFocus);
  hw.Advance(2);
  EXPECT_EQ(panel->content->ChildCount(), 3) << "opened once";
}

TEST_F(EventFurnitureTest, LooksAreAddressedByNumbers) {
  EXPECT_EQ(DecorationItemEvent::LookAddress(1101, 2), "ResDecoEvent/1001_1101_2");
  for (const auto& e : DecorationScene::EventLayout())
    EXPECT_TRUE(world().GetCatalogue().HasTemplate(DecorationItemEvent::LookAddress(e.id, 0)));
}

}  // namespace
