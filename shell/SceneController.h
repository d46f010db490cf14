#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Singleton.h"

namespace engine {
class AsyncOperation;
class GameObject;
class RectTransform;
}  // namespace engine
class LoadingSceneController;

// The one scene loader: every scene change goes through it. Moves from a plain scene show the
// loading canvas with its bar; moves from a catalogue scene show the curtain scene "Loading".
// Every move ends with OnLoadingCompleted.
class SceneController : public Singleton<SceneController> {
 public:
  struct Request {
    std::string sceneName;
    bool currentAddressable = false;
    bool nextAddressable = false;
    bool forced = false;
  };

  static constexpr const char* kLoadingScene = "Loading";
  static constexpr const char* kResetScene = "Reset";
  static constexpr const char* kMergeScene = "Merge";
  static constexpr const char* kNotificationPref = "android_permission_notification";
  static constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";

  bool isLoading = false;
  engine::Ref<engine::RectTransform> progressBar;
  engine::Ref<engine::GameObject> loadCanvas;
  std::string currentScene;  // the catalogue scene on show ("" before the first move)
  float originWidth = 0, originHeight = 0;
  bool isFirstLoaded = false;
  bool isGDPRLoaded = false;
  bool isFirstOpenAds = false;
  bool isMergeSceneInit = false;

  bool IsGDPRLoaded() const { return isGDPRLoaded; }
  void IsGDPRLoaded(bool v) { isGDPRLoaded = v; }
  bool IsFirstOpenAds() const { return isFirstOpenAds; }
  void IsFirstOpenAds(bool v) { isFirstOpenAds = v; }
  void IsMergeSceneInit(bool v) { isMergeSceneInit = v; }

  void LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);
  void ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);

  // The moves accepted so far, in order.
  const std::vector<Request>& Requests() const { return requests_; }
  // The bar's fraction of `originWidth` (0 without a bar).
  float Progress() const;
  // How many board checks the last move to "Merge" made.
  int MergeChecks() const { return mergeChecks_; }

  void Start() override;

 private:
  engine::Routine IncreaseProgressBarFirstQuater();
  engine::Routine FirstLoad(std::string sceneName, bool currentAddressable, bool nextAddressable);
  void ChooseRoad(const std::string& sceneName, bool currentAddressable, bool nextAddressable);
  engine::Routine _LoadAddressableScene(std::string sceneName);
  engine::Routine _LoadAddressableSceneFromNormal(std::string sceneName);
  engine::Routine _LoadNormalFromAddressable(std::string sceneName);
  void SetBar(float fraction);
  void Finish(bool completed);
  LoadingSceneController* FindCurtain() const;
  // Starts an additive load; null (logged) for an unknown scene.
  std::shared_ptr<engine::AsyncOperation> LoadAdditive(const std::string& name);
  std::shared_ptr<engine::AsyncOperation> Unload(const std::string& name);
  // The curtain scene's load: the one already loaded (by a move that was cut off) or a new one.
  std::shared_ptr<engine::AsyncOperation> LoadCurtain(bool& reused);
  void CloseReusedCurtain(bool reused);
  // Unloads every scene this loader loaded except the curtain, and the shown scene, each once;
  // then puts the time scale back to 1 (a pause left by an unloaded scene must not hold).
  engine::Routine UnloadShownScenes();
  // Starts unloading the curtain scene (its load has finished by then).
  void UnloadCurtain();

  // A scene this loader loaded and has not started to unload, with its load.
  struct LoadedScene {
    std::string name;
    std::shared_ptr<engine::AsyncOperation> op;
  };
  std::vector<LoadedScene> loaded_;
  std::vector<Request> requests_;
  int mergeChecks_ = 0;
};
