/*
 * Keeps one live core: a second real core destroys its own object, while a stand-by made by
 * Instance() is destroyed when a real one wakes.
 */
#include "sdk/VeskCore.h"

#include "engine/GameObject.h"

void VeskCore::Initialize() {
  // The positional layouts are compiled in (sdk/VeskMsgPack.h); this marks them ready once.
  if (serializerRegistered) return;
  serializerRegistered = true;
}

VeskCore* VeskCore::Instance() {
  if (auto* live = instance_.Get()) return live;
  engine::Log::Error("Vesk is NOT set up!!! Please drag VeskObject to the scene and fill in appId");
  auto& world = engine::World::Current();
  auto* go = world.CreateObject("Vesk Decoy");
  auto* core = go->AddComponent<VeskCore>();
  core->isDecoy = true;
  return core;
}

void VeskCore::Awake() {
  if (auto* live = instance_.Get(); live && live != this) {
    if (!live->isDecoy) {
      GetWorld().Destroy(gameObject());
      return;
    }
    GetWorld().Destroy(live->gameObject());
  }
  instance_ = this;
  GetWorld().DontDestroyOnLoad(gameObject());
  // Replaces the Json default before the base Awake, so whatever that does already sees
  // MessagePack.
  SetRequestContentType(RequestContentType::MessagePack);
  VeskClient::Awake();
}
