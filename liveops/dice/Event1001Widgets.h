#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

// Spins its object while enabled.
class Event1001DiceRotate : public engine::Component {
 public:
  void Update() override;
};

// The roll button: a tap rolls; a hold shows a charge bar after 0.5 s and starts auto-play
// once the bar is full.
class DiceButtonController : public engine::Component, public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
 public:
  float minPower = 0;
  float maxPower = 4;
  float powerIncreaseRate = 4;
  float currentPower = 0;
  bool isHolding = false;
  bool isShowProcess = false;
  engine::Ref<engine::GameObject> goProcess;
  engine::Ref<engine::Image> imgProcess;
  std::string acClick = "click";
  float timeStamp = -9999;

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void Update() override;

 private:
  float Fill() const;
  void ShowBar(bool on);
};
