/*
 * Tests small overlay components on a headless world: a log window, a frame rate display, swipe
 * control, a prize wheel and an event base class. Each test creates its component on a new object,
 * feeds it messages, keys, frames or preset fields, and reads its public state. APIController
 * exists for the tester flag, which the log window consults before it shows itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "devtools/BaseController.h"
#include "devtools/DebuggerWindow.h"
#include "devtools/FPSDisplay.h"
#include "devtools/FortuneWheelManager.h"
#include "devtools/OxEasyController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "services/APIController.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Overlays : public HeadlessTest {
 protected:
  APIController* api = nullptr;
  void SetUp() override { api = world().CreateObject("Api")->AddComponent<APIController>(); }
};

TEST_F(Overlays, TheLogWindowOpensForTestersOnlyAndXEmptiesIt) {
  auto* w = world().CreateObject("Log")->AddComponent<DebuggerWindow>();
  engine::Log::Info("first line");
  EXPECT_NE(w->Log.find("first line\n"), std::string::npos);
  EXPECT_FALSE(w->ShowWindow);  // a player: collected, never shown
  api->isTester = true;
  engine::Log::Info("second line");
  EXPECT_TRUE(w->ShowWindow);  // auto-show on the next message
  w->OnClickClose();
  EXPECT_TRUE(w->Log.empty());
  EXPECT_FALSE(w->ShowWindow);
  // The open key (testers only).
  w->AutoShow = false;
  api->isTester = false;
  engine::Input::Get().KeyDown(w->OpenKey);
  hw.Step(1);
  EXPECT_FALSE(w->ShowWindow);
  // The key is released first, so the next KeyDown counts as a new press and not as one still
  // held.
  engine::Input::Get().KeyUp(w->OpenKey);
  api->isTester = true;
  engine::Input::Get().KeyDown(w->OpenKey);
  hw.Step(1);
  EXPECT_TRUE(w->ShowWindow);
}

TEST_F(Overlays, TheLogsContentGrowsWithTheLogNeverShrinksAndStaysBounded) {
  auto* w = world().CreateObject("Log")->AddComponent<DebuggerWindow>();
  w->OnGUI();
  // OnGUI measures the content, so the first call on a short log gives the size to compare with.
  const engine::Rect first = w->RectView;
  std::string wide(2000, 'w');
  for (int i = 0; i < 200; ++i) w->HandleLog(wide, "", engine::LogLevel::Info);
  w->OnGUI();
  EXPECT_GT(w->RectView.width, first.width);
  EXPECT_GT(w->RectView.height, first.height);
  const engine::Rect grown = w->RectView;
  w->OnClickClose();
  w->OnGUI();
  // The log is empty again here, yet the content area keeps its largest size.
  EXPECT_EQ(w->RectView.width, grown.width);
  EXPECT_EQ(w->RectView.height, grown.height);
  for (int i = 0; i < 300; ++i) w->HandleLog(wide, "", engine::LogLevel::Info);
  EXPECT_LE(w->Log.size(), DebuggerWindow::kMaxLog);
  EXPECT_EQ(w->Log.back(), '\n');
  EXPECT_EQ(w->Log.front(), 'w');  // cut at a line start
}

TEST_F(Overlays, TheFrameTimeSettlesAtTheFrameRate) {
  auto* fps = world().CreateObject("Fps")->AddComponent<FPSDisplay>();
  // The display smooths the frame time, so it needs many equal frames, 5 seconds here, to approach
  // 1/60 s, which rounds to 16.7 ms.
  hw.Step(300, 1.0 / 60.0);
  EXPECT_NEAR(fps->deltaTime, 1.0 / 60.0, 1e-4);
  EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
}

// The longer axis decides: 200 across and 10 up is a right swipe and turns by 45, while mostly
// vertical ones move by 2. A swipe of 30 is too short and does nothing.
TEST_F(Overlays, SwipesTurnOrMoveThePlayer) {
  struct Case {
    engine::Vec2 from, to;
    float turn, move;
    const char* log;
  } cases[] = {{{100, 100}, {300, 110}, 45, 0, "right swipe..."},
               {{300, 100}, {100, 95}, -45, 0, "left  swipe..."},
               {{100, 100}, {105, 300}, 0, 2, "up  swipe..."},
               {{100, 300}, {95, 100}, 0, -2, "down  swipe..."},
               {{100, 100}, {130, 100}, 0, 0, nullptr}};
  for (const auto& c : cases) {
    auto* player = world().CreateObject("Player");
    auto* ox = world().CreateObject("Ox")->AddComponent<OxEasyController>();
    ox->player = player;
    std::string logged;
    int id = engine::Log::AddListener([&](engine::LogLevel, const std::string& m) {
      if (m.find("swipe") != std::string::npos) logged = m;
    });
    // The start, end and distances are set by hand as a finished touch would leave them, so no
    // touch input has to be simulated.
    ox->fp = c.from;
    ox->lp = c.to;
    ox->swipeDistanceX = std::abs(c.to.x - c.from.x);
    ox->swipeDistanceY = std::abs(c.to.y - c.from.y);
    ox->OnTouchEnded();
    // The listener captures a local string by reference, so it has to go before the string does.
    engine::Log::RemoveListener(id);
    EXPECT_FLOAT_EQ(player->localRotation, c.turn) << c.from.x << "," << c.from.y;
    EXPECT_FLOAT_EQ(player->localPosition.y, c.move);
    EXPECT_EQ(logged, c.log ? c.log : "");
  }
}

// RewardChance holds rising upper limits, and a limit belongs to its own sector: with 50, 80 and
// 100, draw 50 wins sector 0 and draw 51 wins sector 1.
TEST_F(Overlays, ThePrizeWheelWinsTheFirstSectorItsDrawReachesAndLandsOnIt) {
  struct Case {
    int draw, sector;
  } cases[] = {{1, 0}, {50, 0}, {51, 1}, {80, 1}, {81, 2}, {100, 2}};
  for (const auto& c : cases) {
    auto* wheel = world().CreateObject("Wheel")->AddComponent<FortuneWheelManager>();
    wheel->Circle = world().CreateObject("Circle");
    wheel->RewardChance = {50, 80, 100};
    int result = -1;
    wheel->Complete.AddListener([&](int r) { result = r; });
    hw.Step(1);
    wheel->TurnWheel(c.draw);
    EXPECT_EQ(wheel->Result, c.sector) << c.draw;
    // The result is known at once, but Complete fires when the spin ends, between 3.9 and 4.2
    // seconds in; -1 shows that it has not fired.
    hw.Advance(3.9);
    EXPECT_EQ(result, -1);
    hw.Advance(0.3);
    EXPECT_EQ(result, c.sector);
    // Three sectors take 120 degrees each, on top of five full turns (1800). Sector 1 therefore
    // stops at 240 + 1800 = 2040.
    EXPECT_FLOAT_EQ(wheel->Angle(), 120.0f * static_cast<float>(c.sector + 1) + 1800);
    EXPECT_FLOAT_EQ(wheel->Circle->localRotation, wheel->Angle());
  }
  // No sectors: nothing turns.
  auto* empty = world().CreateObject("Empty")->AddComponent<FortuneWheelManager>();
  empty->TurnWheel(10);
  EXPECT_FALSE(empty->_isStarted);
}

TEST_F(Overlays, TheEventPathBaseAnswersNothing) {
  EXPECT_STREQ(BaseController::ReSet_Room_Profit_Text, "ReSetRoomProfitText");
  EXPECT_STREQ(BaseController::Add_Guard_Exp, "AddGuardExp");
  auto* base = world().CreateObject("Base")->AddComponent<BaseController>();
  // The base class has no handling of its own, so an event that reaches it throws.
  EXPECT_THROW(base->Notify(BaseController::Room_OnOpenRoom, nullptr, {}), std::logic_error);
}

}  // namespace
