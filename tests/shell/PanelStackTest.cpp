/*
 * Checks the stack that tracks open panels, then the shop and notification pieces shown around it,
 * and finally the player's avatar. Showing a panel pushes it and hiding removes that same
 * instance, with a tutorial on top holding back other panels. The stack is static, so the fixture
 * empties it around the tests that use it. Shop checks are driven by stored preferences, the
 * notification by simulated time, and the avatar by profile messages on the bus.
 */
#include <gtest/gtest.h>

#include "engine/Localization.h"
#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "shell/BasePanel.h"
#include "shell/DisplayItem.h"
#include "shell/InGameNotification.h"
#include "shell/SettingPanelController.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Overrides OnHide but only forwards to the base, standing for a panel class with its own hide
// that ends in the shared removal.
class LanguagesLike : public BasePanel {
 public:
  void OnHide() override { BasePanel::OnHide(); }
};

class PanelStack : public HeadlessTest {
 protected:
  // Cleared on both sides because the stack outlives a test's world; entries left behind would
  // refer to panels of a world that is gone.
  void SetUp() override { BasePanel::ClearStack(); }
  void TearDown() override { BasePanel::ClearStack(); }
  // Gives the new panel its kind without pushing it. Only OnShow puts it on the stack, which lets
  // tests hide panels that were never shown.
  template <class T = BasePanel>
  T* Panel(PanelType type = PanelType::none) {
    auto* p = world().CreateObject("Panel")->AddComponent<T>();
    p->PanelType = type;
    return p;
  }
};

TEST_F(PanelStack, HidingAPanelRemovesThatPanelOnly) {
  auto* rating = Panel();
  rating->OnShow(PanelType::RateUsController);
  EXPECT_EQ(rating->PanelType, PanelType::RateUsController);
  EXPECT_TRUE(BasePanel::IsShowing(PanelType::RateUsController));
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), rating);

  // This panel was never pushed. Hiding it must not simply pop the top entry, which belongs to the
  // rating panel.
  Panel<SettingPanelController>(PanelType::setting)->OnHide();
  EXPECT_EQ(BasePanel::StackSize(), 1u);
  Panel<LanguagesLike>(PanelType::LanguagesPanel)->OnHide();  // never pushed: the rating panel stays
  EXPECT_EQ(BasePanel::StackSize(), 1u);
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), rating);

  // A lower panel hidden first: the one above it stays on top, also when it is a tutorial.
  for (PanelType above : {PanelType::RateUsController, PanelType::Tutorial}) {
    SCOPED_TRACE(static_cast<int>(above));
    auto* top = Panel();
    top->OnShow(above);
    rating->OnHide();
    EXPECT_EQ(BasePanel::StackSize(), 1u);
    EXPECT_EQ(BasePanel::GetCurrentBasePanel(), top);
    // With the rating panel gone, its kind still counts as showing only if the panel above shares
    // it.
    EXPECT_EQ(BasePanel::IsShowing(PanelType::RateUsController), above == PanelType::RateUsController);
    top->OnHide();
    EXPECT_EQ(BasePanel::StackSize(), 0u);
    // Puts the rating panel back so that the next round again starts with one entry.
    rating->OnShow(PanelType::RateUsController);
  }
  rating->OnHide();
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), nullptr);
  Panel()->OnHide();  // an empty stack stays empty
  EXPECT_EQ(BasePanel::StackSize(), 0u);
}

TEST_F(PanelStack, ATutorialOnTopBlocksOtherPushesAndPopsButNotItsOwn) {
  auto* below = Panel(PanelType::RateUsController);
  // Passing none means no new kind, whereas any other kind passed to OnShow replaces the panel's
  // own.
  below->OnShow(PanelType::none);  // keeps its own kind
  EXPECT_EQ(below->PanelType, PanelType::RateUsController);
  auto* tutorial = Panel();
  tutorial->OnShow(PanelType::Tutorial);
  auto* other = Panel();
  other->OnShow(PanelType::RateUsController);
  // The third panel's push was refused, so the count stays at the two shown before it. Its OnHide
  // then finds nothing of its own to remove and leaves the tutorial in place.
  EXPECT_EQ(BasePanel::StackSize(), 2u);
  other->OnHide();
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), tutorial);
  tutorial->OnHide();
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), below);
}

TEST_F(PanelStack, ADestroyedPanelOnTheStackReadsAsNone) {
  auto* p = Panel();
  p->OnShow(PanelType::RateUsController);
  // Destroyed without OnHide, so the panel never took itself off the stack. Lookups have to notice
  // the dead entry instead of returning it.
  world().DestroyImmediate(p->gameObject());
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), nullptr);
  EXPECT_FALSE(BasePanel::IsShowing(PanelType::RateUsController));
}

// One freebies offer: the item id in the slot, how many are left, and whether asking for 101_1_5
// should succeed.
struct ShopCase {
  const char* offered;
  int remain;
  bool expected;
};

class CanBuy : public HeadlessTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(CanBuy, FreebiesSlotDecides) {
  // Slot 0 holds an unrelated item with stock left and slot 1 is not set here, so the search must
  // go on to slot 2, where the case's offer sits.
  engine::Prefs::SetString("active_freebies_0", "999_1_1");
  engine::Prefs::SetInt("active_freebies_slot_0_remain", 5);
  engine::Prefs::SetString("active_freebies_2", GetParam().offered);
  engine::Prefs::SetInt("active_freebies_slot_2_remain", GetParam().remain);
  EXPECT_EQ(DisplayItem::CanBuyInShop("101_1_5"), GetParam().expected);
}

// The offer must share the first two parts of 101_1_5, have a last part no higher than 5 and have
// stock left. So 101_1_3 passes with 4 left but not with 0, while 101_1_7 and 102_1_3 fail. An id
// that cannot be split into parts counts as no match.
INSTANTIATE_TEST_SUITE_P(Shell, CanBuy,
                         ::testing::Values(ShopCase{"101_1_3", 4, true}, ShopCase{"101_1_3", 0, false},
                                           ShopCase{"101_1_7", 4, false}, ShopCase{"101_1_5", 1, true},
                                           ShopCase{"102_1_3", 4, false}, ShopCase{"garbage", 4, false}));

TEST_F(PanelStack, DisplayItemShowsTheIconTheLocalisedNameAndTheLockedBox) {
  auto* go = world().CreateObject("Cell");
  auto* d = go->AddComponent<DisplayItem>();
  d->image = world().CreateObject("Icon", go)->AddComponent<engine::Image>();
  d->backGround = world().CreateObject("Bg", go)->AddComponent<engine::Image>();
  d->iconNameText = world().CreateObject("Name", go)->AddComponent<engine::Text>();
  // The box is never handed to the item. It is reachable only as the parent of txtText, so that
  // nesting has to be kept for the box to be hidden.
  auto* textBox = world().CreateObject("TextBox", go);
  d->txtText = world().CreateObject("Text", textBox)->AddComponent<engine::Text>();
  d->SubObject = world().CreateObject("Check", go);

  d->SetUpData("icon_101_1_2", "x3", false);
  EXPECT_EQ(d->image->sprite, "icon_101_1_2");
  EXPECT_EQ(d->txtText->text, "x3");
  // The name's key reuses the icon's id, with "name_" in place of "icon_".
  EXPECT_EQ(d->iconNameText->text, engine::Localization::Text("name_101_1_2"));
  EXPECT_TRUE(d->backGround->sprite.empty());
  d->SetUpData("icon_QuestionMask", "", false);
  EXPECT_EQ(d->backGround->sprite, d->boxItemOff);

  // The first flag swaps the text box for the check mark; the next call clears it and expects the
  // reverse, so a reused cell keeps nothing from its previous item.
  d->SetUpData("icon_101_1_3", "2/3", true, false, false);
  EXPECT_FALSE(textBox->ActiveSelf());
  EXPECT_TRUE(d->SubObject->ActiveSelf());
  d->SetUpData("icon_101_1_3", "2/3", false, true, false);
  EXPECT_TRUE(textBox->ActiveSelf());
  EXPECT_FALSE(d->SubObject->ActiveSelf());
}

TEST_F(PanelStack, NotificationHidesAfterTwoAndAHalfSecondsAndASecondHideDoesNothing) {
  auto* go = world().CreateObject("Noti");
  auto* n = go->AddComponent<InGameNotification>();
  n->txtNotification = world().CreateObject("Text", go)->AddComponent<engine::Text>();
  hw.Step(1);
  n->OnShow("Hello");
  EXPECT_EQ(n->txtNotification->text, "Hello");
  hw.Advance(2.4);
  EXPECT_FALSE(n->isClosing);
  hw.Advance(0.2);
  EXPECT_TRUE(n->isClosing);
  // Closing takes time of its own: at 2.6 s it has begun, yet the object is still active. By 2.95
  // s it must be off.
  EXPECT_TRUE(go->ActiveSelf());
  n->OnHide();  // already closing: no second timer
  hw.Advance(0.35);
  EXPECT_FALSE(go->ActiveSelf());
}

}  // namespace

#include "services/APIController.h"
#include "shell/PlayerAvatarController.h"
#include "tests/foundation/OwnerFixture.h"

namespace {

class Avatar : public OwnerTest {
 protected:
  APIController* api = nullptr;
  // The controller is added before the owners start, so it is already in place when the avatar
  // asks for its picture.
  void AddBeforeStart() override { api = world().CreateObject("API")->AddComponent<APIController>(); }
};

TEST_F(Avatar, FollowsProfileChangesUntilDisabled) {
  auto* go = world().CreateObject("Avatar");
  auto* avatar = go->AddComponent<PlayerAvatarController>();
  avatar->imgPlayer = go->AddComponent<engine::Image>();
  dc->PlayerAvatar("3");
  hw.Step(1);
  const std::string first = api->GetPlayerAvatar();
  EXPECT_EQ(avatar->imgPlayer->sprite, first);
  dc->PlayerAvatar("5");
  // The test sends the profile message itself after storing the new avatar. Delivery is immediate,
  // so the sprite is checked without stepping a frame.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnUpdatePlayerProfile));
  EXPECT_EQ(avatar->imgPlayer->sprite, api->GetPlayerAvatar());
  EXPECT_EQ(MessageManager::Instance()->SubscriberCount(PimMessageType::OnUpdatePlayerProfile), 1);
  go->SetActive(false);
  // Disabling must drop the subscription; otherwise the bus would go on calling a hidden avatar.
  EXPECT_EQ(MessageManager::Instance()->SubscriberCount(PimMessageType::OnUpdatePlayerProfile), 0);
}

}  // namespace
