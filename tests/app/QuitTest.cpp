#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "tests/support/HeldLookups.h"

// Quitting while the backend's name lookups never answer: the run ends at once (the lookups
// are still waiting when it returns) and what the quit road keeps is on disk.
TEST(QuitTest, QuittingWhileNameLookupsHangIsPromptAndKeepsTheSave) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pv_quit_" + std::to_string(::getpid()));
  std::string data = (dir / "data").string();
  HeldLookups::Hold(".invalid");  // the shipped backend hosts are placeholders under .invalid
  // Past the new game's first save, two seconds after boot.
  const char* argv[] = {"plumvale", "--headless", "--frames", "180", "--data-dir", data.c_str()};
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseAppOptions(6, const_cast<char**>(argv), options, error)) << error;
  int code = RunApp(options);
  const int entered = HeldLookups::Entered();
  const int returnedAtExit = HeldLookups::Returned();
  HeldLookups::Release();
  EXPECT_EQ(code, 0);
  EXPECT_GT(entered, 0) << "the run looked nothing up";
  EXPECT_EQ(returnedAtExit, 0) << "the quit waited for a name lookup";
  EXPECT_TRUE(fs::exists(fs::path(data) / "data.dat"));
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.json"));
  fs::remove_all(dir);
}
