/*
 * Drives the rating popup through its stars, its continue and close buttons and its spawn rule,
 * then checks the panel stack it shares with the languages panel. The chosen star decides the
 * road: five opens the store page, less opens the feedback panel. The rating is kept in the
 * preferences, where a stored five blocks later unforced spawns. Closing is split in time: the
 * panel leaves the stack at once, while its object and the starter pack offer follow about half a
 * second later.
 */
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "shell/FeedbackController.h"
#include "shell/LanguagesPanel.h"
#include "shell/RateUsController.h"
#include "shell/TopBarController.h"
#include "shop/StarterPackIcon.h"
#include "tests/shell/ShellPanelFixture.h"

namespace {

class RateUs : public ShellPanelTest {
 protected:
  RateUsController* OpenRating() {
    // Forced, because a five stored by an earlier case would otherwise stop the popup from
    // spawning.
    auto* go = RateUsController::Spawn(world(), RateUsController::kTemplate, canvas, true);
    hw.Step(1);
    return go ? go->GetComponent<RateUsController>() : nullptr;
  }
  int Feedbacks() { return static_cast<int>(world().FindObjectsOfType<FeedbackController>().size()); }
};

TEST_F(RateUs, StarsThenContinueStoreTheRatingAndLeadToTheStoreOrTheFeedback) {
  struct Case {
    int star;
    bool store;
  };
  // Zero means continue is pressed with no star chosen: it stores 0 and leads to the feedback. It
  // comes after the five, so the stored value has to be overwritten.
  for (const Case& c : {Case{3, false}, Case{5, true}, Case{0, false}, Case{1, false}}) {
    SCOPED_TRACE(c.star);
    platform::UrlOpener::Get().Clear();
    auto* rate = OpenRating();
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(BasePanel::IsShowing(PanelType::RateUsController));
    engine::Ref<engine::GameObject> go(rate->gameObject());
    if (c.star > 0) Click(go.Get(), "Popup/Stars/Star" + std::to_string(c.star));
    // Stars below the chosen count use material 1, the rest material 0. For a rating of 3, stars 0
    // to 2 are lit and stars 3 and 4 are not.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(rate->stars[i]->material, rate->imageMats[i < c.star ? 1 : 0]) << i;
    if (c.star > 0) { EXPECT_EQ(rate->goBtn->ActiveSelf(), c.star == 5); }
    rate->OnClickContinue();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Prefs::GetInt(RateUsController::kPref, -1), c.star);
    EXPECT_EQ(Opened().size(), c.store ? 1u : 0u);
    if (c.store) { EXPECT_EQ(Opened()[0], "market://details?id=" + engine::Settings::GetString("package_id")); }
    EXPECT_EQ(Feedbacks(), c.store ? 0 : 1);
    EXPECT_FALSE(BasePanel::IsShowing(PanelType::RateUsController));
    hw.Advance(0.6);
    EXPECT_FALSE(go);
    // Feedback panels are removed here so that the next case counts from zero.
    for (auto* fb : world().FindObjectsOfType<FeedbackController>()) world().Destroy(fb->gameObject());
    hw.Step(1);
  }
}

TEST_F(RateUs, TheRatingPopupSpawnsUntilFiveStarsAreGivenUnlessForced) {
  struct Case {
    int rating;
    bool force, spawns;
  };
  // Four stars still allow an unforced spawn, five do not, and force overrides the stored five.
  for (const Case& c : {Case{0, false, true}, Case{4, false, true}, Case{5, false, false}, Case{5, true, true}}) {
    engine::Prefs::SetInt(RateUsController::kPref, c.rating);
    auto* go = RateUsController::Spawn(world(), RateUsController::kTemplate, canvas, c.force);
    EXPECT_EQ(go != nullptr, c.spawns) << c.rating << " " << c.force;
    if (go) world().Destroy(go);
    hw.Step(1);
  }
  // Rated five through the popup: no later unforced spawn.
  engine::Prefs::SetInt(RateUsController::kPref, 0);
  auto* rate = OpenRating();
  // This handler alone must store the five, as continue is never pressed here.
  rate->OnClick5Stars();
  hw.Advance(0.6);
  EXPECT_EQ(RateUsController::Spawn(world(), RateUsController::kTemplate, canvas, false), nullptr);
  EXPECT_TRUE(world().FindObjectsOfType<RateUsController>().empty());
}

TEST_F(RateUs, ClosingAtLevelFourOffersThePackAboutHalfASecondLater) {
  struct Case {
    int level;
    bool offered;
  };
  // The offer switches on the icon held by the top bar, so both the bar and the shop icon
  // component must exist before a popup closes.
  auto* top = world().CreateObject("TopBar")->AddComponent<TopBarController>();
  top->goStarterPackIcon = world().CreateObject("StarterPackIcon");
  top->goStarterPackIcon->SetActive(false);
  world().CreateObject("Shop")->AddComponent<StarterPackIcon>();
  hw.Step(1);
  // Level 4 alone brings the offer; 3 and 5 guard both sides. The request is not logged 0.4 s
  // after the close and is there at 0.5 s.
  for (const Case& c : {Case{4, true}, Case{3, false}, Case{5, false}}) {
    SCOPED_TRACE(c.level);
    Data().Level = c.level;
    logs.clear();
    // The level 4 round leaves the icon on, which would spoil the rounds after it.
    top->goStarterPackIcon->SetActive(false);
    auto* rate = OpenRating();
    rate->OnClickClose();
    hw.Advance(0.4);
    EXPECT_EQ(CountLogs("offer panel requested"), 0);
    hw.Advance(0.1);
    EXPECT_EQ(CountLogs("offer panel requested (not built yet): starter pack"), c.offered ? 1 : 0);
    EXPECT_EQ(top->goStarterPackIcon->ActiveSelf(), c.offered);
    hw.Advance(0.2);
  }
}

// Hiding a panel takes only that panel off the stack; a panel destroyed without a close
// leaves nothing behind.
TEST_F(RateUs, ThePanelStackKeepsTheRatingWhenTheLanguagesCloseAndDropsDestroyedPanels) {
  auto* rate = OpenRating();
  auto* langRoot = Open(LanguagesPanel::kTemplate);
  // The panel component may sit below the spawned root, so the root is kept for the destroy
  // further down.
  auto* lang = langRoot->GetComponentInChildren<LanguagesPanel>();
  ASSERT_EQ(BasePanel::StackSize(), 2u);
  lang->OnClickClose();
  hw.Advance(0.6);
  EXPECT_EQ(BasePanel::StackSize(), 1u);
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), rate);
  // Languages above, then the rating closes first: the languages stay.
  langRoot = Open(LanguagesPanel::kTemplate);
  // This close takes an entry from beneath the top one, so the stack cannot simply drop its last
  // panel.
  rate->OnClickClose();
  hw.Advance(0.6);
  EXPECT_TRUE(BasePanel::IsShowing(PanelType::LanguagesPanel));
  EXPECT_EQ(BasePanel::StackSize(), 1u);
  // Its scene goes away with it: no entry stays.
  world().Destroy(langRoot);
  hw.Step(1);
  EXPECT_EQ(BasePanel::StackSize(), 0u);
  EXPECT_EQ(BasePanel::GetCurrentBasePanel(), nullptr);
}

}  // namespace
