/*
 * Compares two ways of finding components, using one as the yardstick for the other. Marked
 * objects carry a final and a non-final component with the same id, and after each change to the
 * tree the world is asked for both kinds. The answers must match in ids and in order, with and
 * without inactive objects. A second test checks against fixed ids that a destroyed object does
 * not come back from a lookup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

// Final types are looked up through the world's index of components by type; any other type
// walks the tree. Both must give the same answers, whatever happened to the tree in between.

namespace {

// Holds the id for both markers without tying one marker type to the other. Walked has to stay
// non-final, or both lookups would take the same route and the comparison would prove nothing.
struct Tagged {
  int id = 0;
};
// Looked up through the index.
struct Indexed final : Component, Tagged {};
// The same objects found by the walk.
struct Walked : Component, Tagged {};

class TypeIndexTest : public HeadlessTest {
 public:
  // An object carrying both kinds of marker with the same id.
  GameObject* Marked(const std::string& name, GameObject* parent, int id) {
    auto* go = world().CreateObject(name, parent);
    go->AddComponent<Indexed>()->id = id;
    go->AddComponent<Walked>()->id = id;
    return go;
  }
  template <class T>
  std::vector<int> Ids(bool includeInactive) {
    std::vector<int> out;
    for (T* t : world().FindObjectsOfType<T>(includeInactive)) out.push_back(t->id);
    return out;
  }
  template <class T>
  int FirstId(bool includeInactive) {
    T* t = world().FindObjectOfType<T>(includeInactive);
    // -1 stands for "none found", so marker ids must not be negative.
    return t ? t->id : -1;
  }
  void ExpectSame(const std::string& step) {
    for (bool inactive : {false, true}) {
      SCOPED_TRACE(step + (inactive ? " (with inactive)" : ""));
      // Vectors compare element by element, so a right set of ids in the wrong order fails as
      // well.
      EXPECT_EQ(Ids<Indexed>(inactive), Ids<Walked>(inactive));
      EXPECT_EQ(FirstId<Indexed>(inactive), FirstId<Walked>(inactive));
    }
  }
};

TEST_F(TypeIndexTest, AnswersAsTheWalkThroughEveryChangeOfTheTree) {
  world().GetCatalogue().RegisterScene("Extra", [this](Scene&) { Marked("extra", nullptr, 90); });
  auto* root = Marked("root", nullptr, 1);
  auto* a = Marked("a", root, 2);
  auto* b = Marked("b", root, 3);
  auto* a1 = Marked("a1", a, 4);
  GameObject* replacement = nullptr;
  struct Step {
    std::string name;
    std::function<void()> run;
  };
  // The steps build on each other and must keep this order: "made inactive", for example, uses the
  // object that "replaced" stores.
  const std::vector<Step> steps = {
      {"built", [] {}},
      {"child deactivated", [&] { a->SetActive(false); }},
      {"child active again", [&] { a->SetActive(true); }},
      {"re-ordered", [&] { b->SetAsFirstSibling(); }},
      {"re-parented", [&] { a1->SetParent(b); }},
      {"moved to the root", [&] { a1->SetParent(nullptr); }},
      {"second marker on one object", [&] { b->AddComponent<Indexed>()->id = 5, b->AddComponent<Walked>()->id = 5; }},
      {"component asked to be destroyed",
       [&] {
         // Destroy is deferred, so the answers are compared once while the removal is pending and
         // again after the frame has ended.
         world().Destroy(b->GetComponent<Indexed>());
         world().Destroy(b->GetComponent<Walked>());
       }},
      {"end of frame", [&] { hw.Step(); }},
      {"object asked to be destroyed", [&] { world().Destroy(a); }},
      {"destroyed", [&] { hw.Step(); }},
      {"replaced", [&] { replacement = Marked("a", root, 6); }},
      {"made inactive", [&] { replacement->SetActive(false); }},
      {"scene loaded", [&] { world().LoadSceneNow("Extra", LoadSceneMode::Additive); }},
      {"scene unloaded",
       [&] {
         world().UnloadSceneAsync("Extra");
         hw.Step(3);
       }},
      {"component destroyed at once",
       [&] {
         world().DestroyImmediate(root->GetComponent<Indexed>());
         world().DestroyImmediate(root->GetComponent<Walked>());
       }},
      {"all destroyed", [&] {
         // Destroying root takes its children along; a1 was moved to the top level earlier and
         // needs its own call.
         world().DestroyImmediate(root);
         world().DestroyImmediate(a1);
       }},
  };
  for (const auto& s : steps) {
    s.run();
    ExpectSame(s.name);
  }
  // Two lookups could agree and both be wrong, so the final state is checked outright.
  EXPECT_EQ(world().FindObjectOfType<Indexed>(true), nullptr);
}

TEST_F(TypeIndexTest, DestroyedOrReplacedObjectIsNeverReturned) {
  auto* first = Marked("state", nullptr, 1);
  // Asking before the destruction gives the index a chance to hold the object that must later
  // disappear from it.
  ASSERT_EQ(FirstId<Indexed>(false), 1);
  world().Destroy(first);
  hw.Step();
  EXPECT_EQ(world().FindObjectOfType<Indexed>(true), nullptr);
  EXPECT_TRUE(world().FindObjectsOfType<Indexed>(true).empty());
  Marked("state", nullptr, 2);
  EXPECT_EQ(FirstId<Indexed>(false), 2);
  EXPECT_EQ(Ids<Indexed>(true), std::vector<int>{2});
}

}  // namespace
