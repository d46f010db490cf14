#include "engine/Log.h"
#include "engine/World.h"

#include "app/App.h"
#include "app/BootControllers.h"

const char* const kBootSceneName = "Boot";

namespace {

// Marks the boot scene in the log.
class BootMarker : public engine::Component {
 public:
  void Start() override { engine::Log::Info("boot scene started"); }
};

void BuildBootScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("Boot");
  AddLongLivedControllers(*root);
  root->AddComponent<BootMarker>();
}

}  // namespace

void RegisterGameContent(engine::World& world) {
  world.GetCatalogue().RegisterScene(kBootSceneName, BuildBootScene);
}
