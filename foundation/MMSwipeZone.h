#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/EventSystem.h"
#include "foundation/OxEventManager.h"

// A screen area that turns a press and release into a swipe event (or a press).
class MMSwipeZone : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler {
 public:
  using SwipeEvent = std::vector<std::function<void(const OxSwipeEvent&)>>;

  float MinimalSwipeLength = 50;
  float MaximumPressLength = 10;
  SwipeEvent ZoneSwiped;
  std::vector<std::function<void()>> ZonePressed;
  bool MouseMode = false;

  virtual void OnPointerExit(engine::PointerEventData& data) override;
  virtual void OnPointerEnter(engine::PointerEventData& data) override;
  virtual void Swipe();
  virtual void Press();
  virtual void OnPointerDown(engine::PointerEventData& data) override;
  virtual void OnPointerUp(engine::PointerEventData& data) override;
  virtual OxPossibleSwipeDirections AngleToSwipeDirection(float angle);

 protected:
  // The input system's current pointer position (the event's own data is not read).
  engine::Vec2 PointerPosition() const;

  engine::Vec2 _firstTouchPosition;
  float _angle = 0;
  float _length = 0;
  engine::Vec2 _destination;
  engine::Vec2 _deltaSwipe;
  OxPossibleSwipeDirections _swipeDirection = OxPossibleSwipeDirections::Up;
};
