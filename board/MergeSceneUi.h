#pragma once

namespace engine {
class Catalogue;
class GameObject;
}  // namespace engine
class GamePlayController;
class GamePlayState;
class InventoryHolder;
class InfoDetailController;
class UIController;

// The merge scene's interface beside the board: the inventory button and panel, the reward
// queue's anchor and widget, and the scene state's buttons, badge, backgrounds and hand.
struct MergeSceneUi {
  // The cell and widget templates ("InventoryItem", "InventoryItemEmpty",
  // "InventoryItemBuySlot", "InQueueItem").
  static void RegisterTemplates(engine::Catalogue& catalogue);
  // The inventory button below the board with its (hidden) panel; sets the board's button.
  static InventoryHolder* BuildInventory(engine::GameObject* canvas, GamePlayController* board);
  // The reward-queue anchor below the board (hidden until a record is shown).
  static engine::GameObject* BuildQueueAnchor(engine::GameObject* canvas, GamePlayController* board);
  // The backgrounds (one per board, behind everything), the menu and task buttons with the
  // servable-order badge, the tester button and the pointing hand.
  static void BuildStateUi(engine::GameObject* canvas, GamePlayState* state);
  // The item panel below the board (introduction shown until an item is selected).
  static InfoDetailController* BuildInfoPanel(engine::GameObject* canvas, UIController* ui, GamePlayController* board);
  // Above every panel, under the purchase overlay (2500).
  static constexpr int kToastSortingOrder = 2400;
  // The toast strip above the board (hidden until a notification shows).
  static engine::GameObject* BuildToast(engine::GameObject* canvas);
};
