/*
 * Exercises the client's smaller services against the test backend: form uploads, scene counting,
 * the version and app reports, the update check, reward claims and property reads. The fixture
 * hands over a client that is already logged in, so these calls can carry a session token. A test
 * scripts the reply, makes the call, pumps until a callback or request shows up, and then checks
 * both the result and what the backend received.
 */
#include "sdk/VeskEventTimeline.h"
#include "sdk/VeskServices.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// Tests that need a client without a session clear its token themselves.
class AppServicesTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    core = QuietCore(this, LoggedInCore(), hw);
  }
};

}  // namespace

TEST_F(AppServicesTest, MultipartPostCarriesTheFormAndA401RenewsTheSession) {
  backend.Reply("POST", "/upload", {200, "1", "text/plain"});
  VeskMultipartForm form;
  form.AddField("kind", "bug");
  // The length is given because the data starts with a zero byte; without it the string would end
  // there and be empty.
  form.AddBinaryData("file", std::string("\x00\x01\x02", 3), "log.bin");
  Outcome<std::string> out;
  core->SendMultiPartFormData<std::string>(form, RequestInfo(backend.Origin() + "/upload", "POST"), true,
                                           out.OnSuccess(), out.OnError());
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_EQ(out.value, "1");
  // A copy of the recorded request, taken before the second upload to the same path.
  auto r = backend.RequestsTo("/upload")[0];
  EXPECT_EQ(r.Header("Authorization"), "Bearer tok-1");
  // Only the beginning is compared, since the boundary text is chosen by the sender.
  EXPECT_NE(r.Header("Content-Type").find("multipart/form-data; boundary="), std::string::npos);
  ASSERT_EQ(r.form.size(), 2u);
  EXPECT_EQ(r.form["kind"].content, "bug");
  EXPECT_EQ(r.form["file"].content, std::string("\x00\x01\x02", 3));
  EXPECT_EQ(r.form["file"].filename, "log.bin");
  // The form was given no type for the file, so this is the default it fills in.
  EXPECT_EQ(r.form["file"].contentType, "application/octet-stream");

  backend.Reply("POST", "/upload", {401, ""});
  bool called = false;
  core->SendMultiPartFormData<std::string>(form, RequestInfo(backend.Origin() + "/upload", "POST"), true,
                                           [&](const std::optional<std::string>&) { called = true; },
                                           [&](int64_t, const std::string&) { called = true; });
  // Waiting for the login shows that the 401 has been dealt with, which is what gives the next
  // check its meaning: by now a callback would have run.
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 1)) << "the 401 starts a login";
  EXPECT_FALSE(called) << "a 401 calls no callback";

  // Without a token the upload is refused by the client itself. The backend is still scripted to
  // answer 401, yet the caller gets 403 with a message.
  VeskClientTestAccess::SetToken(*core, "");
  Outcome<std::string> refused;
  core->SendMultiPartFormData<std::string>(form, RequestInfo(backend.Origin() + "/upload", "POST"), true,
                                           refused.OnSuccess(), refused.OnError());
  ASSERT_TRUE(Pump([&] { return refused.Done(); }));
  EXPECT_EQ(refused.code, 403);
  EXPECT_EQ(refused.message, "Not Logged");
}

TEST_F(AppServicesTest, SceneLoadsAreCountedAndTheReportersFillTheVersionReport) {
  // Throws away events from the login and start-up, so that the next one taken is the scene count.
  while (core->requestQueue.TryDequeue()) {
  }
  // The scene has to be known to the catalogue before it can be loaded; an empty build function is
  // enough here.
  world().GetCatalogue().RegisterScene("Merge", [](engine::Scene&) {});
  world().LoadSceneNow("Merge");
  hw.Step();
  auto e = core->requestQueue.TryDequeue();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->eventName, "counter_log");
  bool sawScene = false;
  // The first loop looks for the counter type among the values. The second turns the result false
  // again if a Merge parameter carries a count other than 1.
  for (auto& p : e->parameters) sawScene |= p.value == "scene_active";
  for (auto& p : e->parameters) sawScene &= !(p.name == "Merge" && p.value != "1");
  EXPECT_TRUE(sawScene);

  // These setters take the version in different ways: as a field of the info for Adjust and MAX,
  // as a second argument for AdMob and Facebook. All four must end up in sdkVersion.
  core->SetAdjustInfo(AdjustInfo{"tok", "sandbox", "4.38"});
  MAXInfo max;
  max.sdkKey = "k";
  max.sdkVersion = "12.1";
  core->SetMAXInfo(max);
  core->SetAdmobInfo(AdmobInfo{}, "22.0");
  core->SetFacebookInfo(FacebookInfo{"app", "client"}, "16.0");
  EXPECT_EQ(core->sdkVersion.adjustSdk, "4.38");
  EXPECT_EQ(core->sdkVersion.maxSdk, "12.1");
  EXPECT_EQ(core->sdkVersion.admobSdk, "22.0");
  EXPECT_EQ(core->sdkVersion.facebookSdk, "16.0");

  // A tester account gets the app-information report, with the package name filled in.
  backend.Reply("POST", "/api/tester/check/appinfo", {200, ""});
  core->isTest = true;
  core->SendAppInfo();
  ASSERT_TRUE(PumpRequests("/api/tester/check/appinfo", 1));
  auto report = engine::OrderedJson::parse(backend.RequestsTo("/api/tester/check/appinfo")[0].body);
  // The test never passes a package name, so this value was added by the client.
  EXPECT_EQ(report["packageName"], "norvane.plumvale");
  EXPECT_EQ(report["maxInfo"]["sdkKey"], "k");
  EXPECT_EQ(report["adjustInfo"]["appTokenKey"], "tok");
}

TEST_F(AppServicesTest, UpdateCheckClaimsAndPropertyReads) {
  // Update check: an empty reply means nothing to update.
  for (std::string reply : {std::string(""), std::string(R"({"forceUpdate":1,"version":"2.0"})")}) {
    // The reply is replaced on each round: the empty one must reach the "nothing" callback, the
    // other the update callback.
    backend.Reply("POST", "/api/app/getUpdate", {200, reply});
    std::optional<UpdateInfo> info;
    bool nothing = false;
    VeskApp::GetUpdate("en", [&](const UpdateInfo& u) { info = u; }, [&] { nothing = true; }, nullptr);
    // Waits for either answer, so a wrong one fails in the checks below and not by running out of
    // time.
    ASSERT_TRUE(Pump([&] { return nothing || info; }));
    EXPECT_EQ(nothing, reply.empty());
    if (info) { EXPECT_EQ(info->version, "2.0"); }
  }
  auto body = engine::OrderedJson::parse(backend.RequestsTo("/api/app/getUpdate")[0].body);
  EXPECT_EQ(body["lang"], "en");
  EXPECT_EQ(body["sdkVersion"], "1.2.3.2");

  // Claims: only the text 1 is a claim.
  for (std::string reply : {"1", "true", "01", ""}) {
    backend.Reply("GET", "/api/sdk/ranking/claim/ev", {200, reply});
    bool ok = false;
    // -1 means no error has come yet. A refused claim reports the HTTP status, which is 200 here
    // because the request itself went well.
    int64_t code = -1;
    VeskEventTimeline::ClaimReward("ev", [&] { ok = true; }, [&](int64_t c, const std::string&) { code = c; });
    ASSERT_TRUE(Pump([&] { return ok || code != -1; })) << reply;
    // The text is compared and not its value as a number: "01" is refused although it would read
    // as 1.
    EXPECT_EQ(ok, reply == "1") << reply;
    if (!ok) { EXPECT_EQ(code, 200); }
  }

  // Property reads.
  backend.Reply("GET", "/api/user/properties", {200, R"({"data":{"lang":"nl"},"iapCount":3})"});
  std::optional<UserProperties> props;
  VeskUser::GetProperties([&](const UserProperties& p) { props = p; }, nullptr);
  ASSERT_TRUE(Pump([&] { return props.has_value(); }));
  EXPECT_EQ(props->iapCount, 3);
  EXPECT_EQ(props->data["lang"], "nl");
  std::string raw;
  // Asking for chosen fields gives the reply as raw text, unparsed. The field names go into the
  // query in the order given, joined by a comma.
  VeskUser::GetProperties({PropertyPreset::lang, PropertyPreset::email}, [&](const std::string& t) { raw = t; }, nullptr);
  ASSERT_TRUE(Pump([&] { return !raw.empty(); }));
  // The last request is the one to look at, since the read of all properties went to the same path
  // before it.
  EXPECT_EQ(backend.RequestsTo("/api/user/properties").back().Param("fields"), "lang,email");
  backend.Reply("GET", "/api/user/properties", {200, ""});
  std::string err;
  VeskUser::GetProperties([&](const UserProperties&) {}, [&](int64_t, const std::string& m) { err = m; });
  ASSERT_TRUE(Pump([&] { return !err.empty(); }));
  // An empty body with status 200 counts as an error for the caller, not as empty properties.
  EXPECT_EQ(err, "Not Found Data");
}
