#include "engine/Log.h"
#include "engine/World.h"

#include "app/App.h"

const char* const kBootSceneName = "Boot";

namespace {

// Marks the boot scene in the log; the long-lived controllers join it as they are built.
class BootMarker : public engine::Component {
 public:
  void Start() override { engine::Log::Info("boot scene started"); }
};

void BuildBootScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("Boot");
  root->AddComponent<BootMarker>();
}

}  // namespace

void RegisterGameContent(engine::World& world) {
  world.GetCatalogue().RegisterScene(kBootSceneName, BuildBootScene);
}
