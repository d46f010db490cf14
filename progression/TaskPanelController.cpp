/*
 * Lists the current tasks, shows one task in detail and settles its claim. A row's finish button
 * closes the list and hands the task to DecorationDataController; its go button leads to the board
 * with the first item still short. A claim tests the task again, removes its items, moves its id
 * from the current to the done list, pays and saves, then waits a second before the skin and the
 * follow-up windows. Types 4 and 5 are judged by player level in the list, others by their items.
 * DataController holds the shared state, while rows and panels keep their own copy of the task.
 */
#include "progression/TaskPanelController.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "ads/AdsController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/MergeScene.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/ResourceHelper.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "platform/Analytics.h"
#include "progression/DailyTasksManager.h"
#include "progression/DecorationDataController.h"
#include "progression/MainMenuState.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shop/RemoveAdsOffers.h"

namespace {

// An unset reference is skipped, so a template may leave such an object out.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

// The whole text must be a number: "12" gives 12, while "", "12a", "+5" and values too large for
// an int give 0.
int ToInt(const std::string& s) {
  int n = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? n : 0;
}

bool LevelTask(const GameTask& t) { return t.TaskType == 4 || t.TaskType == 5; }

// The key-2 (minimum level) requirement of a level task, 0 when there is none.
int RequiredLevel(const GameTask& t) {
  // The first entry with key "2" decides. A malformed value also reads as 0, which any player
  // level of 0 or more meets.
  for (const auto& kv : t.UnlockRequirements)
    if (kv.Key == "2") return ToInt(kv.Value);
  return 0;
}

// Condition cells: entries naming the same item add up, so cell i needs its own count plus
// the counts of the earlier entries of that id.
void FillConditions(engine::GameObject* parent, const std::string& cellTemplate, const GameTask& task,
                    DataController& dc) {
  if (!parent) return;
  std::vector<std::pair<std::string, int>> running;
  for (const auto& kv : task.CompleteCondition) {
    // With entries A x2 and A x3 and four A held, the first cell shows "4/2" and is met, the
    // second shows "4/5" and is not.
    int need = ToInt(kv.Value);
    for (const auto& [id, n] : running)
      if (id == kv.Key) need += n;
    // Recorded before the cell is cloned, so a failed clone does not lower the need of later
    // cells. The entry's own count is stored, not the sum, or earlier entries would be added
    // twice.
    running.emplace_back(kv.Key, ToInt(kv.Value));
    const int have = dc.CountItem(kv.Key);
    auto* go = engine::World::Current().Instantiate(cellTemplate, parent);
    if (!go) continue;
    if (auto* d = go->GetComponent<DisplayItem>())
      d->SetUpData("icon_" + kv.Key, std::to_string(have) + "/" + std::to_string(need), have >= need, have < need,
                   false);
    // The listener runs long after this loop, so it captures its own copy of the id and not a
    // reference into the task.
    const std::string id = kv.Key;
    if (auto* b = go->GetComponent<engine::Button>())
      b->onClick.AddListener([id] {
        if (auto* ui = TryInstance<UIController>()) ui->ShowLisItemByItemTypeID(id);
      });
  }
}

}  // namespace

// ---------------------------------------------------------------- list

void TaskPanelController::Start() { SetUpData(); }

void TaskPanelController::SetUpData() {
  taskItemControllers.clear();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  auto* content = TaskContent.Get();
  for (const auto& task : dc->ListGameCurrentTasks) {
    if (!task || !content) continue;
    auto* go = GetWorld().Instantiate(pfTaskItem, content);
    // Every row uses the same template, so one failure ends the loop.
    if (!go) break;
    auto* row = go->GetComponent<TaskItemController>();
    if (!row) row = go->AddComponent<TaskItemController>();
    // The row closes the list through this pointer when one of its buttons is tapped.
    row->panel = this;
    row->SetUpData(*task);
    taskItemControllers.emplace_back(row);
    // Ready rows have already moved to the top in their own SetUpData; a type 4 row follows here
    // even when it is not ready. The row moved last ends up highest: tasks a (ready), b (not
    // ready) and c (type 4) are shown as c, a, b.
    if (task->TaskType == 4) go->SetAsFirstSibling();
  }
  if (content)
    if (auto* rt = content->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
  if (!dc->IsDoneTutorial("12000000") && dc->IsCompleteTask("1_4_1")) {
    // The flag is set before the clone, so the tutorial is tried once even when its template is
    // absent.
    dc->AddDoneTutorial("12000000");
    if (!GetWorld().Instantiate(tutorial12000000Template)) engine::Log::Info("no template " + tutorial12000000Template);
  }
}

TaskItemController* TaskPanelController::GetTaskItemController(const std::string& TaskID) {
  for (auto& r : taskItemControllers)
    if (auto* row = r.Get(); row && row->gameTask.TaskID == TaskID) return row;
  return nullptr;
}

void TaskPanelController::OnHide() {
  // The row buttons and other callers can both end up here; the flag keeps the animation and the
  // delayed destruction from starting twice.
  if (hiding_) return;
  hiding_ = true;
  if (auto* a = animator.Get()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
}

// ---------------------------------------------------------------- row

void TaskItemController::SetUpData(const GameTask& task) {
  // Copied first, as the taps and GetTaskItemController work from the row's own task.
  gameTask = task;
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  if (auto* t = taskTitle.Get()) t->text = engine::Localization::Text(task.TaskID + "_title");
  const bool level = LevelTask(task);
  Show(goType1, !level);
  Show(goType4_5, level);
  if (level) {
    const int need = RequiredLevel(task);
    if (auto* t = txtTaskDes.Get()) t->text = std::to_string(need);
    // A required level of 8 leaves a level 7 player with the go button; at level 8 the finish
    // button replaces it.
    ready = dc->Level() >= need;
  } else {
    FillConditions(Content.Get(), pfItem, task, *dc);
    ready = dc->IsCompleteTask(task.TaskID);
  }
  Show(BtnFinish, ready);
  Show(BtnGo, !ready);
  if (ready) gameObject()->SetAsFirstSibling();
}

bool TaskItemController::IsCompleteTask() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->IsCompleteTask(gameTask.TaskID);
}

void TaskItemController::OnBtnFinishClick() {
  // The flag is shared with OnBtnGoClick, so a row reacts to one tap in total, whichever button it
  // was.
  if (tapped_) return;
  tapped_ = true;
  if (auto* g = BtnFinish.Get())
    if (auto* b = g->GetComponent<engine::Button>()) b->interactable = false;
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(sfx_task_complete);
  // Hiding destroys the panel only after half a second, so gameTask can still be passed on below.
  if (auto* p = panel.Get()) p->OnHide();
  if (auto* ddc = TryInstance<DecorationDataController>()) ddc->ShowTaskDetail(gameTask);
}

void TaskItemController::OnBtnGoClick() {
  if (tapped_) return;
  tapped_ = true;
  if (auto* p = panel.Get()) p->OnHide();
  // The first wanted item the boards do not hold enough of; level tasks want none.
  std::string wanted;
  if (auto* dc = TryInstance<DataController>(); dc && !LevelTask(gameTask)) {
    std::vector<std::pair<std::string, int>> running;
    for (const auto& kv : gameTask.CompleteCondition) {
      // The same running sum as in FillConditions, so the hand goes to the first cell shown as
      // unmet: with A x2, A x3 and four A held, the second entry needs 5 and makes A the wanted
      // item.
      int need = ToInt(kv.Value);
      for (const auto& [id, n] : running)
        if (id == kv.Key) need += n;
      running.emplace_back(kv.Key, ToInt(kv.Value));
      if (dc->CountItem(kv.Key) < need) {
        wanted = kv.Key;
        break;
      }
    }
  }
  // On the board the hand points at the item or its producer; from the hub the board opens
  // first and points once it is up.
  if (GamePlayController* board = GamePlayController::instance.Get()) {
    if (!wanted.empty()) board->PointAtItemOrSource(wanted);
    return;
  }
  // Written before the board is opened, and even when empty, so that an item left from an earlier
  // tap is replaced.
  GamePlayState::pendingGoItem = wanted;
  // The hub's own start button is preferred; the scene is loaded directly only when no
  // MainMenuState is found.
  if (auto* menu = GetWorld().FindObjectOfType<MainMenuState>())
    menu->OnClickStartBtn();
  else if (auto* sc = TryInstance<SceneController>())
    sc->LoadScene(MergeScene::kName, true, true);
}

// ---------------------------------------------------------------- detail

TaskDetailPanel* TaskDetailPanel::Spawn(const GameTask& task, const std::string& address) {
  auto* go = engine::World::Current().Instantiate(address);
  if (!go) {
    engine::Log::Error("no template " + address);
    return nullptr;
  }
  auto* panel = go->GetComponent<TaskDetailPanel>();
  if (!panel) panel = go->AddComponent<TaskDetailPanel>();
  // Start builds the panel from this copy, so it must be set before Start runs.
  panel->task = task;
  return panel;
}

void TaskDetailPanel::Start() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  const bool complete = dc->IsCompleteTask(task.TaskID);
  // A complete task offers only the claim; an incomplete one offers play and close.
  Show(claimBtn, complete);
  Show(playBtn, !complete);
  Show(closeBtn, !complete);
  const bool level = LevelTask(task);
  Show(levelCondition, level);
  if (level) {
    if (auto* t = unlockDescription.Get()) t->text = std::to_string(RequiredLevel(task));
  } else {
    FillConditions(conditions.Get(), itemConditionTemplate, task, *dc);
  }
  if (auto* parent = rewards.Get())
    for (const auto& kv : task.Rewards) {
      // Cells are added in the order of task.Rewards, and PayRewards finds the cell of a reward by
      // that index. Keep the order, and keep other children out of the container ahead of them.
      auto* go = GetWorld().Instantiate(itemRewardTemplate, parent);
      if (!go) break;
      if (auto* d = go->GetComponent<DisplayItem>())
        d->SetUpData("icon_" + kv.Key, engine::Localization::Text("name_" + kv.Key), false);
      const std::string id = kv.Key;
      if (auto* b = go->GetComponent<engine::Button>())
        b->onClick.AddListener([id] {
          if (auto* ui = TryInstance<UIController>()) ui->ShowLisItemByItemTypeID(id);
        });
    }
  if (task.TaskID == "0_1_1" && !dc->IsDoneTutorial("0_1_1_1")) {
    dc->AddDoneTutorial("0_1_1_1");
    if (!GetWorld().Instantiate(tutorial0_1_1_1Template)) engine::Log::Info("no template " + tutorial0_1_1_1Template);
  }
}

void TaskDetailPanel::OnClickClaim() {
  if (claiming) return;
  StartRoutine(DelayClaimReward());
}

void TaskDetailPanel::OnClickPlay() {
  // Where no MainMenuState exists, the tap just closes the panel.
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->OnClickStartBtn();
  OnClickClose();
}

void TaskDetailPanel::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
}

// Chooses at random without removing anything. The caller must have made sure that DataController
// exists. After false the list may hold a partial choice and must not be used.
bool TaskDetailPanel::PickItems(IngameItemList& picks) {
  auto* dc = TryInstance<DataController>();
  picks.clear();
  for (const auto& kv : task.CompleteCondition) {
    IngameItemList pool;
    // Only records with status NONE that are not yet picked count, so repeated entries cannot
    // share an instance: A x2 and A x3 with four A leave two for the second entry, and the result
    // is false.
    for (const auto& rec : dc->GetAllItemsByItemID({kv.Key}))
      if (rec->ITEM_STATUS == ITEM_STATUS::NONE && std::find(picks.begin(), picks.end(), rec) == picks.end())
        pool.push_back(rec);
    const int need = ToInt(kv.Value);
    if (static_cast<int>(pool.size()) < need) return false;
    for (int i = 0; i < need; ++i) {
      // The size check above keeps the pool from running empty here, where size() - 1 would wrap
      // around. Taking 2 of 3 draws from 0..2, then from 0..1. A need of 0 skips the loop.
      std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
      const size_t at = pick(ToolHelper::Random());
      picks.push_back(pool[at]);
      pool.erase(pool.begin() + static_cast<long>(at));
    }
  }
  return true;
}

engine::Routine TaskDetailPanel::DelayClaimReward() {
  // Tested here as well as in OnClickClaim, because the routine can also be started directly.
  if (claiming) co_return;
  claiming = true;
  if (auto* g = claimBtn.Get())
    if (auto* b = g->GetComponent<engine::Button>()) b->interactable = false;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) co_return;
  GameData& data = *dc->GetGameData();
  // The boards may have changed since the panel opened: the task is tested again, and every
  // wanted instance is found before any is taken.
  IngameItemList picks;
  // A task without item conditions passes PickItems with an empty list, so IsCompleteTask alone
  // decides it.
  if (!dc->IsCompleteTask(task.TaskID) || !PickItems(picks)) {
    engine::Log::Warning("task " + task.TaskID + " cannot be claimed: its items are not on the boards");
    Show(claimBtn, false);
    Show(playBtn, true);
    Show(closeBtn, true);
    co_return;
  }
  for (const auto& rec : picks) dc->RemoveIngameItemData(rec);

  const std::string id = task.TaskID;
  // The task is held twice, as a record here and as an id in data.CurrentTasks; both must go, or
  // the two lists disagree.
  auto& current = dc->ListGameCurrentTasks;
  current.erase(std::remove_if(current.begin(), current.end(), [&](const auto& t) { return t && t->TaskID == id; }),
                current.end());
  data.CurrentTasks.erase(std::remove(data.CurrentTasks.begin(), data.CurrentTasks.end(), id), data.CurrentTasks.end());
  dc->RemoveCheckFADoneTasks(id);
  FirebaseServiceController::LogEventTaskEnd(id);
  platform::Analytics::SetUserProperty("task_played", id);
  data.DoneTasks.push_back(id);
  claimed = true;

  // This change comes before SaveData, so it belongs to the same save as the claim.
  if (id == "0_1_1" || id == "0_1_2" || id == "0_1_3")
    if (auto producer = dc->GetRandomIngameItemData("1_2_4")) {
      producer->Stack = 1;
      producer->CurrentItemCandrop = 2;
    }
  // Runs once the id is off both current lists and in DoneTasks, so the recheck works on the
  // finished state.
  dc->ReCheckGameTask();
  DailyTasksManager::SetUpListItemTaskRequiredType();
  PayRewards();
  // Items, task lists and rewards are saved together before the wait, so leaving during the next
  // second does not undo the claim.
  dc->SaveData(false);

  // The flying items are children of this panel and travel for one second; closing earlier would
  // cut them off.
  co_await engine::WaitForSecondsRealtime(1.0);
  // The scene may have changed during the wait, so the controller is fetched again. The data
  // reference from before the wait must not be used from here on.
  dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) co_return;

  int furniture = 0, skin = 0;
  bool hasSkin = false;
  // A task whose FunitureID carries no skin changes no decoration.
  if (DecorationDataController::ParseFunitureID(task.FunitureID, furniture, skin, hasSkin) && hasSkin)
    if (auto* ddc = TryInstance<DecorationDataController>()) ddc->SetDecorationSkin(furniture, skin, true);

  struct FollowUp {
    const char *task, *flag;
    // Points at the panel's own string, so a template name changed on the component takes effect.
    std::string* tpl;
  };
  bool tutorial = false;
  // At most one tutorial opens per claim, and one already done is passed over. The remove-ads
  // popup is considered only when none was due, so the two do not overlap.
  for (const FollowUp& f : {FollowUp{"0_1_9", "15000000", &tutorial15000000Template},
                            FollowUp{"0_2_1", "13000000", &tutorial13000000Template},
                            FollowUp{"0_1_13", "17000000", &tutorial17000000Template}}) {
    if (id != f.task || dc->IsDoneTutorial(f.flag)) continue;
    if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
    dc->AddDoneTutorial(f.flag);
    if (!GetWorld().Instantiate(*f.tpl)) engine::Log::Info("no template " + *f.tpl);
    tutorial = true;
    break;
  }
  if (!tutorial && RemoveAdsIcon::IsRemoveAdsActive() && RemoveAdsPopup::ShouldShowRemovePopUp())
    if (!GetWorld().Instantiate(removeAdsPopUpTemplate)) engine::Log::Info("no template " + removeAdsPopUpTemplate);
  OnClickClose();
}

void TaskDetailPanel::PayRewards() {
  auto* dc = TryInstance<DataController>();
  auto* top = TryInstance<TopBarController>();
  ResourceHelper defaults;  // the amount tables when the scene has no helper of its own
  // A reference into the scene's helper or into defaults, which is declared outside the expression
  // so that it lives as long as rh.
  const ResourceHelper& rh = TryInstance<ResourceHelper>() ? *TryInstance<ResourceHelper>() : defaults;
  engine::GameObject* parent = rewards.Get();
  for (size_t i = 0; i < task.Rewards.size(); ++i) {
    const KeyValue& kv = task.Rewards[i];
    const int count = ToInt(kv.Value);
    // Effects start at the reward's cell, or at the panel itself when that cell was not built.
    engine::GameObject* cell =
        parent && static_cast<int>(i) < parent->ChildCount() ? parent->Children()[i].get() : gameObject();
    const engine::Vec3 from = cell->WorldPosition();
    // Currencies named directly are paid by their count, as an order served on the board pays them.
    if (kv.Key == "Coin") {
      dc->SetGold(dc->Gold() + count);
      if (top) top->SpawnEarnGoldEffect(from, count);
      FirebaseServiceController::LogEarn("coin", count, "coin_earn_taskReward");
      continue;
    }
    if (kv.Key == "Gem") {
      dc->SetGem(dc->Gem() + count);
      if (top) top->SpawnEarnRubyEffect(from, count);
      FirebaseServiceController::LogEarn("gem", count, "gem_earn_taskReward");
      continue;
    }
    if (kv.Key == "Energy") {
      dc->AddEnergy(count, false);
      if (top) top->SpawnEarnEnergyEffect(from, count);
      continue;
    }
    // An unknown key loses only this reward; the loop goes on with the next.
    auto row = dc->GetItemDataBase(kv.Key);
    if (!row) {
      engine::Log::Warning("task reward " + kv.Key + " has no item record; nothing paid");
      continue;
    }
    // Each unit is paid on its own: three items of type 204 worth 20 at their level add 60 gold in
    // three steps, with three effects and three log entries.
    for (int n = 0; n < count; ++n) {
      if (row->ItemTypeID == 206) {
        const int amount = ResourceHelper::GetAmount(rh.GemItem, row->ItemLevel);
        dc->SetGem(dc->Gem() + amount);
        if (top) top->SpawnEarnRubyEffect(from, amount);
        FirebaseServiceController::LogEarn("gem", amount, "gem_earn_taskReward");
      } else if (row->ItemTypeID == 204) {
        const int amount = ResourceHelper::GetAmount(rh.GoldItem, row->ItemLevel);
        dc->SetGold(dc->Gold() + amount);
        if (top) top->SpawnEarnGoldEffect(from, amount);
        FirebaseServiceController::LogEarn("coin", amount, "coin_earn_taskReward");
      } else if (row->ItemTypeID == 202) {
        const int amount = ResourceHelper::GetAmount(rh.EnergyItem, row->ItemLevel);
        dc->AddEnergy(amount, false);
        if (top) top->SpawnEarnEnergyEffect(from, amount);
      } else {
        // Other items wait in the queue and not on a board. The record is made inside the loop, so
        // each unit has its own.
        auto rec = std::make_shared<IngameItemData>(kv.Key, Point(999, 999));
        rec->ITEM_STATUS = ITEM_STATUS::NONE;
        dc->AddItemInQueue(rec, false);
        FlyItem(kv.Key, cell);
      }
    }
  }
}

// Only for show: the item is already queued, so a missing template costs the player nothing.
void TaskDetailPanel::FlyItem(const std::string& id, engine::GameObject* from) {
  auto* go = GetWorld().Instantiate(itemPropTemplate, gameObject());
  if (!go) return;
  go->SetWorldPosition(from->WorldPosition());
  if (auto* d = go->GetComponent<DisplayItem>()) d->SetUpData("icon_" + id);
  // Without a target the item shrinks where it is.
  if (auto* target = itemInQueuePosition.Get())
    engine::Tweens::Move(go, target->WorldPosition(), 1.0f).SetEase(engine::Ease::InBack);
  engine::Tweens::Scale(go, 0.5f, 1.0f).SetEase(engine::Ease::OutQuint);
  // The delay equals the length of both tweens; a longer tween would be cut off unless this grows
  // with it.
  GetWorld().Destroy(go, 1.0);
}
