#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/KeyValue.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

// The tester panel of the save: pushes and pops reward-queue items, clears the board, adds a
// main task by hand, and saves.
class CheatDataPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "CheatDataPanel";
  engine::Ref<engine::InputField> ifQueueItemID, ifTaskID, ifTaskComplete, ifTaskRewards, ifEXP;
  engine::Ref<engine::Text> txtLastItemInQueue;

  void Start() override;
  void UpdateText();
  void OnClickAddItemInQueue();
  void OnClickRemoveItemInQueue();
  void OnClickClearBoard();
  void OnClickAddTask();
  void OnClickSetAndSave();
  void OnClickClose();

  // "a, b,a" -> (a, 2), (b, 1): pieces trimmed, counted in the order they first appear.
  static std::vector<KeyValue> CountPieces(const std::string& text);

 private:
  bool closing_ = false;
};
