#pragma once
#include "app/App.h"
#include "engine/World.h"

// Starts the game in `world` as the app does: the content registered, then the boot scene
// loaded and kept across scene loads.
inline void BootGame(engine::World& world) {
  RegisterGameContent(world);
  world.LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
  world.GetSceneByName(kBootSceneName)->persistent = true;
}
