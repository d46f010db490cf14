#pragma once
#include <string>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "foundation/LiveopsData.h"
#include "foundation/ToolHelper.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsTemplates.h"
#include "services/APIController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/BoardBoot.h"

// A data owner with a new game, the backend bridge (offline) and the live-ops hub, with the
// live-ops templates registered. The wall clock starts on Monday 2026-06-15 12:00 (UTC+0).
class LiveopsTest : public OwnerTest {
 protected:
  LiveopsController* lc = nullptr;
  APIController* api = nullptr;

  void SetUp() override {
    LiveopsTemplates::Register(world().GetCatalogue());
    OwnerTest::SetUp();
  }
  void AddBeforeStart() override {
    api = world().CreateObject("APIController")->AddComponent<APIController>();
    lc = world().CreateObject("LiveopsController")->AddComponent<LiveopsController>();
  }
  LiveopsData& Live() { return Data().LiveopsData; }
  // Sets the local time and the player level, then runs the hub's check.
  void CheckAt(int y, int m, int d, int h, int mi, int level) {
    hw.SetLocalTime(y, m, d, h, mi, 0);
    Data().Level = level;
    lc->CheckEvent();
  }
  static std::string Date(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
  }
  template <class T>
  T* OpenPanel(const std::string& address) {
    auto* go = world().Instantiate(address);
    return go ? go->GetComponentInChildren<T>(true) : nullptr;
  }
};

// The booted game on the board: the live-ops cards are the ones the order strip holds.
// The event tutorials count as seen, so the board opens on the strip alone.
class LiveopsBoardTest : public BootedGameTest {
 protected:
  // Boots, runs the live-ops check at the given time and level, then opens the board.
  bool OpenBoardAt(int y, int m, int d, int h, int mi, int level) {
    if (!Boot()) return false;
    Live().IsShowCollectTut = Live().IsShowLBTut = Live().IsShowRushTut = true;
    CheckAt(y, m, d, h, mi, level);
    return Go("Merge") && Strip();
  }
  // Runs the strip's fill again, as when the board is built.
  void Refill() {
    Strip()->SetUpData();
    hw.Step(1);
  }
};
