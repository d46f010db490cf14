#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "liveops/Event1001Controller.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/DiceController.h"
#include "liveops/dice/Event1001Scene.h"
#include "services/APIController.h"
#include "shell/ShellScenes.h"
#include "tests/foundation/OwnerFixture.h"

// The dice-board scene over a data owner whose player runs zone 1 of the event, with the
// rules' draws scripted.
class DiceBoardTest : public OwnerTest {
 protected:
  LiveopsController* lc = nullptr;
  Event1001Controller* ctl = nullptr;
  std::deque<int> draws;                     // whole-number draws, in order (else the lowest value)
  std::vector<std::pair<int, int>> asked;    // the ranges drawn from
  std::string board;                         // a board table served as the remote value ("" none)
  std::string shop;

  void AddBeforeStart() override {
    auto& w = world();
    ShellScenes::Register(w.GetCatalogue());
    Event1001Scene::Register(w.GetCatalogue());
    auto* services = w.CreateObject("Services");
    services->AddComponent<APIController>();
    lc = services->AddComponent<LiveopsController>();
    FirebaseServiceController::RemoteValueSource = [this](const std::string& key) {
      if (key == "board_1001_config") return board;
      if (key == "shop_1001_config") return shop;
      return std::string();
    };
  }

  // Zone 1 running for a level-10 player; then the board scene.
  void Enter(int step = 0, int level = 0) {
    Data().Level = 10;
    auto& d = Dice();
    if (d.Zone == 0) d.Zone = 1;
    d.EndTime = ClockNow() + 6 * 86400;
    d.Step = step;
    d.Level = level;
    lc->CheckEvent();
    // The shop table as this test serves it (the hub read the shipped one when it started).
    lc->event1001ShopZoneConfigs.clear();
    lc->UpdateShopConfig();
    LoadBoard();
  }
  void LoadBoard() {
    world().LoadSceneNow(Event1001Scene::kName, engine::LoadSceneMode::Additive);
    ctl = Event1001Controller::Instance();
    ctl->RandomInt = [this](int lo, int hi) {
      asked.emplace_back(lo, hi);
      if (draws.empty()) return lo;
      int v = draws.front();
      draws.pop_front();
      return v;
    };
    ctl->RandomFloat = [](float lo, float) { return lo; };
    hw.Step(1);
  }
  void LeaveBoard() {
    world().UnloadSceneAsync(Event1001Scene::kName);
    hw.Step(2);
    ctl = nullptr;
  }
  void Arrive() {
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
    hw.Step(1);
  }
  Event1001Data& Dice() { return Data().LiveopsData.Event1001; }

  // Rolls and runs the frames until the move has ended.
  void RollAndWait(double seconds = 60) {
    ctl->OnClickRoll();
    WaitRoll(seconds);
  }
  void WaitRoll(double seconds = 60) {
    for (double t = 0; t < seconds && ctl->IsRolling; t += 1.0 / 60) hw.Step(1);
    ASSERT_FALSE(ctl->IsRolling) << "the roll did not end";
  }

  // A board of 24 plain cells with the given weights (a list shorter than 24 pads with 0),
  // `type`/`amount` overrides per cell.
  static std::string Board(const std::vector<int>& ratios, std::vector<std::pair<int, std::pair<int, int>>> cells = {}) {
    std::string s = "[";
    for (int i = 0; i < 24; ++i) {
      int type = 0, amount = 0;
      for (auto& c : cells)
        if (c.first == i) type = c.second.first, amount = c.second.second;
      int r = i < static_cast<int>(ratios.size()) ? ratios[i] : 0;
      s += (i ? "," : "") + std::string("{\"Step\":") + std::to_string(i) + ",\"Type\":" + std::to_string(type) +
           ",\"Amount\":" + std::to_string(amount) + ",\"Ratio\":" + std::to_string(r) + "}";
    }
    return s + "]";
  }
  static std::vector<int> Weights(std::vector<std::pair<int, int>> at) {
    std::vector<int> w(24, 0);
    for (auto [cell, r] : at) w[cell] = r;
    return w;
  }
  // The faces the dice show now.
  std::vector<int> ShownFaces() {
    auto* dc = DiceController::Instance();
    std::vector<int> out;
    DiceThrower* r = dc->diceRoller->gameObject()->ActiveSelf() ? static_cast<DiceThrower*>(dc->diceRoller.Get())
                                                                : dc->dice2Roller.Get();
    for (auto& m : r->tfDice) out.push_back(DiceThrower::TopFace(m->WorldRotation()));
    return out;
  }
};
