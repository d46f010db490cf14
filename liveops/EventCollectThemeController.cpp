/*
 * On start, shows the theme object at the controller's collect index, hides the others, and gives
 * the character the matching skin.
 */
#include "liveops/EventCollectThemeController.h"

#include "engine/GameObject.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"

std::string EventCollectThemeController::SkinOf(int index) {
  static const char* kSkins[] = {"4", "2", "1", "3"};
  return index >= 0 && index < 4 ? kSkins[index] : "";
}

void EventCollectThemeController::Start() {
  auto* lc = TryInstance<LiveopsController>();
  if (!lc) return;
  theme = lc->CollectIndex;
  for (int i = 0; i < static_cast<int>(themes.size()); ++i)
    if (auto* go = themes[i].Get()) go->SetActive(i == theme);
  auto* c = character.Get();
  const std::string skin = SkinOf(theme);
  // An index outside 0..3 has no skin name, so the character keeps the look it already has.
  if (!c || skin.empty()) return;
  // The skin redraws the figure in its current pose.
  c->SetSkin(skin);
}
