#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/DecorationState.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"

struct GameTask;
namespace engine { class GameObject; }

// One row of the furniture table "decoration_data".
struct DecorationData {
  int id = 0;
  std::vector<int> skinPrices;  // gold per skin index; 0 = free; index 0 is the unbuilt furniture
  std::vector<int> currencies;
  PV_FIELDS(id, skinPrices, currencies)
};

struct DecorationCollection {
  std::vector<DecorationData> decorationsCollection;
  PV_FIELDS(decorationsCollection)
};

// The restaurant's furniture table and the saved skin states; brings the player from the board
// to the restaurant to look at a task's furniture. Lives for the whole run.
class DecorationDataController : public Singleton<DecorationDataController>, public IMessageHandle {
 public:
  static constexpr const char* kTable = "decoration_data";
  static constexpr const char* kTaskDetailTemplate = "TaskDetailCanvas";

  DecorationDataController() { persistent = true; }

  bool waitForLoading = false;
  bool isCompletingTask = false;
  DecorationCollection dataDecorationCollection;
  std::string blockCanvas = "BlockCanvas";   // template of the input-blocking overlay
  engine::Ref<engine::GameObject> blockContainer;  // its parent (none: a root object)

  void Start() override;
  void Handle(const Message& message) override;

  // Reads the table and completes the saved states: a state for each new row, and each state's
  // skins padded or trimmed to its row.
  void LoadData();
  // The saved state with that id; null when there is none.
  DecorationState* GetDecorationState(int id);
  // The table row with that id; null when there is none.
  const DecorationData* GetDecorationData(int id) const;
  // Resets the furniture's state to its initial values (not saved, no message).
  void UnlockDecoration(int id);
  // Applies a skin, sends OnChangeFurnitureSkin [id, skin, true, isTaskDecoration] and saves
  // with the cloud-copy request. False (logged, nothing changed) for an unknown id or skin.
  bool SetDecorationSkin(int id, int skin, bool isTaskDecoration);
  // The two halves of SetDecorationSkin without its save, for a caller that saves once for a
  // whole change (the level-up).
  bool ApplySkin(int id, int skin);
  void SendSkinChanged(int id, int skin, bool isTaskDecoration);
  // The zero-based restaurant of the current level.
  int GetActiveRestaurant();
  void ShowTaskDetail(const GameTask& task);
  void FocusTask(const GameTask& task);

  // The furniture id of a "restaurant_furniture[_skin]" text; false when it has fewer than two
  // parts or they are not numbers.
  static bool ParseFunitureID(const std::string& text, int& furnitureId, int& skin, bool& hasSkin);

 private:
  engine::Routine ShowTaskDetailRoutine(std::shared_ptr<GameTask> task);
  engine::Routine FocusTaskRoutine();
  engine::Ref<engine::GameObject> block_;
};
