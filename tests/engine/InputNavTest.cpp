/*
 * Drives input, colliders, cameras, grid walking and localization through their public calls and
 * checks what comes out. Input tests feed raw pointer events in screen pixels and read the result
 * from listeners, finger queries or the selected object, while path tests place a target and let
 * simulated frames carry a walker to it. Time passes only where a test steps the world, so the
 * number and length of the steps decide what counts as a tap, a hold or an arrival. Some checks
 * deliberately run with no step in between, because the result must already hold within the same
 * frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/nav/PathFinder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

// Gives each input test a tagged main camera at the world origin. Pixels then convert by hand: the
// screen centre (270, 480) is world (0, 0) and y grows upwards, so (470, 480) is (2, 0).
class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    auto* cam = world().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 4.8f;  // 100 px a unit
  }
  Input& in() { return Input::Get(); }
};

// The first press lasts 3 steps of 0.05 s and drifts 2 px, which still counts as a tap. The
// position is taken at the release point: (372 - 270) / 100 = 1.02 and (580 - 480) / 100 = 1, with
// the argument 15 coming back as z.
TEST_F(InputTest, TapHoldAndWorldPosition) {
  int taps = 0, holds = 0;
  Vec3 at;
  in().onFingerTap.AddListener([&](Finger& f) {
    ++taps;
    at = f.GetWorldPosition(15);
  });
  in().onFingerHold.AddListener([&](Finger&) { ++holds; });
  in().PointerDown({370, 580}, 1);
  hw.Step(3, 0.05);
  in().PointerUp({372, 580}, 1);
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(at.x, 1.02f, 1e-4);
  EXPECT_NEAR(at.y, 1, 1e-4);
  EXPECT_NEAR(at.z, 15, 1e-4);
  // Too long or too far is no tap; long and still is a hold.
  in().PointerDown({100, 100}, 1);
  // 40 steps of 0.05 s make 2 s, long enough for a hold. The next press moves 100 px with no step
  // at all, so distance alone has to rule out the tap.
  hw.Step(40, 0.05);
  in().PointerUp({100, 100}, 1);
  in().PointerDown({100, 100}, 2);
  in().PointerMove({200, 100}, 2);
  in().PointerUp({200, 100}, 2);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(holds, 1);
}

// The finger list is fetched once and read again after later moves, so its entries must show each
// finger's current state. Ratios and deltas cover the movement of the current frame, which is why
// a step resets them.
TEST_F(InputTest, PinchRatioScreenDeltaAndUiFilter) {
  auto* canvas = world().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* panel = world().CreateObject("panel", canvas);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 100};
  rt->SetAnchoredPosition({-200, -400});  // lower-left corner of the screen
  panel->AddComponent<Image>();
  FingerFilter filter;
  in().PointerDown({200, 500}, 1);
  in().PointerDown({300, 500}, 2);
  in().PointerDown({70, 80}, 3);  // over the panel
  hw.Step();
  // Only two of the three fingers come back: the third went down on the panel, which spans 20 to
  // 120 px across and 30 to 130 px up.
  auto fingers = filter.GetFingers();
  ASSERT_EQ(fingers.size(), 2u);
  in().PointerMove({150, 500}, 1);  // spread from 100 px to 200 px
  in().PointerMove({350, 500}, 2);
  // The ratio is the old spread over the new one, 100 / 200 = 0.5, so spreading the fingers gives
  // less than 1. The moves of -50 and +50 px average to a delta of 0.
  EXPECT_FLOAT_EQ(Input::GetPinchRatio(fingers), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetScreenDelta(fingers).x, 0);
  hw.Step();
  EXPECT_FLOAT_EQ(Input::GetPinchRatio(fingers), 1);  // no change this frame
  in().PointerMove({160, 510}, 1);
  in().PointerMove({360, 510}, 2);
  EXPECT_FLOAT_EQ(Input::GetScreenDelta(fingers).y, 10);
  // The fingers are lifted first so that the wheel is the only thing left that can change the
  // ratio.
  for (int id : {1, 2, 3}) in().PointerUp({0, 0}, id);
  hw.Step();
  // The mouse wheel pinches when asked to.
  in().Wheel(1, {270, 480});
  EXPECT_LT(Input::GetPinchRatio(filter.GetFingers(), 0.1f), 1);
  EXPECT_FLOAT_EQ(Input::GetPinchRatio(filter.GetFingers()), 1);
}

// The chair's box covers x from 1.5 to 2.5, so the press at world (2, 0) hits it and the later one
// at (-1.7, 0) misses. Selection is checked without a step, since it has to happen inside the
// pointer call itself.
TEST_F(InputTest, FingerSelectsAWorldObjectThroughItsCollider) {
  auto* chair = world().CreateObject("chair");
  chair->localPosition = {2, 0, 0};
  chair->AddComponent<BoxCollider2D>()->size = {1, 1};
  auto* sel = chair->AddComponent<FingerSelectable>();
  int selected = 0, up = 0;
  sel->onSelected.AddListener([&](Finger&) { ++selected; });
  sel->onSelectedFingerUp.AddListener([&](Finger&) { ++up; });
  in().PointerDown({470, 480}, 1);
  EXPECT_TRUE(sel->isSelected());
  in().PointerUp({470, 480}, 1);
  in().PointerDown({100, 480}, 1);
  in().PointerUp({100, 480}, 1);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(up, 1);
  EXPECT_FALSE(sel->isSelected());
}

TEST(ColliderTest, PolygonInsideAndClosestPoint) {
  HeadlessWorld hw;
  auto* go = hw.world().CreateObject("bounds");
  auto* p = go->AddComponent<PolygonCollider2D>();
  p->points = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
  EXPECT_TRUE(p->OverlapPoint({1, 0.5f}));
  EXPECT_FALSE(p->OverlapPoint({3, 0}));
  Vec2 c = p->ClosestPoint({5, 0.5f});
  EXPECT_FLOAT_EQ(c.x, 2);
  EXPECT_FLOAT_EQ(c.y, 0.5f);
}

class PathTest : public HeadlessTest {};

// Nodes lie one unit apart with node (0, 0) at the world origin, so the only way past the wall at
// x = 2 is node (2, 4).
TEST_F(PathTest, NearestWalkableNodeAndAHaltableWalk) {
  auto* g = world().CreateObject("grid");
  auto* grid = g->AddComponent<GridGraph>();
  grid->SetSize(5, 5);
  for (int y = 0; y < 4; ++y) grid->SetWalkable(2, y, false);  // a wall with a gap at the top
  auto n = grid->GetNearest({2.1f, 1.2f, 0});
  ASSERT_TRUE(n.has_value());
  EXPECT_NE(n->x, 2);  // the wall is skipped
  EXPECT_EQ(n->y, 1);
  auto path = grid->FindPath({0, 0, 0}, {4, 0, 0});
  ASSERT_FALSE(path.empty());
  // Guards the loop below, which would check nothing if no path point had x equal to 2.
  bool crossesTop = false;
  for (auto& p : path) {
    if (p.x == 2) {
      crossesTop = true;
      EXPECT_EQ(p.y, 4);
    }
  }
  EXPECT_TRUE(crossesTop);

  auto* walker = world().CreateObject("walker");
  auto* target = world().CreateObject("target");
  target->localPosition = {4, 0, 0};
  auto* f = walker->AddComponent<PathFollower>();
  f->maxSpeed = 4;
  walker->AddComponent<DestinationSetter>()->target = target;
  // One second at speed 4 covers at most 4 units, less than half of the detour over the gap, so
  // the walker is still moving when it is halted.
  hw.Step(10, 0.1);
  EXPECT_GT(f->velocity.Length(), 0);
  f->canMove = false;
  Vec3 stopped = walker->WorldPosition();
  hw.Step(5, 0.1);
  EXPECT_EQ(walker->WorldPosition(), stopped);
  EXPECT_FLOAT_EQ(f->velocity.Length(), 0);
  f->canMove = true;
  hw.Step(60, 0.1);
  EXPECT_TRUE(f->reachedDestination());
  EXPECT_NEAR(walker->WorldPosition().x, 4, 1e-3);
}

// The destination (4.1, 0.9) is closest to the blocked node (4, 1), and the wall at x = 3 leaves
// only its top node open, on the way there and back.
TEST_F(PathTest, ADestinationOnABlockedCellEndsBesideItAndOffTheGridStillArrives) {
  auto* g = world().CreateObject("grid");
  auto* grid = g->AddComponent<GridGraph>();
  grid->SetSize(6, 3);
  for (int y = 0; y < 3; ++y) grid->SetWalkable(3, y, false);
  grid->SetWalkable(3, 2, true);
  grid->SetWalkable(4, 1, false);  // the block that is tapped
  auto* walker = world().CreateObject("walker");
  auto* target = world().CreateObject("target");
  auto* f = walker->AddComponent<PathFollower>();
  f->maxSpeed = 4;
  walker->AddComponent<DestinationSetter>()->target = target;
  target->localPosition = {4.1f, 0.9f, 0};
  hw.Step(60, 0.1);
  const Vec3 p = walker->WorldPosition();
  // The default lookup skips blocked nodes, as the test above shows, which would make the walkable
  // check prove nothing; false is passed for that reason.
  auto at = grid->GetNearest(p, false);
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(at->walkable) << p.x << "," << p.y;
  // The limit accepts the straight neighbours of the block, about 0.91 to 1.1 away, but not the
  // diagonal ones, the nearest of which is about 1.27 away.
  EXPECT_LT((Vec2{p.x - 4.1f, p.y - 0.9f}).Length(), 1.2f);
  EXPECT_TRUE(f->reachedDestination());
  // A walkable destination between nodes is reached exactly.
  target->localPosition = {0.2f, 0.3f, 0};
  hw.Step(60, 0.1);
  EXPECT_NEAR(walker->WorldPosition().x, 0.2f, 1e-4);
  EXPECT_NEAR(walker->WorldPosition().y, 0.3f, 1e-4);
  EXPECT_TRUE(f->reachedDestination());
}

// Builds its own world because it needs its own data folder. The inner block destroys that world
// before the folder is removed.
TEST(LocalizationTest, TextsByKeyWithFallbackAndChangeNotice) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("pv_locale_" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "locale");
  fs::create_directories(root / "save");
  std::ofstream(root / "data" / "locale" / "en.json") << R"({"hello":"Hello","bye":"Bye"})";
  std::ofstream(root / "data" / "locale" / "fr.json") << R"({"hello":"Bonjour"})";
  std::ofstream(root / "data" / "locale" / "xx.json") << "not json";
  {
    World w(WorldConfig{(root / "save").string(), (root / "data").string(), true}, std::make_unique<ManualClock>());
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(Localization::Text("hello"), "Hello");
    EXPECT_EQ(Localization::Text("missing_key"), "missing_key");
    auto* go = w.CreateObject("label");
    go->AddComponent<RectTransform>();
    auto* text = go->AddComponent<Text>();
    go->AddComponent<LocalizedText>()->SetKey("hello");
    int heard = 0;
    Localization::AddListener([&] { ++heard; });
    EXPECT_TRUE(Localization::SetLanguage("fr"));
    EXPECT_EQ(text->text, "Bonjour");
    EXPECT_EQ(Localization::Text("bye"), "bye");  // no French text: the key
    // A file that does not parse and a name that steps out of the locale folder are both refused.
    // The current language stays, and listeners are not called, so the count remains 1.
    EXPECT_FALSE(Localization::SetLanguage("xx"));
    EXPECT_FALSE(Localization::SetLanguage("../en"));
    EXPECT_EQ(Localization::CurrentLanguage(), "fr");
    EXPECT_EQ(heard, 1);
    // The broken file is still listed: being listed does not mean that a language can be loaded.
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "fr", "xx"}));
  }
  fs::remove_all(root);
}

TEST_F(InputTest, VirtualCameraFollowsConfinedAndSetsTheLens) {
  auto* target = world().CreateObject("target");
  auto* bounds = world().CreateObject("bounds");
  bounds->AddComponent<BoxCollider2D>()->size = {10, 6};
  auto* rig = world().CreateObject("rig");
  auto* vcam = rig->AddComponent<VirtualCamera>();
  vcam->follow = target;
  // The box reaches 5 units sideways and 3 up and down, so a target at (20, -9) leaves the camera
  // at (5, -3). Only the centre is confined; at size 7 the view is taller than the box.
  vcam->confiner = bounds->GetComponent<BoxCollider2D>();
  vcam->orthographicSize = 7;
  target->localPosition = {2, 1, 0};
  hw.Step();
  Camera* cam = Camera::main();
  EXPECT_FLOAT_EQ(cam->gameObject()->WorldPosition().x, 2);
  EXPECT_FLOAT_EQ(cam->gameObject()->WorldPosition().y, 1);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 7);
  target->localPosition = {20, -9, 0};  // outside: the view's centre stays on the bounds
  hw.Step();
  EXPECT_FLOAT_EQ(cam->gameObject()->WorldPosition().x, 5);
  EXPECT_FLOAT_EQ(cam->gameObject()->WorldPosition().y, -3);
  // A live rig of higher priority takes over.
  auto* other = world().CreateObject("other")->AddComponent<VirtualCamera>();
  other->priority = 20;
  other->orthographicSize = 3;
  hw.Step();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
}

// The main camera is looked up again after every change of the tree within a frame: the
// tagged camera first, else the first live one in tree order.
TEST_F(InputTest, MainCameraFollowsTheTreeWithinAFrame) {
  Camera* tagged = Camera::main();
  ASSERT_NE(tagged, nullptr);
  auto* holder = world().CreateObject("holder");
  auto* plain = world().CreateObject("plain", holder)->AddComponent<Camera>();
  world().CreateObject("late")->AddComponent<Camera>();
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expect;  // the main camera's object ("": none)
  };
  // The cases run in order and each builds on the state left by the one before, so they cannot be
  // reordered. The tagged camera stays switched off from the second case on, which is why removing
  // the last untagged one leaves no main camera.
  const std::vector<Case> cases = {
      {"the tagged camera wins over earlier untagged ones", [] {}, "Main Camera"},
      {"the tagged camera's object switched off", [&] { tagged->gameObject()->SetActive(false); }, "plain"},
      {"the first one's parent switched off", [&] { holder->SetActive(false); }, "late"},
      {"the first one's parent back on", [&] { holder->SetActive(true); }, "plain"},
      {"the first one disabled", [&] { plain->SetEnabled(false); }, "late"},
      {"the first one enabled again", [&] { plain->SetEnabled(true); }, "plain"},
      {"the first one's parent asked to be destroyed", [&] { world().Destroy(holder); }, "late"},
      {"the last one removed", [&] { world().Destroy(world().FindByPath("late")); }, ""},
      {"a new tagged camera", [&] {
         auto* go = world().CreateObject("new main");
         go->tag = "MainCamera";
         go->AddComponent<Camera>();
       }, "new main"},
  };
  for (const auto& c : cases) {
    c.change();
    // There is no step between the change and this call, so an object only just asked to be
    // destroyed must already be passed over.
    Camera* got = Camera::main();
    EXPECT_EQ(got ? got->gameObject()->name : std::string(), c.expect) << c.what;
  }
}
