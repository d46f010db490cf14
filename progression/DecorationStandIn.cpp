/*
 * Builds a small hub scene in code: a canvas with a background, a title and one play button.
 * Register only files the builder under the scene's name; the objects are created when the
 * catalogue's scene is built, and the button then asks the SceneController for "Merge".
 */
#include "progression/DecorationStandIn.h"

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

namespace {

// Returns the text component, so a caller can still place the label through its gameObject; it
// starts at the parent's default position.
engine::Text* Label(engine::GameObject* parent, const char* name, const char* text, engine::Vec2 size, int fontSize) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  go->AddComponent<engine::RectTransform>()->sizeDelta = size;
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = {0.3f, 0.15f, 0.25f, 1};
  return t;
}

void BuildDecoration(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* canvas = world.CreateObject("DecorationCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  auto* bg = world.CreateObject("Background", canvas);
  bg->AddComponent<engine::RectTransform>()->Stretch();
  bg->AddComponent<engine::Image>()->color = {0.85f, 0.9f, 0.8f, 1};
  Label(canvas, "Title", "Restaurant (stand-in)", {480, 100}, 40)->gameObject()->localPosition = {0, 200, 0};

  auto* play = world.CreateObject("BtnPlay", canvas);
  play->AddComponent<engine::RectTransform>()->sizeDelta = {240, 96};
  play->AddComponent<engine::Image>()->color = {0.95f, 0.6f, 0.3f, 1};
  auto* button = play->AddComponent<engine::Button>();
  // The controller is looked up at each click, not while building, so a click without one does
  // nothing.
  button->onClick.AddListener([] {
    if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Merge", true, true);
  });
  Label(play, "Text", "Play", {220, 80}, 44);
}

}  // namespace

// kName has the same text as DecorationScene::kName, so one catalogue cannot tell the two scenes
// apart by name.
void DecorationStandIn::Register(engine::Catalogue& catalogue) { catalogue.RegisterScene(kName, BuildDecoration); }
