#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/physics/Quat.h"

class btRigidBody;
class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

enum class ForceMode { Force, Impulse, VelocityChange };

// An oriented box. On an object with a Rigidbody it is that body's shape (centred on the
// body); alone it is a static box of the world, unless it is a trigger, which only marks a
// region (nothing collides with it).
class BoxCollider : public Component {
 public:
  Vec3 center;  // world centre of a static box or trigger
  Vec3 size{1, 1, 1};
  Quat rotation;
  bool isTrigger = false;
  float friction = 0.6f, restitution = 0.2f;
  BoxCollider();
  ~BoxCollider() override;

  // World bounds (axis-aligned box around it).
  Vec3 BoundsCenter() const;
  Vec3 BoundsSize() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<btCollisionObject> static_;
  std::unique_ptr<btCollisionShape> shape_;
  Vec3 builtCenter_, builtSize_;
  Quat builtRotation_;
};

// A dynamic body over the physics engine. Its pose lives here (3D), apart from the object's
// 2D transform; the body's shape is the BoxCollider on the same object (a unit box without one).
class Rigidbody : public Component {
 public:
  float mass = 1;
  float linearDamping = 0.05f, angularDamping = 0.1f;
  // Below these speeds the body starts counting towards sleep.
  float sleepLinear = 0.5f, sleepAngular = 0.6f;
  Rigidbody();
  ~Rigidbody() override;

  Vec3 position() const;
  Quat rotation() const;
  void SetPose(Vec3 p, Quat r);
  void SetPosition(Vec3 p) { SetPose(p, rotation()); }
  void SetRotation(Quat r) { SetPose(position(), r); }
  Vec3 velocity() const;
  Vec3 angularVelocity() const;  // radians per second
  void SetVelocity(Vec3 v);
  void SetAngularVelocity(Vec3 w);
  // A push at a world point; VelocityChange ignores the mass (the linear velocity changes by
  // `force` and the spin as an impulse of mass × force at the point would turn it).
  void AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  btRigidBody* Body() const;
  void Build() const;
  void Attach();
  void Detach();
  mutable std::unique_ptr<btRigidBody> body_;
  mutable std::unique_ptr<btCollisionShape> shape_;
  bool kinematic_ = false, inWorld_ = false;
  Vec3 pendingForce_;
};

// The world's rigid-body simulation. With autoSimulation on it advances one fixed step after
// the components' FixedUpdate; with it off, Simulate steps it by hand.
class PhysicsWorld : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  bool autoSimulation = true;
  // Seconds a body must stay below its sleep speeds before it sleeps.
  float deactivationTime = 0.4f;

  void SetGravity(Vec3 g);
  Vec3 Gravity() const { return gravity_; }
  // One step of `dt` seconds (no sub-steps).
  void Simulate(float dt);
  int BodyCount() const;

 private:
  friend class BoxCollider;
  friend class Rigidbody;
  struct Native;
  void SyncStatics();
  void AddBody(btRigidBody* b);
  void RemoveBody(btRigidBody* b);
  void RemoveStatic(btCollisionObject* o);
  World& world_;
  std::unique_ptr<Native> n_;
  Vec3 gravity_{0, -9.81f, 0};
  int hook_ = 0;
  std::vector<Ref<BoxCollider>> colliders_;
};

}  // namespace engine
