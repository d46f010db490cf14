#pragma once
// The hold-to-open gesture shared by the hub's furniture pieces: a finger held on a built piece
// shows the finger-hold marker after `trigger` seconds and opens the piece (OnClickRenovateBtn)
// after its `holdDuration`. Works on the piece's own fields (isSelected, timeStamp, currentFinger,
// activeFingerHold, fingerHoldTemplate, holdTrigger, holdDuration).
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"

namespace FurnitureLongPress {

template <class Piece>
void Select(Piece& p, engine::Finger* finger) {
  // A piece not built yet (its faint look) has no skins to choose: the press does nothing.
  if (p.skin == 0) return;
  p.currentFinger = finger ? finger->index : -1;
  const double now = engine::Time::time();
  if (!p.isSelected && now - p.timeStamp > p.holdTrigger) {
    p.isSelected = true;
    p.timeStamp = now;
  }
}

template <class Piece>
void Deselect(Piece& p) {
  if (p.activeFingerHold) p.GetWorld().Destroy(p.activeFingerHold.Get());
  p.activeFingerHold.Reset();
  p.isSelected = false;
  p.timeStamp = engine::Time::time();
}

// Called every frame; `trigger` is when the marker appears.
template <class Piece>
void Update(Piece& p, double trigger) {
  if (!p.isSelected) return;
  const double now = engine::Time::time();
  engine::World& world = p.GetWorld();
  if (now - p.timeStamp > trigger && !p.activeFingerHold) {
    engine::Finger* f = engine::Input::Get().FindFinger(p.currentFinger);
    engine::Vec3 at = f ? f->GetWorldPosition(5) : p.gameObject()->WorldPosition();
    if (world.GetCatalogue().HasTemplate(p.fingerHoldTemplate)) {
      engine::GameObject* hold = world.Instantiate(p.fingerHoldTemplate);
      hold->SetWorldPosition({at.x, at.y + 0.25f, at.z});
      p.activeFingerHold = hold;
    }
  }
  if (now - p.timeStamp > p.holdDuration) {
    p.isSelected = false;
    if (p.activeFingerHold) world.Destroy(p.activeFingerHold.Get());
    p.activeFingerHold.Reset();
    p.OnClickRenovateBtn(nullptr);
  }
}

}  // namespace FurnitureLongPress
