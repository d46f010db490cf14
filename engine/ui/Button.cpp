/*
 * Turns pointer events and typed text into widget state, and reports changes through events. The
 * widgets share one interactability test, which also consults the canvas groups above them.
 * Toggles, sliders and input fields each funnel changes through a single setter that stores the
 * value, refreshes the visuals and only then notifies, so listeners see finished state. Toggles in
 * a group also switch each other off, and one file-wide reference tracks the focused input field.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Ref<InputField> g_focused;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the widget's own object and skips disabled groups. A group with
  // ignoreParentGroups still has its own flag checked before it ends the walk.
  for (GameObject* g = gameObject(); g; g = g->Parent()) {
    auto* cg = g->GetComponent<CanvasGroup>();
    if (cg && cg->Enabled()) {
      if (!cg->interactable) return false;
      if (cg->ignoreParentGroups) break;
    }
  }
  return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}
// Releases without an interactability test, so a widget disabled while held doesn't stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------- toggle

void Toggle::OnEnable() {
  if (auto* g = group.Get()) g->Register(this);
  // Reapplies the stored state to the check mark without an event; if on, it also switches the
  // rest of the group off.
  Set(isOn_, false);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (auto* g = group.Get(); g && !on && isOn_ && !g->allowSwitchOff) {
    // The last toggle of a group stays on.
    bool another = false;
    for (auto* t : g->ActiveToggles())
      if (t != this) another = true;
    if (!another) return;
  }
  bool changed = on != isOn_;
  isOn_ = on;
  if (auto* gr = graphic.Get()) gr->SetEnabled(on);
  if (on)
    if (auto* g = group.Get()) g->NotifyToggleOn(this);
  // Runs after the group update: with A on, clicking B sends A's false before B's true.
  if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  Register(on);
  for (auto& r : toggles_)
    if (auto* t = r.Get(); t && t != on && t->isOn()) {
      // Raised for this call so that Set's last-toggle check can't refuse the switch-off, then
      // restored.
      bool keep = allowSwitchOff;
      allowSwitchOff = true;
      t->SetIsOn(false);
      allowSwitchOff = keep;
    }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (auto* t = r.Get(); t && t->isOn()) out.push_back(t);
  return out;
}

// ---------------------------------------------------------------- slider

void Slider::Set(float v, bool notify) {
  // std::clamp needs ordered bounds, and minValue may exceed maxValue for a reversed slider.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding: with whole numbers and value 2, a drag to 2.3 sends no event.
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for reversed ranges: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
  return (value_ - minValue) / (maxValue - minValue);
}
void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  FromPointer(e.position);
}

void Slider::FromPointer(Vec2 screen) {
  if (!IsInteractable()) return;
  Rect sr = EventSystem::ScreenRectOf(gameObject());
  if (sr.width <= 0) return;
  // With a left edge of 100 and width 200, a pointer at 150 gives 0.25.
  SetNormalizedValue((screen.x - sr.x) / sr.width);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (auto* f = fillRect.Get()) {
    f->anchorMin = {0, f->anchorMin.y};
    f->anchorMax = {n, f->anchorMax.y};
  }
  if (auto* h = handleRect.Get()) {
    h->anchorMin = {n, h->anchorMin.y};
    h->anchorMax = {n, h->anchorMax.y};
  }
}

// ---------------------------------------------------------------- input field

InputField* InputField::Focused() { return g_focused.Get(); }

std::string InputField::Filter(const std::string& s) const {
  std::string out;
  for (char c : s) {
    // The character tests are undefined for negative char values, which UTF-8 bytes can be.
    unsigned char u = static_cast<unsigned char>(c);
    switch (contentType) {
      case ContentType::IntegerNumber:
        // A minus passes only as the very first character: "1-2" typed into an empty field becomes
        // "12".
        if (std::isdigit(u) || (c == '-' && out.empty() && text_.empty())) out.push_back(c);
        break;
      case ContentType::DecimalNumber:
        if (std::isdigit(u) || c == '.' || (c == '-' && out.empty() && text_.empty())) out.push_back(c);
        break;
      case ContentType::Alphanumeric:
        if (std::isalnum(u)) out.push_back(c);
        break;
      default:
        if (c != '\n' && c != '\r') out.push_back(c);
    }
  }
  return out;
}

namespace {
size_t Utf8Count(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
std::string Utf8Prefix(const std::string& s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((s[i] & 0xC0) != 0x80) {
      // Cuts where character n + 1 starts, so a multi-byte character is never split.
      if (count == n) return s.substr(0, i);
      ++count;
    }
  return s;
}
}  // namespace

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = characterLimit > 0 ? Utf8Prefix(t, static_cast<size_t>(characterLimit)) : t;
  LateUpdate();
}

void InputField::SetText(const std::string& t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compared after the limit is applied: with limit 3, setting "abcd" over "abc" sends nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // The previous field ends its edit, and its listeners run, before this one takes focus.
  if (auto* f = g_focused.Get(); f && f != this) f->DeactivateInputField();
  focused_ = true;
  g_focused = this;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that disables this field can't trigger a second
  // end-edit.
  focused_ = false;
  if (g_focused.Get() == this) g_focused = nullptr;
  onEndEdit.Invoke(text_);
}

void InputField::Type(const std::string& s) {
  if (!focused_) return;
  std::string add = Filter(s);
  if (characterLimit > 0) {
    // The min keeps the unsigned subtraction from wrapping when the text already exceeds the
    // limit: limit 5 with 7 characters leaves 0.
    size_t room = static_cast<size_t>(characterLimit) - std::min(static_cast<size_t>(characterLimit), Utf8Count(text_));
    add = Utf8Prefix(add, room);
  }
  if (!add.empty()) SetText(text_ + add);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back over UTF-8 continuation bytes to remove one whole code point.
  size_t i = text_.size() - 1;
  while (i > 0 && (text_[i] & 0xC0) == 0x80) --i;
  SetText(text_.substr(0, i));
}

void InputField::Submit() { DeactivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::LateUpdate() {
  if (auto* t = textComponent.Get()) t->text = text_;
  if (auto* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

}  // namespace engine
