/*
 * Checks what the analytics calls put on the client's request queue, without sending anything. A
 * test logs an event, takes it off the queue with Only or Drain, and compares its own parameters
 * as name=value text. The level and task timers live in shared singletons, so they are cleared
 * before each test. Durations come from those timers when the caller gives none, and the tests
 * move the clock between calls to check them.
 */
#include "engine/Prefs.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskDuration.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The queue is the meeting point: VeskAnalytics finds the client by itself, and the tests read
// what it left in core->requestQueue.
class AnalyticsTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    // Both timer stores outlive a single test, so a level started in one test would otherwise give
    // a duration in the next.
    VeskLevelDuration::GetInstance().ClearAll();
    VeskTaskQuestDuration::GetInstance().ClearAll();
    core = QuietCore(this, MakeCore(), hw);
  }
  // Empties the queue in the order the events were logged. Tests also call it just to throw away
  // events they don't check.
  std::vector<EventItem> Drain() {
    std::vector<EventItem> out;
    while (auto e = core->requestQueue.TryDequeue()) out.push_back(*e);
    return out;
  }
  // The event's own parameters (after the three common ones) as name=value.
  static std::vector<std::string> Own(const EventItem& e) {
    std::vector<std::string> out;
    // Starts at 3 to skip utcTime, sdkVersion and installChannel. An event with fewer parameters
    // gives an empty list.
    for (size_t i = 3; i < e.parameters.size(); ++i) out.push_back(e.parameters[i].name + "=" + e.parameters[i].value);
    return out;
  }
  // Expects exactly one waiting event. With none it records the failure and returns an empty
  // event, so the caller's checks fail without reading past the end.
  EventItem Only() {
    auto all = Drain();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? EventItem() : all[0];
  }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(AnalyticsTest, CommonParametersComeFirst) {
  engine::Prefs::SetString("vesk_install_channel", "store");
  // The event time is to follow the server's clock: with the server 30 seconds ahead, the local
  // time plus 30 is expected.
  core->DiffSecondWithServer = 30;
  VeskAnalytics::LogEvent("e", {Parameter("k", "v")});
  auto e = Only();
  EXPECT_EQ(e.eventName, "e");
  ASSERT_EQ(e.parameters.size(), 4u);
  EXPECT_EQ(e.parameters[0].name, "utcTime");
  int64_t expected = UnixSecondsToTicks(hw.wall().UnixSeconds() + 30);
  // The event read the clock a little before this line does, so the times are compared with some
  // slack and not for equality.
  EXPECT_NEAR(static_cast<double>(std::stoll(e.parameters[0].value)), static_cast<double>(expected), 1e7);
  EXPECT_EQ(e.parameters[1].name + "=" + e.parameters[1].value, "sdkVersion=1.2.3.2");
  EXPECT_EQ(e.parameters[2].name + "=" + e.parameters[2].value, "installChannel=store");
  EXPECT_EQ(Own(e), V{"k=v"});
}

// An empty parameter name drops that parameter alone and the event still goes out; a name of one
// space is kept. Event names are stricter: an empty or blank one drops the whole event.
TEST_F(AnalyticsTest, RejectedNamesAreLoggedAndDropped) {
  VeskAnalytics::LogEvent("e", {Parameter("", "x"), Parameter(" ", "y")});
  EXPECT_EQ(Own(Only()), V{" =y"});
  EXPECT_EQ(logs.Count("Parameter name is null or empty!!", engine::LogLevel::Error), 1);
  for (const char* name : {"", "   "}) VeskAnalytics::LogEvent(name, {});
  EXPECT_EQ(logs.Count("eventName is null or empty!!", engine::LogLevel::Error), 2);
  EXPECT_TRUE(Drain().empty());
}

// With the client's object gone, logging must return quietly: no crash, and no complaint about the
// event name, which was fine.
TEST_F(AnalyticsTest, NoClientNoEvent) {
  world().DestroyImmediate(core->gameObject());
  VeskAnalytics::LogEvent("e", {});
  EXPECT_EQ(VeskClient::GetInstance(), nullptr);
  EXPECT_TRUE(logs.lines.empty() || !logs.Any("eventName"));
}

TEST_F(AnalyticsTest, EventCatalogue) {
  struct Case {
    std::function<void()> log;
    std::string name;
    V own;
  };
  // The expected lists fix the order as well as the values. Most calls take group, user type,
  // subgroup but write group, subGroup, userType; FunnelLog takes them in the written order. Level
  // and task states travel as names, while AdType and FlowType travel as numbers. CounterLog adds
  // up repeated keys, so a:2 and a:3 become a=5, and 61.7 seconds become duration=61.
  const Case cases[] = {
      {[] { VeskAnalytics::LevelLog("7", LevelTrackingStatus::win, 12, "g", "u", "s"); }, "level_log",
       V{"currentLevel=7", "levelStatus=win", "duration=12", "group=g", "subGroup=s", "userType=u"}},
      {[] { VeskAnalytics::TaskQuestLog("3", "quest", 2, TaskQuestStatus::candone, 5, "g", "u", "s"); },
       "task_quest_log",
       V{"targetLevel=3", "taskName=quest", "taskPriority=2", "status=candone", "duration=5", "group=g", "subGroup=s",
         "userType=u"}},
      {[] { VeskAnalytics::AdImpressionLog("4", AdPlatform::GoogleMobileAds, "src", "video", 0.25, "g", "u", "s"); },
       "ad_impression_log",
       V{"targetLevel=4", "adPlatform=GoogleMobileAds", "adSource=src", "adType=video", "value=0.25", "group=g",
         "subGroup=s", "userType=u"}},
      {[] { VeskAnalytics::AdsLog("4", AdType::videoReward, "shop"); }, "ads_log",
       V{"targetLevel=4", "adType=2", "adWhere=shop", "group=", "subGroup=", "userType=", "actionType=3"}},
      {[] { VeskAnalytics::ResourceLog("9", FlowType::spend, "gem", "src", "det", 40, "g", "u", "s"); },
       "resource_log",
       V{"targetLevel=9", "flowType=2", "currency=gem", "source=src", "sourceDetail=det", "amount=40", "group=g",
         "subGroup=s", "userType=u"}},
      {[] { VeskAnalytics::FunnelLog("f", 3, "act", "g", "s", "u"); }, "funnel_log",
       V{"funnelName=f", "actionName=act", "priority=3", "group=g", "subGroup=s", "userType=u"}},
      {[] { VeskAnalytics::CounterLog({{"a", 2}, {"b", 1}, {"a", 3}}, "t"); }, "counter_log",
       V{"counterType=t", "group=", "subGroup=", "userType=", "mainLevel=", "a=5", "b=1"}},
      {[] { VeskAnalytics::CounterLog({}, "t", "g", "s", "u", "m"); }, "counter_log",
       V{"counterType=t", "group=g", "subGroup=s", "userType=u", "mainLevel=m"}},
      {[] { VeskAnalytics::TimePlayRealTimeLog(61.7f); }, "time_play_realtime_log", V{"duration=61"}},
      {[] { VeskAnalytics::LogUserData("profile", " "); }, "user_data_log", V{"label=profile", "content= "}},
  };
  for (const auto& c : cases) {
    // One call must leave exactly one event, which Only checks, and taking it off leaves the queue
    // empty for the next case.
    c.log();
    auto e = Only();
    EXPECT_EQ(e.eventName, c.name);
    EXPECT_EQ(Own(e), c.own) << c.name;
  }
}

// Play time under one whole second is dropped without a log line. An empty label, empty content,
// or an empty or blank task name is dropped with one. Blank content is accepted, as the catalogue
// above shows.
TEST_F(AnalyticsTest, InputThatSendsNothing) {
  VeskAnalytics::TimePlayRealTimeLog(0.9f);
  VeskAnalytics::LogUserData("", "{}");
  VeskAnalytics::LogUserData("l", "");
  VeskAnalytics::TaskQuestLog("1", " ", 1, TaskQuestStatus::start);
  VeskAnalytics::TaskQuestLog("1", "", 1, TaskQuestStatus::done, 3);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(logs.Count("the label is Null or Empty"), 1);
  EXPECT_EQ(logs.Count("the jsonContent is Null or Empty"), 1);
  EXPECT_EQ(logs.Count("taskName is null or empty!!"), 2);
}

TEST_F(AnalyticsTest, LevelTimerKeepsOneLevel) {
  // Duration is the third of the event's own parameters, after currentLevel and levelStatus.
  // Reading it also empties the queue.
  auto durationOf = [&] { return Own(Only())[2]; };
  VeskAnalytics::LevelLog("5", LevelTrackingStatus::win);
  EXPECT_EQ(durationOf(), "duration=0") << "never started";
  VeskAnalytics::LevelLog("7", LevelTrackingStatus::start);
  EXPECT_EQ(durationOf(), "duration=0");
  // The extra 0.05 keeps the elapsed time clear of the edge between 4 and 5 whole seconds.
  hw.Advance(5.05);
  VeskAnalytics::LevelLog("7", LevelTrackingStatus::lose);
  EXPECT_EQ(durationOf(), "duration=5");
  VeskAnalytics::LevelLog("7", LevelTrackingStatus::start);
  // A start for another level replaces the running timer, so the win for level 7 below has nothing
  // to measure from and gives 0, not 3.
  VeskAnalytics::LevelLog("8", LevelTrackingStatus::start);
  Drain();
  hw.Advance(3.05);
  VeskAnalytics::LevelLog("7", LevelTrackingStatus::win);
  EXPECT_EQ(durationOf(), "duration=0") << "starting level 8 forgot level 7";
}

// Task a starts at 0 and task b at 2.05. At 4.10 a reads 4; at 5.15 a reads 5 and b reads 3, from
// 3.10. Reporting candone leaves a timer running, while done ends it.
TEST_F(AnalyticsTest, TaskTimersRunSideBySide) {
  // Duration is the fifth parameter here, after targetLevel, taskName, taskPriority and status.
  auto durationOf = [&] { return Own(Only())[4]; };
  VeskAnalytics::TaskQuestLog("1", "a", 1, TaskQuestStatus::start);
  Drain();
  hw.Advance(2.05);
  VeskAnalytics::TaskQuestLog("1", "b", 1, TaskQuestStatus::start);
  Drain();
  hw.Advance(2.05);
  VeskAnalytics::TaskQuestLog("1", "a", 1, TaskQuestStatus::candone);
  EXPECT_EQ(durationOf(), "duration=4");
  hw.Advance(1.05);
  VeskAnalytics::TaskQuestLog("1", "a", 1, TaskQuestStatus::candone);
  EXPECT_EQ(durationOf(), "duration=5");
  VeskAnalytics::TaskQuestLog("1", "b", 1, TaskQuestStatus::done);
  EXPECT_EQ(durationOf(), "duration=3");
  VeskAnalytics::TaskQuestLog("1", "b", 1, TaskQuestStatus::candone);
  EXPECT_EQ(durationOf(), "duration=0") << "done dropped the timer";
}

// The cast picks the text constructor, which a bare nullptr would not clearly do. The value must
// be an empty string in memory and also on the wire, where a nil would be a different type.
TEST_F(AnalyticsTest, NullTextParameterTravelsAsEmptyString) {
  VeskAnalytics::LogEvent("e", {Parameter("n", static_cast<const char*>(nullptr))});
  auto e = Only();
  EXPECT_EQ(e.parameters.back().value, "");
  auto bytes = vesk_msgpack::Pack(e);
  auto oh = msgpack::unpack(bytes.data(), bytes.size());
  // A packed event is an array with the parameters at index 1, and a parameter is an array with
  // its value at index 1.
  auto& params = oh.get().via.array.ptr[1].via.array;
  EXPECT_EQ(params.ptr[params.size - 1].via.array.ptr[1].type, msgpack::type::STR);
}

TEST_F(AnalyticsTest, TimeInTheBackgroundIsNotCounted) {
  VeskAnalytics::LevelLog("3", LevelTrackingStatus::start);
  hw.Advance(10.05);
  world().SendApplicationPause(true);
  // The pause writes the time so far as JSON keyed by level, so it isn't lost if the app never
  // comes back.
  EXPECT_EQ(engine::Prefs::GetString("vesk_level_duration"), "{\"3\":10.0}") << "folded and saved at pause";
  hw.Advance(3600, 0.5);
  world().SendApplicationPause(false);
  hw.Advance(5.05);
  // Throws away the start event and whatever the long pause queued, so that Only sees just the
  // win.
  Drain();
  VeskAnalytics::LevelLog("3", LevelTrackingStatus::win);
  // 10 seconds before the pause and 5 after it give 15; the 3600 between them are left out.
  EXPECT_EQ(Own(Only())[2], "duration=15");
}
