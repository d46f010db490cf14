/*
 * Runs event delivery end to end against a test backend: logged events enter a queue, a pass sends
 * them in pages, and pages that do not get through stay in files under EventData. The helpers read
 * both ends, names still on disk and names the backend received, as multisets, so a lost event and
 * a doubled one both change the result. The tests then force a fault, a pause, a quit or a restart
 * between logging and delivery and compare the two ends. The last two check how single requests
 * end.
 */
#include <filesystem>
#include <set>

#include "engine/Files.h"
#include "sdk/EventFileServices.h"
#include "sdk/VeskAnalytics.h"
#include "tests/sdk/SdkFixture.h"

namespace fs = std::filesystem;

namespace {

const char* kBatch = "/api/analytic/log/event/batch";

// A request body encoder that fails (a fault anywhere in a pass).
class ThrowingResolver : public VeskRequestResolver {
 public:
  // Starts set, so the first pass meets the fault; the test clears it later to let the same core
  // deliver.
  bool fail = true;
  void Resolve(RequestInfo& r, const std::vector<EventItem>& events) override {
    if (fail) throw std::runtime_error("encoder broke");
    VeskRequestResolver::Resolve(r, events);
  }
};

class FaultyCore : public VeskCore {
 public:
  ThrowingResolver throwing;
  // Hands out the member by reference, so a change to throwing.fail reaches the core without
  // building a new one.
  IVeskRequestResolver& GetRequestResolver() override { return throwing; }
};

class DeliveryMendsTest : public SdkTest {
 protected:
  std::string EventDir(const std::string& root) const { return (fs::path(root) / "EventData").string(); }
  // Event names in the spill files under `root`, line by line.
  std::multiset<std::string> Spilled(const std::string& root) const {
    std::multiset<std::string> out;
    std::error_code ec;
    // The error_code form yields an empty range for a missing folder instead of throwing, so no
    // folder reads as nothing spilled.
    for (auto& f : fs::directory_iterator(EventDir(root), ec)) {
      std::string text = engine::Files::Read(f.path().string()).value_or("");
      size_t start = 0;
      // Only text closed by a line feed counts: "A\nB\nC" would give A and B, and the unfinished C
      // is ignored.
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
          auto j = engine::OrderedJson::parse(text.substr(start, i - start));
          out.insert(j["eventName"].get<std::string>());
          start = i + 1;
        }
    }
    return out;
  }
  // Counts what was sent, not what was accepted: a page answered with 500 and sent again shows its
  // names twice.
  std::multiset<std::string> Delivered() const {
    std::multiset<std::string> out;
    for (auto& r : backend.RequestsTo(kBatch)) {
      auto page = vesk_msgpack::Unpack<std::vector<EventItem>>(r.body);
      for (auto& e : *page) out.insert(e.eventName);
    }
    return out;
  }
  // The range is half open, so Queue(0, 400) and Queue(400, 700) join without a shared or skipped
  // name.
  void Queue(int from, int to) {
    for (int i = from; i < to; ++i) VeskAnalytics::LogEvent("e" + std::to_string(i), {});
  }
  void Pass(VeskClient* core) {
    bool done = false;
    int calls = 0;
    core->DoWorkBackgroundAsync([&] {
      done = true;
      ++calls;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
    // Runs on after the pass has ended, so that a second call of the completion would still be
    // counted.
    RunSeconds(0.2);
    EXPECT_EQ(calls, 1);
  }
};

}  // namespace

TEST_F(DeliveryMendsTest, APassThatFailsLogsKeepsEveryEventAndTheRunnerGoesOn) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = world().CreateObject("VeskObject")->AddComponent<FaultyCore>();
  core->SetAppId(appId);
  core->Init();
  // Login succeeds while fail is still set; the fault is first met when a pass encodes events.
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  QuietCore(this, core, hw);
  Queue(0, 25);
  Pass(core);
  EXPECT_TRUE(logs.Any("delivery pages failed: encoder broke"));
  EXPECT_EQ(core->backgroundTaskRuner->DelayMilliseconds(), core->backgroundIntervalMax);
  // A page may end on disk or back in the queue, so both are added up. A name present in both
  // places would push the total above 25.
  std::multiset<std::string> kept = Spilled(core->applicationFolder);
  while (auto e = core->requestQueue.TryDequeue()) kept.insert(e->eventName);
  EXPECT_EQ(kept.size(), 25u) << "each page is spilled or back in the queue";

  while (auto e = core->requestQueue.TryDequeue()) {}
  for (auto& n : kept) VeskAnalytics::LogEvent(n, {});
  // The names just logged again are also in these files; left there, they would be replayed and
  // reach the backend twice.
  for (auto& f : fs::directory_iterator(EventDir(core->applicationFolder))) fs::remove(f.path());
  core->throwing.fail = false;
  Pass(core);
  Pass(core);
  auto got = Delivered();
  EXPECT_EQ(got.size(), 25u);
  // A total of 25 would also fit one lost event plus one doubled; 25 distinct names rule that out.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), 25u) << "each once";
}

// A page waits in a spill file while its send is out: a pause (or a crash) meanwhile keeps it; a
// 2xx removes it, a failure leaves that one file.
TEST_F(DeliveryMendsTest, PagesInFlightAreOnDiskUntilTheServerTookThem) {
  for (int status : {200, 500}) {
    auto* core = QuietCore(this, LoggedInCore(), hw);
    // The half-second delay keeps the reply outstanding while the disk is read and the pause is
    // sent.
    backend.Reply("POST", kBatch, {status, "", "application/json", 0.5});
    Queue(0, 10);
    bool done = false;
    core->DoWorkBackgroundAsync([&] { done = true; });
    hw.Step();
    EXPECT_EQ(Spilled(core->applicationFolder).size(), 10u) << "written before the send";
    world().SendApplicationPause(true);
    world().SendApplicationPause(false);
    ASSERT_TRUE(Pump([&] { return done; }));
    // After a 500 the count must be 10, not 20: neither the pause nor the failure may write a
    // second copy of the page.
    EXPECT_EQ(Spilled(core->applicationFolder).size(), status == 200 ? 0u : 10u) << status;
    for (auto& f : fs::directory_iterator(EventDir(core->applicationFolder))) fs::remove(f.path());
    hw.Restart();
    // The next round logs in again, so the hosts and the default replies, including the batch
    // reply changed above, are put back first.
    PointHostsAt(backend.Origin());
    VeskBackendReplies::ServeDefaults(backend);
  }
}

TEST_F(DeliveryMendsTest, QuitSpillsTheQueueAndSpillsAlwaysGoToThePersistentFolder) {
  auto* core = QuietCore(this, MakeCore(), hw);
  for (std::string folder : {std::string(), std::string("relative/dir")}) {
    core->applicationFolder = folder;
    Queue(0, 3);
    world().SendApplicationQuit();
    EXPECT_EQ(core->requestQueue.Count(), 0);
    EXPECT_EQ(Spilled(hw.PersistentDir()).size(), 3u) << "'" << folder << "'";
    EXPECT_FALSE(fs::exists("relative")) << "nothing under the working directory";
    // Clears this round's three files, or the second folder value would count six.
    for (auto& f : fs::directory_iterator(EventDir(hw.PersistentDir()))) fs::remove(f.path());
  }
}

// 1,000 events logged offline, the game restarted twice, then the backend is reachable: every
// event arrives, each exactly once.
TEST_F(DeliveryMendsTest, ThousandOfflineEventsSurviveTwoRestartsAndArriveOnce) {
  engine::Prefs::SetString("CountryCode", "NL");
  // A restart here happens inside one process, so handlers held statically are cleared by hand
  // before the next core is made.
  auto boot = [&] {
    VeskClient::ClearEventHandlers();
    PointHostsAt(backend.Origin());
    auto* core = MakeCore();
    // With both intervals at 1000 ms a failed pass does not lengthen the wait, so several passes
    // fit into the short offline runs.
    core->backgroundInterval = 1000;
    core->backgroundIntervalMax = 1000;
    return core;
  };
  auto* core = boot();
  web().SetReachable(false);
  core->Init();
  Queue(0, 400);
  RunSeconds(3);
  Queue(400, 700);
  world().SendApplicationPause(true);
  world().SendApplicationQuit();
  hw.Restart(60);
  core = boot();
  web().SetReachable(false);
  core->Init();
  Queue(700, 1000);
  RunSeconds(3);
  world().SendApplicationQuit();
  hw.Restart(60);
  // Nothing has reached the backend so far, and the third start logs no events, so whatever
  // arrives later comes from the spill files.
  EXPECT_EQ(backend.CountTo(kBatch), 0);
  core = boot();
  core->Init();
  RunSeconds(60);
  std::multiset<std::string> got = Delivered();
  EXPECT_EQ(got.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(got.count("e" + std::to_string(i)), 1u) << i;
  EXPECT_TRUE(Spilled(hw.PersistentDir()).empty());
}

TEST_F(DeliveryMendsTest, AsynchronousSendsEndOnceAndAreBounded) {
  auto* core = QuietCore(this, LoggedInCore(), hw);
  core->SetRequestTimeOut(0);  // no limit asked: a limit still applies
  EXPECT_GE(core->EffectiveTimeOut(), 1);
  // The reply comes long after the limit (and after the wait below): only a cut transfer ends
  // in time, and it ends as a failure.
  const int limit = core->AsyncTimeOut();
  backend.Reply("POST", "/hang", {200, "", "application/json", static_cast<double>(limit + 60)});
  int calls = 0;
  // Starts true, so the false checked below must have come from the callback.
  bool ok = true;
  core->SendRequestAsync(RequestInfo(backend.Origin() + "/hang", "POST"), nullptr, true, [&](bool r) {
    ++calls;
    ok = r;
  });
  ASSERT_TRUE(Pump([&] { return calls > 0; }, limit + 30)) << "the transfer was not cut";
  EXPECT_FALSE(ok);

  // A continuation that throws is not called a second time.
  backend.Reply("POST", "/ok", {204, ""});
  calls = 0;
  core->SendRequestAsync(RequestInfo(backend.Origin() + "/ok", "POST"), nullptr, true, [&](bool) {
    ++calls;
    throw std::runtime_error("caller bug");
  });
  // Waits a fixed time rather than for the first call, leaving room for an unwanted second one.
  RunSeconds(0.5);
  EXPECT_EQ(calls, 1);
}

TEST_F(DeliveryMendsTest, OnlyTwoHundredsAreSuccessOnTheFramePath) {
  auto* core = QuietCore(this, LoggedInCore(), hw);
  for (int status : {200, 204, 302, 304}) {
    // HTTP gives 204 and 304 no body, so those two replies are sent empty.
    backend.Reply("GET", "/s", {status, status == 204 || status == 304 ? "" : "x"});
    Outcome<std::string> out;
    core->Send<std::string>(RequestInfo(backend.Origin() + "/s", "GET"), out.OnSuccess(), out.OnError());
    ASSERT_TRUE(Pump([&] { return out.Done(); }));
    EXPECT_EQ(out.succeeded, status < 300) << status;
    if (!out.succeeded) { EXPECT_EQ(out.code, status); }
  }
}
