// What foundation/ tells the game above it. Set before main, so every program that links the
// game (the app, the tests, the benchmarks) has the same roads.
#include "foundation/FoundationHooks.h"

#include "ads/AdsController.h"
#include "ads/PlayerClassifyController.h"
#include "board/BoardController.h"
#include "engine/World.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/DecorationDataController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shop/IAPSilentProcesser.h"
#include "shop/Packs.h"

namespace {

using Fb = FirebaseServiceController;

// Fills the hook table with captureless lambdas that look up their target at call time. Nothing is
// bound to a controller instance here, which is what lets this run before any world or controller
// exists. Hooks aimed at an instance do nothing, or return false, when that instance is absent.
void Install() {
  auto& h = FoundationHooks::Get();
  h.LogEvent.Set([](const std::string& name) { Fb::LogEvent(name); });
  h.LogErrorBoard.Set([] { Fb::LogErrorBoard(); });
  h.LogErrorDeserializeData.Set(
      [](const std::string& data, const std::string& error) { Fb::LogErrorDeserializeData(data, error); });
  h.LogUsingBackUpData.Set([](const std::string& data) { Fb::LogUsingBackUpData(data); });
  h.LogEventTaskStart.Set([](const std::string& id) { Fb::LogEventTaskStart(id); });
  h.LogEventLevelStartDay.Set([](int level, int day) { Fb::LogEventLevelStartDay(level, day); });
  h.LogFirstIAPAttribution.Set([] { Fb::LogFirstIAPAttribution(); });
  h.PostData.Set([](bool force) { Fb::PostData(force); });
  h.TrackingLevel.Set([](int level) { APIController::TrackingLevel(level); });
  h.TrackingFunnel.Set([](int step, const std::string& name) { APIController::TrackingFunnel(step, name); });
  // The key picks the reader: the two board keys go through their own functions, and any other key
  // falls through to the plain lookup. "First_Board_Data1" is not caught by the first test because
  // the comparison is of whole strings.
  h.ConfigText.Set([](const std::string& key) {
    // The first boards log their remote value as they are read.
    if (key == "First_Board_Data") return Fb::GetFirstBoardData();
    if (key == "First_Board_Data1") return Fb::GetFirstBoardData1();
    return Fb::GetConfigText(key);
  });

  // Hands the loaded game data on to the controllers that depend on it, in this order. Each step
  // is guarded on its own, so a program without ads or live events, such as a benchmark, still
  // runs the remaining steps.
  h.DataLoaded.Set([] {
    if (auto* iap = TryInstance<IAPSilentProcesser>()) iap->canProcessIAP = true;
    if (auto* deco = TryInstance<DecorationDataController>()) deco->LoadData();
    if (auto* pc = TryInstance<PlayerClassifyController>()) pc->LoadData();
    if (auto* ads = TryInstance<AdsController>()) ads->LoadAdsData();
    if (auto* api = TryInstance<APIController>()) api->Init();
    if (auto* lc = TryInstance<LiveopsController>()) lc->Init();
  });
  // A missing loader makes this request vanish silently; ForceLoadScene below is the variant that
  // tells its caller.
  h.LoadScene.Set([](const std::string& scene) {
    if (auto* sc = SceneController::Instance()) sc->LoadScene(scene, false, true);
  });
  // The result says whether a loader was there to take the request, not whether the scene has
  // finished loading. Callers can use false to choose another way.
  h.ForceLoadScene.Set([](const std::string& scene) {
    auto* scenes = TryInstance<SceneController>();
    if (!scenes) return false;
    scenes->ForceLoadScene(scene, true, false);
    return true;
  });

  // These daily hooks call static functions, so there is no instance check at this level.
  h.PrepareDailyTasks.Set([] { DailyTasksManager::PrepareGameData(); });
  h.SetUpListItemTaskRequiredType.Set([] { DailyTasksManager::SetUpListItemTaskRequiredType(); });
  h.ResetNewDayDailyTasks.Set([] { DailyTasksManager::ResetNewDayData(); });
  h.CheckDailyTaskTimeOut.Set([] { DailyTasksManager::CheckDailyTaskTimeOut(); });
  h.ResetDailyTask.Set([] { DailyTasksManager::ResetDailyTask(); });
  h.CheckNewDailyUnlock.Set([] { DailyTasksManager::CheckNewDailyUnlock(); });
  h.ResetDailyMissions.Set([] { DailyMissionsController::ReSetDailyMissions(); });

  // The board is searched for in the current world on each call, because it comes and goes with
  // its scene. HasCurrent() is tested first, as the hook can fire when no world exists.
  h.CheckItemOnBoardTask.Set([] {
    if (!engine::World::HasCurrent()) return;
    if (auto* board = engine::World::Current().FindObjectOfType<BoardController>()) board->CheckItemOnBoardTask();
  });
  // Amounts reported outside an achievement event are dropped here and not stored for later.
  h.AddAchievementValue.Set([](int kind, int amount) {
    auto* lc = TryInstance<LiveopsController>();
    if (lc && lc->IsInAchievementEvent) lc->OnAddAchievementDataValue(kind, amount);
  });
  h.IsStorePack.Set([](const std::string& packId) { return IAPPackHelper::GetPack(packId) != nullptr; });

  h.ShowDiscoveryReward.Set([](const std::string& itemId, int level) {
    if (auto* ui = TryInstance<UIController>()) ui->ShowDiscoveryReward(itemId, level);
  });
  // Returns false when there is no UI to show the text, so the caller can tell a shown message
  // from a lost one.
  h.ShowNotification.Set([](const std::string& text) {
    auto* ui = TryInstance<UIController>();
    if (!ui) return false;
    ui->ShowNotification(text);
    return true;
  });
  h.ActiveUnlimitedEnergyUI.Set([](bool on) {
    if (auto* top = TryInstance<TopBarController>()) top->ActiveUnlimitedEnergyUI(on);
  });
}

// The comma expression runs Install() and then yields true, giving static initialisation something
// to store. The variable is never read, hence the attribute.
[[maybe_unused]] const bool installed = (Install(), true);

}  // namespace
