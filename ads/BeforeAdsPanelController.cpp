/*
 * Runs a panel with two ways out, each with its own callback. Spawn creates it and hands over
 * both; closing runs onWatchInter, while an earned reward runs onWatchReward after the reward
 * routine. Both end in Close, and closing_ keeps the panel from going on twice.
 */
#include "ads/BeforeAdsPanelController.h"

#include "ads/AdsController.h"
#include "ads/RemoveAds.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"

BeforeAdsPanelController* BeforeAdsPanelController::Spawn(const std::string& templateAddress,
                                                           std::function<void()> onWatchInter,
                                                           std::function<void()> onWatchReward,
                                                           engine::GameObject* parent) {
  auto& world = engine::World::Current();
  // An unknown address still gives a working controller on an empty object, so the callbacks have
  // an owner.
  engine::GameObject* go = world.GetCatalogue().HasTemplate(templateAddress)
                               ? world.Instantiate(templateAddress, parent)
                               : world.CreateObject("BeforeAdsPanel", parent);
  if (!go) return nullptr;
  auto* panel = go->GetComponent<BeforeAdsPanelController>();
  // Added just when the template did not bring one, which avoids two controllers on one panel.
  if (!panel) panel = go->AddComponent<BeforeAdsPanelController>();
  panel->Init(std::move(onWatchInter), std::move(onWatchReward));
  return panel;
}

void BeforeAdsPanelController::Init(std::function<void()> watchInter, std::function<void()> watchReward) {
  onWatchInter = std::move(watchInter);
  onWatchReward = std::move(watchReward);
  FirebaseServiceController::LogAdsShow(adsName);
}

void BeforeAdsPanelController::OnEnable() {
  auto* canvas = gameObject()->GetComponent<engine::Canvas>();
  if (!canvas) return;
  // Draws through the main camera when there is one; without it, overlay mode needs no camera.
  if (auto* cam = engine::Camera::main()) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
  } else {
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  }
}

void BeforeAdsPanelController::OnClickWatchAds() {
  // The reward can arrive after the panel has been destroyed; the Ref turns that into no action.
  engine::Ref<BeforeAdsPanelController> self(this);
  if (auto* ads = TryInstance<AdsController>())
    ads->ShowVideoReward([self] { if (auto* p = self.Get()) p->OnEarnReward(); }, [] {});
  // Tracked for each click, even when no ad was ready to show.
  APIController::TrackingAdsClick(adsName);
}

void BeforeAdsPanelController::OnEarnReward() { StartRoutine(RewardRoutine()); }

engine::Routine BeforeAdsPanelController::RewardRoutine() {
  co_await RemoveAdsReward();
  // The panel may have been closed during the wait. onWatchInter has then already run, and running
  // onWatchReward as well would let the game go on twice.
  if (closing_) co_return;
  if (onWatchReward) onWatchReward();
  Close();
}

void BeforeAdsPanelController::OnClickClose() {
  if (closing_) return;
  if (onWatchInter) onWatchInter();
  Close();
}

void BeforeAdsPanelController::Close() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Disappear");
  // The half second leaves time for the closing animation. Clicks in that time are stopped by
  // closing_.
  GetWorld().Destroy(gameObject(), 0.5);
}
