/*
 * Runs rigid-body physics on Bullet behind the engine's components. A Rigidbody creates its Bullet
 * body on first use and joins the simulation while enabled; a BoxCollider only registers itself,
 * and one without a Rigidbody gets a static collision object at the next step. Simulate, called by
 * the fixed-step hook or by hand, first brings those static boxes up to date and then advances
 * Bullet by one step. Bullet holds plain pointers to bodies and shapes the components own, so an
 * object must leave the Bullet world before it is freed.
 */
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/GameObject.h"

// Bullet's global time below the sleep speeds before a body may sleep.
extern btScalar gDeactivationTime;

namespace engine {

namespace {
btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

// The order matters: world takes the addresses of the members above it, so it is built last and,
// as C++ destroys in reverse, goes first.
struct PhysicsWorld::Native {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// --- BoxCollider ---

BoxCollider::BoxCollider() = default;
BoxCollider::~BoxCollider() = default;

// With a Rigidbody on the object, the body's pose counts, and the collider's own center and
// rotation are ignored.
Vec3 BoxCollider::BoundsCenter() const {
  if (auto* rb = gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr) return rb->position();
  return center;
}

Vec3 BoxCollider::BoundsSize() const {
  Quat r = rotation;
  if (auto* rb = gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr) r = rb->rotation();
  Vec3 h = size * 0.5f;
  // Each half axis is rotated and made absolute, and their sum is the half extent of the enclosing
  // box. A 2×2×2 box turned 45 degrees about z gets 0.707 + 0.707 in x and y, so its bounds are
  // about 2.83 × 2.83 × 2.
  Vec3 ax = Abs(r * Vec3{h.x, 0, 0}), ay = Abs(r * Vec3{0, h.y, 0}), az = Abs(r * Vec3{0, 0, h.z});
  return (ax + ay + az) * 2.0f;
}

void BoxCollider::OnEnable() {
  auto& pw = GetWorld().GetService<PhysicsWorld>();
  pw.colliders_.push_back(this);
}

void BoxCollider::OnDisable() {
  if (auto* pw = GetWorld().FindService<PhysicsWorld>()) {
    // Bullet must let go of the object before the reset below frees it.
    if (static_) pw->RemoveStatic(static_.get());
    std::erase_if(pw->colliders_, [this](const Ref<BoxCollider>& c) { return !c || c.Get() == this; });
  }
  // Freed before shape_, which it points to.
  static_.reset();
  shape_.reset();
}

void BoxCollider::OnDestroy() { OnDisable(); }

// --- Rigidbody ---

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// Builds on demand, even from const getters, so a pose or velocity can be set before the body is
// enabled. Box size, friction, restitution, damping and sleep speeds are read here once; later
// changes to those fields don't reach an existing body.
void Rigidbody::Build() const {
  if (body_) return;
  Vec3 half{0.5f, 0.5f, 0.5f};
  if (auto* box = gameObject() ? gameObject()->GetComponent<BoxCollider>() : nullptr) half = box->size * 0.5f;
  shape_ = std::make_unique<btBoxShape>(ToBt(half));
  btVector3 inertia(0, 0, 0);
  shape_->calculateLocalInertia(mass, inertia);
  // There is no motion state (the null argument), so the pose is read from and written to the
  // body's own transform.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape_.get(), inertia);
  if (auto* box = gameObject() ? gameObject()->GetComponent<BoxCollider>() : nullptr) {
    info.m_friction = box->friction;
    info.m_restitution = box->restitution;
  }
  info.m_linearDamping = linearDamping;
  info.m_angularDamping = angularDamping;
  info.m_linearSleepingThreshold = sleepLinear;
  info.m_angularSleepingThreshold = sleepAngular;
  body_ = std::make_unique<btRigidBody>(info);
}

btRigidBody* Rigidbody::Body() const {
  Build();
  return body_.get();
}

Vec3 Rigidbody::position() const { return FromBt(Body()->getWorldTransform().getOrigin()); }
Quat Rigidbody::rotation() const { return FromBt(Body()->getWorldTransform().getRotation()); }

void Rigidbody::SetPose(Vec3 p, Quat r) {
  btTransform t(ToBt(r.Normalized()), ToBt(p));
  Body()->setWorldTransform(t);
  // Both transforms move together, so a jump leaves no gap between them that Bullet could take for
  // motion.
  Body()->setInterpolationWorldTransform(t);
  // Bullet would otherwise keep the old bounds until its next step.
  if (inWorld_)
    if (auto* pw = GetWorld().FindService<PhysicsWorld>())
      pw->n_->world.updateSingleAabb(Body());
}

Vec3 Rigidbody::velocity() const { return FromBt(Body()->getLinearVelocity()); }
Vec3 Rigidbody::angularVelocity() const { return FromBt(Body()->getAngularVelocity()); }

void Rigidbody::SetVelocity(Vec3 v) {
  Body()->setLinearVelocity(ToBt(v));
  Body()->setInterpolationLinearVelocity(ToBt(v));
  // A zero velocity doesn't wake the body, so a sleeping one can be stopped without disturbing it.
  if (v.Length() > 0) WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  Body()->setAngularVelocity(ToBt(w));
  Body()->setInterpolationAngularVelocity(ToBt(w));
  if (w.Length() > 0) WakeUp();
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
  if (kinematic_) return;
  auto* b = Body();
  // The lever arm from the body's centre: a push straight through the centre has a zero cross
  // product and adds no spin.
  Vec3 rel = point - position();
  Vec3 impulse = force;
  switch (mode) {
    // The inverse mass below cancels this factor: with mass 2 and force 3 the impulse is 6 and the
    // speed changes by 3.
    case ForceMode::VelocityChange: impulse = force * mass; break;
    case ForceMode::Impulse: break;
    // A force acts for one fixed step: 10 over a step of 0.02 s is an impulse of 0.2.
    case ForceMode::Force: impulse = force * static_cast<float>(GetWorld().fixedDeltaTime()); break;
  }
  // Velocities are set directly so the change holds even while the world is not stepping.
  b->updateInertiaTensor();
  btVector3 dv = ToBt(impulse) * b->getInvMass();
  // The world-space inverse inertia depends on the rotation, which SetPose changes without
  // refreshing it; hence the updateInertiaTensor call first.
  btVector3 dw = b->getInvInertiaTensorWorld() * ToBt(Cross(rel, impulse));
  SetVelocity(FromBt(b->getLinearVelocity() + dv));
  SetAngularVelocity(FromBt(b->getAngularVelocity() + dw));
}

bool Rigidbody::IsSleeping() const { return Body()->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (!kinematic_) Body()->activate(true);
}

void Rigidbody::SetKinematic(bool on) {
  // Without a body the call goes on even when the flag already matches, so the body gets built and
  // set up.
  if (on == kinematic_ && body_) return;
  auto* pw = GetWorld().FindService<PhysicsWorld>();
  bool was = inWorld_;
  // Bullet picks a body's collision group when it is added, so the body is taken out for the
  // switch and added again afterwards.
  if (was && pw) pw->RemoveBody(Body());
  inWorld_ = false;
  kinematic_ = on;
  auto* b = Body();
  if (on) {
    // Mass 0 gives an inverse mass of 0, so forces and contacts can't move the body.
    b->setMassProps(0, btVector3(0, 0, 0));
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setLinearVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    b->getCollisionShape()->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION.
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0);
  }
  b->updateInertiaTensor();
  if (was && pw) {
    pw->AddBody(b);
    inWorld_ = true;
  }
}

void Rigidbody::Attach() {
  if (inWorld_) return;
  GetWorld().GetService<PhysicsWorld>().AddBody(Body());
  inWorld_ = true;
}

void Rigidbody::Detach() {
  if (!inWorld_) return;
  // The service may already be gone; then only the flag needs clearing.
  if (auto* pw = GetWorld().FindService<PhysicsWorld>()) pw->RemoveBody(body_.get());
  inWorld_ = false;
}

void Rigidbody::OnEnable() { Attach(); }
void Rigidbody::OnDisable() { Detach(); }
void Rigidbody::OnDestroy() {
  // Leaves the world first, then frees the body, then the shape it uses. This does nothing more if
  // OnDisable has already detached it.
  Detach();
  body_.reset();
  shape_.reset();
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(World& world) : world_(world), n_(std::make_unique<Native>()) {
  SetGravity(gravity_);
  hook_ = world_.AddFrameHook(World::Phase::FixedStep, [this] {
    if (autoSimulation) Simulate(static_cast<float>(world_.fixedDeltaTime()));
  });
}

PhysicsWorld::~PhysicsWorld() {
  world_.RemoveFrameHook(hook_);
  // Whatever is still registered belongs to objects that outlive us; drop it from the world.
  for (int i = n_->world.getNumCollisionObjects() - 1; i >= 0; --i)
    n_->world.removeCollisionObject(n_->world.getCollisionObjectArray()[i]);
}

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  n_->world.setGravity(ToBt(g));
}

void PhysicsWorld::AddBody(btRigidBody* b) {
  n_->world.addRigidBody(b);
  b->setGravity(ToBt(gravity_));
}

void PhysicsWorld::RemoveBody(btRigidBody* b) {
  if (b) n_->world.removeRigidBody(b);
}

void PhysicsWorld::RemoveStatic(btCollisionObject* o) {
  if (o) n_->world.removeCollisionObject(o);
}

void PhysicsWorld::SyncStatics() {
  // Drops dead references first, so every Get below yields a collider.
  std::erase_if(colliders_, [](const Ref<BoxCollider>& c) { return !c; });
  for (auto& ref : colliders_) {
    BoxCollider* c = ref.Get();
    bool wantStatic = !c->isTrigger && !c->gameObject()->GetComponent<Rigidbody>();
    // Compares with the values of the last build. The dot product is the cosine of half the angle
    // between the rotations, so turns under about half a degree don't cause a rebuild. Friction
    // and restitution aren't compared: a change to them alone waits for the next rebuild.
    bool changed = c->static_ && (!(c->builtCenter_ == c->center) || !(c->builtSize_ == c->size) ||
                                  Quat::Dot(c->builtRotation_, c->rotation) < 0.99999f);
    if (c->static_ && (!wantStatic || changed)) {
      // Reached also when the box has become a trigger or its object has gained a Rigidbody; the
      // loop then moves on without building a new one.
      RemoveStatic(c->static_.get());
      c->static_.reset();
      c->shape_.reset();
    }
    if (!wantStatic || c->static_) continue;
    // Bullet takes half extents, so a size of 1 becomes 0.5.
    c->shape_ = std::make_unique<btBoxShape>(ToBt(c->size * 0.5f));
    c->static_ = std::make_unique<btCollisionObject>();
    c->static_->setCollisionShape(c->shape_.get());
    c->static_->setWorldTransform(btTransform(ToBt(c->rotation.Normalized()), ToBt(c->center)));
    c->static_->setFriction(c->friction);
    c->static_->setRestitution(c->restitution);
    c->builtCenter_ = c->center;
    c->builtSize_ = c->size;
    c->builtRotation_ = c->rotation;
    n_->world.addCollisionObject(c->static_.get());
  }
}

void PhysicsWorld::Simulate(float dt) {
  if (dt <= 0) return;
  SyncStatics();
  // This setting is global to Bullet, shared by all worlds, so it is written before each step.
  gDeactivationTime = deactivationTime;
  // Zero sub-steps makes Bullet advance by exactly dt, without saving up leftover time or
  // interpolating.
  n_->world.stepSimulation(dt, 0, dt);
}

// Counts static boxes as well as bodies; a collider enabled since the last Simulate isn't in it
// yet.
int PhysicsWorld::BodyCount() const { return n_->world.getNumCollisionObjects(); }

}  // namespace engine
