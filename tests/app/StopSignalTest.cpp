// The headless game stopped by SIGTERM or SIGINT ends through the window-close road: the save is
// written on the way out and the run ends normally.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "app/App.h"
#include "engine/Files.h"
#include "foundation/SaveFile.h"

namespace {

namespace fs = std::filesystem;

double SavedTime(const std::string& path, const std::string& key) {
  auto raw = engine::Files::Read(path);
  if (!raw) return -1;
  auto g = SaveFile::Decode(*raw, key);
  return g ? g->SaveTime : -1;
}

// The scrambling key of the shipped settings.
std::string ShippedKey() {
  auto text = engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + "/settings.json");
  if (!text) return {};
  return engine::OrderedJson::parse(*text).value("save_key", "");
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, SavesAndEndsLikeClosingTheWindow) {
  fs::path dir = fs::temp_directory_path() / ("pv_stop_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string data = (dir / "data").string();
  std::string main = (dir / "data" / "data.dat").string();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* argv[] = {"plumvale", "--headless", "--data-dir", data.c_str()};
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(4, const_cast<char**>(argv), options, error)) ::_exit(3);
    ::_exit(RunApp(options));
  }
  // Wait for the first save of the new game, take the file away and stop the game at once: the
  // file is there again only if the way out wrote it. (The headless clock moves a frame at a time,
  // so a save in the same frame carries the same time: a later time cannot tell it.)
  const std::string key = ShippedKey();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  double first = -1;
  while (first < 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first = SavedTime(main, key);
  }
  if (first >= 0) fs::remove(main);
  ::kill(child, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_GE(first, 0) << "the game never saved";
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(SavedTime(main, key), first) << "the quit road wrote the save";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(App, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

}  // namespace
