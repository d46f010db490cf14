#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Text;
}

// Fades a text in character by character; a new character starts each step and each needs
// about `RolloverCharacterSpread` steps to become opaque. Raises OnCompleteAnimationFadeIn
// when every visible character is opaque, or when stopped.
class VertexRevealAnimation : public engine::Component {
 public:
  using CompleteAnimationFadeIn = engine::UiEvent<>;
  CompleteAnimationFadeIn OnCompleteAnimationFadeIn;
  engine::Ref<engine::Text> m_TextComponent;
  float FadeSpeed = 1;
  int RolloverCharacterSpread = 10;
  engine::Color ColorTint{1, 1, 1, 1};
  engine::Color ColorTintFadeIn{1, 1, 1, 1};

  void Awake() override;
  void StartAnimateVertexFadeInColors();
  void StopAnimateVertexFadeInColors();

  // The alpha step of one reveal step: 255 / spread, at least 1.
  int Step() const;
  // The wait between steps: 0.25 - 0.01 x FadeSpeed seconds (none below 0).
  double StepWait() const;
  bool IsRevealing() const { return revealing_; }
  // The four vertex alphas of each character (0..255).
  const std::vector<uint8_t>& VertexAlpha() const { return alpha_; }

 private:
  engine::Routine Reveal();
  void Rebuild();
  void Push();
  std::vector<uint8_t> alpha_;
  std::vector<bool> visible_;
  int routine_ = 0;
  bool revealing_ = false;
};
