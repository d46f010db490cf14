#include "shell/VertexRevealAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"

namespace {
// Code points of a UTF-8 text, each flagged visible unless it is white space.
std::vector<bool> VisibleFlags(const std::string& s) {
  std::vector<bool> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    out.push_back(!space);
    i += len;
  }
  return out;
}
}  // namespace

void VertexRevealAnimation::Awake() { m_TextComponent = gameObject()->GetComponent<engine::Text>(); }

int VertexRevealAnimation::Step() const { return std::max(1, RolloverCharacterSpread > 0 ? 255 / RolloverCharacterSpread : 255); }

double VertexRevealAnimation::StepWait() const { return std::max(0.0, 0.25 - 0.01 * static_cast<double>(FadeSpeed)); }

void VertexRevealAnimation::StartAnimateVertexFadeInColors() {
  if (!m_TextComponent) m_TextComponent = gameObject()->GetComponent<engine::Text>();
  if (routine_) StopRoutine(routine_);
  revealing_ = true;
  routine_ = StartRoutine(Reveal());
}

void VertexRevealAnimation::Rebuild() {
  auto* t = m_TextComponent.Get();
  visible_ = VisibleFlags(t ? t->text : std::string());
  alpha_.assign(visible_.size() * 4, 255);
}

// The tint is applied once, to what is drawn, so characters never darken step after step.
void VertexRevealAnimation::Push() {
  auto* t = m_TextComponent.Get();
  if (!t) return;
  t->characterAlpha.resize(visible_.size());
  for (size_t i = 0; i < visible_.size(); ++i)
    t->characterAlpha[i] = static_cast<float>(alpha_[i * 4]) / 255.f * ColorTintFadeIn.a;
}

engine::Routine VertexRevealAnimation::Reveal() {
  Rebuild();
  for (size_t i = 0; i < visible_.size(); ++i)
    if (visible_[i]) std::fill_n(alpha_.begin() + static_cast<long>(i * 4), 4, uint8_t{0});
  Push();
  const size_t count = visible_.size();
  size_t range = 0, current = 0;
  // One step per wait of real time; a slow frame catches up on the steps it was due, so the
  // text also shows over a paused game and reads as fast on a slow screen.
  double last = GetWorld().unscaledTime();
  while (true) {
    const double wait = StepWait();
    int due = 1;
    if (wait > 0) {
      const double now = GetWorld().unscaledTime();
      due = std::clamp(static_cast<int>((now - last) / wait), 1, 64);
      last = std::max(last + due * wait, now - wait);
    }
    for (int k = 0; k < due; ++k) {
      const int step = Step();
      for (size_t i = range; i <= current && i < count; ++i) {
        if (!visible_[i]) continue;
        int a = std::min(255, alpha_[i * 4] + step);
        std::fill_n(alpha_.begin() + static_cast<long>(i * 4), 4, static_cast<uint8_t>(a));
      }
      // Invisible and opaque characters leave the range, so the reveal always ends.
      while (range < count && (!visible_[range] || alpha_[range * 4] >= 255)) ++range;
      if (range >= count) {
        Push();
        revealing_ = false;
        OnCompleteAnimationFadeIn.Invoke();
        co_return;
      }
      if (current + 1 < count) ++current;
    }
    Push();
    if (wait > 0)
      co_await engine::WaitForSecondsRealtime(wait);
    else
      co_await engine::NextFrame();
  }
}

void VertexRevealAnimation::StopAnimateVertexFadeInColors() {
  if (routine_) StopRoutine(routine_);
  routine_ = 0;
  revealing_ = false;
  if (alpha_.empty()) Rebuild();
  std::fill(alpha_.begin(), alpha_.end(), uint8_t{255});
  Push();
  OnCompleteAnimationFadeIn.Invoke();
}
