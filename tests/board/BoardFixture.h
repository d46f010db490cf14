#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/BoardTemplates.h"
#include "board/EffectItemController.h"
#include "board/ItemController.h"
#include "board/ItemVisuals.h"
#include "engine/Files.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "tests/support/HeadlessWorld.h"

// Counts the bus messages of the kinds it listens to, in arrival order.
class MessageRecorder : public IMessageHandle {
 public:
  std::vector<PimMessageType> received;
  void Listen(PimMessageType t) { MessageManager::Instance()->AddSubcriber(t, this); }
  void Handle(const Message& m) override { received.push_back(m.type); }
  int Count(PimMessageType t) const {
    int n = 0;
    for (auto r : received) n += r == t;
    return n;
  }
};

// A headless scene with the data owner (a fresh record), the game clock, the amount tables and
// a real board of 63 cells bound to the record's first board.
class BoardTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  GlobalTimer* timer = nullptr;
  SmartPool* pool = nullptr;
  BoardController* board = nullptr;
  GameData* g = nullptr;
  MessageRecorder bus;

  void SetUp() override {
    BoardTemplates::Register(world().GetCatalogue());
    auto* services = world().CreateObject("Services");
    dc = services->AddComponent<DataController>();
    services->AddComponent<ResourceHelper>();
    timer = services->AddComponent<GlobalTimer>();
    pool = world().CreateObject("Pool")->AddComponent<SmartPool>();
    dc->SetGameData(std::make_shared<GameData>());
    g = dc->GetGameData();
    g->Level = 3;
    auto* canvas = world().CreateObject("Merge");
    canvas->AddComponent<engine::Canvas>();
    board = BoardTemplates::BuildBoard<BoardController>(canvas);
    board->gameObject()->localScale = {0.55f, 0.55f, 1};
    board->InitInGameData(&g->IIDOnBoard, &g->ListItemInQueue, &g->IIDInInventory, &g->CurrentUnlockItemLevel,
                          &g->ListInitItemIDs);
    hw.Step(2);
    bus.Listen(PimMessageType::OnItemOnBoardChange);
    bus.Listen(PimMessageType::OnUpdateInventory);
  }
  void TearDown() override {
    for (auto t : {PimMessageType::OnItemOnBoardChange, PimMessageType::OnUpdateInventory})
      MessageManager::Instance()->RemoveSubcriber(t, &bus);
  }

  // A record lying on the board without a live item (what the free-cell searches read).
  IngameItemDataPtr Occupy(int x, int y, const std::string& id = "101_1_1") {
    auto rec = std::make_shared<IngameItemData>(id, Point(x, y));
    g->IIDOnBoard.push_back(rec);
    return rec;
  }
  IHolder* Cell(int x, int y) { return board->GetItemHolder(Point(x, y)); }
  ItemController* Spawn(const std::string& id, int x, int y, ITEM_STATUS status = ITEM_STATUS::NONE) {
    IItem* i = board->SpawnItemController(id, Cell(x, y), Cell(x, y)->GetPosition(), status);
    return static_cast<ItemController*>(i);
  }
  ItemController* Place(IngameItemDataPtr rec) {
    IHolder* cell = Cell(rec->Point.X, rec->Point.Y);
    return static_cast<ItemController*>(board->SpawnItemController(rec, cell, cell->GetPosition()));
  }
  double Now() const { return timer->GetUnixTimeStampNow(false); }
  // Whether a save was written (the worker's writes waited for).
  bool MainSaveExists() const {
    if (DataController::HasInstance()) DataController::Instance()->FlushSaves();
    return engine::Files::Exists(engine::Files::Join(hw.PersistentDir(), "data.dat"));
  }
};
