#include "shell/ResolutionLimiter.h"

#include "engine/ui/Screen.h"

void ResolutionLimiter::Start() {
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  if (w <= refWidth || w <= 0) return;
  // 64-bit product: a large screen cannot overflow it.
  const auto height = static_cast<int>(static_cast<float>(static_cast<long long>(refWidth) * h) / static_cast<float>(w));
  engine::Screen::SetResolution(refWidth, height, true, 60);
}
