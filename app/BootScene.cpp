/*
 * Defines the boot scene and enters it, with the game's other scenes and templates, in the world's
 * catalogue. Registration only stores the builder under its name; the controllers come into being
 * when the catalogue's boot scene is built, under a single "Boot" root.
 */
#include "engine/Log.h"
#include "engine/World.h"

#include "ads/AdsPanels.h"
#include "app/App.h"
#include "app/BootControllers.h"
#include "board/BoardTemplates.h"
#include "board/MergeScene.h"
#include "liveops/LiveopsTemplates.h"
#include "liveops/dice/Event1001Scene.h"
#include "progression/DecorationScene.h"
#include "services/ServicesPanels.h"
#include "shell/SceneController.h"
#include "shell/ResolutionLimiter.h"
#include "shell/ShellScenes.h"
#include "shop/ShopLayout.h"
#include "shell/tutorial/TutorialTemplates.h"

const char* const kBootSceneName = "Boot";

namespace {

// Marks the boot scene in the log.
class BootMarker : public engine::Component {
 public:
  void Start() override { engine::Log::Info("boot scene started"); }
};

// The scene argument is unused because objects are created through the current world. The
// controllers must be added before the search for SceneController below, which would otherwise
// find nothing and leave the load canvas unbuilt.
void BuildBootScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("Boot");
  AddLongLivedControllers(*root);
  root->AddComponent<BootMarker>();
  root->AddComponent<ResolutionLimiter>();
  // The title with the loader's bar; it stays for later moves from a plain scene.
  if (auto* loader = root->GetComponentInChildren<SceneController>(true)) ShellScenes::BuildLoadCanvas(*loader);
}

}  // namespace

void RegisterGameContent(engine::World& world) {
  // Uses the same constant that the header exposes as the starting scene, so the registered name
  // and the requested one cannot drift apart.
  world.GetCatalogue().RegisterScene(kBootSceneName, BuildBootScene);
  BoardTemplates::Register(world.GetCatalogue());
  MergeScene::Register(world.GetCatalogue());
  ShellScenes::Register(world.GetCatalogue());
  DecorationScene::Register(world.GetCatalogue());
  AdsPanels::Register(world.GetCatalogue());
  ServicesPanels::Register(world.GetCatalogue());
  ShopTemplates::Register(world.GetCatalogue());
  LiveopsTemplates::Register(world.GetCatalogue());
  TutorialTemplates::Register(world.GetCatalogue());
  Event1001Scene::Register(world.GetCatalogue());
}
