#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"

namespace {

struct CountingHandler : IMessageHandle {
  int calls = 0;
  void Handle(const Message&) override { ++calls; }
};

struct CountingTimer : ITimer {
  int ticks = 0;
  void OnTick() override { ++ticks; }
  void OnAddTime(int s) override { ticks += s; }
  bool IsNull() override { return false; }
};

// One send of a payload-free message to the 12 handlers of its kind.
void BM_SendMessageTo12Handlers(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  MessageManager bus;  // a bus outside any scene
  std::vector<CountingHandler> handlers(12);
  for (auto& h : handlers) bus.AddSubcriber(PimMessageType::OnItemOnBoardChange, &h);
  const Message m(PimMessageType::OnItemOnBoardChange);
  for (auto _ : state) bus.SendMessage(m);
  benchmark::DoNotOptimize(handlers[0].calls);
}
BENCHMARK(BM_SendMessageTo12Handlers);

// A time skip over a full board's subscribers (63 items and a few panels).
void BM_TimeSkipOver70Subscribers(benchmark::State& state) {
  GlobalTimer clock;  // lists only; no loop outside a scene
  std::vector<CountingTimer> timers(70);
  for (auto& t : timers) clock.SubcribeITimer(&t);
  for (auto _ : state) clock.OnAddTime(1);
  benchmark::DoNotOptimize(timers[0].ticks);
}
BENCHMARK(BM_TimeSkipOver70Subscribers);

}  // namespace
