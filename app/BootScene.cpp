#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include "app/App.h"
#include "app/BootControllers.h"

const char* const kBootSceneName = "Boot";

namespace {

// Marks the boot scene in the log.
class BootMarker : public engine::Component {
 public:
  void Start() override { engine::Log::Info("boot scene started"); }
};

// A title on a background until the game's own scenes take over.
void BuildBootScreen(engine::World& world) {
  auto* canvas = world.CreateObject("BootCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  auto* bg = world.CreateObject("Background", canvas);
  bg->AddComponent<engine::RectTransform>()->Stretch();
  bg->AddComponent<engine::Image>()->color = {0.96f, 0.78f, 0.55f, 1};
  auto* title = world.CreateObject("Title", canvas);
  auto* rt = title->AddComponent<engine::RectTransform>();
  rt->sizeDelta = {460, 120};
  rt->SetAnchoredPosition({0, 120});
  auto* text = title->AddComponent<engine::Text>();
  text->text = "Plumvale";
  text->fontSize = 72;
  text->bold = true;
  text->color = {0.45f, 0.2f, 0.35f, 1};
}

void BuildBootScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("Boot");
  AddLongLivedControllers(*root);
  root->AddComponent<BootMarker>();
  BuildBootScreen(world);
}

}  // namespace

void RegisterGameContent(engine::World& world) {
  world.GetCatalogue().RegisterScene(kBootSceneName, BuildBootScene);
}
