/*
 * Turns press and release on the roll button into a single roll or auto-play, asking
 * Event1001Controller what is allowed, and spins the dice icons.
 */
#include "liveops/dice/Event1001Widgets.h"

#include <algorithm>

#include "engine/World.h"
#include "foundation/AudioController.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"

// Scaled by frame time, so the speed is 200 per second at any frame rate: a 0.02 s frame turns it
// by 4.
void Event1001DiceRotate::Update() {
  gameObject()->localRotation -= 200.0f * static_cast<float>(GetWorld().deltaTime());
}

// An empty power range counts as full, which avoids dividing by zero.
float DiceButtonController::Fill() const {
  return maxPower > minPower ? (currentPower - minPower) / (maxPower - minPower) : 1.0f;
}

void DiceButtonController::ShowBar(bool on) {
  if (auto* g = goProcess.Get()) g->SetActive(on);
}

// isHolding is set only when a roll is possible, so releasing after a refused press or after
// stopping auto-play does nothing more.
void DiceButtonController::OnPointerDown(engine::PointerEventData&) {
  if (auto* a = AudioController::Instance()) a->PlaySoundGamePlay(acClick);
  gameObject()->localScale = {0.95f, 0.95f, 1};
  auto* ctl = TryInstance<Event1001Controller>();
  if (!ctl) return;
  if (ctl->IsAutoPlay) {
    ctl->OnStopAutoPlay();
    return;
  }
  if (!ctl->CanRoll()) {
    ctl->OnClickCantRoll();
    return;
  }
  timeStamp = static_cast<float>(GetWorld().time());
  isHolding = true;
}

void DiceButtonController::Update() {
  if (!isHolding) return;
  auto* ctl = TryInstance<Event1001Controller>();
  if (!isShowProcess) {
    if (static_cast<float>(GetWorld().time()) - timeStamp >= 0.5f) {
      currentPower = minPower;
      if (auto* img = imgProcess.Get()) img->fillAmount = 0;
      ShowBar(true);
      isShowProcess = true;
    }
    return;
  }
  // With the defaults the bar fills from 0 to 4 in one second, so auto-play starts about 1.5 s
  // after the press.
  currentPower = std::clamp(currentPower + powerIncreaseRate * static_cast<float>(GetWorld().deltaTime()), minPower,
                            maxPower);
  float fill = Fill();
  if (auto* img = imgProcess.Get()) img->fillAmount = fill;
  if (fill >= 1.0f && ctl && !ctl->IsAutoPlay) {
    gameObject()->localScale = {1, 1, 1};
    ShowBar(false);
    ctl->OnAutoPlay();
  }
}

void DiceButtonController::OnPointerUp(engine::PointerEventData&) {
  gameObject()->localScale = {1, 1, 1};
  if (!isHolding) return;
  isHolding = false;
  auto* ctl = TryInstance<Event1001Controller>();
  // Released before the bar appeared: a tap. Letting go of a half-filled bar cancels, with neither
  // roll nor auto-play.
  if (!isShowProcess) {
    if (ctl) ctl->OnClickRoll();
    return;
  }
  ShowBar(false);
  isShowProcess = false;
  if (Fill() >= 1.0f && ctl && !ctl->IsAutoPlay) ctl->OnAutoPlay();
}
