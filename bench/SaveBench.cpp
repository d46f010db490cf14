#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/SaveFile.h"
#include "platform/Store.h"
#include "shop/IAPPurchaseFlow.h"
#include "shop/Packs.h"

namespace {

std::string BenchDir() {
  std::string t = (std::filesystem::temp_directory_path() / "plumvale-savebench-XXXXXX").string();
  if (!mkdtemp(t.data())) return "/tmp";
  return t;
}

IngameItemDataPtr Item(const std::string& id, Point p) {
  auto item = std::make_shared<IngameItemData>(id, p);
  item->DropItemPoint = {{"101_1_1", "4"}, {"101_1_2", "9"}, {"105_1_1", "12"}};
  item->DropItemTimeStamp = 845123456.75;
  item->CurrentItemCandrop = 12;
  return item;
}

// Two full boards, 30 inventory items, 30 queued items, 40 decoration states.
std::shared_ptr<GameData> FullRecord() {
  auto g = std::make_shared<GameData>();
  for (int i = 0; i < 63; ++i) {
    g->IIDOnBoard.push_back(Item("101_1_" + std::to_string(i % 10 + 1), Point(i)));
    g->IIDOnBoard1.push_back(Item("103_1_" + std::to_string(i % 8 + 1), Point(i)));
  }
  for (int i = 0; i < 30; ++i) {
    g->IIDInInventory.push_back(Item("204_4_" + std::to_string(i % 6 + 1), Point(999, 999)));
    g->ListItemInQueue.push_back(Item("206_4_" + std::to_string(i % 4 + 1), Point(999, 999)));
  }
  for (int i = 0; i < 40; ++i) g->decorationStates.push_back(DecorationState(100 + i, {0, 0, 300, 500, 900}));
  g->collectibles = {{1000000, 12345}, {2000000, 321}, {3000000, 88}, {4000000, 17}};
  for (int i = 0; i < 20; ++i) g->DoneTasks.push_back("1_1_" + std::to_string(i));
  g->PlayerName = "Benchmark";
  return g;
}

struct BenchWorld {
  engine::World world;
  DataController* dc;
  BenchWorld()
      : world({BenchDir(), PLUMVALE_DATA_DIR, true}, std::make_unique<engine::ManualClock>(),
              std::make_unique<engine::ManualWallClock>(1781524800.0, 0)) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    dc = world.CreateObject("DataController")->AddComponent<DataController>();
    world.Tick();
    dc->SetGameData(FullRecord());
  }
  ~BenchWorld() {
    std::error_code ec;
    std::filesystem::remove_all(world.Config().persistentDataPath, ec);
  }
};

// DataController.SaveData as a frame pays it: stamp, serialise, scramble and the hand-over to
// the writer (main-thread CPU; the write itself runs on the worker, waited for untimed).
void BM_SaveFullRecord(benchmark::State& state) {
  BenchWorld w;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.dc->SaveData(false));
    state.PauseTiming();
    w.dc->FlushSaves();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(engine::Files::Read(w.dc->dataPath)->size());
  state.counters["goal_us"] = 1000;
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMicrosecond);

// A save waited for until it is on disk (the purchase and leaving roads): the CPU of every
// thread, with the atomic write's fsyncs.
void BM_SaveFullRecordToDisk(benchmark::State& state) {
  BenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.dc->SaveDataAndWait(false));
}
BENCHMARK(BM_SaveFullRecordToDisk)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Reading data.dat back: read, unscramble, parse into a new record.
void BM_LoadFullRecord(benchmark::State& state) {
  BenchWorld w;
  w.dc->SaveDataAndWait(false);
  for (auto _ : state) {
    auto raw = engine::Files::Read(w.dc->dataPath);
    auto data = SaveFile::Decode(*raw, w.dc->KEY);
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadFullRecord)->Unit(benchmark::kMicrosecond);

// The CPU part of a save alone: serialise and scramble.
void BM_EncodeFullRecord(benchmark::State& state) {
  BenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(SaveFile::Encode(*w.dc->GetGameData(), w.dc->KEY));
}
BENCHMARK(BM_EncodeFullRecord)->Unit(benchmark::kMicrosecond);

// A launch that finds 20,000 paid but ungranted purchases: the catcher's one batch grant (one
// save, one backup, ledger look-ups through a set). Was over 300 s with a save per purchase.
void BM_GrantPendingBatch(benchmark::State& state) {
  BenchWorld w;
  w.dc->isInitData = true;
  Packs catalogue;
  Pack pack;
  pack.PackID = "norvane.plumvale.benchpack";
  pack.Price = 0.99f;
  pack.Items = {{"Coin", "3"}};
  catalogue.packs.push_back(pack);
  IAPPackHelper::Use(catalogue);
  std::vector<platform::StorePurchase> pending;
  for (int64_t i = 0; i < state.range(0); ++i) {
    platform::StorePurchase p;
    p.productId = pack.PackID;
    p.transactionId = "LS.1." + std::to_string(i);
    p.receipt = R"({"Store":"LocalStore","TransactionID":")" + p.transactionId + R"(","ProductID":")" + p.productId +
                R"(","PurchaseDate":1})";
    p.signature = platform::StoreReceipt::Sign(p.receipt);
    pending.push_back(std::move(p));
  }
  for (auto _ : state) {
    state.PauseTiming();
    w.dc->GetGameData()->ListIAPTransaction.clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(IAPPurchaseFlow::GrantBatch(pending));
  }
  IAPPackHelper::Reset();
}
BENCHMARK(BM_GrantPendingBatch)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
