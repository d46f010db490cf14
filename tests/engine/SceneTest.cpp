/*
 * Checks how scenes are loaded and unloaded, at once or over frames, and how templates are
 * registered, cloned and looked up. The fixture registers builder functions under scene names; a
 * load runs the builder, which creates objects in the current world, and the tests then look for
 * those by path. Counter components record waking and destruction in static fields, so the results
 * can be read after the objects are gone. The asynchronous tests hold on to the returned operation
 * and step frames to watch its progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// The counts are static because they must outlive the components, and SetUp sets them back to zero
// for the next test. sawSibling holds the answer from the latest Awake.
struct Counter : Component {
  static inline int awakes = 0, destroys = 0;
  static inline bool sawSibling = false;
  void Awake() override {
    ++awakes;
    // Scene objects awake once the whole scene exists.
    sawSibling = World::Current().FindByPath("Second") != nullptr;
  }
  void OnDestroy() override { ++destroys; }
};

class SceneTest : public HeadlessTest {
 protected:
  void SetUp() override {
    Counter::awakes = Counter::destroys = 0;
    // First gets its Counter before Second exists. If Awake ran during AddComponent, the lookup of
    // Second would fail, so this order is what gives the sawSibling check its meaning.
    world().GetCatalogue().RegisterScene("Hub", [](Scene&) {
      World::Current().CreateObject("First")->AddComponent<Counter>();
      World::Current().CreateObject("Second");
    });
    world().GetCatalogue().RegisterScene("Overlay", [](Scene&) {
      World::Current().CreateObject("OverlayRoot")->AddComponent<Counter>();
    });
    // Keeper is taken out of the scene's lifetime while BootOnly stays in it, so unloading Boot
    // must remove one and leave the other.
    world().GetCatalogue().RegisterScene("Boot", [](Scene&) {
      auto* keeper = World::Current().CreateObject("Keeper");
      World::Current().DontDestroyOnLoad(keeper);
      World::Current().CreateObject("BootOnly");
    });
  }
};

TEST_F(SceneTest, AsyncLoadProgressesOverFramesThenCompletes) {
  auto op = world().LoadSceneAsync("Hub", LoadSceneMode::Single);
  ASSERT_TRUE(op);
  bool completed = false;
  // The callback copies isDone rather than setting true, which also proves that the operation is
  // already marked done when its listeners run.
  op->OnCompleted([&](AsyncOperation& o) { completed = o.isDone; });
  hw.Step();
  EXPECT_FALSE(op->isDone);
  EXPECT_GT(op->progress, 0.f);
  // Progress moves before any object exists: after one frame the load has begun, but the builder's
  // objects cannot be found yet.
  EXPECT_EQ(world().FindByPath("First"), nullptr);
  hw.Step(2);
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(world().FindByPath("First"), nullptr);
  EXPECT_EQ(world().GetActiveScene()->Name(), "Hub");
  EXPECT_TRUE(Counter::sawSibling);
}

TEST_F(SceneTest, ActivationHeldBackStopsAtNinetyPercent) {
  auto op = world().LoadSceneAsync("Hub");
  // This has to be cleared before the first step, or the load could finish within the ten frames.
  // With it cleared, progress parks at 0.9 until the flag is set again, and one more frame then
  // completes the load.
  op->allowSceneActivation = false;
  hw.Step(10);
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  op->allowSceneActivation = true;
  hw.Step();
  EXPECT_TRUE(op->isDone);
}

TEST_F(SceneTest, AdditiveLoadAndUnloadOverFrames) {
  world().LoadSceneNow("Hub", LoadSceneMode::Single);
  auto load = world().LoadSceneAsync("Overlay", LoadSceneMode::Additive);
  hw.Step(3);
  ASSERT_TRUE(load->isDone);
  EXPECT_NE(world().FindByPath("First"), nullptr);
  EXPECT_NE(world().FindByPath("OverlayRoot"), nullptr);
  EXPECT_EQ(world().GetActiveScene()->Name(), "Hub");
  // One Awake comes from First in Hub and one from OverlayRoot. A count of 3 would mean that the
  // additive load had built Hub again.
  EXPECT_EQ(Counter::awakes, 2);
  auto unload = world().UnloadSceneAsync("Overlay");
  ASSERT_TRUE(unload);
  hw.Step();
  EXPECT_FALSE(unload->isDone);
  hw.Step();
  EXPECT_TRUE(unload->isDone);
  EXPECT_EQ(world().FindByPath("OverlayRoot"), nullptr);
  EXPECT_NE(world().FindByPath("First"), nullptr);
  EXPECT_EQ(Counter::destroys, 1);
}

TEST_F(SceneTest, SingleLoadKeepsKeepAliveAndPersistentScenes) {
  Scene* boot = world().LoadSceneNow("Boot", LoadSceneMode::Single);
  // Set after Boot has loaded but before the next Single load, which would otherwise take BootOnly
  // away with its scene.
  boot->persistent = true;
  world().LoadSceneNow("Hub", LoadSceneMode::Single);
  EXPECT_NE(world().FindByPath("Keeper"), nullptr);
  EXPECT_NE(world().FindByPath("BootOnly"), nullptr);
  // Hub is not persistent, so this load destroys First, whose Counter gives the one destroy. Boot
  // stays until it is unloaded by name, and even then Keeper survives.
  world().LoadSceneNow("Overlay", LoadSceneMode::Single);
  EXPECT_EQ(world().FindByPath("First"), nullptr);
  EXPECT_EQ(Counter::destroys, 1);
  world().UnloadSceneAsync("Boot");
  hw.Step(2);
  EXPECT_EQ(world().FindByPath("BootOnly"), nullptr);
  EXPECT_NE(world().FindByPath("Keeper"), nullptr);
}

TEST_F(SceneTest, UnknownScenesAreRefused) {
  EXPECT_EQ(world().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(world().UnloadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(world().LoadSceneNow("Nowhere"), nullptr);
}

}  // namespace

// A template cloned under a scene object while the scene is built wakes with the scene, and one
// set inactive there can be shown later.
TEST_F(SceneTest, ATemplateClonedUnderASceneObjectWakesWithTheScene) {
  world().GetCatalogue().RegisterTemplate("Popup", [](GameObject& root) { root.AddComponent<Counter>(); });
  world().GetCatalogue().RegisterScene("Board", [](Scene&) {
    auto& w = World::Current();
    GameObject* canvas = w.CreateObject("Canvas");
    w.Instantiate("Popup", canvas)->name = "Shown";
    GameObject* hidden = w.Instantiate("Popup", canvas);
    hidden->name = "Hidden";
    // Switched off while the scene is still being built, so its Counter has not woken: awakes is 1
    // after the load, from Shown alone, and becomes 2 when Hidden is first activated.
    hidden->SetActive(false);
    w.CreateObject("Second");
  });
  world().LoadSceneNow("Board", LoadSceneMode::Single);
  hw.Step();
  GameObject* shown = world().FindByPath("Canvas/Shown");
  GameObject* hidden = world().FindByPath("Canvas/Hidden");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(shown->ActiveInHierarchy());
  EXPECT_EQ(Counter::awakes, 1);
  EXPECT_TRUE(Counter::sawSibling) << "awoken once the whole scene exists";
  EXPECT_FALSE(hidden->ActiveInHierarchy());
  hidden->SetActive(true);
  EXPECT_TRUE(hidden->ActiveInHierarchy());
  EXPECT_EQ(Counter::awakes, 2);
}

// Templates by address: a folder's addresses in order, a second registration replacing the
// first, and a template held by a caller staying valid while many more are registered.
TEST_F(SceneTest, TheCatalogueFindsTemplatesByAddressAndFolder) {
  Catalogue cat;
  std::string built;
  // FxExtra/Glow and the bare Fx begin like the folder Fx but are not inside it, so a plain prefix
  // match would wrongly list them. The addresses are registered out of order to show that the
  // listing is sorted.
  for (const char* address : {"Fx/Spark", "Board/Tile", "Fx/Pop", "FxExtra/Glow", "Fx/Deep/Ring", "Fx"})
    cat.RegisterTemplate(address, [&built, address](GameObject&) { built = address; });
  const Template* held = cat.FindTemplate("Fx/Pop");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->address, "Fx/Pop");
  struct Case {
    const char* folder;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Fx", {"Fx/Deep/Ring", "Fx/Pop", "Fx/Spark"}},
      {"Fx/", {"Fx/Deep/Ring", "Fx/Pop", "Fx/Spark"}},
      {"Fx/Deep", {"Fx/Deep/Ring"}},
      {"Board", {"Board/Tile"}},
      {"Nowhere", {}},
      {"", {"Board/Tile", "Fx", "Fx/Deep/Ring", "Fx/Pop", "Fx/Spark", "FxExtra/Glow"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cat.TemplateAddresses(c.folder), c.expected) << c.folder;
  // Enough entries to make a growing container move its elements; the pointer in held must still
  // be good afterwards.
  for (int i = 0; i < 2000; ++i) cat.RegisterTemplate("Many/" + std::to_string(i), [](GameObject&) {});
  // Registering an address again swaps the build function inside the existing entry, so the old
  // pointer sees the new one.
  cat.RegisterTemplate("Fx/Pop", [&built](GameObject&) { built = "replaced"; });
  EXPECT_EQ(cat.FindTemplate("Fx/Pop"), held);
  EXPECT_EQ(held->address, "Fx/Pop");
  ASSERT_TRUE(held->build);
  held->build(*world().CreateObject("Clone"));
  EXPECT_EQ(built, "replaced");
  EXPECT_EQ(cat.FindTemplate("Many/1999")->address, "Many/1999");
  EXPECT_EQ(cat.FindTemplate("Fx/Po"), nullptr);
  EXPECT_EQ(cat.TemplateAddresses("Many").size(), 2000u);
}
