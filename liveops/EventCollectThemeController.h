#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/anim/Skeleton.h"

// The collect event's look of the week: the theme object of `CollectIndex` and, when there
// is one, the character in that theme's skin.
class EventCollectThemeController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> themes;  // one per collect index
  engine::Ref<engine::SkeletonAnimation> character;
  int theme = -1;  // the theme shown

  // The character's skin of a collect index ("4", "2", "1", "3" for 0..3); "" past them.
  static std::string SkinOf(int index);
  void Start() override;
};
