/*
 * Checks how the ad, social and attribution reporters copy settings and host library values into
 * the core's report. The host libraries are reached through replaceable static functions: one test
 * sets them and expects filled records, the other leaves them unset and expects an error log and
 * empty records. The reporters write into the core, so it is made before they run.
 */
#include "sdk/VeskInfoReporters.h"
#include "tests/sdk/SdkFixture.h"

namespace {

class InfoReporters : public SdkTest {
 protected:
  void TearDown() override {
    // The hooks are static and would outlive the test, so they are cleared here for the next one,
    // which may expect them to be missing.
    VeskHostLibraries::Clear();
    SdkTest::TearDown();
  }
};

}  // namespace

TEST_F(InfoReporters, TheReportersFillTheReportFromSettingsAndTheHostLibraries) {
  VeskSettings s;
  s.appId = appId;
  // The padding is deliberate: the report must hold the trimmed "ca-app-1", and the same goes for
  // the key and the mediation version below.
  s.AdMobAndroidAppId = "  ca-app-1 ";
  s.admobSDKVersion = "22.1";
  s.androidAdmobUnitIds = {{"Banner", "u1", AdmobAdFormat::Banner}};
  s.maxSdkKey = " key-9 ";
  s.androidMAXUnitIds = {{"Rewarded", "r1", MAXAdFormat::Rewarded}};
  VeskInitialization::UseSettings(s);
  auto* core = MakeCore();
  VeskHostLibraries::mediationSdkVersion = [] { return " 12.4 "; };
  VeskHostLibraries::socialConfig = [] { return FacebookInfo{"fb-1", "ct-1"}; };
  VeskHostLibraries::socialSdkVersion = [] { return "17.0"; };
  VeskAdmobInfo::SetAdmobInfo();
  VeskMaxInfo::SetMaxInfo();
  VeskFacebookInfo::SetFacebookInfo();
  EXPECT_EQ(core->appInfo.admobInfo.admobAppId, "ca-app-1");
  ASSERT_EQ(core->appInfo.admobInfo.adUnits.size(), 1u);
  EXPECT_EQ(core->sdkVersion.admobSdk, "22.1");
  EXPECT_EQ(core->appInfo.maxInfo.sdkKey, "key-9");
  // One version query fills two places, the mediation record and the list of SDK versions.
  EXPECT_EQ(core->appInfo.maxInfo.sdkVersion, "12.4");
  EXPECT_EQ(core->sdkVersion.maxSdk, "12.4");
  EXPECT_EQ(core->appInfo.facebookInfo.clientToken, "ct-1");
  EXPECT_EQ(core->sdkVersion.facebookSdk, "17.0");
  EXPECT_EQ(VeskMaxInfo::GetPluginVersion(), "0.0.0.2");

  // The attribution reporter hands over the id query and the library's configuration.
  VeskHostLibraries::attribution = [] {
    return std::optional<VeskHostLibraries::Attribution>(
        VeskHostLibraries::Attribution{[] { return std::string("adj-7"); }, "tok", "sandbox", "4.38"});
  };
  // The reporter does its work as it is added: the checks follow with no frame stepped between.
  world().CreateObject("Attribution")->AddComponent<VeskAdjustInfo>();
  EXPECT_EQ(core->sdkVersion.adjustSdk, "4.38");
  EXPECT_EQ(core->appInfo.adjustInfo.environment, "sandbox");
  EXPECT_EQ(core->GetAdjustId(), "adj-7");
}

TEST_F(InfoReporters, MissingLibrariesAreLoggedAndLeaveTheRecordsUnset) {
  auto* core = MakeCore();
  struct Case {
    std::function<void()> run;
    std::string log;
  } cases[] = {{[] { VeskMaxInfo::SetMaxInfo(); }, "SetMaxInfo error: "},
               {[] { VeskFacebookInfo::SetFacebookInfo(); }, "Get FacebookSdkInfo error: "},
               {[this] { world().CreateObject("A")->AddComponent<VeskAdjustInfo>(); }, "SetAdjustInfo error: "}};
  for (const auto& c : cases) {
    c.run();
    // Exactly one error per reporter also shows that a missing hook does not throw out of the
    // call.
    EXPECT_EQ(logs.Count(c.log, engine::LogLevel::Error), 1) << c.log;
  }
  EXPECT_EQ(core->sdkVersion.maxSdk, "");
  EXPECT_EQ(core->appInfo.facebookInfo.appId, "");
  EXPECT_EQ(core->sdkVersion.adjustSdk, "");
}
