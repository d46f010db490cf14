#include "engine/Log.h"
#include "engine/World.h"

#include "app/App.h"
#include "foundation/DataController.h"

const char* const kBootSceneName = "Boot";

namespace {

// Marks the boot scene in the log; the long-lived controllers join it as they are built.
// Until the services' start routine loads the game data, the marker asks for the load.
class BootMarker : public engine::Component {
 public:
  void Start() override {
    engine::Log::Info("boot scene started");
    if (auto* data = DataController::Instance()) data->LoadData(true);
  }
};

void BuildBootScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("Boot");
  world.CreateObject("DataController", root)->AddComponent<DataController>();
  root->AddComponent<BootMarker>();
}

}  // namespace

void RegisterGameContent(engine::World& world) {
  world.GetCatalogue().RegisterScene(kBootSceneName, BuildBootScene);
}
