#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/anim/StateMachine.h"
#include "foundation/SaveFile.h"
#include "progression/DecorationDataController.h"
#include "progression/MainMenuState.h"
#include "progression/MainThreadDispatcher.h"
#include "tests/foundation/OwnerFixture.h"

// The record as written in the save file, once the owner's writes are on disk.
inline std::shared_ptr<GameData> SaveOnDisk(HeadlessWorld& hw, DataController& dc) {
  dc.FlushSaves();
  auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
  if (!raw) return nullptr;
  return SaveFile::Decode(*raw, dc.KEY);
}

// The skins saved for furniture `id` in a record.
inline std::vector<int> SkinsOf(const GameData& g, int id) {
  for (const auto& s : g.decorationStates)
    if (s.id == id) return s.skins;
  return {};
}

// Records the bus messages of chosen kinds.
struct HubBus : IMessageHandle {
  std::vector<Message> got;
  void Handle(const Message& m) override { got.push_back(m); }
};

// A data owner with a new game, the run-long decoration owner and dispatcher, and the hub's
// main state on a "MainCanvas" state machine.
class HubTest : public OwnerTest {
 protected:
  DecorationDataController* deco = nullptr;
  MainThreadDispatcher* dispatcher = nullptr;
  MainMenuState* state = nullptr;

  void AddBeforeStart() override {
    auto* boot = world().FindByPath("Boot");
    deco = world().CreateObject("DecorationDataController", boot)->AddComponent<DecorationDataController>();
    dispatcher = world().CreateObject("MainThreadDispatcher", boot)->AddComponent<MainThreadDispatcher>();
  }
  void SetUp() override {
    OwnerTest::SetUp();
    BuildHub();
  }
  // The hub's main state on the current world (again after a restart).
  void BuildHub() {
    dc->GetPlayerLevelData(1);  // the shipped table is read before rows of our own go ahead of it
    auto* canvas = world().CreateObject("MainCanvas");
    canvas->AddComponent<engine::StateMachine>();
    auto* go = world().CreateObject("MainMenuState", canvas);
    state = go->AddComponent<MainMenuState>();
    auto* blocker = world().CreateObject("Blocker", canvas);
    blocker->SetActive(false);
    state->inputBlocker = blocker;
    hw.Step(1);
  }

  // A level row of the test's own, ahead of the shipped row of that level.
  void SetLevelRow(int level, std::vector<KeyValue> rewards, const std::string& funitureId,
                   std::vector<std::string> tasks = {}) {
    auto row = std::make_shared<PlayerLevelData>();
    row->Level = level;
    row->Rewards = std::move(rewards);
    row->FunitureID = funitureId;
    row->TaskRequire = std::move(tasks);
    dc->PlayerLevelDatas.insert(dc->PlayerLevelDatas.begin(), row);
  }
  // Runs the level-up check to its end; the result it reported.
  bool RunLevelCheck() {
    bool reported = false, result = false;
    state->CheckFinishAllTask([&](bool r) {
      reported = true;
      result = r;
    });
    for (int i = 0; i < 30 && !reported; ++i) hw.Step(1);
    EXPECT_TRUE(reported);
    return result;
  }
  std::shared_ptr<GameData> OnDisk() { return SaveOnDisk(hw, *dc); }
  static std::vector<int> Skins(const GameData& g, int id) { return SkinsOf(g, id); }
};
