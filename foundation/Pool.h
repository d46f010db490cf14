#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

// The inactive instances of one template.
class Pool : public std::enable_shared_from_this<Pool> {
 public:
  Pool(const engine::Template* prefab, int initialQuantity);

  const engine::Template* Template() const { return prefab; }
  // An instance at a world position and rotation (degrees about z).
  engine::GameObject* Spawn(engine::Vec3 position, float rotation);
  // An instance under `parent` with zero local position and unit scale.
  engine::GameObject* Spawn(engine::GameObject* parent);
  // Parks the instance (kept once however often it is returned) and deactivates it.
  void Despawn(engine::GameObject* obj);

  int InactiveCount() const { return static_cast<int>(inactive.size()); }
  int nextId = 0;

 private:
  engine::GameObject* TakeParked();
  engine::GameObject* Create(engine::GameObject* parent);

  const engine::Template* prefab;
  std::vector<engine::Ref<engine::GameObject>> inactive;  // a stack: the back is the top
};

// Added to every instance a pool creates.
class PoolIdentify : public engine::Component {
 public:
  std::weak_ptr<Pool> pool;
};
