/*
 * Runs the language popup, its toggles and the look of a two-state slider. At the start the toggle
 * of the current language is turned on; a later click sets the language and has each main menu
 * state check its event again.
 */
#include "shell/LanguagesPanel.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "progression/MainMenuState.h"

void LanguagesPanel::Start() {
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Appear");
  OnShow(::PanelType::LanguagesPanel);
}

void LanguagesPanel::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  OnHide();
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  // The parent, when there is one, is destroyed along with the panel, after half a second for
  // "Disappear".
  engine::GameObject* root = gameObject()->Parent() ? gameObject()->Parent() : gameObject();
  GetWorld().Destroy(root, 0.5f);
}

std::string LanguageElement::CodeOf(const std::string& name) {
  static const std::pair<const char*, const char*> kNames[] = {{"English", "en"}, {"French", "fr"}};
  for (auto& [n, code] : kNames)
    if (name == n) return code;
  return name;
}

void LanguageElement::Start() {
  if (engine::Localization::CurrentLanguage() == CodeOf(language))
    if (auto* t = gameObject()->GetComponent<engine::Toggle>()) t->SetIsOn(true);
  // Set last, so a toggle event raised while the initial state is applied would be ignored by
  // OnToggleClick.
  isInited = true;
}

void LanguageElement::OnToggleClick(bool state) {
  // A toggle being turned off changes nothing; the one turned on sets the language.
  if (!isInited || !state) return;
  engine::Localization::SetLanguage(CodeOf(language));
  for (auto* hub : GetWorld().FindObjectsOfType<MainMenuState>()) hub->CheckEvent();
}

void SliderController::SetSlideValue(int value) {
  if (auto* s = slider.Get()) s->SetValue(static_cast<float>(value));
}

void SliderController::OnValueChanged(float value) {
  // The result doubles as the index of sprite and text: 0.4 gives 0 and 0.5 gives 1.
  int on = value >= 0.5f ? 1 : 0;
  if (auto* h = handle.Get()) h->sprite = handleSprites[on];
  if (auto* t = statusTexts[0].Get()) t->SetActive(on == 0);
  if (auto* t = statusTexts[1].Get()) t->SetActive(on == 1);
}
