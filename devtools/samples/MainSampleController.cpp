/*
 * Walks through the SDK's start-up in a fixed order and shows the results in text fields. Start
 * requests the configuration, OnConfig sets the environment and asks for an app update, and
 * AfterUpdateCheck initialises the client. A successful login then comes back through the handler
 * added in Awake and loads the user's properties. The steps are chained by callbacks, so none of
 * them blocks a frame to wait.
 */
#include "devtools/samples/MainSampleController.h"

#include "devtools/samples/SampleScenes.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskServices.h"

namespace {
void Set(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* text = t.Get()) text->text = s;
}
}  // namespace

void MainSampleController::Awake() {
  // The play-time and session keys start afresh in the sample.
  for (const char* key : {"VeskTotalTimePlay", "is_first_session_time", "VeskSessionTime"}) engine::Prefs::DeleteKey(key);
  // The SDK's events can outlive this object; the Ref turns a late call into nothing.
  engine::Ref<MainSampleController> self(this);
  loginHandler_ = VeskClient::OnLoginSuccess.Add([self] {
    if (auto* c = self.Get()) c->OnLoginSuccess();
  });
  errorHandler_ = VeskClient::OnApiError.Add([self](const std::string& url, int64_t code, const std::string& message) {
    if (auto* c = self.Get()) c->OnApiError(url, code, message);
  });
}

// The events are static, so without this the handlers would stay registered after the controller
// is gone.
void MainSampleController::OnDestroy() {
  VeskClient::OnLoginSuccess.Remove(loginHandler_);
  VeskClient::OnApiError.Remove(errorHandler_);
}

void MainSampleController::Start() {
  VeskClient* client = VeskClient::GetInstance();
  if (!client) {
    Set(ui.txtLoginStatus, "No Vesk client");
    return;
  }
  // The copy is captured by value, so the function stays valid after this controller is destroyed.
  const std::string id = attributionTestId;
  client->GetAdjustIdFunc = [id] { return id; };
  engine::Ref<MainSampleController> self(this);
  client->GetConfig([self](const ConfigResponse& config) {
    if (auto* c = self.Get()) c->OnConfig(config);
  });
}

void MainSampleController::OnConfig(const ConfigResponse& config) {
  VeskClient* client = VeskClient::GetInstance();
  if (!client) return;
  client->SetEnvironment(config.environment);
  // The lines are filled only if login information already exists; otherwise they keep their text.
  if (const auto& info = client->loginInfo) {
    Set(ui.txtDeviceId, "DeviceId: " + info->deviceId);
    Set(ui.txtOS, "OS: " + std::to_string(info->os));
    Set(ui.txtVersion, "Version: " + info->version);
    Set(ui.txtPackageName, "PackageName: " + info->pkName);
    Set(ui.txtSdkVersion, "SdkVersion: " + info->sdkVersion);
  }
  engine::Ref<MainSampleController> self(this);
  // Three outcomes: an update, none, or an error. All of them continue with AfterUpdateCheck, so a
  // failed check does not stop the login.
  VeskApp::GetUpdate(
      "en",
      [self](const UpdateInfo& u) {
        auto* c = self.Get();
        if (!c) return;
        // Values other than 0 and 1 leave the message unchanged, but start-up still goes on.
        if (u.forceUpdate == 0) Set(c->ui.txtUpdateMessage, "Not Force: " + u.message);
        if (u.forceUpdate == 1) Set(c->ui.txtUpdateMessage, "Force: " + u.message);
        c->AfterUpdateCheck();
      },
      [self] {
        if (auto* c = self.Get()) {
          Set(c->ui.txtUpdateMessage, "Nothing Update");
          c->AfterUpdateCheck();
        }
      },
      [self](int64_t, const std::string& message) {
        if (auto* c = self.Get()) {
          engine::Log::Error(message);
          Set(c->ui.txtUpdateMessage, "Get Update Error: " + message);
          c->AfterUpdateCheck();
        }
      });
}

void MainSampleController::AfterUpdateCheck() {
  VeskClient* client = VeskClient::GetInstance();
  if (!client) return;
  // Set before Init so the class is in place when the client starts.
  client->SetUserClassify("userA");
  client->Init();
}

void MainSampleController::OnLoginSuccess() {
  Set(ui.txtLoginStatus, "Vesk Logged");
  engine::Ref<MainSampleController> self(this);
  VeskUser::GetProperties(
      [self](const UserProperties& p) {
        auto* c = self.Get();
        if (!c) return;
        engine::OrderedJson data = engine::OrderedJson::object();
        for (const auto& [k, v] : p.data) data[k] = v;
        Set(c->ui.txtIAPRevenue, data.dump());
      },
      [](int64_t, const std::string& message) { engine::Log::Error("VeskUser.GetProperties error: " + message); });
  // Sent without waiting for the properties requested above.
  VeskAnalytics::LogUserData("map_1", R"({"house":1,"leaf":2,"stone":10})");
}

void MainSampleController::OnApiError(const std::string& url, long long code, const std::string& message) {
  engine::Log::Info("apiUrl: " + url + " - " + std::to_string(code));
  engine::Log::Info("error: " + message);
}

void BackController::OnClickBack() { GetWorld().LoadSceneAsync(SampleScenes::kMain); }
