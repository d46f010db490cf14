/*
 * Holds small manual tests for the analytics SDK and the device queries. The quest sample turns
 * key presses into task logs, one component prints machine facts, and the others drive
 * configuration, login and level events. The components do not call one another; what they share
 * is the SDK's global state.
 */
#include "devtools/samples/AnalyticsTestScenes.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskDuration.h"
#include "sdk/VeskRecords.h"
#include "sdk/VeskSettings.h"

void VeskDurationSample::Awake() { engine::Log::Info(engine::Paths::PersistentDataPath()); }

void VeskDurationSample::Start() { StartRoutine(WaitForLogin()); }

// Checks again on each frame, since the client itself may not exist yet. Nothing follows the wait.
engine::Routine VeskDurationSample::WaitForLogin() {
  while (!VeskClient::GetInstance() || !VeskClient::GetInstance()->IsLoggedIn()) co_await engine::NextFrame();
}

// Handles at most one key per frame, in the order S, C, E. Keys are polled in lower case and
// passed on in upper case: 's' is 115, minus 97 plus 65 gives 83, 'S'.
void VeskDurationSample::Update() {
  for (int key : {'s', 'c', 'e'})
    if (engine::Input::GetKeyDown(key) && OnKey(key - 'a' + 'A')) return;
}

bool VeskDurationSample::OnKey(int key) {
  const std::string& task = taskNames[0];
  if (key == 'S') {
    VeskAnalytics::TaskQuestLog(currentLevel, task, 1, TaskQuestStatus::start);
    engine::Log::Info("Start Quest: " + task);
  } else if (key == 'C' || key == 'E') {
    // C reports the task as candone, E as done.
    VeskAnalytics::TaskQuestLog(currentLevel, task, 1, key == 'C' ? TaskQuestStatus::candone : TaskQuestStatus::done);
    engine::Log::Info("Done Quest: " + task + " - " + std::to_string(VeskTaskQuestDuration::GetTaskDuration(task)) + "s");
  } else {
    return false;
  }
  ++taskIndex;
  return true;
}

void VeskDurationSample::OnApplicationPause(bool paused) { engine::Log::Info(paused ? "True" : "False"); }

void Test::Start() {
  char host[256] = {};
  // The last byte stays zero, so a cut-off name is still terminated.
  gethostname(host, sizeof host - 1);
  utsname u{};
  uname(&u);
  // Widened before multiplying, so a 32-bit long does not limit the product: 4194304 pages of 4096
  // bytes give 16384 MB.
  const long long memoryMB = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
  engine::Log::Info(std::string("deviceName: ") + host);
  engine::Log::Info("deviceModel: " + engine::Device::Model());
  engine::Log::Info("deviceType: Desktop");
  engine::Log::Info("deviceUniqueIdentifier: " + engine::Device::UniqueIdentifier());
  engine::Log::Info("operatingSystem: " + engine::Device::OperatingSystem());
  engine::Log::Info("operatingSystemFamily: Linux");
  engine::Log::Info(std::string("processorType: ") + u.machine);
  engine::Log::Info("processorCount: " + std::to_string(std::thread::hardware_concurrency()));
  engine::Log::Info("systemMemorySize: " + std::to_string(memoryMB));
}

void TestEventBatch::Start() {
  engine::Prefs::DeleteAll();
  engine::Prefs::Save();
}

void TestEventBatch::Login() {
  VeskClient* client = VeskClient::GetInstance();
  if (!client) return;
  client->GetConfig([](const ConfigResponse& config) {
    if (VeskClient* c = VeskClient::GetInstance()) {
      // Set before Init, so initialisation begins with the fetched environment.
      c->SetEnvironment(config.environment);
      c->Init();
    }
  });
}

void TestEventBatch::SendEvent() {
  VeskAnalytics::LevelLog("1_1_1", LevelTrackingStatus::start, "A", "2");
  VeskAnalytics::LevelLog("1_1_1", LevelTrackingStatus::win, "A", "2");
}

void TestSetting::Awake() {
  engine::Log::Info("TestSetting created");
  // Subscribed in Awake so that both handlers are in place before Start loads the settings. They
  // capture nothing, so only their ids need keeping for removal.
  configHandler_ = VeskClient::OnGetConfig.Add([](const ConfigResponse& config) {
    engine::Log::Info(std::string("Environment: ") +
                      (config.environment == Environment::Development ? "Development" : "Production"));
  });
  loginHandler_ = VeskClient::OnLoginSuccess.Add([] { engine::Log::Info("Login Vesk Success"); });
}

void TestSetting::Start() {
  engine::Log::Info("TestSetting started");
  VeskInitialization::LoadSettings();
}

void TestSetting::OnDestroy() {
  VeskClient::OnGetConfig.Remove(configHandler_);
  VeskClient::OnLoginSuccess.Remove(loginHandler_);
}
