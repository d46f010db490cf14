#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "foundation/Singleton.h"

class GamePlayState;
class CheatController;
class BoardController;

// Per-scene single instance: the amount tables by item level (index = level - 1) and the
// scene's board and order-card assets.
class ResourceHelper : public Singleton<ResourceHelper> {
 public:
  std::vector<int> EnergyItem{1, 6, 15, 40, 100};                    // 202: energy points
  std::vector<int> GoldItem{1, 3, 8, 20, 50, 120};                   // 204: coins
  std::vector<int> GemItem{1, 3, 7, 16};                             // 206: gems
  std::vector<int> TimeSipItem{30, 60, 120, 240, 480};               // 209: seconds skipped
  std::vector<int> UnlimitedEnergyItem{300, 600, 900, 1800, 3600, 7200};  // 210: seconds
  std::vector<int> InventorySlot{1, 0, 0, 0};                        // 211: slots added
  std::vector<int> CollectTokenItem{1, 3, 7, 15, 32};                // 2001-2004: collect points
  std::vector<int> LBTokenItem{1, 3, 8, 20, 50};                     // 5001: ranking score
  std::vector<int> ExpItem{1, 3, 8, 20, 50};

  // Scene references (set by the scene builder).
  engine::Ref<::GamePlayState> GamePlayState;
  engine::Ref<CheatController> cc;
  std::vector<std::string> itemStaus;  // status sprite names
  std::string pfInQueueItem, pfSubTypeController, pfItemSourceController, pfItemType8Effect;
  std::vector<std::string> ItemsEffect;  // one template address per ITEM_EFFECT
  std::string PfEffectDecoration;
  engine::Ref<::BoardController> BoardController;
  std::vector<std::string> SDACustomer, SDACustomerDaily;  // customer animation names
  std::string GrayMaterial, GrayMaterial1, DefaultMaterial;
  std::vector<std::string> EffectItemHightLightBlue;
  bool IsDoneTask0_1_12 = false;

  // Asks the data owner whether a main task is done (DataController.IsDoneTask); set by it.
  static inline std::function<bool(const std::string&)> IsDoneTaskHook;

  // table[level - 1]; a level outside the table logs an error and gives 0.
  static int GetAmount(const std::vector<int>& table, int level);

  bool CanEffectItemHightLightBlue(const std::string& itemId) const;
  // The animation at index id modulo the list's length ("" for an empty list).
  std::string GetCustomerAnimationData(int id) const;
  std::string GetCustomerAnimationDataDaily(int id) const;

  void Start() override;
};
