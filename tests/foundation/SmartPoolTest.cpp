/*
 * Exercises SmartPool and the components that send an object back to it by themselves. Spawn takes
 * a parked instance of the template or builds a new numbered one, and Despawn deactivates the
 * instance and parks it under the pool's container for the next Spawn. The auto-despawn components
 * start that return after a delay, an animation or a particle effect, so their tests advance world
 * time to just before and just after the expected moment. Templates are registered in a catalogue
 * and found by path or by pointer.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "foundation/AutoDeActiveAfterDelay.h"
#include "foundation/AutoDeactiveParticle.h"
#include "foundation/AutoDespawnAfterFinishAnimation.h"
#include "foundation/AutoDespawnParticle.h"
#include "foundation/PreloadSpawnTemplates.h"
#include "foundation/SmartPool.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class SmartPoolTest : public HeadlessTest {
 protected:
  // Registers the templates before each test and steps the world once so the pool is started
  // before it is used. Fx/Spark lasts 0.3 + 0.2 = 0.5 seconds and Fx/Pop 0.8; the timings in the
  // tests below rest on these numbers.
  void SetUp() override {
    auto& cat = world().GetCatalogue();
    cat.RegisterTemplate("Board/Tile", [](GameObject&) {});
    cat.RegisterTemplate("Fx/Spark", [](GameObject& go) {
      auto* ps = go.AddComponent<engine::ParticleSystem>();
      ps->duration = 0.3f;
      ps->startLifetime = 0.2f;
      go.AddComponent<AutoDespawnParticle>();
    });
    cat.RegisterTemplate("Fx/Pop", [](GameObject& go) {
      go.AddComponent<engine::Animator>()->AddState("pop", 0.8f);
      auto* a = go.AddComponent<AutoDespawnAfterFinishAnimation>();
      a->animationName = "pop";
    });
    pool = world().CreateObject("SmartPool")->AddComponent<SmartPool>();
    hw.Step();
    tile = cat.FindTemplate("Board/Tile");
  }
  SmartPool* pool = nullptr;
  const engine::Template* tile = nullptr;
};

TEST_F(SmartPoolTest, SpawnNamesAndReuse) {
  GameObject* first = pool->Spawn(*tile, Vec3{1, 2, 0}, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "Tile_00");
  pool->Despawn(first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Parent(), pool->Container());
  GameObject* again = pool->Spawn(*tile, Vec3{3, 4, 0}, 90);
  // The same pointer comes back, so a caller that keeps a despawned object may be holding someone
  // else's instance later.
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_EQ(again->WorldPosition(), (Vec3{3, 4, 0}));
  std::vector<std::string> names;
  // Tile_00 is still in use, so all ten spawns build new instances, Tile_01 to Tile_10. The number
  // is padded to two digits.
  for (int i = 0; i < 10; ++i) names.push_back(pool->Spawn(*tile, Vec3{}, 0)->name);
  EXPECT_EQ(names.front(), "Tile_01");
  EXPECT_EQ(names[8], "Tile_09");
  EXPECT_EQ(names.back(), "Tile_10");
}

TEST_F(SmartPoolTest, SpawnUnderAParentResetsTheTransform) {
  GameObject* parent = world().CreateObject("Cell");
  GameObject* a = pool->Spawn(*tile, parent);
  // Moves and scales the instance before parking it, so the checks below prove that the spawn
  // clears what the last user left.
  a->localPosition = {5, 5, 5};
  a->localScale = {2, 2, 2};
  pool->Despawn(a);
  GameObject* b = pool->Spawn("Board/Tile", parent);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->Parent(), parent);
  EXPECT_EQ(b->localPosition, (Vec3{}));
  EXPECT_EQ(b->localScale, Vec3::One());
  // An unknown path gives null, not an empty object.
  EXPECT_EQ(pool->Spawn("Board/Nothing", parent), nullptr);
}

TEST_F(SmartPoolTest, ForeignObjectIsOnlyDeactivated) {
  GameObject* parent = world().CreateObject("Panel");
  GameObject* loose = world().CreateObject("Loose", parent);
  // The pool did not spawn this object, so it must stay under its own parent and not move to the
  // container.
  pool->Despawn(loose);
  EXPECT_FALSE(loose->ActiveSelf());
  EXPECT_EQ(loose->Parent(), parent);
}

TEST_F(SmartPoolTest, DoubleDespawnKeepsTheInstanceOnce) {
  GameObject* a = pool->Spawn(*tile, Vec3{}, 0);
  pool->Despawn(a);
  // If the second call parked the object again, the next two spawns would hand the same instance
  // to two owners.
  pool->Despawn(a);
  EXPECT_EQ(pool->GetPool(tile)->InactiveCount(), 1);
  GameObject* x = pool->Spawn(*tile, Vec3{}, 0);
  GameObject* y = pool->Spawn(*tile, Vec3{}, 0);
  EXPECT_EQ(x, a);
  EXPECT_NE(y, a);
  EXPECT_EQ(y->name, "Tile_01");
}

TEST_F(SmartPoolTest, DestroyedParkedInstanceIsSkipped) {
  GameObject* a = pool->Spawn(*tile, Vec3{}, 0);
  GameObject* b = pool->Spawn(*tile, Vec3{}, 0);
  pool->Despawn(a);
  pool->Despawn(b);
  // The destroyed object still exists until the step, so the pool has to recognise one that is on
  // its way out as well as one that is gone.
  world().Destroy(b);
  EXPECT_EQ(pool->Spawn(*tile, Vec3{}, 0), a);  // b is on top but going away
  hw.Step();
  GameObject* c = pool->Spawn(*tile, Vec3{}, 0);
  // The counter goes on after a loss: Tile_01 was destroyed, and its name is not given out again.
  EXPECT_EQ(c->name, "Tile_02");
}

TEST_F(SmartPoolTest, InitAndPreload) {
  pool->Init(tile, 2);
  Pool* p = pool->GetPool(tile);
  // A second Init for the same template keeps the existing pool, and a null template is ignored.
  pool->Init(tile, 9);
  EXPECT_EQ(pool->GetPool(tile), p);
  pool->Init(nullptr, 3);
  pool->Preload(tile, 3);
  // The count is 3, neither 5 nor more: the sizes given to Init do not add to the preloaded
  // amount.
  EXPECT_EQ(p->InactiveCount(), 3);
  // Takes a folder and warms each of the two templates under Fx, leaving the Board pool as it was.
  pool->PreloadResource("Fx", 2);
  for (const char* a : {"Fx/Spark", "Fx/Pop"})
    EXPECT_EQ(pool->GetPool(world().GetCatalogue().FindTemplate(a))->InactiveCount(), 2) << a;
  EXPECT_EQ(pool->GetPool(tile)->InactiveCount(), 3);
}

TEST_F(SmartPoolTest, PreloadSpawnTemplatesWarmsOneInstance) {
  auto* loader = world().CreateObject("Loader")->AddComponent<PreloadSpawnTemplates>();
  // The path is set before the first step, in which the loader does its work.
  loader->item = "Board/Tile";
  hw.Step();
  EXPECT_EQ(pool->GetPool(tile)->InactiveCount(), 1);
}

TEST_F(SmartPoolTest, DespawnAfterADelay) {
  world().GetCatalogue().RegisterTemplate("Board/Timed", [](GameObject& go) {
    go.AddComponent<AutoDeActiveAfterDelay>()->delay = 0.5f;
  });
  const engine::Template* timed = world().GetCatalogue().FindTemplate("Board/Timed");
  GameObject* a = pool->Spawn(*timed, Vec3{}, 0);
  hw.Advance(0.4);
  EXPECT_TRUE(a->ActiveSelf());
  hw.Advance(0.2);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->GetPool(timed)->InactiveCount(), 1);
  // Each enable waits again; at time scale 0 it waits for ever.
  EXPECT_EQ(pool->Spawn(*timed, Vec3{}, 0), a);
  // The delay runs on scaled time, so a whole second at scale 0 uses up none of it; 0.6 seconds at
  // scale 1 then passes the 0.5.
  world().SetTimeScale(0);
  hw.Advance(1);
  EXPECT_TRUE(a->ActiveSelf());
  world().SetTimeScale(1);
  hw.Advance(0.6);
  EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(SmartPoolTest, DespawnAfterTheAnimationMeasuredOnce) {
  GameObject* a = pool->Spawn("Fx/Pop", Vec3{}, 0);
  auto* comp = a->GetComponent<AutoDespawnAfterFinishAnimation>();
  EXPECT_EQ(a->GetComponent<engine::Animator>()->CurrentStateName(), "pop");
  EXPECT_FLOAT_EQ(comp->delay, 0.8f);
  hw.Advance(0.7);
  EXPECT_TRUE(a->ActiveSelf());
  hw.Advance(0.2);
  EXPECT_FALSE(a->ActiveSelf());
  // The clip now lasts 3 seconds, yet the reused instance still leaves within 0.9, because the
  // delay measured on first use is kept.
  a->GetComponent<engine::Animator>()->FindState("pop")->clip.length = 3;
  EXPECT_EQ(pool->Spawn("Fx/Pop", Vec3{}, 0), a);
  hw.Advance(0.9);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FLOAT_EQ(comp->delay, 0.8f);
}

TEST_F(SmartPoolTest, ParticleEffectsEndThemselves) {
  GameObject* spark = pool->Spawn("Fx/Spark", Vec3{}, 0);
  // At 0.4 seconds emission has ended but a particle born at 0.3 lives until 0.5, so the effect
  // must stay; at 0.6 it is over.
  hw.Advance(0.4);
  EXPECT_TRUE(spark->ActiveSelf());
  hw.Advance(0.2);
  EXPECT_FALSE(spark->ActiveSelf());
  EXPECT_EQ(spark->Parent(), pool->Container());

  // The parent variants: one returns the parent to its pool, the other only hides it.
  GameObject* holder = pool->Spawn(*tile, Vec3{}, 0);
  GameObject* child = world().CreateObject("Burst", holder);
  child->AddComponent<engine::ParticleSystem>()->duration = 0.1f;
  // With this flag the component acts on the parent, so the end of the child's effect despawns the
  // pooled holder.
  child->AddComponent<AutoDespawnParticle>()->isGotParrent = true;
  GameObject* other = world().CreateObject("Other");
  GameObject* otherChild = world().CreateObject("Burst2", other);
  otherChild->AddComponent<engine::ParticleSystem>()->duration = 0.1f;
  otherChild->AddComponent<AutoDeactiveParticle>()->isGotParrent = true;
  hw.Advance(1);
  EXPECT_FALSE(holder->ActiveSelf());
  EXPECT_EQ(pool->GetPool(tile)->InactiveCount(), 1);
  EXPECT_FALSE(other->ActiveSelf());
  // Still without a parent, so it was hidden in place and not moved to the container.
  EXPECT_EQ(other->Parent(), nullptr);
}

}  // namespace
