/*
 * Runs scene changes as coroutines, so loading, waiting and unloading are spread over frames.
 * LoadScene and ForceLoadScene record a request, stop the running routines and lead to ChooseRoad,
 * which picks one of three roads from the two addressable flags. A road loads its target
 * additively behind the loading canvas or the curtain scene, unloads what was shown before and
 * ends in Finish. The roads share `loaded_`, the scenes whose unload has not started, and
 * `isLoading`, which turns LoadScene away while a move runs.
 */
#include "shell/SceneController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "foundation/MessageManager.h"
#include "platform/Permissions.h"
#include "shell/LoadingSceneController.h"

using engine::NextFrame;
using engine::WaitForSecondsRealtime;

namespace {

const char* Flag(bool b) { return b ? "true" : "false"; }

// A null operation counts as done, so a refused load or an unload with nothing to do falls
// straight through the wait loops.
bool Done(const std::shared_ptr<engine::AsyncOperation>& op) { return !op || op->isDone; }

}  // namespace

void SceneController::Start() {
  // The pref becomes 1 here only when the permission is found granted; a start with the pref at 0
  // and no permission asks again.
  if (engine::Prefs::GetInt(kNotificationPref, 0) == 0) {
    auto& permissions = platform::Permissions::Get();
    if (permissions.HasUserAuthorizedPermission(kNotificationPermission))
      engine::Prefs::SetInt(kNotificationPref, 1);
    else
      permissions.RequestUserPermission(kNotificationPermission);
  }
  if (auto* bar = progressBar.Get()) {
    // The full size has to be read before the width is set to 0: SetBar and Progress both measure
    // fractions against it.
    originWidth = bar->Size().x;
    originHeight = bar->Size().y;
    bar->SetSizeWithCurrentAnchors(0, 10);
    StartRoutine(IncreaseProgressBarFirstQuater());
  }
}

float SceneController::Progress() const {
  auto* bar = progressBar.Get();
  if (!bar || originWidth <= 0) return 0;
  return bar->Size().x / originWidth;
}

void SceneController::SetBar(float fraction) {
  if (auto* bar = progressBar.Get()) {
    bar->SetSizeWithCurrentAnchors(0, originWidth * fraction);
    bar->SetSizeWithCurrentAnchors(1, originHeight);
  }
}

engine::Routine SceneController::IncreaseProgressBarFirstQuater() {
  // Halfway, with 0.75 s left, the bar stands at (1.5 - 0.75) * 0.25 / 1.5 = 0.125. The clamp to 0
  // keeps the last step from passing 0.25.
  const double total = 1.5, step = 0.05;
  double timeLeft = total;
  while (timeLeft > 0) {
    co_await WaitForSecondsRealtime(step);
    timeLeft -= step;
    SetBar(static_cast<float>((total - std::max(timeLeft, 0.0)) * 0.25 / total));
  }
}

void SceneController::LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
  // A request made during a move is dropped, not queued; ForceLoadScene is the way to cut a move
  // off.
  if (isLoading) return;
  isLoading = true;
  requests_.push_back({sceneName, currentAddressable, nextAddressable, false});
  engine::Log::Info(std::string("SceneController.LoadScene(\"") + sceneName + "\", " + Flag(currentAddressable) +
                    ", " + Flag(nextAddressable) + ")");
  // Stopping has to come before the new start, or it would end the new routine too. It also ends
  // the opening bar animation.
  StopAllRoutines();
  if (!isFirstLoaded) {
    // Only the first accepted call waits in FirstLoad for the two start-up flags. `isLoading`
    // stays true meanwhile, so further LoadScene calls are ignored.
    isFirstLoaded = true;
    StartRoutine(FirstLoad(sceneName, currentAddressable, nextAddressable));
    return;
  }
  ChooseRoad(sceneName, currentAddressable, nextAddressable);
}

void SceneController::ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
  // Set without looking at the old value: a running move is stopped below, and a first load still
  // waiting for its flags is replaced without that wait.
  isLoading = true;
  requests_.push_back({sceneName, currentAddressable, nextAddressable, true});
  engine::Log::Info(std::string("SceneController.ForceLoadScene(\"") + sceneName + "\", " +
                    Flag(currentAddressable) + ", " + Flag(nextAddressable) + ")");
  StopAllRoutines();
  // A cut-off move from a plain scene leaves its canvas up; the new road shows what it needs.
  if (auto* canvas = loadCanvas.Get()) canvas->SetActive(false);
  ChooseRoad(sceneName, currentAddressable, nextAddressable);
}

engine::Routine SceneController::FirstLoad(std::string sceneName, bool currentAddressable, bool nextAddressable) {
  while (!isGDPRLoaded || !isFirstOpenAds) co_await NextFrame();
  ChooseRoad(sceneName, currentAddressable, nextAddressable);
}

void SceneController::ChooseRoad(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
  // Each refusal in this method clears `isLoading`, which the caller has already set; otherwise
  // LoadScene would turn away later requests.
  if (!IsActiveAndEnabled()) {
    engine::Log::Warning("SceneController: the loader is not active; \"" + sceneName + "\" is not loaded");
    isLoading = false;
    return;
  }
  if (!GetWorld().GetCatalogue().FindScene(sceneName)) {
    // An unknown target: stay on the scene shown rather than unload it for nothing.
    engine::Log::Error("SceneController: scene \"" + sceneName + "\" is not in the catalogue");
    isLoading = false;
    return;
  }
  if (currentAddressable && nextAddressable)
    StartRoutine(_LoadAddressableScene(sceneName));
  else if (!currentAddressable && nextAddressable)
    StartRoutine(_LoadAddressableSceneFromNormal(sceneName));
  else if (currentAddressable && !nextAddressable)
    StartRoutine(_LoadNormalFromAddressable(sceneName));
  else {
    // No road between two plain scenes: the request is dropped and the loader stays free.
    engine::Log::Warning("SceneController: no road from a plain scene to the plain scene \"" + sceneName + "\"");
    isLoading = false;
  }
}

std::shared_ptr<engine::AsyncOperation> SceneController::LoadAdditive(const std::string& name) {
  auto op = GetWorld().LoadSceneAsync(name, engine::LoadSceneMode::Additive);
  // Only a load that really started is listed, so the unload steps don't meet a scene that was
  // refused.
  if (op) loaded_.push_back({name, op});
  return op;
}

std::shared_ptr<engine::AsyncOperation> SceneController::LoadCurtain(bool& reused) {
  // A move that was cut off may have left its curtain listed. Sharing that load avoids a second
  // copy of the scene, and the caller still waits on it if it is unfinished.
  for (auto& s : loaded_)
    if (s.name == kLoadingScene) {
      reused = true;
      return s.op;
    }
  reused = false;
  return LoadAdditive(kLoadingScene);
}

void SceneController::CloseReusedCurtain(bool reused) {
  // A fresh curtain closes by itself; one left by a cut-off move may be opening.
  if (!reused) return;
  if (auto* c = FindCurtain()) c->FadeIn();
}

void SceneController::UnloadCurtain() {
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [](const LoadedScene& s) { return s.name == kLoadingScene; });
  if (it == loaded_.end()) return;
  // The entry is removed as the unload starts, so a move beginning now loads a fresh curtain
  // instead of reusing one that is going away.
  loaded_.erase(it);
  Unload(kLoadingScene);
}

engine::Routine SceneController::UnloadShownScenes() {
  std::vector<std::shared_ptr<engine::AsyncOperation>> unloads;
  // The search restarts from the beginning on each pass, because the erase and the wait inside the
  // loop rule out keeping an iterator.
  for (;;) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [](const LoadedScene& s) { return s.name != kLoadingScene; });
    if (it == loaded_.end()) break;
    // Name and load are copied out because the erase destroys the entry.
    std::string name = it->name;
    auto loadOp = it->op;
    loaded_.erase(it);
    // Clearing the name here keeps the block after the loop from unloading the same scene a second
    // time.
    if (name == currentScene) currentScene.clear();
    while (!Done(loadOp)) co_await NextFrame();
    // An unload starts only after its scene's load has ended. The unloads are collected and
    // awaited together further down.
    unloads.push_back(Unload(name));
  }
  // A shown scene the loader did not load itself.
  if (!currentScene.empty()) {
    unloads.push_back(Unload(currentScene));
    currentScene.clear();
  }
  for (auto& op : unloads)
    while (!Done(op)) co_await NextFrame();
  GetWorld().SetTimeScale(1);
}

std::shared_ptr<engine::AsyncOperation> SceneController::Unload(const std::string& name) {
  if (name.empty() || !GetWorld().GetSceneByName(name)) return nullptr;
  return GetWorld().UnloadSceneAsync(name);
}

LoadingSceneController* SceneController::FindCurtain() const {
  return GetWorld().FindObjectOfType<LoadingSceneController>(true);
}

void SceneController::Finish(bool completed) {
  isLoading = false;
  // A failed move frees the loader but sends no message, so listeners hear only of completed ones.
  if (completed) MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
}

engine::Routine SceneController::_LoadAddressableScene(std::string sceneName) {
  const bool isMerge = sceneName == kMergeScene;
  // Lowered before the load starts, so a true left by an earlier visit can't end the wait below
  // too early.
  if (isMerge) isMergeSceneInit = false;
  bool reusedCurtain = false;
  auto curtainOp = LoadCurtain(reusedCurtain);
  while (!Done(curtainOp)) co_await NextFrame();
  CloseReusedCurtain(reusedCurtain);
  co_await WaitForSecondsRealtime(0.4);
  LoadingSceneController* curtain = FindCurtain();
  // The reference is checked again after the long waits, since the curtain may be gone by then.
  engine::Ref<LoadingSceneController> curtainRef(curtain);
  co_await UnloadShownScenes();
  auto loadOp = LoadAdditive(sceneName);
  while (!Done(loadOp)) co_await NextFrame();
  const bool loaded = loadOp != nullptr;
  if (loaded) {
    GetWorld().SetActiveScene(sceneName);
    co_await WaitForSecondsRealtime(0.25);
    if (isMerge) {
      mergeChecks_ = 0;
      // At most 100 checks 0.1 s apart, about 10 s; after that the curtain opens even if the flag
      // was not raised. A flag that is already up gives a count of 1.
      for (int i = 0; i < 100; ++i) {
        ++mergeChecks_;
        if (isMergeSceneInit) break;
        // Real time: a paused game must not keep the curtain closed.
        co_await WaitForSecondsRealtime(0.1);
      }
    }
    currentScene = sceneName;
  } else {
    currentScene.clear();
  }
  if (auto* c = curtainRef.Get()) c->FadeOut();
  co_await WaitForSecondsRealtime(0.4);
  UnloadCurtain();
  co_await NextFrame();
  Finish(loaded);
}

engine::Routine SceneController::_LoadAddressableSceneFromNormal(std::string sceneName) {
  float progress = 0.25f;
  engine::Scene* active = GetWorld().GetActiveScene();
  // The keep-alive scene is left out so that it isn't unloaded at the end; the empty name makes
  // Unload return null.
  std::string plainScene = active && active != GetWorld().KeepAliveScene() ? active->Name() : "";
  if (auto* canvas = loadCanvas.Get()) canvas->SetActive(true);
  SetBar(progress);
  auto loadOp = LoadAdditive(sceneName);
  if (!loadOp) {
    if (auto* canvas = loadCanvas.Get()) canvas->SetActive(false);
    Finish(false);
    co_return;
  }
  while (!loadOp->isDone) {
    // Loading covers the bar up to one half: a load progress of 0.8 gives 0.4. The maximum holds
    // the bar at 0.25 until the load passes 0.5.
    progress = std::max(progress, loadOp->progress * 0.5f);
    SetBar(progress);
    co_await NextFrame();
  }
  GetWorld().SetActiveScene(sceneName);
  currentScene = sceneName;
  const double total = 1.5, step = 0.1;
  double timeLeft = total;
  while (timeLeft > 0) {
    co_await WaitForSecondsRealtime(step);
    timeLeft -= step;
    // The second half runs on time alone: after the first step it is 0.1 * 0.5 / 1.5 + 0.5, about
    // 0.53, and it ends at 1.
    progress = static_cast<float>((total - std::max(timeLeft, 0.0)) * 0.5 / total + 0.5);
    SetBar(progress);
  }
  // When the target has the same name as the old scene, unloading by name could hit the scene just
  // loaded, so the step is skipped.
  if (plainScene != sceneName) {
    loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(),
                                 [&](const LoadedScene& s) { return s.name == plainScene; }),
                  loaded_.end());
    auto unloadOp = Unload(plainScene);
    while (!Done(unloadOp)) co_await NextFrame();
  }
  isLoading = false;
  if (auto* canvas = loadCanvas.Get()) canvas->SetActive(false);
  Finish(true);
}

engine::Routine SceneController::_LoadNormalFromAddressable(std::string sceneName) {
  bool reusedCurtain = false;
  auto curtainOp = LoadCurtain(reusedCurtain);
  while (!Done(curtainOp)) co_await NextFrame();
  CloseReusedCurtain(reusedCurtain);
  co_await WaitForSecondsRealtime(0.4);
  engine::Ref<LoadingSceneController> curtainRef(FindCurtain());
  co_await UnloadShownScenes();
  // UnloadShownScenes has emptied `currentScene` and it stays empty here: a plain scene is tracked
  // through `loaded_` alone.
  auto loadOp = LoadAdditive(sceneName);
  while (!Done(loadOp)) co_await NextFrame();
  if (loadOp) GetWorld().SetActiveScene(sceneName);
  co_await NextFrame();
  if (auto* c = curtainRef.Get()) c->FadeOut();
  co_await WaitForSecondsRealtime(0.4);
  UnloadCurtain();  // not awaited
  Finish(loadOp != nullptr);
}
