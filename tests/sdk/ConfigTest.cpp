/*
 * Checks how the client fetches its configuration and what it hands out when that goes wrong.
 * GetConfig gives the caller a result in the failing cases too: a production fallback when
 * offline, after an error status, or when the reply can't be read. The result goes to the caller's
 * callback and to the OnGetConfig event, and ConfigSink records both. New hosts take effect at the
 * next SetEnvironment, so the order of calls after a reply matters.
 */
#include "tests/sdk/SdkFixture.h"

namespace {
// Keeps the two ways apart: received holds what came through the callback, announced what came
// through the event.
struct ConfigSink {
  std::vector<ConfigResponse> received, announced;
  ConfigSink() {
    VeskClient::OnGetConfig.Add([this](const ConfigResponse& c) { announced.push_back(c); });
  }
  std::function<void(const ConfigResponse&)> Callback() {
    return [this](const ConfigResponse& c) { received.push_back(c); };
  }
};
}  // namespace

TEST_F(SdkTest, OfflineConfigurationIsTheProductionFallbackAtOnce) {
  auto* core = MakeCore();
  // Set to Development first, so that the fall back to Production is a visible change.
  core->SetEnvironment(Environment::Development);
  web().SetReachable(false);
  ConfigSink sink;
  core->GetConfig(sink.Callback());
  ASSERT_EQ(sink.received.size(), 1u) << "called before GetConfig returns";
  EXPECT_EQ(sink.received[0].environment, Environment::Production);
  // Offline, data is absent altogether; a reply that can't be read gives an empty text instead.
  EXPECT_FALSE(sink.received[0].data.has_value());
  EXPECT_EQ(core->GetEnvironment(), Environment::Production);
  EXPECT_EQ(sink.announced.size(), 1u);
  hw.Step(5);
  // The steps give a delayed request the chance to show up before none is expected.
  EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(SdkTest, DevelopmentReplySetsEnvironmentAndSharesItsHosts) {
  auto* core = MakeCore();
  std::string o = backend.Origin();
  // Environment 1 is Development. Only veskDev differs from the other hosts, so the checks can
  // tell which one is in use.
  backend.Reply("GET", "/api/config",
                {200, "{\"environment\":1,\"data\":\"{}\",\"enableLogError\":true,\"domains\":{\"game\":\"" + o +
                          "\",\"veskProd\":\"" + o + "\",\"veskDev\":\"https://dev.example\",\"sso\":\"" + o +
                          "\",\"ads\":\"" + o + "\",\"veskAnalytic\":\"" + o + "\",\"veskSessionTime\":\"" + o +
                          "\"}}"});
  ConfigSink sink;
  core->GetConfig(sink.Callback());
  ASSERT_TRUE(Pump([&] { return !sink.received.empty(); }));
  const auto& reply = sink.received[0];
  EXPECT_EQ(reply.environment, Environment::Development);
  EXPECT_EQ(reply.data.value_or("absent"), "{}");
  EXPECT_EQ(core->GetEnvironment(), Environment::Development);
  EXPECT_TRUE(core->enableLogError);
  ASSERT_EQ(sink.announced.size(), 1u);
  // Compares the pointers, not the contents: both results must refer to one and the same host
  // record.
  EXPECT_EQ(sink.announced[0].domains.get(), reply.domains.get()) << "the copy shares the host record";
  EXPECT_EQ(DomainHelper::_domainVeskDev, "https://dev.example");
  EXPECT_EQ(DomainHelper::domainVesk, backend.Origin()) << "the new hosts wait for the next SetEnvironment";
  // Setting the environment it already has is not a no-op: this is the call that brings the new
  // hosts into use.
  core->SetEnvironment(core->GetEnvironment());
  EXPECT_EQ(DomainHelper::domainVesk, "https://dev.example");
  auto req = backend.RequestsTo("/api/config")[0];
  EXPECT_EQ(req.Param("appId"), appId);
  EXPECT_EQ(req.Param("platform"), "1");
  EXPECT_EQ(req.Header("Authorization"), "") << "open mode, no session yet";
}

TEST_F(SdkTest, ErrorStatusGivesTheFallbackAfterOnApiError) {
  auto* core = MakeCore();
  backend.Reply("GET", "/api/config", {500, ""});
  std::vector<std::string> order;
  VeskClient::OnApiError.Add([&](const std::string& url, int64_t code, const std::string&) {
    // The query is cut off, as it holds the app's own values and would make the expected text
    // depend on them.
    order.push_back("api " + std::to_string(code) + " " + url.substr(0, url.find('?')));
  });
  core->GetConfig([&](const ConfigResponse& c) {
    order.push_back(std::string("config ") + (c.data ? "data" : "absent"));
  });
  ASSERT_TRUE(Pump([&] { return order.size() >= 2; }));
  // One list records both callbacks, so this checks their order too: the error event first, then
  // the fallback without data.
  EXPECT_EQ(order, (std::vector<std::string>{"api 500 " + backend.Origin() + "/api/config", "config absent"}));
}

TEST_F(SdkTest, UnreadableReplyIsLoggedAndGivesFallbackWithEmptyData) {
  struct Case {
    std::string body;
  };
  // An empty body, valid JSON that isn't an object, and broken JSON must all end the same way.
  for (const Case& c : {Case{""}, Case{"[1,2]"}, Case{"{oops"}}) {
    auto* core = MakeCore();
    backend.Reply("GET", "/api/config", {200, c.body});
    ConfigSink sink;
    // The log runs on through the rounds, so the check is for one more line than before.
    int before = logs.Count("GetConfig Error2: ", engine::LogLevel::Error);
    core->GetConfig(sink.Callback());
    ASSERT_TRUE(Pump([&] { return !sink.received.empty(); })) << c.body;
    EXPECT_EQ(logs.Count("GetConfig Error2: ", engine::LogLevel::Error), before + 1) << c.body;
    // The "absent" default tells missing data from an empty text, which is what is wanted here.
    EXPECT_EQ(sink.received[0].data.value_or("absent"), "") << c.body;
    EXPECT_EQ(sink.received[0].environment, Environment::Production);
    world().DestroyImmediate(core->gameObject());
  }
}

// The caller's error is its own: the callback is not run again with the fallback, and the log
// tells it apart from a reply that could not be read.
TEST_F(SdkTest, CallbackThatThrowsRunsOnceAndIsLoggedAsTheCallers) {
  auto* core = MakeCore();
  std::vector<bool> hadData;
  core->GetConfig([&](const ConfigResponse& c) {
    hadData.push_back(c.data.has_value() && !c.data->empty());
    // Only the first call throws. A wrong second call would return normally and show up as another
    // entry in hadData.
    if (hadData.size() == 1) throw std::runtime_error("game broke");
  });
  ASSERT_TRUE(Pump([&] { return !hadData.empty(); }));
  // Leaves time for a second call to happen before the list is compared.
  hw.Step(30);
  EXPECT_EQ(hadData, (std::vector<bool>{true}));
  EXPECT_EQ(logs.Count("GetConfig callback error: game broke", engine::LogLevel::Error), 1);
  EXPECT_EQ(logs.Count("GetConfig Error2"), 0);
}

TEST_F(SdkTest, DeviceIdGoesIntoTheUrlAndTheNextLogin) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = MakeCore();
  bool got = false;
  core->GetConfig([&](const ConfigResponse& c) {
    got = true;
    // The environment is set before Init, so the login that follows uses the hosts from the reply.
    core->SetEnvironment(c.environment);
    core->Init();
  }, "abc");
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 1));
  EXPECT_TRUE(got);
  EXPECT_EQ(backend.RequestsTo("/api/config")[0].Param("deviceId"), "abc");
  auto sent = vesk_msgpack::Unpack<LoginInfo>(backend.RequestsTo("/api/auth/sdk/login")[0].body);
  ASSERT_TRUE(sent);
  // The id was passed to GetConfig alone, so the client must have kept it for the login.
  EXPECT_EQ(sent->deviceId, "abc");
}

TEST_F(SdkTest, DeviceIdIsEscapedInTheQuery) {
  auto* core = MakeCore();
  bool got = false;
  // Left as it is, the & would end the id after "a" and add a second platform parameter. Escaped,
  // the id arrives whole and platform stays 1.
  core->GetConfig([&](const ConfigResponse&) { got = true; }, "a&platform=9 x");
  ASSERT_TRUE(Pump([&] { return got; }));
  auto req = backend.RequestsTo("/api/config")[0];
  EXPECT_EQ(req.Param("deviceId"), "a&platform=9 x");
  EXPECT_EQ(req.Param("platform"), "1");
}
