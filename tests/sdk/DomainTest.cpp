/*
 * Checks which host each kind of request goes to and which hosts and URLs are accepted.
 * DomainHelper keeps its hosts in static members and takes changes in two steps: SetDomain with a
 * set of hosts stores them, and SetDomain with an environment puts them to use, so the tests call
 * them in that order. Paths are then added to the host in use, and the login and batch paths also
 * depend on the core's content type.
 */
#include "tests/sdk/SdkFixture.h"

namespace {
const char* kProd = "https://prod.example";
const char* kDev = "https://dev.example";

DomainConfig Hosts(const std::string& prefix) {
  return DomainConfig{prefix + "game.example", prefix + "prod.example", prefix + "dev.example", prefix + "sso.example",
                      prefix + "ads.example",  prefix + "an.example",   prefix + "st.example"};
}
}  // namespace

TEST_F(SdkTest, DevelopmentPointsEveryRoleButConfigurationAtTheDevelopmentHost) {
  DomainHelper::SetDomain(Hosts("https://"));
  // The configuration host is not part of DomainConfig; it is set directly and has to survive the
  // switch to Development.
  DomainHelper::domainVeskConfig = "https://config.example";
  DomainHelper::SetDomain(Environment::Development);
  for (const std::string* h : {&DomainHelper::domainVesk, &DomainHelper::domainSSO, &DomainHelper::domainGame,
                               &DomainHelper::domainAds, &DomainHelper::domainAnalytic, &DomainHelper::domainSessionTime})
    EXPECT_EQ(*h, kDev);
  EXPECT_EQ(DomainHelper::GetConfigUrl(), "https://config.example/api/config");
  // Going back gives each role its own host again, so Development must not overwrite the stored
  // set.
  DomainHelper::SetDomain(Environment::Production);
  EXPECT_EQ(DomainHelper::domainVesk, kProd);
  EXPECT_EQ(DomainHelper::domainSSO, "https://sso.example");
}

TEST_F(SdkTest, NewHostsWaitForTheNextEnvironmentChange) {
  DomainHelper::SetDomain(Hosts("https://"));
  DomainHelper::SetDomain(Environment::Production);
  DomainHelper::SetDomain(Hosts("https://new-"));
  // Still the old host: the new set is stored but not in use until the environment is set again,
  // even to the same value.
  EXPECT_EQ(DomainHelper::domainGame, "https://game.example");
  DomainHelper::SetDomain(Environment::Production);
  EXPECT_EQ(DomainHelper::domainGame, "https://new-game.example");
  DomainHelper::SetDomain(Environment::Development);
  EXPECT_EQ(DomainHelper::domainGame, "https://new-dev.example");
}

TEST_F(SdkTest, LoginAndBatchPathsFollowTheContentType) {
  auto* core = MakeCore();
  std::string o = backend.Origin();
  EXPECT_EQ(core->GetRequestContentType(), RequestContentType::MessagePack);
  EXPECT_EQ(DomainHelper::GetLoginUrl(), o + "/api/auth/sdk/login");
  EXPECT_EQ(DomainHelper::GetLogEventUrl(), o + "/api/analytic/log/event/batch");
  // Set on the core, yet it changes the paths DomainHelper builds from then on.
  core->SetRequestContentType(RequestContentType::Json);
  EXPECT_EQ(DomainHelper::GetLoginUrl(), o + "/api/auth/login");
  EXPECT_EQ(DomainHelper::GetLogEventUrl(), o + "/api/analytic/log/eventbatch");
}

// The session token goes to these hosts, so only HTTPS origins are taken (plain http on loopback only).
TEST_F(SdkTest, OnlyHttpsOriginsAreTakenAsHosts) {
  struct Case {
    std::string host;
    bool accepted;
  };
  const Case cases[] = {
      {"https://api.example", true},     {"https://api.example:8443", true}, {"http://127.0.0.1:9000", true},
      {"http://localhost:1", true},      {"http://api.example", false},      {"ftp://api.example", false},
      {"https://api.example/", false},   {"https://api.example/x", false},   {"", false},
      {"https://", false},               {"https://a@evil.example", false},  {"http://127.0.0.1.evil.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DomainHelper::IsAcceptedHost(c.host), c.accepted) << c.host;

  DomainHelper::SetDomain(Hosts("https://"));
  DomainConfig bad = Hosts("http://");
  // Six hosts are plain http and this one is empty, so all seven are refused, which accounts for
  // the seven warnings expected below.
  bad.game = "";
  DomainHelper::SetDomain(bad);
  DomainHelper::SetDomain(Environment::Production);
  EXPECT_EQ(DomainHelper::domainGame, "https://game.example") << "refused hosts keep the old ones";
  EXPECT_EQ(DomainHelper::domainVesk, kProd);
  EXPECT_GE(logs.Count("Vesk host refused", engine::LogLevel::Warning), 7);
}

// The geo look-up follows the hosts' rule: HTTPS only, plain http on loopback only.
TEST_F(SdkTest, TheGeoLookUpUrlFollowsTheHttpsRule) {
  struct Case {
    std::string url;
    bool accepted;
  };
  // Unlike a host, a URL may carry a path and a query; a user part, a space or a missing scheme is
  // still refused.
  const Case cases[] = {
      {"https://geo.example/json", true},   {"https://geo.example:8443/a?b=1", true}, {"https://geo.example", true},
      {"http://127.0.0.1:9000/geo", true},  {"http://geo.example/json", false},       {"ftp://geo.example/json", false},
      {"https://u@geo.example/json", false}, {"geo.example/json", false},            {"", false},
      {"https://geo.example/a b", false},   {"http://localhost.evil.example/geo", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DomainHelper::IsAcceptedUrl(c.url), c.accepted) << c.url;

  // A refused URL sends nothing: the login goes on without a country.
  VeskClient::geoLookupUrl = "http://user@" + backend.Origin().substr(std::string("http://").size()) + "/geo";
  auto* core = MakeCore();
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  // Apart from its user part the URL points at this backend, so a look-up that was sent would be
  // counted here.
  EXPECT_EQ(backend.CountTo("/geo"), 0);
  EXPECT_EQ(logs.Count("GetCountryCode Error: ", engine::LogLevel::Error), 1);
  auto sent = vesk_msgpack::Unpack<LoginInfo>(backend.RequestsTo("/api/auth/sdk/login")[0].body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->countryCode, "");
}
