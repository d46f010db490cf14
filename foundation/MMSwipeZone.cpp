/*
 * Compares the pointer positions at press and release and reports a swipe, a press or neither.
 * OnPointerUp fills the stored fields before it calls Swipe, which builds its event from them.
 */
#include "foundation/MMSwipeZone.h"

#include "engine/input/Input.h"
#include "foundation/OxMaths.h"

engine::Vec2 MMSwipeZone::PointerPosition() const { return engine::Input::mousePosition(); }

void MMSwipeZone::OnPointerDown(engine::PointerEventData&) { _firstTouchPosition = PointerPosition(); }

void MMSwipeZone::OnPointerUp(engine::PointerEventData&) {
  _destination = PointerPosition();
  _deltaSwipe = _destination - _firstTouchPosition;
  _length = _deltaSwipe.Length();
  // With the default limits of 50 and 10, a travel of 30 reports nothing.
  if (_length > MinimalSwipeLength) {
    _angle = OxMaths::AngleBetween(_deltaSwipe, {1, 0});
    _swipeDirection = AngleToSwipeDirection(_angle);
    Swipe();
  }
  if (_deltaSwipe.Length() < MaximumPressLength) Press();
}

void MMSwipeZone::OnPointerEnter(engine::PointerEventData& data) {
  // Without MouseMode, entering the zone counts as the press and leaving it as the release.
  if (!MouseMode) OnPointerDown(data);
}

void MMSwipeZone::OnPointerExit(engine::PointerEventData& data) {
  if (!MouseMode) OnPointerUp(data);
}

void MMSwipeZone::Swipe() {
  OxSwipeEvent e(_swipeDirection, _angle, _length, _firstTouchPosition, _destination);
  OxEventManager::TriggerEvent(e);
  // Iterates over a copy, so a callback may change ZoneSwiped.
  auto callbacks = ZoneSwiped;
  for (auto& cb : callbacks)
    if (cb) cb(e);
}

void MMSwipeZone::Press() {
  auto callbacks = ZonePressed;
  for (auto& cb : callbacks)
    if (cb) cb();
}

OxPossibleSwipeDirections MMSwipeZone::AngleToSwipeDirection(float angle) {
  // Lower bounds are inclusive: 45 is Up, 135 is Left. Angles outside the three ranges, such as 10
  // or 350, are Right.
  if (angle >= 45 && angle < 135) return OxPossibleSwipeDirections::Up;
  if (angle >= 135 && angle < 225) return OxPossibleSwipeDirections::Left;
  if (angle >= 225 && angle < 315) return OxPossibleSwipeDirections::Down;
  return OxPossibleSwipeDirections::Right;
}
