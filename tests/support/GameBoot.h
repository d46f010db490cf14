#pragma once
#include <string>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Screen.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "sdk/VeskCore.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"

// Starts the game in `world` as the app does: the content registered, then the boot scene
// loaded and kept across scene loads.
inline void BootGame(engine::World& world) {
  RegisterGameContent(world);
  world.LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
  world.GetSceneByName(kBootSceneName)->persistent = true;
}

// Boots the game after the backend SDK's start, as the app does before its first scene: the
// persistent "VeskObject" with the core on `appId`, from the Netherlands.
inline VeskCore* BootGameWithSdk(engine::World& world, const std::string& appId) {
  auto* sdk = world.CreateObject("VeskObject");
  world.DontDestroyOnLoad(sdk);
  auto* core = sdk->AddComponent<VeskCore>();
  core->SetAppId(appId);
  engine::Prefs::SetString("CountryCode", "NL");
  core->Init();
  BootGame(world);
  return core;
}

// Counts the scene arrivals (OnLoadingCompleted) from Listen() on, until it goes.
struct SceneArrivals : IMessageHandle {
  int count = 0;
  void Handle(const Message&) override { ++count; }
  // Call once the game is booted (the bus lives in the boot scene).
  void Listen() {
    count = 0;
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
  }
  void Stop() {
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  }
  ~SceneArrivals() override { Stop(); }
};

// The first object named `name` at or below `go` that is on screen (active and not going).
inline engine::GameObject* FindShown(engine::GameObject* go, const std::string& name) {
  if (!go || !go->ActiveInHierarchy() || go->IsDestroying()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (auto* hit = FindShown(c.get(), name)) return hit;
  return nullptr;
}

// Boots the game on a 540 x 960 screen and plays until the hub has arrived (counted from
// `arrivals`) and settled, its opening tutorial taken away; false when the hub never came.
inline bool BootIntoHub(HeadlessWorld& hw, SceneArrivals& arrivals) {
  engine::Screen::SetSize(540, 960);
  BootGame(hw.world());
  arrivals.Listen();
  for (int i = 0; i < 60 * 20 && arrivals.count < 1; ++i) hw.Step(1);
  if (arrivals.count != 1) return false;
  hw.Advance(3);
  for (auto* t : hw.world().FindObjectsOfType<TutorialRoot>(true)) hw.world().Destroy(t->gameObject());
  hw.Step(1);
  return true;
}
