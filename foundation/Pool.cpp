/*
 * Reuses parked instances before making new ones: both Spawn forms pop the stack and instantiate
 * the template only when it yields nothing usable, while Despawn pushes an instance back. Parked
 * objects are weakly referenced, so one destroyed while parked is dropped when it is popped. Spawn
 * returns null when instantiation fails.
 */
#include "foundation/Pool.h"

#include <algorithm>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "foundation/ToolHelper.h"

Pool::Pool(const engine::Template* prefab_, int initialQuantity) : prefab(prefab_) {
  inactive.reserve(static_cast<size_t>(std::max(0, initialQuantity)));
}

engine::GameObject* Pool::TakeParked() {
  while (!inactive.empty()) {
    engine::Ref<engine::GameObject> top = inactive.back();
    inactive.pop_back();
    if (auto* go = top.Get(); go && !go->IsDestroying()) return go;  // destroyed meanwhile: skipped
  }
  return nullptr;
}

engine::GameObject* Pool::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::World::Current().Instantiate(*prefab, parent);
  if (!go) return nullptr;
  // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole address is
  // used.
  std::string base = prefab->address.substr(prefab->address.find_last_of('/') + 1);
  char suffix[32];
  // Numbers have at least two digits: "items/Coin" yields Coin_00, then Coin_09 and Coin_10.
  std::snprintf(suffix, sizeof suffix, nextId <= 9 ? "_0%d" : "_%d", nextId);
  ++nextId;
  go->name = base + suffix;
  // The back link is empty unless a shared_ptr owns the pool.
  go->AddComponent<PoolIdentify>()->pool = weak_from_this();
  return go;
}

engine::GameObject* Pool::Spawn(engine::Vec3 position, float rotation) {
  engine::GameObject* go = TakeParked();
  if (!go) go = Create(nullptr);
  if (!go) return nullptr;
  // Placed before activation, so the instance does not become active at its old position.
  go->SetWorldPosition(position);
  go->localRotation = rotation;
  go->SetActive(true);
  return go;
}

engine::GameObject* Pool::Spawn(engine::GameObject* parent) {
  engine::GameObject* go = TakeParked();
  if (go) {
    go->SetParent(parent);
  } else {
    go = Create(parent);
    if (!go) return nullptr;
  }
  ToolHelper::SetDefaultTransform(go);
  return go;
}

void Pool::Despawn(engine::GameObject* obj) {
  if (!obj) return;
  bool held = std::any_of(inactive.begin(), inactive.end(), [&](const auto& r) { return r.Get() == obj; });
  if (!held) inactive.emplace_back(obj);
  obj->SetActive(false);
}
