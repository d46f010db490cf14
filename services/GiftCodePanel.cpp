/*
 * Redeems a typed gift code with the backend and pays the returned pack into the save. A click
 * checks the code, moves the panel to its waiting view and hands two callbacks to the gift
 * service. Success pays the pack, opens the reward popup with what was really paid, then closes
 * the panel; failure shows the message in the fail view. Payment is static and needs loaded game
 * data but no panel, so a reply that outlives the panel still pays.
 */
#include "services/GiftCodePanel.h"

#include <charconv>
#include <climits>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"

using engine::Log;

namespace {

// Accepts a number only when the whole text is consumed: "12" passes, while "12x", an empty text
// and a value outside the int range fail. On failure `out` may already have been written ("12x"
// leaves 12), so callers must test the result first.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Type and level of an item id "type_chain_level".
bool SplitItemId(const std::string& id, int& type, int& level) {
  auto a = id.find('_');
  if (a == std::string::npos) return false;
  auto b = id.find('_', a + 1);
  // Exactly two underscores are required. "206_1_3" gives type 206 and level 3; the middle part
  // must be a number too, but its value is dropped.
  if (b == std::string::npos || id.find('_', b + 1) != std::string::npos) return false;
  int chain = 0;
  return ParseInt(id.substr(0, a), type) && ParseInt(id.substr(a + 1, b - a - 1), chain) &&
         ParseInt(id.substr(b + 1), level);
}

// Counts UTF-8 characters, not bytes: continuation bytes have the top bits 10 and are skipped, so
// a two-byte letter counts once.
size_t CharacterCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The caller picks the table by member pointer. Without a ResourceHelper the amount is 0, so the
// unit pays nothing.
int ItemAmount(const std::vector<int> ResourceHelper::*table, int level) {
  auto* rh = TryInstance<ResourceHelper>();
  return rh ? ResourceHelper::GetAmount(rh->*table, level) : 0;
}

}  // namespace

bool GiftCodePanel::CanRedeem(const std::string& code) { return !code.empty() && CharacterCount(code) > 3; }

void GiftCodePanel::Update() {
  float now = static_cast<float>(engine::Time::unscaledTime());
  // The button is refreshed about once a second on unscaled time, so a paused game does not freeze
  // it. The initial stamp of -1000 lets the first frame through.
  if (now - timeStamp <= 1.f) return;
  timeStamp = now;
  if (auto* btn = redeemBtn.Get()) {
    auto* field = inputField.Get();
    btn->interactable = field && CanRedeem(field->text());
  }
}

void GiftCodePanel::OnClickRedeem() {
  auto* field = inputField.Get();
  // The button state can be a second old, so the text is tested again before it is sent.
  if (!field || !CanRedeem(field->text())) return;
  auto* api = TryInstance<APIController>();
  if (!api) {
    OnRedeemFailed("The gift service is not available");
    return;
  }
  // The callbacks hold a reference that goes empty with the panel, and the popup name is copied
  // because the member cannot be read by then.
  engine::Ref<GiftCodePanel> ref(this);
  const std::string popup = rewardPanel;
  // Move on to the waiting view first: a reply may come at once.
  if (auto* sm = stateMachine.Get()) sm->Next();
  api->RedeemGiftCode(
      field->text(),
      [ref, popup](const Pack& pack) {
        if (auto* p = ref.Get()) {
          p->OnRedeemSuccess(pack);
          return;
        }
        // The panel was closed while the code was redeemed: the gift is paid all the same.
        RewardPanelController::Spawn(GrantGift(pack), true, popup);
      },
      [ref](const std::string& message) {
        if (auto* p = ref.Get()) p->OnRedeemFailed(message);
      });
}

void GiftCodePanel::OnRedeemFailed(const std::string& message) {
  if (auto* sm = stateMachine.Get(); sm && failState) sm->ChangeState(failState.Get());
  if (auto* t = failMessage.Get()) t->text = message;
}

namespace {

// The sum is made in 64 bits and capped at the top: 2147483000 plus 1000 becomes 2147483647
// instead of wrapping to a negative balance.
int AddSaturated(int balance, int amount) {
  long long sum = static_cast<long long>(balance) + amount;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

}  // namespace

Pack GiftCodePanel::GrantGift(const Pack& pack) {
  // The copy keeps the pack's other fields; its items are rebuilt from the entries really paid.
  // Without game data the result has no items.
  Pack paid = pack;
  paid.Items.clear();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return paid;
  // One budget for all item entries, which coins and gems do not use. Entries of 60 and 70 pay 60
  // and 40, and a later item entry pays nothing.
  int itemsLeft = kMaxGiftItems;
  for (const auto& kv : pack.Items) {
    int amount = 0;
    if (!ParseInt(kv.Value, amount) || amount <= 0) {
      Log::Warning("gift: entry " + kv.Key + " has no positive amount; skipped");
      continue;
    }
    if (kv.Key == "Coin" || kv.Key == "Gem") {
      if (amount > kMaxGiftCurrency) {
        Log::Warning("gift: entry " + kv.Key + " of " + kv.Value + " is bounded to " + std::to_string(kMaxGiftCurrency));
        amount = kMaxGiftCurrency;
      }
      if (kv.Key == "Coin") {
        dc->SetGold(AddSaturated(dc->Gold(), amount));
        FirebaseServiceController::LogEarn("coin", amount, "coin_earn_gift");
      } else {
        dc->SetGem(AddSaturated(dc->Gem(), amount));
        FirebaseServiceController::LogEarn("gem", amount, "gem_earn_gift");
      }
      paid.Items.emplace_back(kv.Key, std::to_string(amount));
      continue;
    }
    int type = 0, level = 0;
    if (!SplitItemId(kv.Key, type, level)) {
      Log::Warning("gift: entry " + kv.Key + " is not an item id; skipped");
      continue;
    }
    if (amount > itemsLeft) {
      Log::Warning("gift: entry " + kv.Key + " of " + kv.Value + " is bounded to " + std::to_string(itemsLeft) +
                   " (at most " + std::to_string(kMaxGiftItems) + " items a gift)");
      amount = itemsLeft;
    }
    // Reached with 0 once the budget is spent; such an entry is also left out of the returned
    // pack.
    if (amount <= 0) continue;
    itemsLeft -= amount;
    // Each unit is paid on its own. Types 206, 204 and 202 turn into gems, coins and energy by
    // level, and types without a branch here go to the item queue.
    for (int i = 0; i < amount; ++i) {
      if (type == 206) {
        int n = ItemAmount(&ResourceHelper::GemItem, level);
        dc->SetGem(AddSaturated(dc->Gem(), n));
        FirebaseServiceController::LogEarn("gem", n, "gem_earn_gift");
      } else if (type == 204) {
        int n = ItemAmount(&ResourceHelper::GoldItem, level);
        dc->SetGold(AddSaturated(dc->Gold(), n));
        FirebaseServiceController::LogEarn("coin", n, "coin_earn_gift");
      } else if (type == 202) {
        int n = ItemAmount(&ResourceHelper::EnergyItem, level);
        dc->SetEnergy(AddSaturated(dc->Energy(), n));
        FirebaseServiceController::LogEarn("energy", n, "energy_earn_gift");
      } else if (type == 210) {
        // Unlimited energy is granted here; the reward popup is told so and grants nothing.
        dc->ActiveInfinityEnergy(ItemAmount(&ResourceHelper::UnlimitedEnergyItem, level));
      } else {
        dc->AddItemInQueue(std::make_shared<IngameItemData>(kv.Key, ::Point(999, 999)), false);
      }
    }
    // Records the number of units, not the currency they turned into.
    paid.Items.emplace_back(kv.Key, std::to_string(amount));
  }
  dc->SaveDataAndWait(true);  // the server has spent the code
  return paid;
}

void GiftCodePanel::OnRedeemSuccess(const Pack& pack) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  Pack paid = GrantGift(pack);
  RewardPanelController::Spawn(paid, true, rewardPanel);
  OnClickClose();
}

void GiftCodePanel::OnClickClose() {
  // Destruction is delayed by 0.25 s, so a second call in that time must not request it again.
  if (closing_) return;
  closing_ = true;
  GetWorld().Destroy(gameObject(), 0.25f);
}
