/*
 * Resizes listed objects once, at Start, by looking up the screen's aspect in a table of text
 * pairs; the two lists use separate tables.
 */
#include "shell/AutoSizeObjects.h"

#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Screen.h"

namespace {
bool ToFloat(const std::string& s, float& out) {
  // Parsing ignores the locale. "inf" and "nan" parse successfully, so the finite check is what
  // rejects them.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && std::isfinite(out);
}
}  // namespace

float AutoSizeObjects::FactorFor(const std::vector<KeyValue>& table, float ratio) {
  for (const auto& kv : table) {
    float key = 0, value = 0;
    // An entry that is no number is skipped.
    if (!ToFloat(kv.Key, key) || !ToFloat(kv.Value, value)) continue;
    // Table order decides, not closeness: for 1.78, a key of 1.7 listed first beats 1.8.
    if (std::fabs(key - ratio) < 0.1f) return value;
  }
  return 1;
}

void AutoSizeObjects::Start() {
  const float W = static_cast<float>(engine::Screen::Width()), H = static_cast<float>(engine::Screen::Height());
  if (W <= 0 || H <= 0) return;
  Raito = ScreenRotation == ::ScreenRotation::Landscape ? W / H : H / W;
  // Multiplies the current scale, so a second run would compound the factor.
  auto scale = [this](const std::vector<engine::Ref<engine::GameObject>>& list, const std::vector<KeyValue>& table) {
    float f = FactorFor(table, Raito);
    for (auto& r : list)
      if (auto* go = r.Get()) go->localScale = go->localScale * f;
  };
  scale(ListObjects, SizeAlongRaito);
  scale(ListOverLayObjects, OverLaySizeAlongRaito);
}
