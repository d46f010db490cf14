#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/EventSystem.h"
#include "foundation/IngameItemData.h"

namespace engine {
class Text;
}

// The reward-queue widget beside the board: one queued record with the number of queued
// records of this board; a tap puts the record on a random empty cell.
class ItemInQueueController : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> notification;
  engine::Ref<engine::Text> txtNumber;
  engine::Ref<engine::GameObject> Icon;
  IngameItemDataPtr iid;
  engine::Ref<engine::GameObject> goHand;
  engine::Ref<engine::GameObject> anim;
  bool action = false;

  void Start() override;
  void Update() override;
  void SetUpData(IngameItemDataPtr iid);
  void UpDateNumber();
  void OnClick();
  void SetHandTutOff();
  void PlayAnim();
  void OnPointerClick(engine::PointerEventData&) override { OnClick(); }

  // True when the record may be placed on the board of that index (a record without a row
  // counts for both boards: it is set up as coins once placed).
  static bool BelongsToBoard(const IngameItemData& rec, int board);
  // Pulses the widget of the open merge board, if one is shown.
  static void PulseShown();

 private:
  engine::Routine HandLoop();
  bool placing_ = false;
};
