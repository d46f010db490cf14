#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/IngameItemData.h"
#include "foundation/Singleton.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
struct GameTask;
class InfoDetailController;

// The per-scene entry point of the interface: grants and flies single rewards and order
// rewards, flies event and pooled icons, shows the toast, opens the item panels and plays the
// side menus. Every spawn node may be null (the controller's own position is used).
class UIController : public Singleton<UIController> {
 public:
  engine::Ref<engine::Animator> AniRight, AniBotRight, AniBotLeft, AniTopRight, AniLeft;
  engine::Ref<engine::GameObject> tfInQueue, goBtnPlay;
  std::string energyPanelTemplate = "BuyEnergyPanel", RewardPanel = "RewardPanel",
              DiscoveryRewardsTemplate = "DiscoveryRewardsPanel", pfItemProp = "ItemDoneTask",
              pfItemPropPool = "ItemDoneTask";
  engine::Ref<engine::GameObject> GridObject, goNotification;
  // The merge scene's item panel (absent in the hub).
  engine::Ref<::InfoDetailController> InfoDetailController;
  bool IsInGameplay = false;
  bool IsInEvent1001 = false;
  engine::Ref<engine::GameObject> TfCoin1001;
  std::vector<engine::Ref<engine::GameObject>> TfDice;

  void Start() override;

  engine::GameObject* GetFlyAnimationTarget(int TypeItemID);

  void SpawnTaskReward(const GameTask& gameTask, engine::GameObject* tf);
  void SpawnReward(const std::string& rewardID, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnEventToken(const std::string& tokenID, engine::GameObject* tf);
  void SpawnRewardExp(engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnRewardCoin(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnRewardGem(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnRewardEnergy(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnItemReward(const std::string& rewardID, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  // Icons only: min(amount, 10) of them fly to `desPos`; `callBack` runs at each arrival.
  void SpawnEventItemReward(const std::string& rewardID, int amount, engine::GameObject* spawnPos,
                            engine::GameObject* desPos = nullptr, std::function<void()> callBack = nullptr);
  void SpawnItemRewardPool(const std::string& rewardID, int amount, engine::GameObject* parent,
                           engine::GameObject* spawnPos, engine::GameObject* desPos, std::function<void()> callBack);
  void SpawnItemRewardPoolAjust(const std::string& rewardID, int amount, engine::GameObject* parent,
                                engine::GameObject* spawnPos, engine::GameObject* desPos,
                                std::function<void()> callBack);
  // Reward props of `itemId` flying from `from` to the reward-queue button; `onArrive` runs at
  // each arrival (the reward is granted before the flight starts).
  void SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* from,
                                std::function<void()> onArrive = nullptr);

  void ShowNotification(const std::string& text);
  void OnShowInfo(const IngameItemDataPtr& iid);
  void ShowLisItemByItemTypeID(const std::string& ID);
  void ShowBuyEnergy();
  void ShowDiscoveryReward(const std::string& ItemID, int Level);
  engine::GameObject* GetTransformDice(int type);

  void ShowLeft();
  void ShowRight();
  void ShowBottomLeft();
  void ShowBottomRight();
  void ShowTopRight();
  void HideLeft();
  void HideRight();
  void HideBottomLeft();
  void HideBottomRight();
  void HideTopRight();
  void ShowAllMainMenuUI(bool ignoreTopMenu);
  void HideAllMainMenuUI(bool ignoreTopMenu);
  void ShowTopMenu() {}
  void HideTopMenu() {}
  void SetUpShopButton() {}
  void SetUpUI() { ShowAllMainMenuUI(false); }

  // How many icons a pooled spawn of `amount` makes (above 9: a random 7 to 13).
  static int PoolCount(int amount);

 private:
  engine::GameObject* NewIcon(engine::Vec3 at);
  engine::GameObject* PooledIcon(engine::GameObject* parent);
  engine::Vec3 PosOf(engine::GameObject* node) const;
  void FlyIcon(const std::string& id, engine::GameObject* from, engine::GameObject* target, bool ajust,
               std::function<void()> action);
  int toastRoutine_ = 0;
};
