/*
 * Gives cloud tests a started game together with direct handles on the local cloud's storage. The
 * base fixture calls the hook that adds the services and scene loader, and tests then shape two
 * sides: the live save through Data() and the cloud record as a file on disk. Opening the sign-in
 * panel brings the two together, and recorded scene requests show whether a reset was asked for.
 */
#pragma once
#include <string>

#include "engine/Files.h"
#include "engine/Prefs.h"
#include "foundation/SaveFile.h"
#include "platform/Cloud.h"
#include "platform/Keychain.h"
#include "platform/SignInProviders.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"
#include "services/ServicesPanels.h"
#include "shell/SceneController.h"
#include "tests/foundation/OwnerFixture.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Graphic.h"

using engine::Prefs;

// A data owner with a new game, the services singleton with its cloud handles, the scene
// loader and the sign-in panel templates, on the local cloud stand-ins.
class CloudTest : public OwnerTest {
 protected:
  FirebaseServiceController* fs = nullptr;
  SceneController* scenes = nullptr;

  void AddBeforeStart() override {
    scenes = world().CreateObject("SceneController")->AddComponent<SceneController>();
    fs = world().CreateObject("Services")->AddComponent<FirebaseServiceController>();
    fs->isLoadedGame = true;
    fs->TakeHandles();
    ServicesPanels::Register(world().GetCatalogue());
  }

  platform::LocalCloudDatabase& Db() { return *platform::Cloud::Get().LocalDatabase(); }
  platform::LocalCloudAuth& Auth() { return *platform::Cloud::Get().LocalAuth(); }
  static std::string GoogleUid() {
    return platform::LocalCloudAuth::UserIdFor("google.com", platform::GoogleSignIn::Get().defaultAccount.subject);
  }
  // Reads the user's record straight from its file, so a test sees what was stored without going
  // through the database calls. An unreadable node gives an empty optional.
  std::optional<std::string> Node(const std::string& uid) {
    return engine::Files::Read(platform::LocalCloudDatabase::NodePath(uid));
  }
  void PutNode(const std::string& uid, const std::string& json) {
    // The users folder may not exist in a new test directory, so it is made before the write. A
    // failed assertion leaves just this helper; the calling test goes on.
    engine::Files::EnsureDirectory(engine::Files::Join(platform::LocalCloudDatabase::Folder(), "users"));
    ASSERT_TRUE(engine::Files::WriteAtomic(platform::LocalCloudDatabase::NodePath(uid), json));
  }
  // A record with `tasks` finished orders and the given save time.
  std::string RecordJson(int tasks, double saveTime, int gems) {
    // Works on a copy, so building a cloud record leaves the live save as it was. The done_ prefix
    // differs from SetLocalTasks' local_, which lets a test tell whose orders survived.
    GameData copy = Data();
    copy.DoneTasks.clear();
    for (int i = 0; i < tasks; ++i) copy.DoneTasks.push_back("done_" + std::to_string(i));
    copy.SaveTime = saveTime;
    for (auto& c : copy.collectibles)
      if (c.id == DataController::ID_GEM) c.amount = gems;
    return SaveFile::ToJson(copy);
  }
  void SetLocalTasks(int tasks) {
    Data().DoneTasks.clear();
    for (int i = 0; i < tasks; ++i) Data().DoneTasks.push_back("local_" + std::to_string(i));
  }
  LoginPanelController* OpenPanel() {
    auto* go = world().Instantiate(LoginPanelController::kTemplate);
    auto* p = go ? go->GetComponentInChildren<LoginPanelController>(true) : nullptr;
    // One frame runs before the panel is handed out. The result is null when the template or its
    // controller is not found, so callers check it.
    hw.Step();
    return p;
  }
  int ResetRequests() const {
    int n = 0;
    for (const auto& r : scenes->Requests()) n += r.sceneName == "Reset";
    return n;
  }
};
