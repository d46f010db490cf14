#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/MessageManager.h"
#include "board/ItemHolder.h"
#include "shell/CanvasFit.h"
#include "shell/SceneController.h"
#include "shell/SettingPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// The game booted on a given screen, into the hub.
class ScreenFitPlacement : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  void TearDown() override {
    arrivals.Stop();
  }
  void BootInto(int w, int h) {
    engine::Screen::SetSize(w, h);
    BootGame(world());
    arrivals.Listen();
    for (int i = 0; i < 60 * 20 && arrivals.count < 1; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, 1);
    hw.Step(5);
  }
  engine::GameObject* Find(const std::string& path) {
    engine::GameObject* go = world().FindByPath(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  // The piece's screen rectangle lies on the screen and inside the band [bottom, top].
  void ExpectOnScreen(const std::string& path, float bottom, float top) {
    engine::GameObject* go = Find(path);
    if (!go) return;
    const engine::Rect r = engine::EventSystem::ScreenRectOf(go);
    const float W = static_cast<float>(engine::Screen::Width());
    EXPECT_GE(r.x, -0.5f) << path;
    EXPECT_LE(r.xMax(), W + 0.5f) << path;
    EXPECT_GE(r.y, bottom - 0.5f) << path;
    EXPECT_LE(r.yMax(), top + 0.5f) << path;
  }
};

constexpr const char* kTopBar = "DecorationScene/TopCanvas/SafeArea/TopBar";
constexpr const char* kPlay = "DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnPlay";
constexpr const char* kTasks = "DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnTask";
constexpr const char* kDecorate = "DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnDecoration";

TEST_F(ScreenFitPlacement, ATallScreenKeepsTheBarsInsideItsSafeBandAndGrowsThePlayButton) {
  BootInto(1080, 2400);
  // 1080 x 2400 without cut-outs: a band of 120 px stays free at the top and the bottom.
  auto* state = Find("DecorationScene/MainCanvas/MainMenuState");
  ASSERT_NE(state, nullptr);
  auto* rt = state->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(rt->anchorMin.y, 0.05f, 1e-4f);
  EXPECT_NEAR(rt->anchorMax.y, 0.95f, 1e-4f);
  for (const char* path : {kTopBar, kPlay, kTasks, kDecorate}) ExpectOnScreen(path, 120, 2280);
  // The bar hangs from the band's top edge; the buttons stand on its bottom edge.
  EXPECT_NEAR(engine::EventSystem::ScreenRectOf(Find(kTopBar)).yMax(), 2280, 40);
  EXPECT_LT(engine::EventSystem::ScreenRectOf(Find(kPlay)).y, 120 + 200);
  // The play button and its pointer grow on a screen this tall (2.22 : 1).
  EXPECT_NEAR(Find(kPlay)->localScale.x, 1.1f, 1e-4f);
  EXPECT_NEAR(Find("DecorationScene/MainCanvas/MainMenuState/TutPlay")->localScale.x, 1.1f, 1e-4f);
}

TEST_F(ScreenFitPlacement, AWideScreenFitsEveryCanvasByHeight) {
  BootInto(1280, 960);
  for (const char* path : {kTopBar, kPlay, kTasks, kDecorate}) ExpectOnScreen(path, 0, 960);
  // Every screen canvas of the hub fits itself; the wide ones match the height.
  int fitted = 0;
  for (auto* canvas : world().FindObjectsOfType<engine::Canvas>(true)) {
    if (!canvas->isRootCanvas() || canvas->renderMode == engine::RenderMode::WorldSpace) continue;
    auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    if (!scaler) continue;
    const bool fits = canvas->gameObject()->GetComponent<ForceCanvasRatio>() ||
                      canvas->gameObject()->GetComponent<CanvasDynamicAdjust>();
    EXPECT_TRUE(fits) << canvas->gameObject()->name;
    if (canvas->gameObject()->GetComponent<ForceCanvasRatio>() && canvas->gameObject()->ActiveInHierarchy()) {
      EXPECT_EQ(scaler->matchWidthOrHeight, 1.f) << canvas->gameObject()->name;
      EXPECT_EQ(scaler->referenceResolution.y, 975.f) << canvas->gameObject()->name;
      ++fitted;
    }
  }
  EXPECT_GE(fitted, 2);
  // Narrowed back to a phone, the canvases take their own settings again.
  engine::Screen::SetSize(540, 960);
  hw.Step(2);
  auto* top = Find("DecorationScene/TopCanvas")->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(top->referenceResolution.y, 960.f);
  EXPECT_EQ(top->matchWidthOrHeight, 0.f);
  for (const char* path : {kTopBar, kPlay}) ExpectOnScreen(path, 0, 960);
}

TEST_F(ScreenFitPlacement, TheBootCapsAWideScreensResolution) {
  BootInto(1440, 3200);
  int w = 0, h = 0;
  bool full = false;
  ASSERT_TRUE(engine::Screen::TakeResolutionRequest(w, h, full));
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 2400);
  EXPECT_TRUE(full);
}

TEST_F(ScreenFitPlacement, TheHubCameraSortsByHeightAndTheCharacterRestsOutOfView) {
  BootInto(540, 960);
  // The first visit's greeting holds the camera on the character: it is taken away here.
  for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().DestroyImmediate(root->gameObject());
  world().SetTimeScale(1);
  hw.Step(2);
  auto* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->transparencySortAxis.y, 1.f);
  EXPECT_EQ(cam->transparencySortAxis.z, 0.f);
  auto* body = Find("DecorationScene/Character/Skeleton");
  ASSERT_NE(body, nullptr);
  auto* anim = body->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->Enabled());
  // The camera is steered toward a spot far from the character: its animator rests until
  // the character is seen again.
  auto* target = Find("DecorationScene/CameraTarget");
  ASSERT_NE(target, nullptr);
  const engine::Vec3 home = target->localPosition;
  target->localPosition = {home.x + 20, home.y, home.z};
  hw.Advance(3);
  EXPECT_FALSE(anim->Enabled());
  target->localPosition = home;
  hw.Advance(3);
  EXPECT_TRUE(anim->Enabled());
}


// The sign-in popup the settings' save-progress button opens: its long title ends before the
// close cross in the corner.
TEST_F(ScreenFitPlacement, TheSignInPopupsTitleKeepsClearOfItsCloseCross) {
  BootInto(540, 960);
  for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().DestroyImmediate(root->gameObject());
  world().SetTimeScale(1);
  hw.Step(2);
  auto tap = [this](engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(1);
  };
  tap(Find("DecorationScene/MainCanvas/MainMenuState/BtnSetting"));
  auto* settings = world().FindObjectOfType<SettingPanelController>();
  ASSERT_NE(settings, nullptr);
  tap(settings->saveProgressBtn.Get());
  engine::GameObject* login = nullptr;
  for (auto* text : world().FindObjectsOfType<engine::Text>())
    if (text->text == engine::Localization::Text("login_title")) login = text->gameObject();
  ASSERT_NE(login, nullptr);
  engine::GameObject* cross = login->Parent()->Find("BtnClose");
  ASSERT_NE(cross, nullptr);
  const engine::Rect both = engine::EventSystem::ScreenRectOf(login).Intersect(engine::EventSystem::ScreenRectOf(cross));
  EXPECT_FALSE(both.width > 0 && both.height > 0);
}

// The board on a given screen: its bars, buttons, orders and board lie inside the screen's
// safe band and none covers another.
struct BoardScreen {
  const char* name;
  int w, h;
  engine::Rect safe;  // the reported safe area; empty: the whole screen
  float bottom, top;  // the band the pieces must keep to
};

class BoardScreenFit : public ScreenFitPlacement, public ::testing::WithParamInterface<BoardScreen> {};

TEST_P(BoardScreenFit, NothingIsCutOrCovered) {
  const BoardScreen& s = GetParam();
  engine::Screen::SetSize(s.w, s.h);
  engine::Screen::SetSafeArea(s.safe);
  BootInto(s.w, s.h);
  SceneController::Instance()->LoadScene("Merge", true, true);
  for (int i = 0; i < 60 * 20 && arrivals.count < 2; ++i) hw.Step(1);
  ASSERT_EQ(arrivals.count, 2);
  hw.Step(5);
  engine::GameObject* canvas = Find("MergeScene/MergeCanvas");
  ASSERT_NE(canvas, nullptr);
  // The first object of that name under `under` (hidden ones too: the inventory and the queue
  // show later, their places count all the same).
  auto named = [](engine::GameObject* under, const std::string& name) -> engine::GameObject* {
    for (auto* rt : under->GetComponentsInChildren<engine::RectTransform>(true))
      if (rt->gameObject()->name == name) return rt->gameObject();
    return nullptr;
  };
  std::vector<std::pair<std::string, engine::Rect>> rects;
  engine::GameObject* bar = named(canvas, "TopBar");
  ASSERT_NE(bar, nullptr);
  for (const char* name : {"BtnLevel", "Energy", "Gold", "Gem"}) {
    engine::GameObject* go = named(bar, name);
    ASSERT_NE(go, nullptr) << name;
    rects.emplace_back(name, engine::EventSystem::ScreenRectOf(go));
  }
  for (const char* name : {"BtnMenu", "BtnTask", "OrderStrip", "InfoDetail", "BtnInventory", "InQueue", "BtnDailyMission", "IngameLuckyGift", "BtnRelaxCorner"}) {
    engine::GameObject* go = named(canvas, name);
    ASSERT_NE(go, nullptr) << name;
    rects.emplace_back(name, engine::EventSystem::ScreenRectOf(go));
  }
  // The board is as big as its cells.
  engine::GameObject* cells = world().FindByPath("MergeScene/MergeCanvas/Board/ItemHolders");
  ASSERT_NE(cells, nullptr);
  engine::Rect board = engine::EventSystem::ScreenRectOf(cells->Child(0));
  for (auto* holder : cells->GetComponentsInChildren<ItemHolder>()) {
    const engine::Rect r = engine::EventSystem::ScreenRectOf(holder->gameObject());
    const float x0 = std::min(board.x, r.x), y0 = std::min(board.y, r.y);
    board = {x0, y0, std::max(board.xMax(), r.xMax()) - x0, std::max(board.yMax(), r.yMax()) - y0};
  }
  rects.emplace_back("Board", board);
  for (const auto& [name, r] : rects) {
    EXPECT_GE(r.x, -0.5f) << name;
    EXPECT_LE(r.xMax(), s.w + 0.5f) << name;
    EXPECT_GE(r.y, s.bottom - 0.5f) << name;
    EXPECT_LE(r.yMax(), s.top + 0.5f) << name;
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      // Edges may touch (a pixel of rounding); no piece covers another.
      const engine::Rect both = rects[i].second.Intersect(rects[j].second);
      EXPECT_FALSE(both.width > 1 && both.height > 1) << rects[i].first << " and " << rects[j].first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoardScreenFit,
    ::testing::Values(BoardScreen{"Phone", 540, 960, {}, 0, 960},
                      // 1080 x 2400 without cut-outs: a band of 120 px stays free at each end.
                      BoardScreen{"Tall", 1080, 2400, {}, 120, 2280},
                      // A notch of 130 px at the top and a 60 px gesture bar at the bottom.
                      BoardScreen{"Notched", 1080, 2400, {0, 60, 1080, 2210}, 60, 2270},
                      BoardScreen{"Wide", 960, 540, {}, 0, 540}),
    [](const ::testing::TestParamInfo<BoardScreen>& info) { return std::string(info.param.name); });

}  // namespace
