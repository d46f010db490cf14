/*
 * Collects the ids, keys and versions of the ad, social and attribution SDKs and hands them to
 * VeskClient. Values come from the Vesk settings or from the VeskHostLibraries hooks, which the
 * host must set before the reporters run. A missing piece is raised as an exception and logged
 * within the same reporter, so the caller goes on and the other reports are unaffected.
 */
#include "sdk/VeskInfoReporters.h"

#include <stdexcept>

#include "engine/Log.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskSettings.h"

namespace {

std::string Trim(std::string s) {
  // For a text of blanks only, this already erases everything, and the next line then works on an
  // empty string.
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

VeskClient& Client() {
  auto* c = VeskClient::GetInstance();
  if (!c) throw std::runtime_error("Vesk is not set up");
  return *c;
}

const VeskSettings& Settings() {
  const auto* s = VeskInitialization::GetVeskSettings();
  if (!s) throw std::runtime_error("Vesk settings not found");
  return *s;
}

// Does not use Client(), whose exception would escape from the catch blocks that call this.
void LogError(const std::string& m) {
  if (auto* c = VeskClient::GetInstance())
    c->LogError(m);
  else
    engine::Log::Error(m);
}

}  // namespace

void VeskHostLibraries::Clear() {
  mediationSdkVersion = nullptr;
  socialConfig = nullptr;
  socialSdkVersion = nullptr;
  attribution = nullptr;
}

void VeskAdmobInfo::SetAdmobInfo() {
  try {
    const auto& s = Settings();
    AdmobInfo info;
    info.admobAppId = Trim(s.AdMobAndroidAppId);
    // An empty list in the settings leaves the default of adUnits in place.
    if (!s.androidAdmobUnitIds.empty()) info.adUnits = s.androidAdmobUnitIds;
    Client().SetAdmobInfo(info, s.admobSDKVersion);
  } catch (const std::exception& e) {
    LogError(std::string("SetAdmobInfo error: ") + e.what());
  }
}

void VeskMaxInfo::SetMaxInfo() {
  try {
    const auto& s = Settings();
    if (!VeskHostLibraries::mediationSdkVersion) throw std::runtime_error("the mediation SDK is not present");
    MAXInfo info;
    info.sdkKey = Trim(s.maxSdkKey);
    info.sdkVersion = Trim(VeskHostLibraries::mediationSdkVersion());
    if (!s.androidMAXUnitIds.empty()) info.adUnits = s.androidMAXUnitIds;
    Client().SetMAXInfo(info);
  } catch (const std::exception& e) {
    LogError(std::string("SetMaxInfo error: ") + e.what());
  }
}

void VeskFacebookInfo::SetFacebookInfo() {
  try {
    if (!VeskHostLibraries::socialConfig) throw std::runtime_error("the social SDK is not present");
    FacebookInfo info = VeskHostLibraries::socialConfig();
    // The version is optional: without its hook the config is still reported, with an empty
    // version.
    std::string version = VeskHostLibraries::socialSdkVersion ? VeskHostLibraries::socialSdkVersion() : "";
    Client().SetFacebookInfo(info, version);
  } catch (const std::exception& e) {
    LogError(std::string("Get FacebookSdkInfo error: ") + e.what());
  }
}

void VeskAdjustInfo::Awake() {
  try {
    auto lib = VeskHostLibraries::attribution ? VeskHostLibraries::attribution() : std::nullopt;
    // Covers both an unset hook and a hook that finds no library.
    if (!lib) throw std::runtime_error("the attribution library is not present");
    auto& client = Client();
    if (lib->deviceId) client.SetFunctionGetAdjustId(lib->deviceId);
    client.SetAdjustInfo(AdjustInfo{lib->appToken, lib->environment, lib->sdkVersion});
  } catch (const std::exception& e) {
    LogError(std::string("SetAdjustInfo error: ") + e.what());
  }
}
