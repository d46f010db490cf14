/*
 * Grants rewards and shows them as icons flying to a counter, the reward queue or the play button,
 * and opens the scene's toast, panels and side menus. Granting methods change DataController first
 * and start the flight afterwards, so a missing icon or an interrupted flight costs only the
 * visual. FlyIcon handles single icons, while the event and pooled methods launch several and
 * grant nothing themselves. Singletons are looked up at the time of use, since a scene may lack
 * the top bar, the board or the amount tables.
 */
#include "shell/UIController.h"

#include "board/InfoDetailController.h"

#include <algorithm>
#include <random>

#include "board/DiscoveryRewardsPanel.h"
#include "board/GamePlayController.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "services/FirebaseServiceController.h"
#include "shell/FlyEffects.h"
#include "shell/TopBarController.h"
#include "shop/BuyEnergyController.h"

namespace {

float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(ToolHelper::Random()); }

// Offsets x and y by up to one world unit each way, so that icons launched together do not cover
// one another.
engine::Vec3 Jitter() { return {Uniform(-1, 1), Uniform(-1, 1), 0}; }

// Reads the leading number and drops its fraction: "2.7" gives 2 and "5x" gives 5. Text without a
// leading number, the empty string included, logs a warning and counts as 0, so one bad entry does
// not stop the other rewards.
int ParseCount(const std::string& s) {
  try {
    return static_cast<int>(std::stod(s));
  } catch (...) {
    engine::Log::Warning("reward value is not a number: \"" + s + "\"");
    return 0;
  }
}

// A scene without this menu leaves the reference empty, and the call then does nothing.
void Play(const engine::Ref<engine::Animator>& ani, const char* state) {
  if (auto* a = ani.Get()) a->Play(state);
}

engine::GameObject* TextObject(const engine::Ref<engine::Text>& t) { return t ? t->gameObject() : nullptr; }

}  // namespace

void UIController::Start() { ShowAllMainMenuUI(false); }

// Also resolves flight targets: a null target sends the icon to this controller's own position.
engine::Vec3 UIController::PosOf(engine::GameObject* node) const {
  return node ? node->WorldPosition() : gameObject()->WorldPosition();
}

// 204 leads to the coin counter, 206 to gems and 202 to energy; without a top bar these give null.
// Other types go to the queue button while a board exists, otherwise to the play button.
engine::GameObject* UIController::GetFlyAnimationTarget(int TypeItemID) {
  auto* top = TryInstance<TopBarController>();
  switch (TypeItemID) {
    case 204: return top ? TextObject(top->goldText) : nullptr;
    case 206: return top ? TextObject(top->rubyText) : nullptr;
    case 202: return top ? TextObject(top->energyText) : nullptr;
    default: return GamePlayController::instance ? tfInQueue.Get() : goBtnPlay.Get();
  }
}

// Makes a fresh icon under this object. Null means the template could not be instantiated, and
// callers must check for it.
engine::GameObject* UIController::NewIcon(engine::Vec3 at) {
  auto& world = GetWorld();
  engine::GameObject* go = world.Instantiate(pfItemProp, gameObject());
  if (!go) return nullptr;
  go->SetWorldPosition(at);
  return go;
}

// Takes the icon from the pool when the scene has one, otherwise instantiates it. The caller sets
// the position, because this method does not.
engine::GameObject* UIController::PooledIcon(engine::GameObject* parent) {
  if (!parent) parent = gameObject();
  if (auto* pool = TryInstance<SmartPool>()) return pool->Spawn(pfItemPropPool, parent);
  return GetWorld().Instantiate(pfItemPropPool, parent);
}

// Launches one icon. If no icon can be made, action is dropped without running, so it must never
// carry the grant itself, only what should follow the landing.
void UIController::FlyIcon(const std::string& id, engine::GameObject* from, engine::GameObject* target, bool ajust,
                           std::function<void()> action) {
  auto* icon = NewIcon(PosOf(from));
  if (!icon) return;
  // The template may already carry the flight component; it is added only when absent.
  auto* fly = icon->GetComponent<ItemDoneTaskController>();
  if (!fly) fly = icon->AddComponent<ItemDoneTaskController>();
  fly->SetUpData(id, PosOf(target), std::move(action), ajust, false);
}

void UIController::SpawnTaskReward(const GameTask& gameTask, engine::GameObject* tf) {
  // Every order type pays here: a level-condition order (types 4 and 5) reaches the strip only
  // once its requirements are met, and its serve pays like the hub's claim.
  auto* dc = TryInstance<DataController>();
  // Without DataController nothing is paid and nothing flies.
  if (!dc) return;
  auto* top = TryInstance<TopBarController>();
  const engine::Vec3 p = PosOf(tf);
  for (const auto& reward : gameTask.Rewards) {
    const int value = ParseCount(reward.Value);
    if (reward.Key == "Coin") {
      // The balance changes here; the burst below only displays it, so the reward is paid even in
      // a scene without a top bar.
      dc->SetGold(dc->Gold() + value);
      if (top) top->SpawnEarnGoldEffect(p + Jitter(), value);
      FirebaseServiceController::LogEarn("coin", value, "coin_earn_Task");
    } else if (reward.Key == "Gem") {
      dc->SetGem(dc->Gem() + value);
      if (top) top->SpawnEarnRubyEffect(p + Jitter(), value);
      FirebaseServiceController::LogEarn("gem", value, "gem_earn_Task");
    } else if (reward.Key == "Energy") {
      dc->AddEnergy(value, true);
      if (top) top->SpawnEarnEnergyEffect(p + Jitter(), value);
    } else {
      // Other keys are item IDs, granted one at a time: a Value of "3" makes three separate
      // rewards and three icons, while 0 makes none.
      for (int i = 0; i < value; ++i) SpawnReward(reward.Key, tf, true);
    }
  }
}

// Grants one item by ID. Coin, gem and energy items are turned into a balance at once, with the
// amount looked up by item level; other items join the reward queue. An unknown ID is logged and
// grants nothing.
void UIController::SpawnReward(const std::string& rewardID, engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  auto item = dc->GetItemDataBase(rewardID);
  if (!item) {
    engine::Log::Warning("UIController.SpawnReward: unknown item \"" + rewardID + "\"");
    return;
  }
  auto* rh = TryInstance<ResourceHelper>();
  const int type = item->ItemTypeID;
  std::function<void()> action;
  if (type == 206 || type == 204 || type == 202) {
    if (!rh) {
      // Without the scene's amount tables the reward is queued rather than lost.
      engine::Log::Warning("UIController.SpawnReward: no amount tables; \"" + rewardID + "\" is queued");
      dc->AddItemInQueue(std::make_shared<IngameItemData>(rewardID, Point(999, 999)), false);
    } else if (type == 206) {
      // The amount comes from the scene's table for this item type and level, not from the caller.
      int n = ResourceHelper::GetAmount(rh->GemItem, item->ItemLevel);
      dc->SetGem(dc->Gem() + n);
      FirebaseServiceController::LogEarn("gem", n, "gem_earn_reward");
    } else if (type == 204) {
      int n = ResourceHelper::GetAmount(rh->GoldItem, item->ItemLevel);
      dc->SetGold(dc->Gold() + n);
      FirebaseServiceController::LogEarn("coin", n, "coin_earn_reward");
    } else {
      dc->AddEnergy(ResourceHelper::GetAmount(rh->EnergyItem, item->ItemLevel), true);
    }
  } else {
    dc->AddItemInQueue(std::make_shared<IngameItemData>(rewardID, Point(999, 999)), false);
    // The board is looked up on landing, not captured now, because the scene can change during the
    // flight. The item is already queued, so without a board only the refresh is skipped.
    action = [] {
      if (auto* board = GamePlayController::instance.Get()) board->InitInQueueItem();
    };
  }
  // For currency rewards action is still empty here, as the balance needs no follow-up on landing.
  FlyIcon(rewardID, spawnPosition, GetFlyAnimationTarget(type), ajustSpawnPos, std::move(action));
}

// Tokens take the ordinary reward path, so their item type decides whether they become a balance
// or a queue entry.
void UIController::SpawnEventToken(const std::string& tokenID, engine::GameObject* tf) { SpawnReward(tokenID, tf, true); }

// Only flies an icon to the level text; no experience is added here.
void UIController::SpawnRewardExp(engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  auto* top = TryInstance<TopBarController>();
  FlyIcon("Exp", spawnPosition, top ? TextObject(top->levelText) : nullptr, ajustSpawnPos, nullptr);
}

// Adds exactly value, with no item lookup and no earn logging, unlike SpawnReward. One icon flies
// whatever the value, and it flies even when there is no DataController.
void UIController::SpawnRewardCoin(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  if (auto* dc = TryInstance<DataController>()) dc->SetGold(dc->Gold() + value);
  FlyIcon("Coin", spawnPosition, GetFlyAnimationTarget(204), ajustSpawnPos, nullptr);
}

void UIController::SpawnRewardGem(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  if (auto* dc = TryInstance<DataController>()) dc->SetGem(dc->Gem() + value);
  FlyIcon("Gem", spawnPosition, GetFlyAnimationTarget(206), ajustSpawnPos, nullptr);
}

void UIController::SpawnRewardEnergy(int value, engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  if (auto* dc = TryInstance<DataController>()) dc->AddEnergy(value, true);
  FlyIcon("Energy", spawnPosition, GetFlyAnimationTarget(202), ajustSpawnPos, nullptr);
}

// Queues the item without looking up its type, so even a currency item goes to the queue here,
// where SpawnReward would convert it to a balance.
void UIController::SpawnItemReward(const std::string& rewardID, engine::GameObject* spawnPosition, bool ajustSpawnPos) {
  if (auto* dc = TryInstance<DataController>())
    dc->AddItemInQueue(std::make_shared<IngameItemData>(rewardID, Point(999, 999)), false);
  engine::GameObject* target = GamePlayController::instance ? tfInQueue.Get() : goBtnPlay.Get();
  FlyIcon(rewardID, spawnPosition, target, ajustSpawnPos, [] {
    if (auto* board = GamePlayController::instance.Get()) board->InitInQueueItem();
  });
}

void UIController::SpawnEventItemReward(const std::string& rewardID, int amount, engine::GameObject* spawnPos,
                                        engine::GameObject* desPos, std::function<void()> callBack) {
  if (amount <= 0) return;
  // An amount of 25 gives 10 icons and so at most 10 callbacks; callBack must not assume one call
  // per unit.
  const int n = std::min(amount, 10);
  for (int i = 0; i < n; ++i) {
    auto* icon = NewIcon(PosOf(spawnPos) + Jitter());
    // Stops the loop; icons launched earlier keep flying and still call back.
    if (!icon) return;
    auto* fly = icon->GetComponent<ItemDoneTaskController>();
    if (!fly) fly = icon->AddComponent<ItemDoneTaskController>();
    // Each flight holds its own copy of callBack. The check is needed because calling an empty
    // std::function throws.
    fly->SetUpData(rewardID, PosOf(desPos), [callBack] {
      if (callBack) callBack();
    }, true, false);
  }
}

// 9 gives exactly 9 icons, while 10 or 500 gives a random 7 to 13, both ends included. Zero or
// less passes through and makes the callers' loops run no times.
int UIController::PoolCount(int amount) {
  if (amount > 9) return std::uniform_int_distribution<int>(7, 13)(ToolHelper::Random());
  return amount;
}

// Flies PoolCount(amount) icons from scattered points and returns each to the pool on landing. The
// number of callbacks follows the icon count, so above 9 it varies from call to call and cannot
// stand for the amount.
void UIController::SpawnItemRewardPool(const std::string& rewardID, int amount, engine::GameObject* parent,
                                       engine::GameObject* spawnPos, engine::GameObject* desPos,
                                       std::function<void()> callBack) {
  const int n = PoolCount(amount);
  for (int i = 0; i < n; ++i) {
    auto* icon = PooledIcon(parent);
    if (!icon) return;
    // Set on every spawn, since a pooled icon may have been used before and must start from this
    // spawn point.
    icon->SetWorldPosition(PosOf(spawnPos) + Jitter());
    auto* fly = icon->GetComponent<ItemDoneTaskController>();
    // The component stays on a pooled icon, so checking first keeps a reused icon from collecting
    // a second one.
    if (!fly) fly = icon->AddComponent<ItemDoneTaskController>();
    engine::Ref<engine::GameObject> ref(icon);
    fly->SetUpData(rewardID, PosOf(desPos), [callBack, ref] {
      // callBack runs before the icon goes back. The Ref then covers the case where the icon was
      // destroyed in the meantime, by the callback for instance.
      if (callBack) callBack();
      if (auto* go = ref.Get()) SmartPool::ReturnToPool(go);
    }, true, false);
  }
}

// Works like SpawnItemRewardPool, except that every icon starts at exactly the same point, without
// jitter, and SetUpDataAjust runs the flight.
void UIController::SpawnItemRewardPoolAjust(const std::string& rewardID, int amount, engine::GameObject* parent,
                                            engine::GameObject* spawnPos, engine::GameObject* desPos,
                                            std::function<void()> callBack) {
  const int n = PoolCount(amount);
  for (int i = 0; i < n; ++i) {
    auto* icon = PooledIcon(parent);
    if (!icon) return;
    icon->SetWorldPosition(PosOf(spawnPos));
    auto* fly = icon->GetComponent<ItemDoneTaskController>();
    if (!fly) fly = icon->AddComponent<ItemDoneTaskController>();
    engine::Ref<engine::GameObject> ref(icon);
    fly->SetUpDataAjust(rewardID, PosOf(desPos), [callBack, ref] {
      if (callBack) callBack();
      if (auto* go = ref.Get()) SmartPool::ReturnToPool(go);
    });
  }
}

void UIController::SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* from,
                                            std::function<void()> onArrive) {
  SpawnItemRewardPoolAjust(itemId, amount, gameObject(), from, tfInQueue.Get(), std::move(onArrive));
}

void UIController::ShowNotification(const std::string& text) {
  auto* toast = goNotification.Get();
  // A message arriving while the toast is visible is dropped, not queued: a second call one second
  // after the first leaves the first text in place.
  if (!toast || toast->ActiveSelf()) return;
  toast->SetActive(true);
  // The search includes inactive children, so the label is found even if its own object is
  // switched off.
  if (auto* t = toast->GetComponentInChildren<engine::Text>(true)) t->text = text;
  engine::Ref<engine::GameObject> ref(toast);
  // Hides the toast after 1.333 seconds, which also lets the next message through. The Ref covers
  // a toast destroyed before then.
  toastRoutine_ = Invoke([ref] {
    if (auto* go = ref.Get()) go->SetActive(false);
  }, 1.333f, true);
}

// The item panel receives iid as it is, null included; without a panel the request is only logged,
// with an empty ID for null.
void UIController::OnShowInfo(const IngameItemDataPtr& iid) {
  if (auto* panel = InfoDetailController.Get())
    panel->SetUpData(iid);
  else
    engine::Log::Info("UIController.OnShowInfo(" + (iid ? iid->ID : std::string()) + "): no item panel in this scene");
}

void UIController::ShowLisItemByItemTypeID(const std::string& ID) { ListItemInfoPanelController::Spawn(ID); }

void UIController::ShowBuyEnergy() {
  auto& world = GetWorld();
  // Falls back to a bare object when the catalogue has no such template; the controller component
  // is then added below, so the panel works from either source.
  engine::GameObject* panel = world.GetCatalogue().HasTemplate(energyPanelTemplate)
                                  ? world.Instantiate(energyPanelTemplate)
                                  : world.CreateObject("BuyEnergyPanel");
  auto* buy = panel->GetComponent<BuyEnergyController>();
  if (!buy) buy = panel->AddComponent<BuyEnergyController>();
  buy->actionAfterClose = true;
}

void UIController::ShowDiscoveryReward(const std::string& ItemID, int Level) {
  auto& world = GetWorld();
  // The popup does the granting, so without its template the discovery reward is not granted at
  // this point either, only logged.
  if (!world.GetCatalogue().HasTemplate(DiscoveryRewardsTemplate)) {
    engine::Log::Warning("discovery of " + ItemID + ": no popup template \"" + DiscoveryRewardsTemplate + "\"");
    return;
  }
  engine::GameObject* popup = world.Instantiate(DiscoveryRewardsTemplate);
  if (!popup) return;
  auto* panel = popup->GetComponent<DiscoveryRewardsPanel>();
  if (!panel) panel = popup->AddComponent<DiscoveryRewardsPanel>();
  // The popup grants, records and saves; a level without rewards is not announced.
  if (!panel->SetUpData(ItemID, Level)) world.Destroy(popup);
}

// Outside the event the first slot is used whatever the type. During it, the controller's current
// dice gets slot 0 and any other type slot 1, as does a missing event controller. A slot beyond
// the end of TfDice gives null.
engine::GameObject* UIController::GetTransformDice(int type) {
  auto at = [this](size_t i) -> engine::GameObject* { return i < TfDice.size() ? TfDice[i].Get() : nullptr; };
  if (!IsInEvent1001) return at(0);
  auto* event = TryInstance<Event1001Controller>();
  return event && type == event->CurrentDice ? at(0) : at(1);
}

// These ten methods each start one named animator state; the strings must match the states in the
// scene's animators.
void UIController::ShowLeft() { Play(AniLeft, "LeftOn"); }
void UIController::ShowRight() { Play(AniRight, "RightOn"); }
void UIController::ShowBottomLeft() { Play(AniBotLeft, "BottomLeftOn"); }
void UIController::ShowBottomRight() { Play(AniBotRight, "BottomRightOn"); }
void UIController::ShowTopRight() { Play(AniTopRight, "TopLeftOn"); }
void UIController::HideLeft() { Play(AniLeft, "LeftOff"); }
void UIController::HideRight() { Play(AniRight, "RightOff"); }
void UIController::HideBottomLeft() { Play(AniBotLeft, "BottomLeftOff"); }
void UIController::HideBottomRight() { Play(AniBotRight, "BottomRightOff"); }
void UIController::HideTopRight() { Play(AniTopRight, "TopLeftOff"); }

// The argument has no effect. Start and SetUpUI both call this, so the opening states can be
// played more than once.
void UIController::ShowAllMainMenuUI(bool /*ignoreTopMenu*/) {
  ShowLeft();
  ShowRight();
  ShowBottomLeft();
  ShowBottomRight();
  ShowTopRight();
}

// Closes the same five menus that ShowAllMainMenuUI opens; the argument is ignored here too.
void UIController::HideAllMainMenuUI(bool /*ignoreTopMenu*/) {
  HideLeft();
  HideRight();
  HideBottomRight();
  HideBottomLeft();
  HideTopRight();
}
