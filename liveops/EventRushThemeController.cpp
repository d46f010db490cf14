/*
 * Chooses one of four race looks on start and activates that theme object alone.
 */
#include "liveops/EventRushThemeController.h"

#include "engine/GameObject.h"
#include "foundation/TryInstance.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/LiveopsController.h"
#include "services/APIController.h"

int EventRushThemeController::ThemeFor(const std::string& scoreType, const engine::DateTime& rushStart) {
  const int theme = EventRushTheme::ThemeOf(scoreType);
  // An unknown type takes the week: a start on day 45 gives 45 / 7 = 6 and 6 % 4 = 2. The result
  // stays within 0..3.
  return theme >= 0 ? theme : (rushStart.DayOfYear() / 7) % 4;
}

void EventRushThemeController::Start() {
  auto* lc = TryInstance<LiveopsController>();
  auto* api = TryInstance<APIController>();
  if (!lc) return;
  theme = ThemeFor(api ? api->ScoreType : "", lc->RushStartTime);
  for (int i = 0; i < static_cast<int>(themes.size()); ++i)
    if (auto* go = themes[i].Get()) go->SetActive(i == theme);
}
