/*
 * Prepares the world that data owner tests start from and cleans up the global state they may
 * touch. SetUp starts recording log messages and calls Build, which creates the objects, steps one
 * frame and then loads the data. Restart runs Build again on a restarted world.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "services/FirebaseServiceController.h"
#include "tests/support/HeadlessWorld.h"

// A headless world with the bus, the game clock and a data owner holding a new game.
class OwnerTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  GlobalTimer* timer = nullptr;
  std::vector<std::string> logs;
  int listener = 0;

  void SetUp() override {
    // Registered before Build so that start-up messages are recorded as well.
    listener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    Build();
  }
  void TearDown() override {
    engine::Log::RemoveListener(listener);
    // These hooks and the cache are static, so they would otherwise carry over into the next test.
    FirebaseServiceController::RemoteValueSource = nullptr;
    FirebaseServiceController::ClearCache();
    GlobalTimer::NewDayDataReset = nullptr;
  }

  // Extra scene objects a test wants before the owner starts.
  virtual void AddBeforeStart() {}

  void Build() {
    auto* root = world().CreateObject("Boot");
    world().CreateObject("MessageManager", root)->AddComponent<MessageManager>();
    timer = world().CreateObject("GlobalTimer", root)->AddComponent<GlobalTimer>();
    dc = world().CreateObject("DataController", root)->AddComponent<DataController>();
    AddBeforeStart();
    hw.Step(1);
    dc->LoadData(false);
  }
  // dc and timer point to new components afterwards, so copies taken earlier must not be used. The
  // recorded logs are kept.
  void Restart() {
    hw.Restart();
    Build();
  }

  GameData& Data() { return *dc->gameData; }
  double ClockNow() { return timer->GetUnixTimeStampNow(false); }
  // Counts messages, not occurrences: one containing the text twice adds one.
  int CountLogs(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
};
