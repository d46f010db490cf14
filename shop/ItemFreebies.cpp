/*
 * Runs a shop tab of item slots paid with coins, gems or a watched ad, plus a refresh of the whole
 * set for gems or an ad. GenerateItems restores the stored set or draws a new one and hands each
 * slot its row; the slot then shows one button and handles its own purchase. Item ids and
 * remaining counts live in preferences under keys made from the slot index, which both classes
 * share. Rewards from purchases and ads meet in ShowReward, and both kinds of refresh meet in
 * RefreshItemList.
 */
#include "shop/ItemFreebies.h"

#include <algorithm>
#include <random>
#include <set>

#include "ads/AdsController.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "platform/Analytics.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopPanelController.h"
#include "shop/ShopRewards.h"

namespace {

// Slot 2 keeps its item id under "active_freebies_2" and its remaining count under
// "active_freebies_slot_2_remain". Renaming either key would orphan the values players already
// have stored.
std::string SlotKey(int i) { return "active_freebies_" + std::to_string(i); }
std::string RemainKey(int i) { return "active_freebies_slot_" + std::to_string(i) + "_remain"; }

void SendDataChange() {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

void SendShopChange() {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnItemInShopChange));
}

int CostValue(const ShopItemConfig& row, const char* type) {
  auto c = row.GetCost(type);
  int v = 0;
  if (c && numtext::TryParseInt(c->Value, v)) return v;
  return 0;
}

template <class T>
const T& Pick(const std::vector<T>& list) {
  // The list must not be empty: size() - 1 would wrap around to the largest size_t and the index
  // would run past the end. Both callers check this first.
  return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(ToolHelper::Random())];
}

}  // namespace

// ---- slot ----

void ItemFreebiesElement::Init(const ShopItemConfig& row, int c) {
  itemData = row;
  currency = c;
  // An empty row, drawn when no item fits the slot, hides the whole cell.
  gameObject()->SetActive(!IsEmpty());
  if (IsEmpty()) return;
  if (auto* icon = itemIcon.Get()) icon->sprite = engine::SpriteAtlas::Load("Icon_Item").GetSprite("icon_" + row.ID);
  if (auto* b = boxLimit.Get()) b->SetActive(currency == 1 || currency == 2);
  SetUpData();
}

// Without a stored count the row's full Limit applies.
int ItemFreebiesElement::Remain() const { return engine::Prefs::GetInt(RemainKey(slot), itemData.Limit); }

void ItemFreebiesElement::SetUpData() {
  if (IsEmpty()) return;
  const int remain = Remain();
  if (auto* t = amountLeft.Get()) {
    std::string pattern = engine::Localization::Text("txt_left");
    // With the pattern "{0} left" and 3 remaining this gives "3 left"; a pattern without the
    // placeholder shows the bare number.
    auto at = pattern.find("{0}");
    t->text = at == std::string::npos ? std::to_string(remain) : pattern.replace(at, 3, std::to_string(remain));
  }
  // The buttons of a cell share one position, so all are hidden first and a single one is switched
  // back on below.
  for (auto& b : purchaseBtns)
    if (auto* btn = b.Get()) btn->gameObject()->SetActive(false);
  // Indexes follow the order set in Build: 0 coin, 1 gem, 2 ad, 3 waiting. A missing button is
  // skipped, and material 1 is the look of a disabled one.
  auto setLook = [&](size_t i, bool on) {
    if (i >= purchaseBtns.size() || !purchaseBtns[i]) return;
    auto* btn = purchaseBtns[i].Get();
    btn->gameObject()->SetActive(true);
    btn->interactable = on;
    if (auto* img = btn->gameObject()->GetComponent<engine::Image>()) img->material = material[on ? 0 : 1];
  };
  if (currency == 0 || currency == 1) {
    setLook(static_cast<size_t>(currency), remain > 0);
    if (static_cast<size_t>(currency) < priceTexts.size())
      if (auto* t = priceTexts[static_cast<size_t>(currency)].Get())
        t->text = std::to_string(CostValue(itemData, currency == 1 ? "Gem" : "Coin"));
    return;
  }
  auto* ads = TryInstance<AdsController>();
  // Quota, remaining count and a loaded ad are all needed. If one is lacking, the ad button stays
  // visible but disabled; a cooldown shows the waiting button instead.
  if (ads && ads->CanShowAdsWithQuota(adsName) && remain > 0 && ads->IsRewardVideoAdsReady()) {
    if (ads->HasCooldown(adsName)) {
      setLook(3, false);
      // SetUpData can run many times during one cooldown, and the flag keeps it to one countdown.
      // It is set before the start because the routine clears it itself and may find the cooldown
      // already over.
      if (!coolingRoutine_) {
        coolingRoutine_ = true;
        StartRoutine(Cooldown());
      }
    } else {
      FirebaseServiceController::LogAdsShow(adsName);
      setLook(2, true);
    }
  } else {
    setLook(2, false);
  }
}

engine::Routine ItemFreebiesElement::Cooldown() {
  // Runs until the cooldown itself is over: the countdown's last seconds show 0 and wait, so the
  // refresh below never finds the slot still cooling (which would start this routine again at once).
  for (;;) {
    auto* ads = TryInstance<AdsController>();
    if (!ads || !ads->HasCooldown(adsName)) break;
    const int c = ads->GetAdsCooldownSecond(adsName);
    if (auto* t = countDownText.Get()) t->text = ToolHelper::GetTextTime(std::max(0, c - 1));
    co_await engine::WaitForSecondsRealtime(1);
  }
  // Cleared before SetUpData, so that a cooldown found there can start a new countdown.
  coolingRoutine_ = false;
  SetUpData();
}

void ItemFreebiesElement::OnClickPurchaseBtn() {
  auto* dc = TryInstance<DataController>();
  // Ad slots (currency 2) are refused here, because they pay out only through ClickWatchAd and
  // OnEarnReward.
  if (!dc || !dc->GetGameData() || IsEmpty() || currency == 2) return;
  if (Remain() <= 0) {
    engine::Log::Info("freebies slot " + std::to_string(slot) + ": none left");
    return;
  }
  auto* shop = ShopPanelController::Current();
  const bool gems = currency == 1;
  const int price = CostValue(itemData, gems ? "Gem" : "Coin");
  const int balance = gems ? dc->Gem() : dc->Gold();
  // Too little money takes nothing and leads to the shop section that sells the missing currency.
  // An exact balance is enough: 50 coins buy an item priced at 50.
  if (balance < price) {
    if (shop) shop->ChooseShopElement(gems ? "GemsShop" : "CoinShop");
  } else {
    if (gems) {
      dc->SetGem(dc->Gem() - price);
      FirebaseServiceController::LogSpend("gem", price, "gem_spend_item_buy");
    } else {
      dc->SetGold(dc->Gold() - price);
      FirebaseServiceController::LogSpend("coin", price, "coin_spend_item_buy");
    }
    // The price has been taken by now, so the save inside ShowReward already holds both the
    // payment and the item.
    ShowReward();
    platform::Analytics::LogEvent(gems ? "buy_item_gem" : "buy_item_coin", {{"source", itemData.ID}});
    DailyMissionsController::OnAddDailyMissionsDataValue(10, 1);
    if (shop) shop->actionAfterClose = false;
    SendShopChange();
  }
  dc->SaveData(false);
  SendDataChange();
}

void ItemFreebiesElement::ShowReward() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  // The count goes down before the item is granted: with 3 left, 2 is stored, and SetUpData at the
  // end reads that 2 to redraw the buttons.
  const int remain = Remain() - 1;
  engine::Prefs::SetInt(RemainKey(slot), remain);
  engine::Prefs::SaveSoon();
  ShopRewards::Grant({KeyValue(itemData.ID, "1")}, "item_buy");
  dc->SaveData(false);
  // This pack only tells the reward panel what to list; the item itself comes from
  // ShopRewards::Grant above.
  Pack pack;
  pack.Items = {KeyValue(itemData.ID, "1")};
  RewardPanelController::Spawn(pack, true, rewardPanel);
  SetUpData();
}

void ItemFreebiesElement::ClickWatchAd() { WatchRewardedAd(this); }

void ItemFreebiesElement::OnEarnReward() { StartRoutine(AdReward()); }

engine::Routine ItemFreebiesElement::AdReward() {
  co_await engine::WaitForSeconds(0.15);
  // Checked again after the wait: with none left, neither the watch is counted nor an item given.
  if (Remain() <= 0) co_return;
  // Reported before ShowReward, whose SetUpData reads the ad's quota and cooldown again.
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  ShowReward();
  SendShopChange();
}

void ItemFreebiesElement::OnClickInfoBtn() {
  if (!IsEmpty()) ListItemInfoPanelController::Spawn(itemData.ID);
}

void ItemFreebiesElement::ResetAdsCoolDown() {
  if (auto* ads = TryInstance<AdsController>()) ads->ResetAdsCoolDown(adsName);
}

// ---- tab ----

std::vector<ShopItemConfig> ItemFreebiesController::ParseTable(const std::string& text) {
  std::vector<ShopItemConfig> out;
  auto j = engine::OrderedJson::parse(text, nullptr, false);
  // Text that cannot be parsed also fails this test, because the parser is called with exceptions
  // off. The tab then works with an empty table.
  if (!j.is_array()) {
    engine::Log::Error("freebies: Shop_Item_Config is not a list");
    return out;
  }
  for (const auto& row : j) {
    ShopItemConfig r;
    // A row that is not an object keeps the default values and is dropped below for its empty id.
    if (row.is_object()) engine::JsonUtility::FromJsonValue(row, r);
    if (r.ID.empty()) {
      engine::Log::Error("freebies: a Shop_Item_Config row without an id is dropped");
      continue;
    }
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> ItemFreebiesController::StoredIds() {
  std::vector<std::string> ids;
  // Missing keys are skipped, not filled in, so any gap makes the list shorter than kSlots.
  // GenerateItems takes that as a reason to draw again, and positions are never shifted.
  for (int i = 0; i < kSlots; ++i)
    if (engine::Prefs::HasKey(SlotKey(i))) ids.push_back(engine::Prefs::GetString(SlotKey(i)));
  return ids;
}

void ItemFreebiesController::Start() {
  if (auto* t = GlobalTimer::Instance()) {
    t->SubcribeITimer(this);
    subscribed_ = true;
  }
  // The table must be read before GenerateItems, which both looks up stored ids in it and draws
  // from it.
  itemsConfig = ParseTable(FirebaseServiceController::GetShopItemConfig());
  GenerateItems();
  SetUpData();
}

void ItemFreebiesController::OnDestroy() {
  // The timer was given a plain `this`, so it must let go of the tab before the tab is gone.
  if (subscribed_)
    if (auto* t = GlobalTimer::Instance()) t->UnSubcribeITimer(this);
  subscribed_ = false;
}

void ItemFreebiesController::GenerateItems() {
  auto* dc = TryInstance<DataController>();
  const int level = dc ? dc->Level() : 0;
  const double stamp = engine::Prefs::GetFloat(ITEM_FREE_TIMESTAMP, 0);
  const engine::DateTime last = ToolHelper::ConvertFromUnixTime(stamp);
  const engine::DateTime now = engine::Wall::LocalNow();
  std::vector<std::string> ids = StoredIds();
  // Until the preference holds 11 the stored ids are ignored, which forces one new draw. The mark
  // is written at once, so later starts keep their set.
  if (engine::Prefs::GetInt("reset_freebies", 0) != 11) {
    ids.clear();
    engine::Prefs::SetInt("reset_freebies", 11);
  }
  // A stored id the table no longer holds: draw anew.
  std::vector<const ShopItemConfig*> stored;
  // The pointers lead into itemsConfig, which must not change before they are copied into `rows`.
  // An empty stored id marks a slot that was left empty and gives a null pointer, not an error.
  for (const auto& id : ids) {
    const ShopItemConfig* row = nullptr;
    for (const auto& r : itemsConfig)
      if (r.ID == id) {
        row = &r;
        break;
      }
    if (!row && !id.empty()) {
      engine::Log::Error("freebies: stored item \"" + id + "\" is not in Shop_Item_Config; drawing anew");
      // Clearing the ids makes `due` true below, so the half-filled `stored` list is never
      // indexed.
      ids.clear();
      break;
    }
    stored.push_back(row);
  }
  // A set lasts until noon or until the date changes. One drawn at 9:00 is replaced when the tab
  // opens at 13:00 the same day, while one drawn at 12:30 is still there at 18:00.
  const bool due = ids.size() < kSlots || ToolHelper::DateNumber(last) != ToolHelper::DateNumber(now) ||
                   (last.hour <= 11 && now.hour >= 12);
  std::vector<ShopItemConfig> rows(kSlots);
  if (due) {
    engine::Prefs::SetFloat(ITEM_FREE_TIMESTAMP, static_cast<float>(ToolHelper::ConvertToUnixTimeNow()));
    itemAdsConfig.clear();
    itemsRubyConfig.clear();
    itemsGoldConfig.clear();
    for (const auto& r : itemsConfig) {
      // One row can enter several lists, for example when it has both a coin and a gem cost.
      // Without game data the level is 0, so rows with a higher threshold drop out.
      if (r.LevelThreshold > level) continue;
      if (r.Ads == 1) itemAdsConfig.push_back(r);
      if (r.GetCost("Coin")) itemsGoldConfig.push_back(r);
      if (r.GetCost("Gem")) itemsRubyConfig.push_back(r);
    }
    std::vector<ShopItemConfig> focus;
    for (const auto& r : itemsRubyConfig) {
      // Gem slots favour what the main tasks need: the item itself or the one named by its
      // MergeID, where "0" counts as none.
      bool needed = DailyTasksManager::IsMainTaskRequiredItemID(r.ID);
      if (!needed && dc)
        if (auto item = dc->GetItemDataBase(r.ID); item && !item->MergeID.empty() && item->MergeID != "0")
          needed = DailyTasksManager::IsMainTaskRequiredItemID(item->MergeID);
      if (needed) focus.push_back(r);
    }
    // If no gem item is needed, the full list stays in use.
    if (!focus.empty()) itemsRubyConfig = focus;
    auto draw = [](const std::vector<ShopItemConfig>& list, const char* what) {
      if (list.empty()) {
        engine::Log::Error(std::string("freebies: no ") + what + " rows at this level; the slot stays empty");
        return ShopItemConfig{};
      }
      return Pick(list);
    };
    rows[0] = draw(itemAdsConfig, "ad");
    // The two gem slots are drawn independently from one list, so they can show the same item, and
    // do so when the list has a single row.
    rows[1] = draw(itemsRubyConfig, "gem");
    rows[2] = draw(itemsRubyConfig, "gem");
    // Starts with the types of the first three slots, so the coin slots try to avoid those as well
    // as each other's.
    std::set<int> types;
    for (int i = 0; i < 3; ++i)
      if (!rows[static_cast<size_t>(i)].ID.empty()) types.insert(rows[static_cast<size_t>(i)].Type_ID);
    int budget = 0;
    for (int j = 3; j < kSlots; ++j) {
      if (itemsGoldConfig.empty()) {
        rows[static_cast<size_t>(j)] = draw(itemsGoldConfig, "coin");
        continue;
      }
      ShopItemConfig pick;
      // Draws until the type is new. The 99 tries are shared by all coin slots and keep the loop
      // finite when there are too few types; after that each remaining slot takes its first draw,
      // repeated type or not.
      do {
        pick = Pick(itemsGoldConfig);
        ++budget;
      } while (types.count(pick.Type_ID) && budget < 99);
      types.insert(pick.Type_ID);
      rows[static_cast<size_t>(j)] = pick;
    }
    // A slot left empty is stored too, with an empty id: its key then exists, and the missing item
    // alone does not cause a new draw at the next start. Counts go back to the full Limit.
    for (int j = 0; j < kSlots; ++j) {
      engine::Prefs::SetString(SlotKey(j), rows[static_cast<size_t>(j)].ID);
      engine::Prefs::SetInt(RemainKey(j), rows[static_cast<size_t>(j)].Limit);
    }
  } else {
    for (int j = 0; j < kSlots; ++j)
      if (stored[static_cast<size_t>(j)]) rows[static_cast<size_t>(j)] = *stored[static_cast<size_t>(j)];
  }
  for (int j = 0; j < kSlots && j < static_cast<int>(itemElements.size()); ++j)
    if (auto* e = itemElements[static_cast<size_t>(j)].Get()) {
      // The slot index must be set before Init, which reads the remaining count under a key made
      // from it.
      e->slot = j;
      e->Init(rows[static_cast<size_t>(j)], currencies[j]);
    }
  engine::Prefs::SaveSoon();
  SendShopChange();
}

void ItemFreebiesController::SetUpData() {
  auto* ads = TryInstance<AdsController>();
  // Shows the refreshes still open by ad: a quota of 5 with 2 watched gives 3.
  if (auto* t = refreshQuotaLeft.Get(); t && ads)
    t->text = std::to_string(ads->GetAdsSettingByName(adsName).adsQuota - ads->GetAdsDataByName(adsName).adsCount);
  auto* btn = watchAdsBtn.Get();
  if (!btn) return;
  // Unlike a slot's ad button, this one disappears when no ad can be shown; only a cooldown leaves
  // it visible but disabled.
  if (!ads || !ads->CanShowAdsWithQuota(adsName) || !ads->IsRewardVideoAdsReady()) {
    btn->gameObject()->SetActive(false);
    return;
  }
  btn->gameObject()->SetActive(true);
  const bool cooling = ads->HasCooldown(adsName);
  if (auto* g = getFreeText.Get()) g->SetActive(!cooling);
  if (auto* g = adsCountDownText.Get()) g->SetActive(cooling);
  btn->interactable = !cooling;
  if (auto* img = btn->gameObject()->GetComponent<engine::Image>()) img->material = material[cooling ? 1 : 0];
  if (auto* img = WatchAdsImage.Get()) img->material = material[cooling ? 1 : 0];
  if (!cooling) FirebaseServiceController::LogAdsShow(adsName);
}

void ItemFreebiesController::OnTick() {
  auto* g = adsCountDownText.Get();
  // The countdown label is active only while the ad cools down, so it serves as the flag for this
  // work.
  if (!g || !g->ActiveSelf()) return;
  auto* ads = TryInstance<AdsController>();
  const int c = ads ? ads->GetAdsCooldownSecond(adsName) : 0;
  // When the time is up, SetUpData brings the free label back and hides the countdown, which ends
  // this branch. Above zero, one second less is shown, so 1 appears as zero time.
  if (c <= 0)
    SetUpData();
  else if (auto* t = refreshtxtLeft.Get())
    t->text = ToolHelper::GetTextTime(c - 1);
}

void ItemFreebiesController::OnClickRefreshItemList() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  if (dc->Gem() < kRefreshGems) {
    if (auto* shop = ShopPanelController::Current()) shop->ChooseShopElement("GemsShop");
    return;
  }
  // The gems are taken and saved before the new draw, and the refresh does not depend on the
  // current set's age.
  dc->SetGem(dc->Gem() - kRefreshGems);
  FirebaseServiceController::LogSpend("gem", kRefreshGems, "gem_shop_refresh");
  dc->SaveData(false);
  SendDataChange();
  RefreshItemList();
}

void ItemFreebiesController::RefreshItemList() {
  // Setting the stamp back by 86400 s, one day, makes the date differ; deleting the slot keys
  // below would also force the draw in GenerateItems.
  engine::Prefs::SetFloat(ITEM_FREE_TIMESTAMP, static_cast<float>(ToolHelper::ConvertToUnixTimeNow() - 86400));
  if (!itemElements.empty())
    if (auto* e = itemElements[0].Get()) e->ResetAdsCoolDown();
  for (int i = 0; i < kSlots; ++i) {
    engine::Prefs::DeleteKey(SlotKey(i));
    engine::Prefs::DeleteKey(RemainKey(i));
  }
  engine::Prefs::SaveSoon();
  GenerateItems();
}

void ItemFreebiesController::ClickWatchAd() { WatchRewardedAd(this); }

void ItemFreebiesController::OnEarnReward() { StartRoutine(AdReward()); }

engine::Routine ItemFreebiesController::AdReward() {
  co_await engine::WaitForSeconds(0.15);
  // The watch is reported first, so SetUpData at the end shows the quota and cooldown that follow
  // from it.
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  RefreshItemList();
  SetUpData();
}

// ---- the tab's layout ----

void ItemFreebiesController::Build(engine::GameObject* tab) {
  auto& world = engine::World::Current();
  auto node = [&](const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at) {
    auto* go = world.CreateObject(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    return go;
  };
  auto label = [&](engine::GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at, int font,
                   engine::Color c) {
    auto* t = node(name, parent, size, at)->AddComponent<engine::Text>();
    t->fontSize = font;
    t->color = c;
    t->bold = true;
    return t;
  };
  const engine::Color ink{0.3f, 0.18f, 0.12f, 1}, white{1, 1, 1, 1};
  auto button = [&](const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at,
                    engine::Color c, const std::string& text, std::function<void()> fn) {
    auto* go = node(name, parent, size, at);
    go->AddComponent<engine::Image>()->color = c;
    auto* b = go->AddComponent<engine::Button>();
    if (fn) b->onClick.AddListener(std::move(fn));
    auto* t = label(go, "Text", {size.x - 8, size.y - 6}, {0, 0}, 20, white);
    t->text = text;
    return b;
  };
  auto* tabCtl = tab->AddComponent<ItemFreebiesController>();
  // The click handlers hold refs and look the object up on each click, so a click after its
  // removal does nothing.
  engine::Ref<ItemFreebiesController> ref(tabCtl);
  for (int i = 0; i < kSlots; ++i) {
    // Three columns 165 apart, rows 210 apart: slot 4 is in the middle of the second row, at x 0
    // and y -90.
    const float x = -165.f + 165.f * static_cast<float>(i % 3);
    const float y = 120.f - 210.f * static_cast<float>(i / 3);
    auto* cell = node("Slot" + std::to_string(i), tab, {155, 195}, {x, y});
    cell->AddComponent<engine::Image>()->color = {1, 0.99f, 0.95f, 1};
    auto* e = cell->AddComponent<ItemFreebiesElement>();
    e->slot = i;
    auto* frame = node("BoxLimit", cell, {155, 195}, {0, 0});
    frame->AddComponent<engine::Image>()->color = {0.98f, 0.7f, 0.35f, 0.25f};
    e->boxLimit = frame;
    auto* icon = node("Icon", cell, {80, 80}, {0, 40});
    e->itemIcon = icon->AddComponent<engine::Image>();
    e->amountLeft = label(cell, "Left", {150, 24}, {0, -20}, 18, ink);
    engine::Ref<ItemFreebiesElement> er(e);
    auto buy = [er] {
      if (auto* s = er.Get()) s->OnClickPurchaseBtn();
    };
    auto* coin = button("BtnCoin", cell, {130, 44}, {0, -66}, {0.98f, 0.7f, 0.35f, 1}, "", buy);
    auto* gem = button("BtnGem", cell, {130, 44}, {0, -66}, {0.25f, 0.55f, 0.9f, 1}, "", buy);
    auto* ad = button("BtnWatch", cell, {130, 44}, {0, -66}, {0.35f, 0.72f, 0.4f, 1}, "Watch", [er] {
      if (auto* s = er.Get()) s->ClickWatchAd();
    });
    auto* wait = button("BtnWait", cell, {130, 44}, {0, -66}, {0.62f, 0.6f, 0.58f, 1}, "", nullptr);
    e->countDownText = wait->gameObject()->Find("Text")->GetComponent<engine::Text>();
    // The order is fixed by SetUpData, which picks buttons by index, and priceTexts must follow it
    // for coin and gem.
    e->purchaseBtns = {coin, gem, ad, wait};
    e->priceTexts = {coin->gameObject()->Find("Text")->GetComponent<engine::Text>(),
                     gem->gameObject()->Find("Text")->GetComponent<engine::Text>()};
    // The elements are added in slot order, because GenerateItems pairs them with the drawn rows
    // by index.
    tabCtl->itemElements.push_back(e);
  }
  // The price in this label is plain text, while the charge comes from kRefreshGems; a new price
  // has to be set in both.
  button("BtnRefreshGems", tab, {200, 56}, {-110, -250}, {0.25f, 0.55f, 0.9f, 1}, "Refresh: 20 gems", [ref] {
    if (auto* s = ref.Get()) s->OnClickRefreshItemList();
  });
  auto* watch = button("BtnRefreshAd", tab, {200, 56}, {110, -250}, {0.35f, 0.72f, 0.4f, 1}, "", [ref] {
    if (auto* s = ref.Get()) s->ClickWatchAd();
  });
  tabCtl->watchAdsBtn = watch;
  auto* free = label(watch->gameObject(), "GetFree", {190, 50}, {0, 0}, 20, white);
  free->text = "Refresh: watch ad";
  tabCtl->getFreeText = free->gameObject();
  auto* countdown = label(watch->gameObject(), "Countdown", {190, 50}, {0, 0}, 20, white);
  tabCtl->adsCountDownText = countdown->gameObject();
  tabCtl->refreshtxtLeft = countdown;
  // Starts hidden, since OnTick takes an active countdown as a sign that the ad is cooling down.
  countdown->gameObject()->SetActive(false);
}
