#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "shell/BasePanel.h"

// The language popup: one toggle per language, opened above the settings panel.
class LanguagesPanel : public BasePanel {
 public:
  static constexpr const char* kTemplate = "LanguagesPanel";
  std::vector<engine::Ref<engine::Toggle>> toogles;

  void Start() override;
  void OnClickClose();

 private:
  bool closing_ = false;
};

// One language toggle; `language` is the language's name ("English", "French").
class LanguageElement : public engine::Component {
 public:
  std::string language = "English";
  bool isInited = false;

  void Start() override;
  void OnToggleClick(bool state);

  // The locale file of a language name ("English" -> "en"); the name itself when unknown.
  static std::string CodeOf(const std::string& name);
};

// The face of a two-state slider: handle sprite and status texts follow the value.
class SliderController : public engine::Component {
 public:
  engine::Ref<engine::Image> handle;
  std::string handleSprites[2];
  engine::Ref<engine::GameObject> statusTexts[2];
  engine::Ref<engine::Slider> slider;

  void SetSlideValue(int value);
  void OnValueChanged(float value);
};
