#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/MessageManager.h"
#include "shell/CanvasFit.h"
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

}  // namespace
