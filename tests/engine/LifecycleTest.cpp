/*
 * Test components write the name of each hook they receive into one shared log, and the tests
 * compare that log with the expected order. The fixture points g_log at its own vector for the
 * length of a test. A test changes the world, runs frames with hw.Step and then calls TakeLog,
 * which also empties the log, so an expectation covers just what happened since the previous take.
 * Some hooks run inside the call that causes them, while Destroy waits for the end of the next
 * frame, which is why many checks sit between a change and a step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// Null outside a test. Both Note functions check it, so a hook that runs after TearDown logs
// nothing instead of writing to a vector that may be gone.
std::vector<std::string>* g_log = nullptr;

class Probe : public Component {
 public:
  explicit Probe(std::string n) : name_(std::move(n)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // Called after the log entry, so whatever the callback triggers appears behind this
    // component's own "Update".
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void()> onUpdate;

 private:
  void Note(const char* what) {
    if (g_log) g_log->push_back(name_ + "." + what);
  }
  std::string name_;
};

class LifecycleTest : public HeadlessTest {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, OrderAcrossActivationChanges) {
  auto* go = world().CreateObject("A");
  go->AddComponent<Probe>("a");
  // On an active object, AddComponent itself runs Awake and OnEnable; Start waits for the next
  // frame.
  EXPECT_EQ(TakeLog(), (V{"a.Awake", "a.OnEnable"}));
  hw.Step();
  EXPECT_EQ(TakeLog(), (V{"a.Start", "a.Update"}));
  go->SetActive(false);
  hw.Step();
  EXPECT_EQ(TakeLog(), (V{"a.OnDisable"}));
  go->SetActive(true);
  hw.Step();
  // Start runs once only.
  EXPECT_EQ(TakeLog(), (V{"a.OnEnable", "a.Update"}));
  world().Destroy(go);
  EXPECT_EQ(TakeLog(), V{});  // deferred
  hw.Step();
  // The object is still live during the frame that removes it: it gets one more Update, and is
  // then disabled and destroyed at the end.
  EXPECT_EQ(TakeLog(), (V{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

namespace {
void Note(const std::string& what) {
  if (g_log) g_log->push_back(what);
}
struct Ticks : Component {
  void Update() override { Note("Ticks.Update"); }
};
// Has no hook of its own; the inherited one logs "Ticks.Update", so its entries look the same as
// those of a plain Ticks.
struct InheritsTicks : Ticks {};
struct Late : Component {
  void LateUpdate() override { Note("Late.LateUpdate"); }
};
struct Fixed : Component {
  void FixedUpdate() override { Note("Fixed.FixedUpdate"); }
};
struct Other {
  virtual ~Other() = default;
  int x = 0;
};
// Component is the second base here, so its part does not sit at the start of the object. A hook
// call that skipped the pointer adjustment between the two would go wrong.
struct SecondBase : Other, Component {
  void Update() override { Note("SecondBase.Update"); }
};
struct Quiet : Component {};
}  // namespace

// Each hook reaches the components whose class (or a class above it) has one, however the
// class is built, in the order they went live.
TEST_F(LifecycleTest, FrameHooksReachEveryComponentThatHasThem) {
  auto* go = world().CreateObject("A");
  go->AddComponent<Quiet>();
  go->AddComponent<InheritsTicks>();
  go->AddComponent<Late>();
  go->AddComponent<SecondBase>();
  go->AddComponent<Fixed>();
  go->AddComponent<Ticks>();
  hw.Step(1, 0.02);
  // The two "Ticks.Update" entries come from InheritsTicks and Ticks, with SecondBase between them
  // as it was added. Quiet leaves no trace.
  EXPECT_EQ(TakeLog(), (V{"Fixed.FixedUpdate", "Ticks.Update", "SecondBase.Update", "Ticks.Update", "Late.LateUpdate"}));
  // Switching the object off and on puts its components back in the order they were added, so the
  // sequence repeats and the new InheritsTicks adds a third "Ticks.Update" at the end.
  go->SetActive(false);
  go->SetActive(true);  // live again, at the end of the list
  go->AddComponent<InheritsTicks>();
  hw.Step(1, 0.02);
  EXPECT_EQ(TakeLog(), (V{"Fixed.FixedUpdate", "Ticks.Update", "SecondBase.Update", "Ticks.Update", "Ticks.Update",
                          "Late.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveParentHoldsBackAwakeUntilActivated) {
  auto* parent = world().CreateObject("P");
  parent->SetActive(false);
  // The child is not switched off itself; its inactive parent alone holds back Awake.
  auto* child = world().CreateObject("C", parent);
  child->AddComponent<Probe>("c");
  hw.Step();
  EXPECT_EQ(TakeLog(), V{});
  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (V{"c.Awake", "c.OnEnable"}));
  // Destroying an object that was never awoken sends no OnDestroy.
  auto* sleeper = world().CreateObject("S", world().CreateObject("Off"));
  // Off must be inactive before the Probe is added, or the Probe would wake at once and the case
  // would test nothing.
  sleeper->Parent()->SetActive(false);
  sleeper->AddComponent<Probe>("s");
  world().Destroy(sleeper);
  hw.Step();
  EXPECT_EQ(TakeLog(), (V{"c.Start", "c.Update"}));
}

namespace {
struct BothHooks : Component {
  explicit BothHooks(std::string n) : name(std::move(n)) {}
  std::string name;
  std::function<void()> onUpdate;
  void Update() override {
    Note(name + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note(name + ".Late"); }
};
}  // namespace

// Switching components off and on, and destroying others, over many frames: each live one gets
// its hooks once a frame, in the order it went live, and one switched off in another's Update
// misses the rest of that frame.
TEST_F(LifecycleTest, HooksFollowComponentsSwitchedOffAndOn) {
  // Indexes 0 to 4 stand for a to e. The object of d goes in the second step, so comps[3] must not
  // be used in any step after that.
  std::vector<BothHooks*> comps;
  for (const char* n : {"a", "b", "c", "d", "e"}) comps.push_back(world().CreateObject(n)->AddComponent<BothHooks>(n));
  hw.Step();
  TakeLog();
  struct Step {
    const char* what;
    std::function<void()> change;
    V expected;  // the next frame's hooks
  };
  // The steps build on each other: each starts from the order the previous one left, so moving or
  // removing one changes the expected lists after it.
  const Step steps[] = {
      {"b off", [&] { comps[1]->SetEnabled(false); }, {"a.Update", "c.Update", "d.Update", "e.Update", "a.Late", "c.Late", "d.Late", "e.Late"}},
      {"d destroyed, b on again (last)",
       [&] {
         // The destroy is deferred, so d still gets both hooks in this frame, while b rejoins at
         // the end of the list.
         world().Destroy(comps[3]->gameObject());
         comps[1]->SetEnabled(true);
       },
       {"a.Update", "c.Update", "d.Update", "e.Update", "b.Update", "a.Late", "c.Late", "d.Late", "e.Late", "b.Late"}},
      {"after the destroy", [] {}, {"a.Update", "c.Update", "e.Update", "b.Update", "a.Late", "c.Late", "e.Late", "b.Late"}},
      {"a off and on", [&] {
         // Even with no frame in between, going off and on costs a its place: a, c, e, b becomes
         // c, e, b, a.
         comps[0]->SetEnabled(false);
         comps[0]->SetEnabled(true);
       },
       {"c.Update", "e.Update", "b.Update", "a.Update", "c.Late", "e.Late", "b.Late", "a.Late"}},
      {"c switches e off in its Update",
       [&] {
         comps[2]->onUpdate = [&] {
           // At this point e stands right after c and has not had its Update yet, so it misses
           // both Update and LateUpdate.
           comps[4]->SetEnabled(false);
           comps[2]->onUpdate = nullptr;
         };
       },
       {"c.Update", "b.Update", "a.Update", "c.Late", "b.Late", "a.Late"}},
      {"e on, b off", [&] {
         comps[4]->SetEnabled(true);
         comps[1]->SetEnabled(false);
       },
       {"c.Update", "a.Update", "e.Update", "c.Late", "a.Late", "e.Late"}},
      {"stays", [] {}, {"c.Update", "a.Update", "e.Update", "c.Late", "a.Late", "e.Late"}},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    hw.Step();
    EXPECT_EQ(TakeLog(), st.expected);
  }
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedInsideCallbacks) {
  auto* go = world().CreateObject("A");
  auto* a = go->AddComponent<Probe>("a");
  Ref<GameObject> spawned;
  int updates = 0;
  a->onUpdate = [&] {
    // Spawns on the first Update only; otherwise the second frame would create B and C again.
    if (++updates == 1) {
      spawned = world().CreateObject("B");
      spawned->AddComponent<Probe>("b");
      world().Destroy(spawned.Get());  // created and destroyed in the same frame
      auto* c = world().CreateObject("C");
      c->AddComponent<Probe>("c");
    }
  };
  hw.Step();
  auto first = TakeLog();
  // Awake and OnEnable of b and c run inside a's Update, but neither gets Start or Update in this
  // frame. Since b is destroyed at its end, b never starts at all.
  EXPECT_EQ(first, (V{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "c.Awake",
                      "c.OnEnable", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(spawned);
  hw.Step();
  // The component made during Update starts next frame, before its first Update.
  EXPECT_EQ(TakeLog(), (V{"c.Start", "a.Update", "c.Update"}));
}

TEST_F(LifecycleTest, DestroyingInsideOnDestroyAndDisablingSelfInUpdate) {
  auto* a = world().CreateObject("A");
  auto* b = world().CreateObject("B");
  auto* pa = a->AddComponent<Probe>("a");
  b->AddComponent<Probe>("b");
  hw.Step();
  TakeLog();
  pa->onUpdate = [&] {
    a->SetActive(false);
    world().Destroy(b);
    world().Destroy(a);
  };
  hw.Step();
  // SetActive acts at once, so a.OnDisable comes before b.Update, and a gets no second OnDisable
  // when it is destroyed. Both destroys wait for the end of the frame and run in the order they
  // were asked for, b before a.
  EXPECT_EQ(TakeLog(), (V{"a.Update", "a.OnDisable", "b.Update", "b.OnDisable", "b.OnDestroy", "a.OnDestroy"}));
  EXPECT_EQ(world().LiveComponentCount(), 0);
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestroy) {
  auto* parent = world().CreateObject("P");
  auto* child = world().CreateObject("C", parent);
  auto* probe = child->AddComponent<Probe>("c");
  Ref<GameObject> rp(parent), rc(child);
  Ref<Probe> rprobe(probe);
  // A handle converted to the base type must turn null together with the one it was made from.
  Ref<Component> asBase(rprobe);
  // Only the parent is named, but its child and the child's component go with it.
  world().Destroy(parent);
  EXPECT_TRUE(rc);  // still there until the end of the frame
  hw.Step();
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rprobe);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(rprobe.Get(), nullptr);
  // Destroying a component alone leaves its object.
  auto* go = world().CreateObject("G");
  Ref<Probe> p2(go->AddComponent<Probe>("g"));
  world().Destroy(p2.Get());
  hw.Step();
  EXPECT_FALSE(p2);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, TemplatesAwakeAfterTheWholeTreeIsBuilt) {
  // The callback adds to the root it is given and makes further objects in the current world.
  world().GetCatalogue().RegisterTemplate("Panel", [](GameObject& root) {
    root.AddComponent<Probe>("root");
    auto* child = World::Current().CreateObject("Child", &root);
    child->AddComponent<Probe>("child");
  });
  auto* parent = world().CreateObject("Canvas");
  auto* go = world().Instantiate("Panel", parent);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Parent(), parent);
  // Each component gets Awake and OnEnable as a pair before the next one's turn, the root ahead of
  // its child.
  EXPECT_EQ(TakeLog(), (V{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_NE(go->Find("Child"), nullptr);
  EXPECT_EQ(world().Instantiate("Missing"), nullptr);
}

TEST_F(LifecycleTest, FindByPathTagAndType) {
  auto* root = world().CreateObject("Root");
  auto* mid = world().CreateObject("Mid", root);
  auto* leaf = world().CreateObject("Leaf", mid);
  leaf->tag = "Player";
  leaf->AddComponent<Probe>("leaf");
  EXPECT_EQ(world().FindByPath("Root/Mid/Leaf"), leaf);
  // Find starts below the object, so its own name is left out, whereas FindByPath begins with the
  // name of the root.
  EXPECT_EQ(root->Find("Mid/Leaf"), leaf);
  EXPECT_EQ(world().FindByPath("Root/Nope"), nullptr);
  EXPECT_EQ(world().FindWithTag("Player"), leaf);
  EXPECT_NE(world().FindObjectOfType<Probe>(), nullptr);
  // Switching off the middle object hides the leaf from searches by type and tag, though the
  // leaf's own setting is unchanged. Passing true includes inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(world().FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<Probe>(true), nullptr);
  EXPECT_EQ(world().FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, ReparentingUpdatesActivationAndWorldPosition) {
  auto* a = world().CreateObject("A");
  a->localPosition = {10, 0, 0};
  auto* off = world().CreateObject("Off");
  off->SetActive(false);
  auto* c = world().CreateObject("C", a);
  c->localPosition = {1, 2, 0};
  c->AddComponent<Probe>("c");
  TakeLog();
  EXPECT_EQ(c->WorldPosition(), (Vec3{11, 2, 0}));
  // With true the world position is kept: c stays at {11, 2, 0} although it no longer inherits the
  // 10 from a. Moving under an inactive parent disables it at once.
  c->SetParent(off, true);
  EXPECT_EQ(TakeLog(), (V{"c.OnDisable"}));
  EXPECT_EQ(c->WorldPosition(), (Vec3{11, 2, 0}));
  // Without a parent c is active again, and having been awake before it gets OnEnable but no
  // second Awake.
  c->SetParent(nullptr);
  EXPECT_EQ(TakeLog(), (V{"c.OnEnable"}));
  EXPECT_EQ(c->Parent(), nullptr);
  // A cycle is refused.
  a->SetParent(world().CreateObject("D", a));
  EXPECT_EQ(a->Parent(), nullptr);
}

}  // namespace
