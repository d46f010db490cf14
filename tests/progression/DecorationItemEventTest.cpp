/*
 * Runs the dice event's furniture in the real hub, booted as the game does it, and checks its
 * bubbles, looks and long press. A test sets the saved state, shop list or gold first and then
 * calls Make, which picks the piece and has it show that state. From there the tests send messages
 * or pointer input, let time pass and read what the piece shows. The order matters because the
 * bubbles are refreshed by messages and not by the data changing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationItemEvent.h"
#include "progression/DecorationScene.h"
#include "progression/DecorationSkinPanel.h"
#include "foundation/TryInstance.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/DecorationDataController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The hub as the game boots into it (past the opening tutorial), with the dice event's
// furniture standing in it; the event shop lists two of the pieces.
class EventFurnitureTest : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  DataController* dc = nullptr;
  DecorationDataController* deco = nullptr;
  LiveopsController* lo = nullptr;
  DecorationItemEvent* item = nullptr;
  engine::GameObject* price = nullptr;
  engine::Text* priceText = nullptr;
  engine::GameObject* renovate = nullptr;
  engine::Text* renovateText = nullptr;
  DecorationSkinPanel* panel = nullptr;

  void SetUp() override {
    ASSERT_TRUE(BootIntoHub(hw, arrivals));
    dc = DataController::Instance();
    deco = DecorationDataController::Instance();
    lo = TryInstance<LiveopsController>();
    panel = DecorationSkinPanel::Find();
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(deco, nullptr);
    ASSERT_NE(lo, nullptr);
    ASSERT_NE(panel, nullptr);
    // Pairs of furniture id and base price, before the shop multiplier.
    lo->ListCurrentItem1001 = {KeyValue("1102", "20"), KeyValue("1101", "25")};
  }
  // The hub's piece `id`, its bubbles shown again for the saved state, as when the hub opens.
  void Make(int id) {
    item = nullptr;
    for (auto* p : world().FindObjectsOfType<DecorationItemEvent>())
      if (p->id == id) item = p;
    ASSERT_NE(item, nullptr) << "no event piece " << id << " in the hub";
    price = item->taskBubble.Get();
    priceText = item->taskBubbleText.Get();
    renovate = item->decorationBubble.Get();
    ASSERT_NE(price, nullptr);
    ASSERT_NE(priceText, nullptr);
    ASSERT_NE(renovate, nullptr);
    // The renovate bubble's owned-skin count, the text the hub put on it.
    renovateText = renovate->Child(1)->GetComponent<engine::Text>();
    ASSERT_NE(renovateText, nullptr);
    ASSERT_EQ(item->decorationBubbleText.Get(), renovateText);
    // The hub opened before the test changed its data, so the price bubble has to be asked for
    // again.
    Send(PimMessageType::ShowTaskPopUp);
    // The piece may still show the look it had when the hub opened. Skin -1 asks for the saved
    // one, and the wait lets the swap finish before the test looks.
    if (item->skin != deco->GetDecorationState(id)->Skin()) {
      SendSkin(id, -1, false);  // back to the saved look
      hw.Advance(1.5);
    }
    hw.Step(3);
  }
  void Send(PimMessageType t) { MessageManager::Instance()->SendMessage(Message(t)); }
  void SendSkin(int id, int skin, bool appear) {
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnChangeFurnitureSkin, id, skin, appear, false));
  }
  std::string Look() {
    return item->activeSkin ? item->activeSkin->GetComponent<engine::SpriteRenderer>()->sprite : "";
  }
  // Lists the looks still standing, so a test can tell that a swap left exactly one. Objects
  // already marked for destruction remain children for a while and must not be counted.
  std::vector<std::string> Looks() {
    std::vector<std::string> out;
    for (auto& c : item->gameObject()->Children())
      if (auto* r = c->GetComponent<engine::SpriteRenderer>();
          r && !c->IsDestroying() && r->sprite.rfind(DecorationItemEvent::kLookFolder, 0) == 0)
        out.push_back(r->sprite);  // the looks (not the bubbles)
    return out;
  }
  // The point on screen where a finger lands on the piece's look (the camera brought to it).
  engine::Vec2 OnLook() {
    // Without this the piece may lie outside the view, where no press could reach it.
    if (auto* cam = world().FindObjectOfType<CameraFurnitureFocus>()) cam->FocusImmediately(item->gameObject());
    hw.Step(2);
    engine::GameObject* look = item->activeSkin.Get();
    EXPECT_NE(look, nullptr);
    if (!look) return {};
    // Its middle, or the nearest point around it where no bubble lies over it.
    const engine::Vec2 mid = engine::EventSystem::ScreenPointOf(look);
    auto& events = world().GetService<engine::EventSystem>();
    // Tries the middle first, then squares growing by 10 up to 80 pixels each way. A point counts
    // only if the raycast hits the look itself, because a press on a bubble would go to the
    // bubble.
    for (int r = 0; r <= 80; r += 10)
      for (int dx = -r; dx <= r; dx += 10)
        for (int dy = -r; dy <= r; dy += 10) {
          const engine::Vec2 p{mid.x + static_cast<float>(dx), mid.y + static_cast<float>(dy)};
          if (events.Raycast(p) == look) return p;
        }
    ADD_FAILURE() << "the look is covered where a finger would press it";
    return mid;
  }
};

TEST_F(EventFurnitureTest, PriceTextsFollowTheShopMultiplier) {
  struct Case {
    const char* value;
    float multiplier;
    const char* shown;
  };
  // At 1.5, a price of 20 shows 30 and 25 shows 37.5 with its half kept, but 15 stays 15 and does
  // not become 22.5. Text that is not a number is shown as it is.
  for (const Case& c : {Case{"15", 1.5f, "15"}, Case{"20", 1.5f, "30"}, Case{"25", 1.5f, "37.5"},
                        Case{"40", 1, "40"}, Case{"12", 2, "24"}, Case{"ten", 2, "ten"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecorationItemEvent::PriceText(c.value, c.multiplier), c.shown);
  }
}

TEST_F(EventFurnitureTest, ThePriceBubbleShowsWhileTheEventShopListsTheFurniture) {
  // Set before Make, since the text is worked out when the bubble is shown: 25 times 1.5 is 37.5.
  dc->MultiplierConfig.Event_1001_Shop_Cost = 1.5f;
  Make(1101);
  EXPECT_TRUE(price->ActiveSelf());
  EXPECT_EQ(priceText->text, "37.5");
  Send(PimMessageType::HideTaskPopUp);
  EXPECT_FALSE(price->ActiveSelf());
  // Both 11010 and 1101x begin with 1101, so the bubble stays hidden only if the whole id is
  // compared.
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
  // The count leaves out the first look: {0, 1, -1, -1} owns one of three, hence 1/3. Gold of 300
  // is enough and 299 is not. In the last case no skin is applied, so the piece is not built and
  // the bubble stays hidden, although its affordable mark is still set from the 900 gold.
  for (const Case& c : {Case{1102, {0, 1}, 0, false, false, ""}, Case{1101, {0, 1, -1, -1}, 299, true, false, "1/3"},
                        Case{1101, {0, 1, -1, -1}, 300, true, true, "1/3"}, Case{1101, {0, 0, 1, 0}, 0, true, false, "3/3"},
                        Case{1101, {0, -1, -1, -1}, 900, false, true, "0/3"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.skins));
    deco->GetDecorationState(c.id)->skins = c.skins;
    dc->SetGold(c.gold);
    Make(c.id);
    hw.Advance(0.3);
    // Emptied so that the count checked below must have been written by the message that follows,
    // not left over from Make.
    renovateText->text.clear();
    Send(PimMessageType::OnDecorationStateEnable);
    EXPECT_EQ(renovate->ActiveSelf(), c.shown);
    EXPECT_EQ(renovate->Child(2)->ActiveSelf(), c.affordable);
    if (c.id == 1101) {
      EXPECT_EQ(renovateText->text, c.count);
    }
    Send(PimMessageType::OnDecorationStateDisable);
    EXPECT_FALSE(renovate->ActiveSelf());
  }
}

TEST_F(EventFurnitureTest, OnlyTheLatestOfRapidSkinRequestsIsShownAndCloseRestoresTheSavedOne) {
  deco->GetDecorationState(1101)->SetSkin(1);
  Make(1101);
  hw.Advance(0.2);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_1"}));
  // Two requests fall in the same frame and a third comes one frame later, while the earlier ones
  // may still be under way. Only the last may leave a look behind, and the overtaken ones must not
  // add theirs.
  SendSkin(1101, 2, false);
  SendSkin(1101, 3, false);
  hw.Step(1);
  SendSkin(1101, 2, false);
  hw.Advance(1.5);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDecoEvent/1001_1101_2"}));
  EXPECT_EQ(item->skin, 2);
  // The requests above were previews that left the saved state alone, so skin -1 can still find
  // skin 1 there.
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
  // The list is emptied without a message, so the bubble stays up until something refreshes it.
  // The other piece's skin change does that: not yet at 0.2 seconds, but done by 0.3.
  lo->ListCurrentItem1001.clear();
  SendSkin(112, 1, true);
  hw.Advance(0.2);
  EXPECT_TRUE(price->ActiveSelf());
  EXPECT_EQ(Look(), "ResDecoEvent/1001_1101_0");
  hw.Advance(0.1);
  EXPECT_FALSE(price->ActiveSelf());
}

TEST_F(EventFurnitureTest, ABuildNeverMovesTheCharacter) {
  auto* ai = CharacterAI::Find();
  ASSERT_NE(ai, nullptr) << "the hub's character";
  Make(1101);
  // Gives the character time to come to rest, so that a later difference could only come from the
  // build.
  hw.Advance(4);
  const engine::Vec3 before = ai->gameObject()->WorldPosition();
  deco->SetDecorationSkin(1101, 1, false);
  hw.Advance(4);
  EXPECT_FLOAT_EQ(ai->gameObject()->WorldPosition().x, before.x);
  EXPECT_FLOAT_EQ(ai->gameObject()->WorldPosition().y, before.y);
  EXPECT_EQ(Look(), "ResDecoEvent/1001_1101_1");
}

TEST_F(EventFurnitureTest, APressHeldOneAndAHalfSecondsOpensTheSkinPanelOnce) {
  deco->GetDecorationState(1101)->SetSkin(1);
  Make(1101);
  hw.Advance(0.5);
  // Taken once and reused, so the presses below differ only in their timing.
  const engine::Vec2 at = OnLook();
  auto& input = engine::Input::Get();
  input.PointerDown(at);
  hw.Step(1);
  input.PointerUp(at);
  hw.Advance(0.2);
  input.PointerDown(at);  // within 0.5 s of the release: ignored
  hw.Step(1);
  EXPECT_FALSE(item->isSelected);
  input.PointerUp(at);  // a release starts the wait again
  // Counted from the last release, 0.6 seconds is past the 0.5 second wait, so the next press is
  // accepted.
  hw.Advance(0.6);
  input.PointerDown(at);
  hw.Step(1);
  EXPECT_TRUE(item->isSelected);
  // The hold passes 1.5 seconds, which opens the panel and ends the selection.
  hw.Advance(1.6);
  EXPECT_FALSE(item->isSelected);
  EXPECT_TRUE(panel->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(panel->furnitureId, 1101);
  EXPECT_EQ(panel->content->ChildCount(), 3);
  EXPECT_TRUE(item->isFocus);
  // The finger is still down, so a hold that kept counting would open the panel a second time
  // here.
  hw.Advance(2);
  input.PointerUp(at);
  EXPECT_EQ(panel->content->ChildCount(), 3) << "opened once";
}

TEST_F(EventFurnitureTest, LooksAreAddressedByNumbers) {
  EXPECT_EQ(DecorationItemEvent::LookAddress(1101, 2), "ResDecoEvent/1001_1101_2");
  // Look 0 is what an unbuilt piece shows, so each event piece needs a template for it from the
  // start.
  for (const auto& e : DecorationScene::EventLayout())
    EXPECT_TRUE(world().GetCatalogue().HasTemplate(DecorationItemEvent::LookAddress(e.id, 0)));
}

}  // namespace
