#pragma once
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Object.h"

// The race's look: the theme object of the running score type ("RU01".."RU04" -> 0..3),
// for another type the week of the race start.
class EventRushThemeController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> themes;
  int theme = -1;  // the theme shown

  static int ThemeFor(const std::string& scoreType, const engine::DateTime& rushStart);
  void Start() override;
};
