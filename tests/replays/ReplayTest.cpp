#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Replay.h"

// Every script in this folder is one replay; its golden save is golden/<script>.json.
// To record the goldens again after a meant change: scripts/record-replays

namespace {

std::string ScriptDir() { return std::string(PLUMVALE_DATA_DIR) + "/../tests/replays"; }

std::vector<std::string> Scripts() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ScriptDir(), ec))
    if (e.path().extension() == ".txt") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

class Replays : public HeadlessTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(Replays, PlaysThroughAndLeavesTheRecordedSave) {
  Replay replay(hw);
  replay.RunFile(ScriptDir() + "/" + GetParam() + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Scripts, Replays, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
