#pragma once
#include <string>

#include "app/App.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "sdk/VeskCore.h"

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
