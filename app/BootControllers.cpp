/*
 * Builds the tree of long-lived controllers under one root object and wires together those that
 * need each other. Child() makes a named object holding one component and hands back the pointer.
 * Most of these pointers are dropped, but the loader and the ad controllers are kept so that the
 * consent controller can be given them directly. The ad parts sit on or below the ads object,
 * while the audio object is put together separately from two sources and a clip table. Creation
 * order matters at the end: the service that sets off loading is added when everything else is in
 * place.
 */
#include "app/BootControllers.h"

#include <optional>
#include <string>

#include "ads/ATTPermissionRequest.h"
#include "ads/AdsController.h"
#include "ads/GDPRController.h"
#include "ads/MAXAdsController.h"
#include "ads/OpenAdsController.h"
#include "ads/PlayerClassifyController.h"
#include "devtools/DebuggerWindow.h"
#include "devtools/FPSDisplay.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "liveops/LiveopsController.h"
#include "platform/Analytics.h"
#include "platform/UrlOpener.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/DecorationDataController.h"
#include "progression/MainThreadDispatcher.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VeskInfoReporters.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "services/AppleSignInController.h"
#include "services/FacebookController.h"
#include "services/FirebaseServiceController.h"
#include "services/PushNotificationController.h"
#include "shell/SceneController.h"
#include "shop/IAPSilentProcesser.h"
#include "shop/IAPTransactionStatus.h"

namespace {

// The returned component belongs to the new object, so callers hold it only as a plain pointer for
// wiring and never delete it.
template <class T>
T* Child(engine::GameObject& root, const std::string& name) {
  return engine::World::Current().CreateObject(name, &root)->AddComponent<T>();
}

// Both sources live on the same object as the controller, so they are passed to it by pointer;
// looking one up by type would not tell music from effects.
void AddAudio(engine::GameObject& root) {
  auto* go = engine::World::Current().CreateObject("AudioController", &root);
  auto* music = go->AddComponent<engine::AudioSource>();
  // Music and effects go to separate channels. Only the music source loops and has its volume
  // lowered to half here.
  music->channel = engine::AudioChannel::Music;
  music->loop = true;
  music->volume = 0.5f;
  auto* sfx = go->AddComponent<engine::AudioSource>();
  sfx->channel = engine::AudioChannel::Effects;
  auto* ac = go->AddComponent<AudioController>();
  ac->musicSource = music;
  ac->sfxSource = sfx;
  ac->acBG = engine::Audio::Clip("music_main");
  music->clip = ac->acBG;
  // The order of this list fixes each clip's index in soundGameplays: the thirteen names take 0 to
  // 12. Inserting a name anywhere but at the end shifts the later ones, including the merge sounds
  // appended below.
  for (const char* name :
       {"sfx_spawn_manual", "sfx_spawn_auto", "sfx_cant_spawn", "sfx_bubble_spawn", "sfx_bubble_break",
        "sfx_collect_coins", "sfx_collect_gems", "sfx_collect_energy", "sfx_collect_experience", "sfx_oven_complete",
        "sfx_lv_up_available", "sfx_lv_up", "sfx_activate_timeskip"})
    ac->soundGameplays.push_back(engine::Audio::Clip(name));
  // Merge level n lands at index 12 + n: level 1 loads "sfx_merge_01" into slot 13 and level 8
  // loads "sfx_merge_08" into slot 20. The literal zero in the name works for single-digit levels
  // only.
  for (int level = 1; level <= 8; ++level)
    ac->soundGameplays.push_back(engine::Audio::Clip("sfx_merge_0" + std::to_string(level)));
  ac->soundEvent1001s.push_back(engine::Audio::Clip("dice_coin"));
}

}  // namespace

void AddLongLivedControllers(engine::GameObject& root) {
  Child<MessageManager>(root, "MessageManager");
  Child<GlobalTimer>(root, "GlobalTimer");
  // Kept because the consent controller further down is handed this same loader.
  auto* loader = Child<SceneController>(root, "SceneController");
  Child<DataController>(root, "DataController");
  Child<DecorationDataController>(root, "DecorationDataController");
  Child<MainThreadDispatcher>(root, "MainThreadDispatcher");
  Child<DailyTasksManager>(root, "DailyTasksManager");
  Child<DailyMissionsController>(root, "DailyMissionsController");
  Child<APIController>(root, "APIController");
  // The attribution library's device id reaches the backend through the SDK's hook.
  VeskHostLibraries::attribution = [] {
    // The first field is itself a function, so the device id is read when the hook's user calls it
    // and not while the boot scene is being built. The hook is in place before VeskAdjustInfo is
    // created.
    return std::optional<VeskHostLibraries::Attribution>(VeskHostLibraries::Attribution{
        [] { return platform::Attribution::DeviceId(); }, "", "sandbox", platform::Attribution::kSdkVersion});
  };
  Child<VeskAdjustInfo>(root, "VeskAdjustInfo");
  Child<AccountTransactionController>(root, "AccountTransactionController");
  Child<FacebookController>(root, "FacebookController");
  Child<AppleSignInController>(root, "AppleSignInController");
  Child<PushNotificationController>(root, "PushNotificationController");
  Child<PlayerClassifyController>(root, "PlayerClassifyController");
  Child<AdInhouseController>(root, "AdInhouseController");
  AdInhouseController::linkHandler = [](const std::string& url) { platform::UrlOpener::OpenURL(url); };
  auto* ads = Child<AdsController>(root, "AdsController");
  // Parented to the ads object instead of the root, and created before FindProviders() runs on its
  // parent.
  auto* max = Child<MAXAdsController>(*ads->gameObject(), "MAXAdsController");
  ads->FindProviders();
  auto* open = ads->gameObject()->AddComponent<OpenAdsController>();
  ads->openAdsController = open;
  auto* gdpr = ads->gameObject()->AddComponent<GDPRController>();
  // The consent controller gets the same instances that were created above, so its choices act on
  // the ad controllers in use and not on copies.
  gdpr->maxAdsController = max;
  gdpr->openAdsController = open;
  gdpr->attPermissionRequest = ads->gameObject()->AddComponent<ATTPermissionRequest>();
  // The loader made above; it registers only when the boot scene wakes.
  gdpr->sceneController = loader;
  Child<IAPSilentProcesser>(root, "IAPSilentProcesser");
  Child<IAPTransactionStatus>(root, "IAPTransactionStatus");
  Child<LiveopsController>(root, "LiveopsController");
  // The testers' log window and frame-time display.
  auto* overlays = Child<DebuggerWindow>(root, "DebugOverlays");
  // The frame display shares the log window's object, so the two live and die together.
  overlays->gameObject()->AddComponent<FPSDisplay>()->Version = engine::Device::AppVersion();
  AddAudio(root);
  // Last: its registration starts the remote-configuration fetch that leads to the load.
  Child<FirebaseServiceController>(root, "FirebaseServiceController");
}
