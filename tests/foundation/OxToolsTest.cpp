/*
 * Tests the typed event manager and the maths helpers. The event tests share one static manager,
 * so each removes the listeners it added, and two of them confirm that no event type is left. The
 * maths tests compare exact or near results for angles, rounding and roots, while the random
 * helpers are judged by counts over many draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "foundation/OxEventManager.h"
#include "foundation/OxMaths.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Listens to two event types through two separate base classes, so each subscription names the
// type it is for.
struct Listener : OxEventListener<OxGameEvent>, OxEventListener<OxSwipeEvent> {
  std::vector<std::string> names;
  std::vector<OxSwipeEvent> swipes;
  std::function<void()> during;
  void OnMMEvent(OxGameEvent e) override {
    names.push_back(e.EventName);
    // Events are passed by value, so this changes only the local copy.
    e.EventName = "changed";  // a copy: others still see the original
    if (during) during();
  }
  void OnMMEvent(OxSwipeEvent e) override { swipes.push_back(e); }
};

TEST(OxEventManagerTest, SubscribeTriggerAndRemove) {
  Listener a, b;
  EventRegister::MMEventStartListening<OxGameEvent>(&a);
  // The repeated subscription must not deliver twice: a ends up with a single "go".
  EventRegister::MMEventStartListening<OxGameEvent>(&a);
  OxEventManager::AddListener<OxGameEvent>(&b);
  EXPECT_TRUE(OxEventManager::SubscriptionExists(typeid(OxGameEvent), static_cast<OxEventListener<OxGameEvent>*>(&a)));
  OxEventManager::TriggerEvent(OxGameEvent("go"));
  OxEventManager::TriggerEvent(OxSwipeEvent());  // nobody listens to swipes
  EXPECT_EQ(a.names, std::vector<std::string>{"go"});
  EXPECT_EQ(b.names, std::vector<std::string>{"go"});
  // Twice subscribed, once removed: the type loses its entry with its last listener.
  EventRegister::MMEventStopListening<OxGameEvent>(&a);
  OxEventManager::RemoveListener<OxGameEvent>(&b);
  EXPECT_EQ(OxEventManager::TypeCount(), 0u);
  // Removal throws both when the type has no listeners at all, as here, and when it has some but
  // not this one, as below.
  EXPECT_THROW(OxEventManager::RemoveListener<OxGameEvent>(&a), ArgumentError);
  OxEventManager::AddListener<OxGameEvent>(&b);
  try {
    OxEventManager::RemoveListener<OxGameEvent>(&a);
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Removing listener, but the supplied receiver isn't subscribed to event type \"OxGameEvent\".");
  }
  OxEventManager::RemoveListener<OxGameEvent>(&b);
}

TEST(OxEventManagerTest, ChangingListenersDuringATriggerFails) {
  Listener a, b;
  OxEventManager::AddListener<OxGameEvent>(&a);
  OxEventManager::AddListener<OxGameEvent>(&b);
  // a removes itself while the trigger is walking the listeners. The trigger then throws before it
  // reaches b.
  a.during = [&] { OxEventManager::RemoveListener<OxGameEvent>(&a); };
  EXPECT_THROW(OxEventManager::TriggerEvent(OxGameEvent("x")), std::logic_error);
  EXPECT_TRUE(b.names.empty());
  // The removal of a took effect despite the exception, so b is the only listener left to clean
  // up.
  OxEventManager::RemoveListener<OxGameEvent>(&b);
  EXPECT_EQ(OxEventManager::TypeCount(), 0u);
}

TEST(OxEventManagerTest, DestroyedListenerIsSkipped) {
  Listener keep;
  auto gone = std::make_unique<Listener>();
  OxEventManager::AddListener<OxGameEvent>(gone.get());
  OxEventManager::AddListener<OxGameEvent>(&keep);
  // Destroyed without being removed first, so the trigger has to notice this and pass over it.
  gone.reset();
  OxEventManager::TriggerEvent(OxGameEvent("y"));
  EXPECT_EQ(keep.names, std::vector<std::string>{"y"});
  OxEventManager::RemoveListener<OxGameEvent>(&keep);
}

TEST(OxMathsTest, AnglesAndRotations) {
  EXPECT_FLOAT_EQ(OxMaths::AngleBetween({0, 60}, {1, 0}), 90.0f);
  // Results run from 0 up to 360, so straight down is 270 rather than -90. A zero vector gives 0.
  EXPECT_NEAR(OxMaths::AngleBetween({0, -60}, {1, 0}), 270.0f, 1e-3);
  EXPECT_FLOAT_EQ(OxMaths::AngleBetween({60, 0}, {1, 0}), 0.0f);
  EXPECT_FLOAT_EQ(OxMaths::AngleBetween({0, 0}, {1, 0}), 0.0f);
  // The offset (1, 0) from the pivot turns into (0, 1), which gives (1, 2). This overload works in
  // the plane: z comes back as 0, not as the point's 5.
  Vec3 r = OxMaths::RotatePointAroundPivot(Vec3{2, 1, 5}, Vec3{1, 1, 0}, 90.0f);
  EXPECT_NEAR(r.x, 1, 1e-5);
  EXPECT_NEAR(r.y, 2, 1e-5);
  EXPECT_EQ(r.z, 0);
  // Euler: z first, then x: (1,0,0) -> z 90 -> (0,1,0) -> x 90 -> (0,0,1).
  Vec3 e = OxMaths::RotatePointAroundPivot(Vec3{1, 0, 0}, Vec3{}, Vec3{90, 0, 90});
  EXPECT_NEAR(e.x, 0, 1e-5);
  EXPECT_NEAR(e.y, 0, 1e-5);
  EXPECT_NEAR(e.z, 1, 1e-5);
  // The offset (1, 0, 0) becomes (-1, 0, 0), and adding the pivot back restores z to 3.
  Vec3 q = OxMaths::RotatePointAroundPivot(Vec3{1, 0, 3}, Vec3{0, 0, 3}, OxMaths::Euler({0, 0, 180}));
  EXPECT_NEAR(q.x, -1, 1e-5);
  EXPECT_NEAR(q.z, 3, 1e-5);
  // Zero is straight up and angles grow counterclockwise, so (-1, 0) gives 90. The results do not
  // share one range: (1, 0) gives 270 while (1, 1) gives -45.
  struct Case {
    Vec2 v;
    float deg;
  } angles[] = {{{1, 1}, -45}, {{-1, 1}, 45}, {{1, 0}, 270}, {{-1, 0}, 90}, {{-1, -1}, 135},
                {{0, -1}, 180}, {{1, -1}, -135}, {{0, 0}, 0},  {{0, 2}, 0}};
  for (auto c : angles) EXPECT_NEAR(OxMaths::CalculateAngle(c.v), c.deg, 1e-3) << c.v.x << "," << c.v.y;
}

TEST(OxMathsTest, SmallHelpers) {
  // Halves go to the nearest even number: 2.5 becomes 2 and 3.5 becomes 4.
  Vec3 r = OxMaths::RoundVector3({2.5f, 3.5f, -2.5f});
  EXPECT_EQ(r, (Vec3{2, 4, -2}));
  EXPECT_EQ(OxMaths::RoundVector3({1.4f, -1.6f, 0.5f}), (Vec3{1, -2, 0}));
  EXPECT_EQ(OxMaths::Sum({}), 0);
  EXPECT_EQ(OxMaths::Sum({1, 2, 3}), 6);
  // Moves by at most the step and stops at the target, so a step of 10 from 5 ends at 3.
  EXPECT_FLOAT_EQ(OxMaths::Approach(5, 3, 10), 3);
  EXPECT_FLOAT_EQ(OxMaths::Approach(1, 3, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(OxMaths::Remap(15, 10, 20, 0, 100), 50);
  // Values outside the source range are extended, not clamped: 30 lies two range widths above 10,
  // hence 200.
  EXPECT_FLOAT_EQ(OxMaths::Remap(30, 10, 20, 0, 100), 200);
  // 2 is equally far from both candidates, and the first one wins. An empty list gives 0.
  EXPECT_FLOAT_EQ(OxMaths::RoundToClosest(2, {1, 3}), 1);
  EXPECT_FLOAT_EQ(OxMaths::RoundToClosest(2.9f, {1, 3}), 3);
  EXPECT_FLOAT_EQ(OxMaths::RoundToClosest(2, {}), 0);
  EXPECT_EQ(OxMaths::Vector3ToVector2({1, 2, 3}), (Vec2{1, 2}));
  EXPECT_EQ(OxMaths::Vector2ToVector3({1, 2}, 7), (Vec3{1, 2, 7}));
  for (int i = 0; i < 200; ++i) {
    // The y bounds are equal, so y must be exactly 5.
    Vec3 v = OxMaths::RandomVector3({0, 5, -1}, {1, 5, 1});
    EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y == 5 && v.z >= -1 && v.z <= 1);
  }
}

TEST(OxMathsTest, DiceAndChance) {
  // Seeding the shared generator makes the draws taken from it repeatable.
  ToolHelper::Random().seed(7);
  std::map<int, int> faces;
  for (int i = 0; i < 6000; ++i) ++faces[OxMaths::RollADice(6)];
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_EQ(faces.begin()->first, 1);
  EXPECT_EQ(faces.rbegin()->first, 6);
  // 6000 rolls over six faces average 1000 each, with a standard deviation of about 29, so 150
  // leaves ample room.
  for (auto [face, n] : faces) EXPECT_NEAR(n, 1000, 150) << face;
  int zero = 0, all = 0, half = 0;
  for (int i = 0; i < 5000; ++i) {
    zero += OxMaths::Chance(0);
    all += OxMaths::Chance(100);
    half += OxMaths::Chance(50);
  }
  // The ends of the scale are exact: 0 percent never hits and 100 percent never misses.
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(all, 5000);
  EXPECT_NEAR(half, 2500, 200);
}

TEST(OxMathsTest, ShuffleIsUniform) {
  ToolHelper::Random().seed(11);
  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::stack<int> s;
    for (int v : {1, 2, 3}) s.push(v);
    OxMaths::Shuffle(s);
    std::vector<int> order;
    // A stack shows only its top, so it is emptied to read the order, top first.
    while (!s.empty()) {
      order.push_back(s.top());
      s.pop();
    }
    ++orders[order];
  }
  // Three values have six orders, and each should turn up about 1000 times in 6000 shuffles.
  ASSERT_EQ(orders.size(), 6u);
  for (auto& [order, n] : orders) EXPECT_NEAR(n, 1000, 150);
}

TEST(OxMathsTest, RandomPicks) {
  std::vector<int> list{1, 1, 2, 3};
  // Picks may repeat, so ten can come from a list of four. An empty list gives an empty result.
  EXPECT_EQ(OxMaths::GetRandom(list, 10).size(), 10u);
  EXPECT_TRUE(OxMaths::GetRandom(std::vector<int>{}, 3).empty());
  for (int i = 0; i < 50; ++i) {
    // Distinct means by value: 1 is in the list twice but can be picked only once.
    auto picked = OxMaths::GetRandomNoDuplicate(list, 3);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()), (std::set<int>{1, 2, 3}));
  }
  EXPECT_EQ(OxMaths::GetRandomNoDuplicate(list, 5).size(), 3u);  // only three distinct
}

float Cubic(float a, float b, float c, float d, float x) { return ((a * x + b) * x + c) * x + d; }

TEST(OxMathsTest, CubicRootsForEveryDiscriminant) {
  // Coefficients run from the cubic term down to the constant. Roots are expected in ascending
  // order, with a repeated root listed once: (x - 1)²(x - 2) gives just 1 and 2. A leading zero
  // lowers the degree, down to a constant, which gives no roots.
  struct Case {
    float a, b, c, d;
    std::vector<float> roots;
  } cases[] = {
      {1, -6, 11, -6, {1, 2, 3}},     // three real roots
      {1, 0, 0, -8, {2}},             // one real root
      {1, 0, 1, 10, {-2}},            // one real root, p > 0
      {1, -3, 3, -1, {1}},            // triple root
      {1, -4, 5, -2, {1, 2}},         // double root at 1
      {2, 0, -2, 0, {-1, 0, 1}},      // scaled
      {0, 1, -3, 2, {1, 2}},          // quadratic
      {0, 0, 2, -4, {2}},             // linear
      {0, 0, 0, 5, {}},               // no root
      {1, 3, 3, 2, {-2}},
  };
  for (const auto& c : cases) {
    auto roots = OxMaths::SolveCubicFunction(c.a, c.b, c.c, c.d);
    ASSERT_EQ(roots.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
    for (size_t i = 0; i < roots.size(); ++i) {
      EXPECT_NEAR(roots[i], c.roots[i], 1e-3);
      // Putting each root back into the polynomial checks it independently of the expected list.
      EXPECT_NEAR(Cubic(c.a, c.b, c.c, c.d, roots[i]), 0, 1e-3);
    }
  }
}

}  // namespace
