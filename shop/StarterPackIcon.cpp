#include "shop/StarterPackIcon.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

namespace {

void Offer(const std::string& what) { engine::Log::Info("offer panel requested (not built yet): " + what); }

int PlayerLevel() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->Level() : 0;
}

}  // namespace

bool StarterPackIcon::IsStarterPackActive() const {
  auto* dc = TryInstance<DataController>();
  if (!dc) return false;
  bool bought = std::any_of(starterPackIds.begin(), starterPackIds.end(),
                            [&](const std::string& id) { return dc->IsBuyIAPPack(id); });
  return !bought && dc->Level() > 3;
}

bool StarterPackIcon::IsPackActive() const {
  if (IsStarterPackActive()) return true;
  auto* dc = TryInstance<DataController>();
  return dc && dc->gameData && dc->gameData->ProgressPackTimeStamp != -1;
}

void StarterPackIcon::OnClick(std::function<void()> callbackWhenClose) {
  Offer(IsStarterPackActive() ? "starter pack" : "progress pack");
  // The offer panel is not built: it closes at once.
  if (callbackWhenClose) callbackWhenClose();
}

void StarterPackIcon::CheckOpenPanelStater() {
  Invoke(
      [this] {
        if (engine::Prefs::GetInt("should_open_starter", 0) != 1) return;
        engine::Prefs::SetInt("should_open_starter", 0);
        if (IsStarterPackActive()) Offer("starter pack");
      },
      0.15f, /*unscaled=*/true);
}

void StarterPackIcon::SpawnInventoryPack() {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() < 4) return;
  double now = engine::Time::unscaledTime();
  if (dc->inventoryPackTimeStamp != 0 && now - dc->inventoryPackTimeStamp < inventoryOfferCooldown) return;
  dc->inventoryPackTimeStamp = now;
  Offer("inventory pack");
}

bool StarterPackIcon::SpwanMiniPack(engine::GameObject* parent) {
  if (!parent) return false;
  bool active = IsPackActive();
  if (!active && PlayerLevel() < 4) return false;
  GetWorld().CreateObject(active ? "MiniPackIcon" : "MiniPackIconDefault", parent);
  return true;
}

std::vector<KeyValue> StarterPackIcon::ReadProgressPackConfig() {
  std::vector<KeyValue> out;
  auto text = engine::Resources::LoadText("ProgressPackConfig");
  if (!text) {
    engine::Log::Error("StarterPackIcon: no ProgressPackConfig");
    return out;
  }
  auto j = engine::OrderedJson::parse(*text, nullptr, false);
  if (!j.is_array()) {
    engine::Log::Error("StarterPackIcon: ProgressPackConfig is not a list");
    return out;
  }
  for (const auto& row : j) {
    KeyValue kv;
    if (row.is_object()) engine::JsonUtility::FromJsonValue(row, kv);
    int level = 0;
    if (!numtext::TryParseInt(kv.Key, level) || kv.Value.empty()) {
      engine::Log::Error("StarterPackIcon: ProgressPackConfig row \"" + kv.Key + "\" dropped");
      continue;
    }
    out.push_back(kv);
  }
  return out;
}

bool StarterPackIcon::IsBuyProgressPack(const std::string& pId) {
  for (const auto& kv : ReadProgressPackConfig())
    if (kv.Value == pId) return true;
  return false;
}
