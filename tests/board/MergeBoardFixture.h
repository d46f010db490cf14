/*
 * Builds a running merge board without a display and gives tests the means to fill it, drag items
 * across it and check the result. SetUp creates the services, gives the data controller a new
 * record and binds the board to that record's lists, so tests compare the records in g with the
 * items in the cells. Put and Place spawn items, Drag replays pointer events on them, and
 * ExpectConsistent compares both sides afterwards. A message log listens from the end of SetUp
 * until TearDown.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BoardRoll.h"
#include "board/BoardTemplates.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "engine/Files.h"
#include "engine/audio/Audio.h"
#include "engine/ui/EventSystem.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "tests/support/BoardInvariant.h"
#include "tests/support/HeadlessWorld.h"

// Records bus messages in arrival order, with their first element when it is text.
class BusLog : public IMessageHandle {
 public:
  struct Entry {
    PimMessageType type;
    std::string id;
    std::optional<ITEM_STATUS> status;
  };
  std::vector<Entry> received;
  std::vector<PimMessageType> types;
  // Hands the message manager a pointer to this object, so Stop has to run before the log is
  // destroyed.
  void Listen(std::initializer_list<PimMessageType> ts) {
    for (auto t : ts) {
      MessageManager::Instance()->AddSubcriber(t, this);
      types.push_back(t);
    }
  }
  void Stop() {
    for (auto t : types) MessageManager::Instance()->RemoveSubcriber(t, this);
  }
  // A message whose first element is not text is kept with an empty id, and one without a status
  // in second place with an empty optional, so no message is dropped.
  void Handle(const Message& m) override {
    received.push_back({m.type, m.TryGet<std::string>(0).value_or(""), m.TryGet<ITEM_STATUS>(1)});
  }
  std::vector<PimMessageType> Types() const {
    std::vector<PimMessageType> out;
    for (auto& e : received) out.push_back(e.type);
    return out;
  }
};

// A headless merge scene: the data owner with a fresh record, the game clock, audio with the
// board's clips, and the real merge board (63 cells) bound to the record's first board.
class MergeBoardTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  GlobalTimer* timer = nullptr;
  GamePlayController* board = nullptr;
  // Borrowed from dc; it goes stale if a test gives dc another record.
  GameData* g = nullptr;
  BusLog bus;

  void SetUp() override {
    // These are statics that outlive a test, so values left by an earlier one are reset before the
    // board is built.
    BoardRoll::Override = nullptr;
    ItemController::canAddBubble209_4_1 = true;
    ItemController::canAddBubbleLuckyGift = true;
    BoardTemplates::Register(world().GetCatalogue());
    auto* services = world().CreateObject("Services");
    dc = services->AddComponent<DataController>();
    services->AddComponent<ResourceHelper>();
    timer = services->AddComponent<GlobalTimer>();
    auto* audio = services->AddComponent<AudioController>();
    audio->sfxSource = services->AddComponent<engine::AudioSource>();
    for (const char* clip : {"sfx_merge_01", "sfx_merge_02", "sfx_merge_03", "sfx_merge_04", "sfx_merge_05",
                             "sfx_merge_06", "sfx_merge_07", "sfx_merge_08", "sfx_spawn_manual", "sfx_spawn_auto",
                             "sfx_cant_spawn", "sfx_bubble_spawn", "sfx_bubble_break"})
      audio->soundGameplays.push_back(engine::Audio::Clip(clip));
    dc->SetGameData(std::make_shared<GameData>());
    g = dc->GetGameData();
    g->Level = 3;
    dc->GetItemDataBase("101_1_1");  // reads the item table
    SetEnergy(50);
    board = BoardTemplates::BuildBoard<GamePlayController>(world().CreateObject("Merge"));
    // The board receives the addresses of the record's own fields, so the record must live as long
    // as the board uses them.
    board->InitInGameData(&g->IIDOnBoard, &g->ListItemInQueue, &g->IIDInInventory, &g->CurrentUnlockItemLevel,
                          &g->ListInitItemIDs);
    hw.Step(2);
    // Listening starts after the first two frames, so messages sent while the board is set up do
    // not appear in the log.
    bus.Listen({PimMessageType::OnItemOnBoardChange, PimMessageType::OnItemSpawned, PimMessageType::OnItemMerged,
                PimMessageType::OnUpdateInventory});
  }
  void TearDown() override {
    bus.Stop();
    BoardRoll::Override = nullptr;
  }

  void SetEnergy(int v) { dc->GetCollectibleById(DataController::ID_ENERGY).amount = v; }
  // A table row of our own (ids the shipped table does not use).
  void AddRow(const ItemDataBase& row) { dc->ItemDataBases.insert(dc->ItemDataBases.begin(), std::make_shared<ItemDataBase>(row)); }
  IHolder* Cell(int x, int y) { return board->GetItemHolder(Point(x, y)); }
  ItemHolder* Holder(int x, int y) { return dynamic_cast<ItemHolder*>(Cell(x, y)); }
  // The record's Point picks the cell and must name an existing one, since the cell is used
  // without a null check.
  ItemController* Place(IngameItemDataPtr rec) {
    IHolder* cell = Cell(rec->Point.X, rec->Point.Y);
    return static_cast<ItemController*>(board->SpawnItemController(rec, cell, cell->GetPosition()));
  }
  ItemController* Put(const std::string& id, int x, int y, ITEM_STATUS status = ITEM_STATUS::NONE) {
    auto rec = std::make_shared<IngameItemData>(id, Point(x, y));
    rec->ITEM_STATUS = status;
    if (status == ITEM_STATUS::DOUBLE_BUBBLE) rec->BubbleTimeStamp = Now();
    return Place(rec);
  }
  // Lets spawned items glide into their cells.
  void Settle() { hw.Advance(0.6); }
  double Now() const { return timer->GetUnixTimeStampNow(false); }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& p : engine::Audio::System().PlayLog()) out.push_back(p.clip);
    return out;
  }
  // Looks through the whole play log, so a clip played earlier in the test counts too.
  bool PlayedClip(const std::string& clip) const {
    for (const auto& p : Played())
      if (p == clip) return true;
    return false;
  }
  IngameItemDataPtr RecordAt(int x, int y) const {
    for (const auto& r : g->IIDOnBoard)
      if (r->Point == Point(x, y)) return r;
    return nullptr;
  }

  // The drag as the event system delivers it: begin, exit/enter per crossed cell, drop on the
  // cell under the finger at release (none: released off the board), end.
  void Drag(ItemController* item, const std::vector<Point>& path, const Point* release) {
    engine::PointerEventData e;
    e.pointerDrag = item->gameObject();
    e.position = engine::EventSystem::ScreenPointOf(item->gameObject());
    ItemHolder* current = Holder(item->GetIngameItemData()->Point.X, item->GetIngameItemData()->Point.Y);
    item->OnBeginDrag(e);
    for (const Point& p : path) {
      ItemHolder* next = Holder(p.X, p.Y);
      // Staying in the same cell sends no events, not even OnDrag.
      if (next == current) continue;
      if (current) current->OnPointerExit(e);
      current = next;
      item->OnDrag(e);
      if (current) current->OnPointerEnter(e);
    }
    if (release && current) current->OnDrop(e);
    item->OnEndDrag(e);
  }
  void DragTo(ItemController* item, Point to) {
    // Copied before the drag, which may change the record's Point. Going from (2,3) to (2,4), Drag
    // skips the first point as the current cell, then leaves (2,3), enters (2,4) and drops there.
    // With equal points there is no crossing, and the item is dropped on its own cell.
    Point from = item->GetIngameItemData()->Point;
    Drag(item, {from, to}, &to);
  }

  // The board's invariant: distinct on-board points, and each cell holds its record's item.
  void ExpectConsistent() {
    std::set<int> seen;
    for (const auto& r : g->IIDOnBoard) {
      EXPECT_TRUE(seen.insert(r->Point.ToArrayIndex()).second) << "two records on " << r->Point.ToString();
      IHolder* cell = Cell(r->Point.X, r->Point.Y);
      // A failed ASSERT leaves this method but not the calling test, which runs on with the
      // remaining checks skipped.
      ASSERT_NE(cell, nullptr) << r->Point.ToString();
      IItem* held = cell->GetIItem();
      ASSERT_NE(held, nullptr) << "cell " << r->Point.ToString() << " holds nothing";
      EXPECT_EQ(held->GetIngameItemData(), r) << "cell " << r->Point.ToString();
      EXPECT_EQ(held->GetTransform()->Parent(), cell->GetTransform());
    }
    // The reverse check: cells without a record must be empty. Indices run seven to a Point.X, so
    // 16 is cell (2,2), and this has to agree with ToArrayIndex, which filled the set.
    for (int i = 0; i < BoardController::kCellCount; ++i)
      if (!seen.count(i)) {
        EXPECT_TRUE(Cell(i / 7, i % 7)->IsEmptyHolder()) << "stale item in " << Point(i).ToString();
      }
    EXPECT_FALSE(board->CurrentMoveItem) << "a drag end clears the dragged item";
    EXPECT_TRUE(BoardIsSound(*board));
  }
};
