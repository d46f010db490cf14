#include "shell/SceneController.h"

#include "engine/Log.h"

namespace {

std::string Describe(const char* op, const std::string& name, bool cur, bool next) {
  return std::string("SceneController.") + op + "(\"" + name + "\", " + (cur ? "true" : "false") + ", " +
         (next ? "true" : "false") + ") requested (scene loader not built yet)";
}

}  // namespace

void SceneController::LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
  if (isLoading) return;
  isFirstLoaded = true;
  requests_.push_back({sceneName, currentAddressable, nextAddressable, false});
  engine::Log::Info(Describe("LoadScene", sceneName, currentAddressable, nextAddressable));
}

void SceneController::ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
  requests_.push_back({sceneName, currentAddressable, nextAddressable, true});
  engine::Log::Info(Describe("ForceLoadScene", sceneName, currentAddressable, nextAddressable));
}
