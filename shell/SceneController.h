#pragma once
#include <string>
#include <vector>

#include "foundation/Singleton.h"

// The scene loader. Until the curtain and the scene moves are built, a request is only
// logged and remembered.
class SceneController : public Singleton<SceneController> {
 public:
  struct Request {
    std::string sceneName;
    bool currentAddressable = false;
    bool nextAddressable = false;
    bool forced = false;
  };

  bool isLoading = false;
  bool isFirstLoaded = false;
  bool isGDPRLoaded = false;
  bool isFirstOpenAds = false;
  bool isMergeSceneInit = false;
  std::string currentScene;

  bool IsGDPRLoaded() const { return isGDPRLoaded; }
  void IsGDPRLoaded(bool v) { isGDPRLoaded = v; }
  bool IsFirstOpenAds() const { return isFirstOpenAds; }
  void IsFirstOpenAds(bool v) { isFirstOpenAds = v; }
  void IsMergeSceneInit(bool v) { isMergeSceneInit = v; }

  void LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);
  void ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);

  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};
