/*
 * Builds a headless world with the service controllers, loads the merge scene into it and gives
 * tests pointer-level helpers to play it. SetUp registers the templates, creates the services,
 * resets the save, lets a subclass change it through Prepare, then loads the scene and steps until
 * the board is initialised. Tests turn cells or objects into screen points, send events there and
 * check the outcome in the game data g, the recorded bus messages or the collected log lines. The
 * helpers dereference board, inventory and g without checks, so they work only once SetUp has
 * passed its assertions.
 */
#pragma once
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "board/GamePlayState.h"
#include "board/InventoryHolder.h"
#include "board/InventoryItemBuySlotController.h"
#include "board/InventoryItemController.h"
#include "board/InventoryPanelController.h"
#include "board/ItemInQueueController.h"
#include "board/MergeScene.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "foundation/SmartPool.h"
#include "liveops/LiveopsController.h"
#include "services/APIController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "engine/ui/Graphic.h"
#include "tests/board/MergeBoardFixture.h"

// The real merge scene "Merge" loaded on a new game's first board, with the long-lived
// controllers it talks to, played through pointer events.
class MergeSceneUiTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  GlobalTimer* timer = nullptr;
  GamePlayController* board = nullptr;
  GamePlayState* state = nullptr;
  InventoryHolder* inventory = nullptr;
  LiveopsController* liveops = nullptr;
  APIController* api = nullptr;
  AdsController* ads = nullptr;
  SceneController* scenes = nullptr;
  GameData* g = nullptr;
  BusLog bus;
  std::vector<std::string> logs;
  int logListener = 0;

  void SetUp() override {
    // These statics outlive a test, so a forced roll or a cleared flag left by an earlier one
    // would otherwise carry over.
    BoardRoll::Override = nullptr;
    ItemController::canAddBubble209_4_1 = true;
    ItemController::canAddBubbleLuckyGift = true;
    // The board templates and the scene go into the catalogue before LoadSceneNow asks for the
    // scene by name.
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
    logListener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    auto* services = world().CreateObject("Services");
    dc = services->AddComponent<DataController>();
    timer = services->AddComponent<GlobalTimer>();
    liveops = services->AddComponent<LiveopsController>();
    api = services->AddComponent<APIController>();
    ads = services->AddComponent<AdsController>();
    scenes = services->AddComponent<SceneController>();
    services->AddComponent<TopBarController>();
    auto* audio = services->AddComponent<AudioController>();
    audio->sfxSource = services->AddComponent<engine::AudioSource>();
    for (const char* clip : {"sfx_spawn_manual", "sfx_collect_gems", "sfx_merge_01", "sfx_merge_02"})
      audio->soundGameplays.push_back(engine::Audio::Clip(clip));
    world().CreateObject("Pool")->AddComponent<SmartPool>();
    world().DontDestroyOnLoad(services);
    hw.Step(1);
    dc->PrepareGameData();
    dc->ResetData();
    // Taken after the reset, so that g points at the new game's data.
    g = dc->GetGameData();
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = 50;
    Prepare();
    world().LoadSceneNow(MergeScene::kName, engine::LoadSceneMode::Additive);
    // Stops as soon as the board is ready. The limit of 120 steps makes a board that never
    // initialises fail the assertions below instead of hanging the run.
    for (int i = 0; i < 120 && !(GamePlayController::instance && GamePlayController::instance->isInit); ++i) hw.Step(1);
    board = GamePlayController::instance.Get();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isInit);
    state = world().FindObjectOfType<GamePlayState>();
    inventory = world().FindObjectOfType<InventoryHolder>(true);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(inventory, nullptr);
    hw.Advance(0.7);
    // Listening starts after the start-up has had 0.7 s to run, so messages sent while loading do
    // not count towards a test's own actions.
    bus.Listen({PimMessageType::OnItemOnBoardChange, PimMessageType::OnItemSpawned, PimMessageType::OnItemMerged,
                PimMessageType::OnUpdateInventory, PimMessageType::OnTutorial20000000,
                PimMessageType::OnBackToMergeScene});
  }
  // Runs even when an assertion in SetUp failed. The log listener captures this, so it has to be
  // removed before the fixture object goes away.
  void TearDown() override {
    bus.Stop();
    engine::Log::RemoveListener(logListener);
  }
  // Runs before the scene loads (the save as the scene finds it).
  virtual void Prepare() {}

  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
  engine::Vec2 PointOf(engine::GameObject* go) { return engine::EventSystem::ScreenPointOf(go); }
  engine::Vec2 CellPoint(int x, int y) { return PointOf(board->GetItemHolder(Point(x, y))->GetTransform()); }
  engine::GameObject* Button() { return board->BtnInventory.Get(); }
  InventoryPanelController* Panel() { return inventory->ipc.Get(); }
  // Searches the records of the game data, not the holders on the board, so it tells what the save
  // would contain. A cell without a record gives null.
  IngameItemDataPtr RecordAt(int x, int y) {
    for (const auto& r : g->IIDOnBoard)
      if (r->Point == Point(x, y)) return r;
    return nullptr;
  }
  // The text of the scene's toast while it shows ("" when hidden).
  std::string Toast() {
    // A missing UIController or a toast without a text component also gives "", so an empty result
    // alone does not prove that the toast was hidden.
    auto* ui = world().FindObjectOfType<UIController>();
    engine::GameObject* toast = ui ? ui->goNotification.Get() : nullptr;
    if (!toast || !toast->ActiveSelf()) return "";
    auto* t = toast->GetComponentInChildren<engine::Text>(true);
    return t ? t->text : "";
  }
  bool Logged(const std::string& text) const {
    for (const auto& l : logs)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Counts from the end of SetUp, unless the test clears bus.received itself.
  int Count(PimMessageType t) const {
    int n = 0;
    for (const auto& e : bus.received) n += e.type == t;
    return n;
  }
  // Drags the item of a cell onto the inventory button, through the bottom row.
  void DragToInventory(int x, int y) {
    // The pointer travels in two legs of 20 small moves, not one jump, so the drag also reports
    // the points between; move 10 of the first leg is halfway to (8,1).
    auto& ev = events();
    engine::Vec2 from = CellPoint(x, y), via = CellPoint(8, 1), to = PointOf(Button());
    ev.PointerDown(from);
    for (int i = 1; i <= 20; ++i) ev.PointerMove(from + (via - from) * (i / 20.0f));
    for (int i = 1; i <= 20; ++i) ev.PointerMove(via + (to - via) * (i / 20.0f));
    ev.PointerUp(to);
  }
  // Fills every free cell of the board with coins.
  void FillBoard() {
    // Seven cells make a row, so index 26 is cell (3,5). Occupied cells are skipped and keep their
    // items.
    for (int i = 0; i < BoardController::kCellCount; ++i) {
      IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
      if (cell->IsEmptyHolder()) board->SpawnItemController("204_4_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
    }
  }
  std::vector<InventoryItemController*> Cells() {
    std::vector<InventoryItemController*> out;
    for (auto& c : Panel()->inventoryItemControllers)
      if (auto* cell = c.Get()) out.push_back(cell);
    return out;
  }
  ItemInQueueController* Widget() {
    return board->goInQueue ? board->goInQueue->GetComponent<ItemInQueueController>() : nullptr;
  }
  IngameItemDataPtr Queue(const std::string& id, ITEM_STATUS status = ITEM_STATUS::NONE) {
    // (999,999) lies outside the board's cells, as fits an item that has no place yet. The status
    // is set before the record is handed over.
    auto rec = std::make_shared<IngameItemData>(id, Point(999, 999));
    rec->ITEM_STATUS = status;
    dc->AddItemInQueue(rec, true);
    return rec;
  }
};
