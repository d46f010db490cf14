/*
 * Hands out and takes back instances through one pool per template, keyed by the template's
 * pointer and made on first use. Address overloads first resolve the template in the current
 * world's catalogue. An instance finds its way back through the pool reference in its PoolIdentify
 * component.
 */
#include "foundation/SmartPool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {
const engine::Template* Find(const std::string& address) {
  const engine::Template* t = engine::World::Current().GetCatalogue().FindTemplate(address);
  if (!t) engine::Log::Error("SmartPool: no template at '" + address + "'");
  return t;
}
}  // namespace

void SmartPool::Init(const engine::Template* prefab, int qty) {
  if (!prefab || pools.count(prefab)) return;
  pools[prefab] = std::make_shared<Pool>(prefab, qty);
}

Pool* SmartPool::GetPool(const engine::Template* prefab) const {
  auto it = pools.find(prefab);
  return it == pools.end() ? nullptr : it->second.get();
}

engine::GameObject* SmartPool::Spawn(const engine::Template& prefab, engine::Vec3 position, float rotation) {
  // Guarantees an entry, since indexing a missing key would insert a null pool and the call
  // through it would crash.
  Init(&prefab);
  return pools[&prefab]->Spawn(position, rotation);
}

engine::GameObject* SmartPool::Spawn(const engine::Template& prefab, engine::GameObject* parent) {
  Init(&prefab);
  return pools[&prefab]->Spawn(parent);
}

engine::GameObject* SmartPool::Spawn(const std::string& address, engine::Vec3 position, float rotation) {
  const engine::Template* t = Find(address);
  return t ? Spawn(*t, position, rotation) : nullptr;
}

engine::GameObject* SmartPool::Spawn(const std::string& address, engine::GameObject* parent) {
  const engine::Template* t = Find(address);
  return t ? Spawn(*t, parent) : nullptr;
}

void SmartPool::Despawn(engine::GameObject* obj) {
  if (!obj) return;
  auto* id = obj->GetComponent<PoolIdentify>();
  // The locked pointer also keeps the pool alive until this call ends.
  std::shared_ptr<Pool> pool = id ? id->pool.lock() : nullptr;
  if (!pool) {
    obj->SetActive(false);
    return;
  }
  obj->SetParent(Container());
  pool->Despawn(obj);
}

void SmartPool::Preload(const engine::Template* prefab, int qty) {
  if (!prefab) return;
  Init(prefab, qty);
  // All instances are held before the first is returned; despawning inside the loop could let the
  // next Spawn reuse the same one, leaving fewer than qty.
  std::vector<engine::GameObject*> made;
  for (int i = 0; i < qty; ++i)
    if (auto* go = pools[prefab]->Spawn(engine::Vec3{}, 0.f)) made.push_back(go);
  for (auto* go : made) Despawn(go);
}

void SmartPool::PreloadResource(const std::string& folder, int qty) {
  auto& catalogue = engine::World::Current().GetCatalogue();
  for (const auto& address : catalogue.TemplateAddresses(folder)) Preload(catalogue.FindTemplate(address), qty);
}

void SmartPool::ReturnToPool(engine::GameObject* obj) {
  if (!obj) return;
  // Checked first because Instance() would search the world and log an error when nothing is
  // registered.
  if (HasInstance())
    Instance()->Despawn(obj);
  else
    obj->SetActive(false);
}
