/*
 * Covers a delivery pass from queue to backend and the spill files behind it. Each test starts
 * with a logged-in core and an empty request record, queues events, and starts passes itself. A
 * pass sends pages of ten; when a page fails, it and the pages after it go to disk, and a pass
 * that counts as good also replays the files found there. The tests read the outcome from the
 * batches received, the files left and the runner's next delay. Later tests call the file writer
 * and reader directly, with a send callback of their own.
 */
#include <fstream>
#include <filesystem>

#include "engine/Files.h"
#include "sdk/EventFileServices.h"
#include "sdk/VeskAnalytics.h"
#include "tests/sdk/SdkFixture.h"

namespace fs = std::filesystem;

namespace {

class DeliveryTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    core = QuietCore(this, LoggedInCore(), hw);
    // Drops the login traffic, so request counts in the tests start from zero.
    backend.ClearRequests();
  }
  std::string EventDir() const { return (fs::path(hw.PersistentDir()) / "EventData").string(); }
  std::vector<std::string> SpillFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(EventDir(), ec)) out.push_back(e.path().string());
    // Directory order is unspecified, so the paths are sorted to make comparisons stable.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::string text = engine::Files::Read(path).value_or("");
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') {
        out.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    // After the loop start is just past the last line feed. "a\nb" leaves start at 2 with a size
    // of 3 and fails; an empty text passes with 0 and 0.
    EXPECT_EQ(start, text.size()) << "every line ends in a line feed";
    return out;
  }
  // Numbering begins at 0 on each call, so a second batch in one test needs its own prefix to be
  // told apart.
  void Queue(int n, const std::string& prefix = "e") {
    for (int i = 0; i < n; ++i) VeskAnalytics::LogEvent(prefix + std::to_string(i), {});
  }
  // One pass; returns once it ended.
  void Pass() {
    bool done = false;
    core->DoWorkBackgroundAsync([&] { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
  }
  // One inner list for each request in order of arrival, refused requests included.
  std::vector<std::vector<std::string>> BatchNames() const {
    std::vector<std::vector<std::string>> out;
    for (auto& r : backend.RequestsTo("/api/analytic/log/event/batch")) {
      auto page = vesk_msgpack::Unpack<std::vector<EventItem>>(r.body);
      std::vector<std::string> names;
      for (auto& e : *page) names.push_back(e.eventName);
      out.push_back(names);
    }
    return out;
  }
};

// The end is exclusive: Names("e", 10, 20) gives e10 to e19, one full page.
std::vector<std::string> Names(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

}  // namespace

TEST_F(DeliveryTest, QueueGoesOutInPagesOfTheBatchSize) {
  Queue(23);
  Pass();
  EXPECT_EQ(BatchNames(), (std::vector<std::vector<std::string>>{Names("e", 0, 10), Names("e", 10, 20),
                                                                   Names("e", 20, 23)}));
  auto r = backend.RequestsTo("/api/analytic/log/event/batch")[0];
  EXPECT_EQ(r.Header("Content-Type"), "application/x-msgpack");
  EXPECT_EQ(r.Header("Authorization"), "Bearer tok-1");
  // 5000 ms is the wait after a good pass; a failed one gives 10000, which is how other tests tell
  // the two apart.
  EXPECT_EQ(core->backgroundTaskRuner->DelayMilliseconds(), 5000);
  EXPECT_TRUE(SpillFiles().empty());
  EXPECT_EQ(core->requestQueue.Count(), 0);
}

TEST_F(DeliveryTest, FirstPageFailingSpillsEveryPageWithoutMoreSends) {
  backend.Reply("POST", "/api/analytic/log/event/batch", {500, ""});
  Queue(23);
  Pass();
  // One refusal is enough: pages two and three go to disk without being tried.
  EXPECT_EQ(backend.CountTo("/api/analytic/log/event/batch"), 1);
  EXPECT_EQ(core->backgroundTaskRuner->DelayMilliseconds(), 10000);
  // The manual clock stands still within a frame, so the three pages share one millisecond's
  // file name and are appended to one file in page order.
  std::vector<std::string> lines;
  for (auto& f : SpillFiles())
    for (auto& l : Lines(f)) lines.push_back(engine::JsonUtility::FromJson<EventItem>(l)->eventName);
  EXPECT_EQ(lines, Names("e", 0, 23));
}

TEST_F(DeliveryTest, LaterPageFailingStillCountsAsAGoodPassAndReplays) {
  // Counts batch requests across the pass, so only the second is refused: page 1 gets 200, page 2
  // gets 500, and both replays get 200.
  int n = 0;
  backend.On("POST", "/api/analytic/log/event/batch", [&n](const RecordedRequest&) {
    return CannedReply{++n == 2 ? 500 : 200, ""};
  });
  Queue(23);
  Pass();
  // The first page decides how the pass is judged. It was accepted, so the delay stays at 5000 and
  // the replay runs at once, although page 2 failed.
  EXPECT_EQ(core->backgroundTaskRuner->DelayMilliseconds(), 5000);
  EXPECT_TRUE(SpillFiles().empty()) << "the spilled pages were replayed in the same pass";
  auto sent = BatchNames();
  ASSERT_EQ(sent.size(), 4u) << "page 1, page 2 (refused), then the spill files of pages 2 and 3";
  EXPECT_EQ(sent[0], Names("e", 0, 10));
  EXPECT_EQ(sent[1], Names("e", 10, 20));
  EXPECT_EQ(sent[2], Names("e", 10, 20));
  EXPECT_EQ(sent[3], Names("e", 20, 23));
}

TEST_F(DeliveryTest, BeforeLoginEverythingIsSpilledAndThePassFails) {
  VeskClientTestAccess::SetToken(*core, "");
  Queue(4);
  Pass();
  EXPECT_EQ(backend.CountTo("/api/analytic/log/event/batch"), 0);
  // The pass is judged failed although no request was made, so the longer delay does not depend on
  // a reply from the server.
  EXPECT_EQ(core->backgroundTaskRuner->DelayMilliseconds(), 10000);
  ASSERT_EQ(SpillFiles().size(), 1u);
  EXPECT_EQ(Lines(SpillFiles()[0]).size(), 4u);

  VeskClientTestAccess::SetToken(*core, "tok-1");
  Pass();  // empty queue: a good pass, so the spill file goes out
  EXPECT_EQ(BatchNames(), (std::vector<std::vector<std::string>>{Names("e", 0, 4)}));
  EXPECT_TRUE(SpillFiles().empty());
}

TEST_F(DeliveryTest, EventsLoggedDuringAPassWaitForTheNext) {
  backend.Reply("POST", "/api/analytic/log/event/batch", {200, "", "text/plain", 0.2});
  Queue(2);
  bool done = false;
  core->DoWorkBackgroundAsync([&] { done = true; });
  // Logged after the pass has begun and before any reply. The pass keeps to the events it found at
  // its start, so this one stays in the queue.
  VeskAnalytics::LogEvent("late", {});
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(BatchNames(), (std::vector<std::vector<std::string>>{Names("e", 0, 2)}));
  EXPECT_EQ(core->requestQueue.Count(), 1);
}

TEST_F(DeliveryTest, UnauthorizedRepliesRaiseTheReloginFlagAtMostEveryFiveSeconds) {
  backend.Reply("POST", "/api/analytic/log/event/batch", {401, ""});
  backend.Reply("POST", "/api/auth/sdk/login", {500, ""});  // keep the flag up
  struct Step {
    double advance;
    bool raised;
  };
  // The flag goes up at 0 s, stays down at 3 s and goes up again at 6 s. The reply at 3 s must not
  // restart the five seconds, or the one at 6 s would come too early.
  for (const Step& s : {Step{0, true}, Step{3, false}, Step{3, true}}) {
    hw.wall().Advance(s.advance);
    // Lowered by hand before each step, so its value afterwards shows the effect of this one
    // reply.
    core->shouldRelogin = false;
    // Empty until the callback runs, which keeps "no answer yet" apart from an answer of false.
    std::optional<bool> ok;
    core->SendEventBatchBackgroundThread({EventItem("x")}, [&](bool r) { ok = r; });
    ASSERT_TRUE(Pump([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_EQ(core->shouldRelogin, s.raised) << "after +" << s.advance;
    EXPECT_TRUE(core->IsLoggedIn()) << "the asynchronous sender keeps the token";
  }
}

TEST_F(DeliveryTest, PauseWritesEveryQueuedPageBeforeReturning) {
  Queue(12);
  world().SendApplicationPause(true);
  // Checked with no pump or step after the pause, so the writing has to be finished inside the
  // call.
  EXPECT_EQ(core->requestQueue.Count(), 0);
  std::vector<size_t> sizes;
  size_t total = 0;
  // Twelve events make two pages, which may share one file, so lines are added up rather than
  // files counted.
  for (auto& f : SpillFiles()) total += Lines(f).size();
  EXPECT_EQ(total, 12u);
  EXPECT_GE(logs.Count("WriteFileSync Success: " + EventDir() + "/"), 1);
  EXPECT_EQ(backend.CountTo("/api/analytic/log/event/batch"), 0);
}

TEST_F(DeliveryTest, RunnerRepeatsAndQuitStopsIt) {
  // The runner supplies d, and the pass has to call it at its end.
  core->backgroundTaskRuner->StartAsync(core, [this](std::function<void()> d) { core->DoWorkBackgroundAsync(d); });
  Queue(1);
  hw.Step(2);
  ASSERT_TRUE(PumpRequests("/api/analytic/log/event/batch", 1));
  Queue(1, "second");
  // Just past the 5000 ms delay that follows a good pass.
  hw.Advance(5.2);
  ASSERT_TRUE(PumpRequests("/api/analytic/log/event/batch", 2)) << "the next pass 5 s after a good one";
  world().SendApplicationQuit();
  EXPECT_FALSE(core->backgroundTaskRuner->Running());
  Queue(1, "third");
  // Longer than even the 10 s wait after a failed pass, so a runner still alive would have sent
  // "third" by now.
  hw.Advance(12);
  EXPECT_EQ(backend.CountTo("/api/analytic/log/event/batch"), 2);
  // "third" was logged after the quit, so it is neither sent nor written and simply stays queued.
  EXPECT_EQ(core->requestQueue.Count(), 1) << "nothing is saved at quit";
  EXPECT_TRUE(SpillFiles().empty());
}

// --- spill files ---

TEST_F(DeliveryTest, WriteMakesOneFileOfLines) {
  std::vector<EventItem> items{EventItem("a", {Parameter("k", "v")}), EventItem("b"), EventItem("c")};
  ASSERT_TRUE(WriteFileService::WriteFileSync(hw.PersistentDir(), items));
  auto files = SpillFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string name = fs::path(files[0]).filename().string();
  // The manual clock has not moved since the write, so the name can be worked out again
  // afterwards.
  EXPECT_EQ(name, WriteFileService::FileNameFor(hw.wall().UnixSeconds()));
  // A match of rfind at position 0 is a starts-with test; seconds and milliseconds are left open.
  EXPECT_EQ(name.rfind("20260615_1200", 0), 0u) << name;
  EXPECT_EQ(Lines(files[0]), (std::vector<std::string>{
                                 "{\"eventName\":\"a\",\"parameters\":[{\"name\":\"k\",\"value\":\"v\"}]}",
                                 "{\"eventName\":\"b\",\"parameters\":[]}", "{\"eventName\":\"c\",\"parameters\":[]}"}));
  EXPECT_EQ(logs.Count("WriteFileSync Success: " + files[0]), 1);
  EXPECT_EQ(WriteFileService::currentFilePath, "");
  // An empty list is reported as false and leaves no trace, not even the folder.
  EXPECT_FALSE(WriteFileService::WriteFileSync(hw.PersistentDir() + "/other", {}));
  EXPECT_FALSE(fs::exists(hw.PersistentDir() + "/other"));
}

TEST_F(DeliveryTest, FileNamesFollowTheUtcTime) {
  // Each part is padded to a fixed width: hour 7 becomes 07 and millisecond 42 becomes 042.
  engine::DateTime t{2025, 3, 1, 7, 5, 9, 42};
  EXPECT_EQ(WriteFileService::FileNameFor(t.ToSeconds()), "20250301_070509_042.jsonl");
  double s = 0;
  EXPECT_TRUE(ReadFileService::ParseFileTime("20250301_070509_042", s));
  // Fractions of a second are rarely exact in a double, hence the tolerance.
  EXPECT_NEAR(s, t.ToSeconds(), 1e-6);
  // Digits in the right places are not enough: 31 February, month 13 and hour 25 are refused, as
  // are a shifted underscore, a dash as separator and a trailing letter.
  for (const char* bad : {"notes", "20250231_070509_042", "2025030_1070509_042", "20250301-070509-042",
                          "20251301_070509_042", "20250301_250509_042x"})
    EXPECT_FALSE(ReadFileService::ParseFileTime(bad, s)) << bad;
}

TEST_F(DeliveryTest, ReplayAgesOutOldFilesAndSendsTheRest) {
  engine::Files::EnsureDirectory(EventDir());
  double now = hw.wall().UnixSeconds();
  // Age is read from the name, not from the disk: all these files are written now, and only the
  // name makes one of them 15.5 days old.
  auto nameAt = [&](double daysAgo) { return EventDir() + "/" + WriteFileService::FileNameFor(now - daysAgo * 86400); };
  std::string line = engine::JsonUtility::ToJson(EventItem("x")) + "\n";
  std::string old = nameAt(15.5), recent = nameAt(14), notes = EventDir() + "/notes.txt";
  engine::Files::WriteAtomic(old, line);
  engine::Files::WriteAtomic(recent, line);
  // The blank lines are skipped silently, the broken one costs a single warning, and the two good
  // lines still go out as a batch of two. The name holds no time, so the file is not aged out.
  engine::Files::WriteAtomic(notes, "\n   \n{bad json\n" + line + line);
  std::vector<size_t> batches;
  bool done = false;
  ReadFileService::ReadFiles(
      hw.PersistentDir(),
      [&](const std::vector<EventItem>& b, std::function<void(bool)> sent) {
        batches.push_back(b.size());
        sent(true);
      },
      15, [&] { done = true; });
  // No pump is needed: the callback answers within the call, so the whole replay ends before
  // ReadFiles returns.
  EXPECT_TRUE(done);
  std::sort(batches.begin(), batches.end());
  EXPECT_EQ(batches, (std::vector<size_t>{1, 2})) << "the old file goes unsent; notes.txt is one batch";
  EXPECT_TRUE(SpillFiles().empty());
  EXPECT_EQ(logs.Count("Deserialize line failed in file " + notes + ": ", engine::LogLevel::Warning), 1);
}

TEST_F(DeliveryTest, RefusedReplayKeepsTheFileAndGoesOn) {
  engine::Files::EnsureDirectory(EventDir());
  engine::Files::WriteAtomic(EventDir() + "/a.jsonl", engine::JsonUtility::ToJson(EventItem("a")) + "\n");
  engine::Files::WriteAtomic(EventDir() + "/b.jsonl", engine::JsonUtility::ToJson(EventItem("b")) + "\n");
  // With no readable line there is no batch to offer, so this file never reaches the callback,
  // which relies on b[0] existing.
  engine::Files::WriteAtomic(EventDir() + "/c.jsonl", "{oops\n");
  std::vector<std::string> seen;
  ReadFileService::ReadFiles(
      hw.PersistentDir(),
      [&](const std::vector<EventItem>& b, std::function<void(bool)> sent) {
        seen.push_back(b[0].eventName);
        // Accepts b and refuses a, so only b.jsonl may be removed.
        sent(b[0].eventName == "b");
      },
      15, [] {});
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SpillFiles(), (std::vector<std::string>{EventDir() + "/a.jsonl", EventDir() + "/c.jsonl"}))
      << "refused and unreadable files stay";
}

// Thousands of spill files pile up offline; a send that answers at once must not nest a call per file.
TEST_F(DeliveryTest, ReplayOfThousandsOfFilesIsBoundedPerPass) {
  engine::Files::EnsureDirectory(EventDir());
  // Has to be at least kMaxFilesPerPass, or the number of sends could not reach the limit checked
  // below.
  const int total = 6000;
  std::string line = engine::JsonUtility::ToJson(EventItem("x")) + "\n";
  for (int i = 0; i < total; ++i) {
    std::ofstream(EventDir() + "/spill" + std::to_string(i) + ".jsonl", std::ios::binary) << line;
  }
  // The refusing round comes first because it leaves all 6000 files in place for the accepting
  // one.
  for (bool accept : {false, true}) {
    int sends = 0;
    bool done = false;
    ReadFileService::ReadFiles(
        hw.PersistentDir(),
        [&](const std::vector<EventItem>&, std::function<void(bool)> sent) {
          ++sends;
          sent(accept);
        },
        15, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(sends, ReadFileService::kMaxFilesPerPass);
    EXPECT_EQ(SpillFiles().size(), static_cast<size_t>(accept ? total - sends : total));
  }
}

TEST_F(DeliveryTest, ReplayWithoutFolderWarns) {
  // Earlier replays may have logged the same warning, so the test checks for one more rather than
  // a fixed total.
  int before = logs.Count("Folder not found: " + EventDir(), engine::LogLevel::Warning);
  bool done = false;
  ReadFileService::ReadFiles(hw.PersistentDir(), [](const std::vector<EventItem>&, std::function<void(bool)> s) { s(true); },
                             15, [&] { done = true; });
  // The completion must run even when there is nothing to read, or a caller waiting for it would
  // never go on.
  EXPECT_TRUE(done);
  EXPECT_EQ(logs.Count("Folder not found: " + EventDir(), engine::LogLevel::Warning), before + 1);
}
