/*
 * Pays event rewards into the game data and turns reward texts into reward lists. The grant walks
 * the list once: it reads the amount, sends currency keys to small helpers that pay and log, and
 * looks up an item row for other keys. The showing variant runs the same grant and then opens the
 * popup with the returned pack.
 */
#include "liveops/EventRewardGrant.h"

#include <memory>

#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"

namespace {

// A value that cannot be read becomes 0, which the caller skips, so one bad entry does not stop
// the rest of the list.
int Amount(const KeyValue& kv) {
  try {
    return kv.GetValueToInt();
  } catch (const std::exception&) {
    engine::Log::Warning("event reward " + kv.Key + " has no whole amount (" + kv.Value + "); nothing paid");
    return 0;
  }
}

}  // namespace

Pack GrantEventRewards(const std::vector<KeyValue>& rewards, const std::string& source) {
  Pack pack;
  // The pack carries the list as given, even when no game data is loaded and nothing can be paid.
  pack.Items = rewards;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return pack;
  ResourceHelper defaults;  // the amount tables when the scene has no helper of its own
  const ResourceHelper& rh = TryInstance<ResourceHelper>() ? *TryInstance<ResourceHelper>() : defaults;
  auto gold = [&](int n) {
    dc->SetGold(dc->Gold() + n);
    FirebaseServiceController::LogEarn("coin", n, "coin_earn_" + source);
  };
  auto gem = [&](int n) {
    dc->SetGem(dc->Gem() + n);
    FirebaseServiceController::LogEarn("gem", n, "gem_earn_" + source);
  };
  auto energy = [&](int n) {
    dc->AddEnergy(n, false);
    FirebaseServiceController::LogEarn("energy", n, "energy_earn_" + source);
  };
  for (const auto& kv : rewards) {
    const int count = Amount(kv);
    if (count <= 0) continue;
    if (kv.Key == "Coin") {
      gold(count);
    } else if (kv.Key == "Gem") {
      gem(count);
    } else if (kv.Key == "Energy") {
      energy(count);
    } else {
      auto row = dc->GetItemDataBase(kv.Key);
      if (!row) {
        engine::Log::Warning("event reward " + kv.Key + " has no item record; nothing paid");
        continue;
      }
      // Runs once per unit: 3 of a type 204 item pay its level's gold amount three times, with
      // three log entries.
      for (int n = 0; n < count; ++n) {
        switch (row->ItemTypeID) {
          case 202: energy(ResourceHelper::GetAmount(rh.EnergyItem, row->ItemLevel)); break;
          case 204: gold(ResourceHelper::GetAmount(rh.GoldItem, row->ItemLevel)); break;
          case 206: gem(ResourceHelper::GetAmount(rh.GemItem, row->ItemLevel)); break;
          // Granted with the claim: the popup is told so and only shows it.
          case 210: dc->ActiveInfinityEnergy(ResourceHelper::GetAmount(rh.UnlimitedEnergyItem, row->ItemLevel)); break;
          default: {
            // A new object for each unit, so the queue never holds one item twice.
            auto item = std::make_shared<IngameItemData>(kv.Key, Point(999, 999));
            item->ITEM_STATUS = ITEM_STATUS::NONE;
            dc->AddItemInQueue(item, false);
          }
        }
      }
    }
  }
  return pack;
}

Pack GrantEventRewardsAndShow(const std::vector<KeyValue>& rewards, const std::string& source) {
  Pack pack = GrantEventRewards(rewards, source);
  RewardPanelController::Spawn(pack, true);
  return pack;
}

std::vector<KeyValue> ParseRewardText(const std::string& text) {
  std::vector<KeyValue> out;
  if (text.empty()) return out;
  try {
    auto j = engine::OrderedJson::parse(text);
    if (!j.is_object()) return {};
    for (auto it = j.begin(); it != j.end(); ++it) {
      // One value that is not an integer, such as 2.5, rejects the whole text rather than yielding
      // a partial list.
      if (!it.value().is_number_integer()) return {};
      out.emplace_back(it.key(), std::to_string(it.value().get<long long>()));
    }
  } catch (const std::exception&) {
    return {};
  }
  return out;
}
