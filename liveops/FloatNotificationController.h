/*
 * Holds the toast's parts and the count of overlapping shows, which OnShow raises and EndShow
 * lowers so that the toast leaves only after the last one.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

// The merge screen's floating toast of achievement-mission progress.
class FloatNotificationController : public engine::Component {
 public:
  static constexpr float kRestX = 790, kRestY = 604.3f, kShownX = 380;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> txtProgress;
  engine::Ref<engine::GameObject> goTick;
  std::string iconName;
  int showCount = 0;  // shows in progress

  void OnShow(int achievementID, int count, int target);

 private:
  engine::Routine EndShow();
};
