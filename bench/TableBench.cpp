#include <benchmark/benchmark.h>

#include <string>

#include "engine/Files.h"
#include "engine/Localization.h"
#include "foundation/ConfigParse.h"
#include "foundation/ConfigRecords.h"

namespace {

std::string Shipped(const std::string& file) {
  return engine::Files::Read(engine::Files::Join(PLUMVALE_DATA_DIR, file)).value_or(std::string());
}

// The task table (~160 KB) read as the game reads it at start (arg 1) and through a parsed
// document (arg 0).
void BM_ReadTaskTable(benchmark::State& state) {
  const std::string text = Shipped("task_data.json");
  const bool direct = state.range(0) == 1;
  size_t rows = 0;
  for (auto _ : state) {
    ConfigTable<GameTask> out;
    std::string error;
    if (direct) config_parse::Parse(text, out, error);
    else config_parse::ParseByDocument(text, out, error);
    rows = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadTaskTable)->ArgName("direct")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The English locale file, the same way.
void BM_ReadLocaleTexts(benchmark::State& state) {
  const std::string text = Shipped("locale/en.json");
  const bool direct = state.range(0) == 1;
  for (auto _ : state) {
    auto texts = direct ? engine::LocaleTexts(text) : engine::LocaleTextsByDocument(text);
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_ReadLocaleTexts)->ArgName("direct")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
