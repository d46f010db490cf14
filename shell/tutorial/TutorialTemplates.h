#pragma once

namespace engine {
class Catalogue;
}

// The tutorial templates, by the addresses the game's trigger points clone.
struct TutorialTemplates {
  static constexpr int kSortingOrder = 210;  // above the scenes' interfaces, below popups
  static constexpr int kOverPanelsSortingOrder = 415;  // a tutorial of a panel, above the panel
  static constexpr int kTopDialog = 0;       // dialog view over the order strip
  static constexpr int kBottomDialog = 1;    // dialog view over the bottom bar
  // Opened by the achievement panel the first time it shows during an event.
  static constexpr const char* kAchievementTutorial = "Tutorial/EventAchievement";
  static void Register(engine::Catalogue& catalogue);
};
