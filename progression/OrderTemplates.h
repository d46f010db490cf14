#pragma once

namespace engine {
class Catalogue;
class GameObject;
}  // namespace engine
class NewTaskUIController;

// The order cards, the daily-order popup and the daily-missions panel, and the order strip
// of the merge scene.
struct OrderTemplates {
  static constexpr int kRequireCells = 4;
  static constexpr int kRewardCells = 4;
  static void Register(engine::Catalogue& catalogue);
  // The strip across the top of the merge scene's canvas.
  static NewTaskUIController* BuildStrip(engine::GameObject* canvas);
  // The daily-missions button with its dot.
  static engine::GameObject* BuildMissionButton(engine::GameObject* parent, bool onTopBar);
};
