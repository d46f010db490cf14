#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Base of the interactive widgets: interactable flag (and the canvas groups above it).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  bool IsHighlighted() const { return hover_; }
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnPointerEnter(PointerEventData&) override { hover_ = true; }
  void OnPointerExit(PointerEventData&) override { hover_ = false; }
  void Awake() override;

 protected:
  bool pressed_ = false;
  bool hover_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData&) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark: shown while on
  Ref<ToggleGroup> group;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData&) override;
  void OnEnable() override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = false;
};

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void NotifyToggleOn(Toggle* t);
  void Register(Toggle* t);
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

// A value between min and max, set by dragging along the slider; fill and handle follow it.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { FromPointer(e.position); }
  void OnDrag(PointerEventData& e) override { FromPointer(e.position); }
  void LateUpdate() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  void FromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

// A one-line text entry: a click focuses it; typed text and keys arrive through Input.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: no limit
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typed text and editing keys (from the window or tests).
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();
  static InputField* Focused();

  void OnPointerClick(PointerEventData&) override { ActivateInputField(); }
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::string Filter(const std::string& s) const;
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
