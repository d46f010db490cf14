// The collect and race looks of the week, and the ranking panel's sounds.
#include "engine/audio/Audio.h"
#include "engine/render/LookTable.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/EventCollectThemeController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/EventRushThemeController.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LeaderboardPanelController.h"
#include "tests/liveops/LiveopsFixture.h"

namespace {

// The index of the one theme object shown, -1 when none or several are.
template <class Theme>
int Shown(const Theme& theme) {
  // The count tells one active theme apart from several. With themes 1 and 3 both active the
  // result is -1, so a theme change that leaves the old look switched on fails the test instead of
  // passing on the last match.
  int shown = -1, count = 0;
  for (int i = 0; i < static_cast<int>(theme.themes.size()); ++i)
    if (auto* go = theme.themes[i].Get(); go && go->ActiveSelf()) {
      shown = i;
      ++count;
    }
  return count == 1 ? shown : -1;
}

// A missing figure or a figure without an Image gives "", so the caller's comparison fails with a
// readable message and no null is dereferenced.
std::string Sprite(engine::SkeletonAnimation* figure) {
  auto* img = figure ? figure->gameObject()->GetComponent<engine::Image>() : nullptr;
  return img ? img->sprite : "";
}

class LiveopsThemes : public LiveopsTest {
 protected:
  template <class Theme>
  Theme* Open(const std::string& address) {
    // One frame runs between creating the object and handing out its component, so callers check
    // the look as it stands after that frame. The result is null when the address yields no object
    // or the object lacks the component.
    auto* go = world().Instantiate(address);
    hw.Step(1);
    return go ? go->GetComponent<Theme>() : nullptr;
  }
};

// The event cards of the board's order strip.
class ThemedCardsOnBoard : public LiveopsBoardTest {};

TEST_F(LiveopsThemes, CollectThemeAndCharacterSkinFollowTheWeek) {
  // Mondays of 2026 with day of the year 5, 12, 19, 26.
  struct Case {
    // The indices fit the day of the year divided by 7 in whole numbers: 5 / 7 = 0, 12 / 7 = 1, 19
    // / 7 = 2, 26 / 7 = 3. Skins do not follow the index in order, so each is spelled out.
    int day, index;
    const char* skin;
  } cases[] = {{5, 0, "4"}, {12, 1, "2"}, {19, 2, "1"}, {26, 3, "3"}};
  for (const auto& c : cases) {
    CheckAt(2026, 1, c.day, 12, 0, 10);
    ASSERT_EQ(lc->CollectIndex, c.index) << c.day;
    auto* theme = Open<EventCollectThemeController>(LiveopsTemplates::CollectPanel);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->theme, c.index);
    EXPECT_EQ(Shown(*theme), c.index) << c.day;
    auto* figure = theme->character.Get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Skin(), c.skin);
    EXPECT_EQ(Sprite(figure), std::string("event_collect/") + c.skin + "_idle");
    // The intro and end popups must agree with the panel, which stays open meanwhile; each popup
    // is destroyed before the next is opened.
    for (const char* address : {LiveopsTemplates::CollectIntro, LiveopsTemplates::CollectEnd}) {
      auto* other = Open<EventCollectThemeController>(address);
      ASSERT_NE(other, nullptr) << address;
      EXPECT_EQ(Shown(*other), c.index) << address;
      world().Destroy(other->gameObject());
    }
    world().Destroy(theme->gameObject());
    hw.Step(1);
  }
}

TEST_F(ThemedCardsOnBoard, CollectCardWearsTheWeeksThemeAndItsCharacterCheers) {
  ASSERT_TRUE(OpenBoardAt(2026, 1, 19, 12, 0, 10));  // collect index 2
  ASSERT_TRUE(lc->IsInCollectEvent);
  auto* card = Strip()->EventCollectTask.Get();
  ASSERT_NE(card, nullptr);
  auto* theme = card->gameObject()->GetComponent<EventCollectThemeController>();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(Shown(*theme), 2);
  EXPECT_EQ(Sprite(card->character.Get()), "event_collect/1_idle");
  // The points are set exactly to the first threshold, so meeting it counts as reaching it. The
  // card shows the change after Refill.
  Live().CollectPoint = lc->EventCollectConfig.RewardThresholds[0].Point;
  Refill();
  EXPECT_EQ(Sprite(card->character.Get()), "event_collect/1_happy") << "a reachable threshold";
}

TEST_F(LiveopsThemes, RushThemeFollowsTheScoreTypeElseTheWeekOfTheRaceStart) {
  CheckAt(2026, 6, 15, 12, 0, 11);
  ASSERT_EQ(Date(lc->RushStartTime), "2026-06-16 00:00");  // day of the year 167: week 23
  struct Case {
    const char* scoreType;
    // RU01 to RU04 name their theme directly. RU05 and an empty type fall back to the week of the
    // race start: 167 / 7 = 23, and 23 modulo 4 is 3.
    int theme;
  } cases[] = {{"RU01", 0}, {"RU02", 1}, {"RU03", 2}, {"RU04", 3}, {"RU05", 3}, {"", 3}};
  for (const auto& c : cases) {
    api->ScoreType = c.scoreType;
    // RU01 has a panel template of its own and the other types share RushPanel1. Wrapping the
    // literal in std::string compares the text, not the pointers.
    const std::string panel = c.scoreType == std::string("RU01") ? LiveopsTemplates::RushPanel : LiveopsTemplates::RushPanel1;
    for (const std::string& address : {panel, std::string(LiveopsTemplates::RushEndPanel),
                                       std::string(LiveopsTemplates::RushIntro), std::string(LiveopsTemplates::RushEnd)}) {
      auto* theme = Open<EventRushThemeController>(address);
      ASSERT_NE(theme, nullptr) << address;
      EXPECT_EQ(Shown(*theme), c.theme) << c.scoreType << " " << address;
      world().Destroy(theme->gameObject());
    }
  }
  // RU04 and the fallback both gave 3 above, so this later date tells them apart: 174 / 7 = 24,
  // and 24 modulo 4 is 0. RU02 keeps theme 1 on the same date.
  EXPECT_EQ(EventRushThemeController::ThemeFor("RU05", {2026, 6, 23}), 0) << "day 174: week 24";
  EXPECT_EQ(EventRushThemeController::ThemeFor("RU02", {2026, 6, 23}), 1);
}

TEST_F(ThemedCardsOnBoard, RaceCardWearsTheScoreTypesTheme) {
  ASSERT_TRUE(OpenBoardAt(2026, 6, 16, 12, 0, 11));
  ASSERT_TRUE(lc->IsInRushEvent);
  api->ScoreType = "RU04";
  api->IsLoadedLBData = true;
  api->LeaderboardRunningData.top = 2;
  auto* card = Strip()->EventRushTask.Get();
  ASSERT_NE(card, nullptr);
  // The score type and ranking data were changed after the board opened, so the strip is refilled
  // before the card's theme and icon are read.
  Refill();
  auto* theme = card->gameObject()->GetComponent<EventRushThemeController>();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(Shown(*theme), 3);
  EXPECT_EQ(card->icon.Get()->sprite, "icon_3004_4_1");
}

TEST_F(LiveopsThemes, EventButtonsThemesAndFiguresHaveTheirOwnPictures) {
  auto table = engine::LookTable::ForDataPath(HeadlessWorld::DataDir());
  ASSERT_NE(table, nullptr);
  struct Case {
    const char* sprite;
    const char* emoji;
  } cases[] = {{"btn_event_collect", "🧺"},       {"btn_event_ranking", "🏆"},     {"btn_event_rush", "🏁"},
               {"btn_event_achievement", "🎖️"},   {"btn_event_1001", "🎲"},        {"event_collect_theme_2", "🍃"},
               {"event_rush_theme_3", "🛷"},      {"event_collect/1_idle", "🧝"},  {"event_collect/3_happy", "⛄"},
               {"event_collect/4_idle", "🧙"}};
  for (const auto& c : cases) {
    engine::Look look;
    // A missing entry stops the test here, before the emoji of an unfilled look is compared.
    ASSERT_TRUE(table->Find(c.sprite, look)) << c.sprite;
    EXPECT_EQ(look.emoji, c.emoji) << c.sprite;
  }
}

// ---- the ranking panel's sounds ----

class RankingSounds : public LiveopsTest {
 protected:
  void AddBeforeStart() override {
    // The base fixture's objects are added first, then an audio controller whose effects source is
    // wired by hand.
    LiveopsTest::AddBeforeStart();
    auto* go = world().CreateObject("Audio");
    auto* audio = go->AddComponent<AudioController>();
    audio->sfxSource = go->AddComponent<engine::AudioSource>();
  }
  LeaderboardData Board(int rows, int top) {
    LeaderboardData lb;
    // Scores fall by one per row from 1000, so the player's own score matches the row at their
    // place: for top 12, 1000 - 12 + 1 = 989, the same as row index 11.
    for (int i = 0; i < rows; ++i) lb.userDatas.push_back({"p" + std::to_string(i + 1), "1", 1000 - i, "{\"Gem\":5}"});
    lb.top = top;
    lb.score = 1000 - top + 1;
    api->LeaderboardRunningData = lb;
    return lb;
  }
  // Matches keep the order in which they were played. The log is shared, so tests clear it before
  // the part they measure.
  std::vector<engine::AudioSystem::Played> Played(const std::string& clip) {
    std::vector<engine::AudioSystem::Played> out;
    for (const auto& p : engine::Audio::System().PlayLog())
      if (p.clip == clip) out.push_back(p);
    return out;
  }
};

TEST_F(RankingSounds, PlaceChangePlaysTheScrollThenThePlaceSound) {
  ASSERT_NE(AudioController::Instance(), nullptr);
  engine::Audio::System().ClearPlayLog();
  auto lb = Board(50, 12);
  // The stored place 30 against the board's 12 is what makes this a place change.
  Live().LBTop = 30;
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  ASSERT_NE(panel, nullptr);
  panel->Init(&lb);  // scrolls over 2.3 s
  hw.Advance(0.25);
  EXPECT_TRUE(Played("sfx_lb_scroll").empty()) << "after the first 0.3 s";
  hw.Advance(0.1);
  ASSERT_EQ(Played("sfx_lb_scroll").size(), 1u);
  // This brings the time since Init to 3.35 s, past the place sound due at about 0.3 + 2.3 + 0.45
  // = 3.05 s.
  hw.Advance(3);
  const auto scroll = Played("sfx_lb_scroll"), change = Played("sfx_lb_change_top");
  ASSERT_EQ(scroll.size(), 1u);
  ASSERT_EQ(change.size(), 1u);
  // Measuring from the scroll sound leaves the opening delay out of the sum; the tolerance covers
  // rounding to whole frames.
  EXPECT_NEAR(change[0].time - scroll[0].time, 2.3 + 0.45, 0.05);
  EXPECT_FALSE(panel->animating);

  // Without a place change the panel is silent.
  engine::Audio::System().ClearPlayLog();
  // LBTop is not set back to 30, so this opening must find place 12 already recorded by the first
  // one.
  auto same = Board(50, 12);
  auto* again = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  again->Init(&same);
  // Four seconds outlast the whole sequence above, so a late sound would still be caught.
  hw.Advance(4);
  EXPECT_TRUE(Played("sfx_lb_scroll").empty());
  EXPECT_TRUE(Played("sfx_lb_change_top").empty());
}

TEST_F(RankingSounds, ClosedPanelLeavesAfterItsDisappearAnimation) {
  auto lb = Board(10, 6);
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  panel->Init(&lb);
  // The Ref reads as null once the panel is destroyed, so the checks below never touch a dangling
  // raw pointer.
  engine::Ref<LeaderboardPanelController> ref(panel);
  panel->OnClose();
  // A second close during the animation must neither break it nor remove the panel early: it is
  // still there at 0.1 s and gone by 0.3 s.
  panel->OnClose();
  hw.Advance(0.1);
  EXPECT_NE(ref.Get(), nullptr);
  hw.Advance(0.2);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
