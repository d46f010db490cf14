/*
 * Gathers the addresses of the live-ops templates in one place, so that other code can name a
 * constant instead of repeating a string. The constants are compile-time pointers to string
 * literals, so they depend on no start-up order and are not to be freed.
 */
#pragma once

namespace engine {
class Catalogue;
}

// The live-ops panels, popups, cards and widgets, by address.
struct LiveopsTemplates {
  static constexpr const char* CollectPanel = "Liveops/EventCollectPanel";
  static constexpr const char* CollectIntro = "Liveops/EventCollectIntro";
  static constexpr const char* CollectEnd = "Liveops/EventCollectEnd";
  static constexpr const char* LBPanel = "Liveops/EventLBPanel";
  static constexpr const char* LBEndPanel = "Liveops/EventLBEndPanel";
  static constexpr const char* LBIntro = "Liveops/EventLBIntro";
  static constexpr const char* LBTeaser = "Liveops/EventLBTeaser";
  static constexpr const char* RushPanel = "Liveops/EventRushPanel";
  static constexpr const char* RushPanel1 = "Liveops/EventRushPanel1";
  static constexpr const char* RushIntro = "Liveops/EventRushIntro";
  static constexpr const char* RushTeaser = "Liveops/EventRushTeaser";
  static constexpr const char* RushEnd = "Liveops/EventRushEnd";
  static constexpr const char* RushEndPanel = "Liveops/EventRushEndPanel";
  static constexpr const char* AchievementPanel = "Liveops/EventAchievementPanel";
  static constexpr const char* AchievementIntro = "Liveops/EventAchievementIntro";
  static constexpr const char* AchievementEnd = "Liveops/EventAchievementEnd";
  static constexpr const char* TagDice = "Liveops/TagDice";
  static constexpr const char* FloatNotification = "Liveops/FloatNotification";
  // The catalogue is passed by reference, so the forward declaration above is enough and this
  // header needs no engine include.
  static void Register(engine::Catalogue& catalogue);
};
