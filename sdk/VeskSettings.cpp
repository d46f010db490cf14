/*
 * Loads the SDK settings resource, indexes its ad units by name, and brings up the core object
 * from it. Install runs LoadSettings at once and OnRuntimeInitialized on the first scene load that
 * follows. The two stages are linked by _initialized and autoInit, so a first stage that fails
 * turns the second into a no-op. The settings sit in one static cache, and the pointers handed out
 * point into it.
 */
#include "sdk/VeskSettings.h"

#include "sdk/VeskInfoReporters.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "sdk/VeskCore.h"

std::optional<VeskSettings> VeskSettings::LoadSettings() {
  auto text = engine::Resources::LoadText(VESK_SETTING_RESOURCE);
  if (!text) return std::nullopt;
  VeskSettings s;
  std::string error;
  if (!engine::JsonUtility::FromJsonOverwrite(*text, s, &error)) {
    engine::Log::Error("VeskSettings is not readable: " + error);
    return std::nullopt;
  }
  // A value in the resource wins; the project settings are read only for a field left empty.
  if (s.appId.empty()) s.appId = engine::Settings::GetString("vesk_app_id");
  if (s.maxSdkKey.empty()) s.maxSdkKey = engine::Settings::GetString("vesk_max_sdk_key");
  s.RebuildDictionaries();
  return s;
}

// The dictionaries are not among the serialized fields, so this must run again whenever the unit
// lists change. If two units in a list share an adName, the later one replaces the earlier.
void VeskSettings::RebuildDictionaries() {
  dictAndroidMaxUnitIds.clear();
  dictIOSMaxUnitIds.clear();
  dictAndroidAdmobUnitIds.clear();
  dictIOSAdmobUnitIds.clear();
  for (const auto& u : androidMAXUnitIds) dictAndroidMaxUnitIds[u.adName] = u;
  for (const auto& u : iosMAXUnitIds) dictIOSMaxUnitIds[u.adName] = u;
  for (const auto& u : androidAdmobUnitIds) dictAndroidAdmobUnitIds[u.adName] = u;
  for (const auto& u : iosAdmobUnitIds) dictIOSAdmobUnitIds[u.adName] = u;
}

const MAXInfo::MAXAdUnit* VeskSettings::GetMAXAdUnit(const std::string& name) const {
  auto it = dictAndroidMaxUnitIds.find(name);
  if (it != dictAndroidMaxUnitIds.end()) return &it->second;
  engine::Log::Error("Not found MaxAdUnit with name: '" + name + "'");
  return nullptr;
}

const AdmobInfo::AdmobAdUnit* VeskSettings::GetAdmobAdUnit(const std::string& name) const {
  auto it = dictAndroidAdmobUnitIds.find(name);
  if (it != dictAndroidAdmobUnitIds.end()) return &it->second;
  engine::Log::Error("Not found AdmobAdUnit with name: '" + name + "'");
  return nullptr;
}

const VeskSettings* VeskInitialization::GetVeskSettings() {
  // A failed load leaves the cache empty, so the next call tries again.
  if (!_veskSettings) _veskSettings = VeskSettings::LoadSettings();
  return _veskSettings ? &*_veskSettings : nullptr;
}

void VeskInitialization::UseSettings(std::optional<VeskSettings> settings) {
  _veskSettings = std::move(settings);
  if (_veskSettings) _veskSettings->RebuildDictionaries();
}

void VeskInitialization::LoadSettings() {
  _initialized = false;
  const VeskSettings* s = GetVeskSettings();
  if (!s) {
    engine::Log::Error("Vesk Setting is not created");
    return;
  }
  if (s->appId.empty()) {
    engine::Log::Error("Vesk AppId is null or empty");
    return;
  }
  autoInit = s->autoInit;
  auto& world = engine::World::Current();
  auto* go = world.CreateObject("VeskObject");
  world.DontDestroyOnLoad(go);
  auto* core = go->AddComponent<VeskCore>();
  core->SetAppId(s->appId);
  core->SetLogRuntime(s->logRuntime);
  core->SetRequestTimeOut(s->requestTimeOut);
  core->SetBackgroundInterval(s->backgroundInterval);
  core->SetBackgroundIntervalMax(s->backgroundIntervalMax);
  core->SetFirebaseInfo(s->firebaseSDKVersion);
  // Set last, so the two early returns above leave it false and the after-scene stage does
  // nothing.
  _initialized = true;
}

void VeskInitialization::OnRuntimeInitialized() {
  GetVeskConfig();
  if (!_initialized) return;
  VeskAdmobInfo::SetAdmobInfo();
  VeskMaxInfo::SetMaxInfo();
  VeskFacebookInfo::SetFacebookInfo();
}

void VeskInitialization::GetVeskConfig() {
  if (!_initialized || !autoInit) return;
  VeskCore::Instance()->GetConfig([](const ConfigResponse& reply) {
    // The environment is set before Init so that the core starts with it in place.
    VeskCore::Instance()->SetEnvironment(reply.environment);
    VeskCore::Instance()->Init();
  });
}

void VeskInitialization::Install(engine::World& world) {
  VeskCore::Initialize();
  LoadSettings();
  // Shared rather than captured by value, so that copies of the handler see the same flag and the
  // stage runs once.
  auto fired = std::make_shared<bool>(false);
  world.sceneLoaded.push_back([fired](engine::Scene&) {
    if (*fired) return;
    *fired = true;
    OnRuntimeInitialized();
  });
}
