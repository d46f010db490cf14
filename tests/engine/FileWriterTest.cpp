// Also built alone under ThreadSanitizer (tests_threads_tsan, see scripts/test): keep it free
// of the headless world.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"

using engine::FileWriter;
using engine::Files;

namespace {

class FileWriterTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    std::string t = (std::filesystem::temp_directory_path() / "plumvale-writer-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir = t;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
};

// A writer that does not wait for the disk (caches) keeps the same order and whole files.
TEST_F(FileWriterTest, EveryWriteOfAPathLandsInOrderAndTheLastOneStays) {
  for (bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "synced" : "not synced");
    FileWriter writer(sync);
    std::vector<int> results;  // only touched on this thread (callbacks run in Wait and Poll)
    for (int i = 1; i <= 200; ++i)
      writer.Write(Path("data.dat"), "save " + std::to_string(i), [&results, i](bool ok) { results.push_back(ok ? i : -i); });
    writer.Write(Path("prefs.json"), "{}");
    ASSERT_TRUE(writer.Wait(Path("data.dat")));
    EXPECT_EQ(Files::Read(Path("data.dat")).value_or(""), "save 200");
    // Every caller hears about its save; a superseded one is told when the newer one landed.
    ASSERT_EQ(results.size(), 200u);
    for (size_t i = 0; i < results.size(); ++i) EXPECT_GT(results[i], 0) << i;
    ASSERT_TRUE(writer.WaitAll());
    EXPECT_EQ(writer.Pending(), 0);
    EXPECT_EQ(Files::Read(Path("prefs.json")).value_or(""), "{}");
    EXPECT_FALSE(Files::ExistsAny(Path("data.dat.tmp")));
    // Nothing asked for: nothing to wait for.
    EXPECT_TRUE(writer.Wait(Path("never.dat")));
    std::filesystem::remove(Path("data.dat"));
    std::filesystem::remove(Path("prefs.json"));
  }
}

TEST_F(FileWriterTest, AFailedWriteIsReportedOnTheCallersThread) {
  ASSERT_TRUE(Files::WriteAtomic(Path("blocker"), "a file, not a folder"));
  std::vector<std::string> logs;
  int listener = engine::Log::AddListener([&logs](engine::LogLevel, const std::string& m) { logs.push_back(m); });
  FileWriter writer;
  int failures = 0;
  writer.Write(Path("blocker/data.dat"), "lost", [&failures](bool ok) { failures += !ok; });
  EXPECT_FALSE(writer.Wait(Path("blocker/data.dat")));
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("write failed: cannot open " + Path("blocker/data.dat.tmp")), std::string::npos) << logs[0];
  // A later good write of the same path clears it.
  writer.Write(Path("data.dat"), "kept");
  EXPECT_TRUE(writer.Wait(Path("data.dat")));
  EXPECT_FALSE(writer.WaitAll());  // the failed path's last write failed
  engine::Log::RemoveListener(listener);
}

TEST_F(FileWriterTest, TheWriterFinishesItsQueueBeforeItGoes) {
  int landed = 0;
  {
    FileWriter writer;
    for (int i = 0; i < 20; ++i)
      writer.Write(Path("f" + std::to_string(i)), std::string(4096, static_cast<char>('a' + i)), [&landed](bool ok) { landed += ok; });
  }
  EXPECT_EQ(landed, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Files::Read(Path("f" + std::to_string(i))).value_or("").size(), 4096u) << i;
}

// Writes asked for from two threads at once: each path ends with its thread's last bytes.
TEST_F(FileWriterTest, WritesAskedFromSeveralThreadsAllLand) {
  FileWriter writer;
  std::atomic<int> asked{0};
  auto ask = [&](const std::string& name) {
    for (int i = 1; i <= 100; ++i) {
      writer.Write(Path(name), name + " " + std::to_string(i));
      ++asked;
    }
  };
  std::thread a(ask, "a.dat"), b(ask, "b.dat");
  a.join();
  b.join();
  ASSERT_TRUE(writer.WaitAll());
  EXPECT_EQ(asked.load(), 200);
  EXPECT_EQ(Files::Read(Path("a.dat")).value_or(""), "a.dat 100");
  EXPECT_EQ(Files::Read(Path("b.dat")).value_or(""), "b.dat 100");
}

}  // namespace

// A direct write of a path the writer still has queued lands after the queued one, never at the
// same time (the two would share the temporary file) nor before (the older bytes would win).
TEST_F(FileWriterTest, ADirectWriteOfAQueuedPathLandsAfterTheQueuedWrite) {
  FileWriter writer;
  const std::string big(32 << 20, 'x');
  for (int round = 0; round < 5; ++round) {
    writer.Write(Path("big.dat"), big);  // keeps the worker busy
    writer.Write(Path("pending.json"), "queued " + std::to_string(round));
    const std::string direct = "direct " + std::to_string(round);
    ASSERT_TRUE(Files::WriteAtomic(Path("pending.json"), direct));
    ASSERT_TRUE(writer.WaitAll());
    EXPECT_EQ(Files::Read(Path("pending.json")).value_or(""), direct) << round;
    EXPECT_FALSE(Files::ExistsAny(Path("pending.json.tmp")));
  }
}
