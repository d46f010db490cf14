#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Catalogue.h"
#include "engine/Math.h"
#include "foundation/Pool.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}

// Pools of inactive instances per template; parked instances live under this object.
class SmartPool : public Singleton<SmartPool> {
 public:
  static constexpr int DEFAULT_POOL_SIZE = 5;

  engine::GameObject* Spawn(const engine::Template& prefab, engine::Vec3 position, float rotation);
  engine::GameObject* Spawn(const engine::Template& prefab, engine::GameObject* parent);
  // By catalogue address (null and an error log for an unknown address).
  engine::GameObject* Spawn(const std::string& address, engine::Vec3 position, float rotation);
  engine::GameObject* Spawn(const std::string& address, engine::GameObject* parent);
  // Returns a pooled instance; an object no pool made is only deactivated.
  void Despawn(engine::GameObject* obj);
  // Makes the template's pool when there is none (a second call keeps the first).
  void Init(const engine::Template* prefab, int qty = DEFAULT_POOL_SIZE);
  // Leaves `qty` ready instances in the template's pool.
  void Preload(const engine::Template* prefab, int qty = 1);
  // Preloads every template of a catalogue folder.
  void PreloadResource(const std::string& folder, int qty = 1);

  engine::GameObject* Container() const { return gameObject(); }
  // Despawn through the registered pool, or only deactivate when there is none.
  static void ReturnToPool(engine::GameObject* obj);
  Pool* GetPool(const engine::Template* prefab) const;

 private:
  std::map<const engine::Template*, std::shared_ptr<Pool>> pools;
};
