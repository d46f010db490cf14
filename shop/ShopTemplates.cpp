/*
 * Builds the shop's popups in code, as trees of boxes, labels and buttons whose controllers are
 * handed references to the parts they update. Register gives the catalogue one builder function
 * per address, and a builder fills the root object it receives. Product ids, costs and cell lists
 * come from ShopLayout, which is read once from a JSON resource, while pack contents come from the
 * pack table. Where several cells or buttons share one position they are alternative states, and
 * the controller holding the references has to show the right one.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "platform/Store.h"
#include "platform/StorePurchaseButton.h"
#include "shop/BuyEnergyController.h"
#include "shop/DailyOfferElement.h"
#include "shop/DailyPack.h"
#include "shop/FreeGiftPanel.h"
#include "shop/HourglassCanvas.h"
#include "shop/IAPTransactionStatus.h"
#include "shop/ItemFreebies.h"
#include "shop/PackController.h"
#include "shop/Packs.h"
#include "shop/RelaxCorner.h"
#include "shop/ShopElements.h"
#include "shop/ShopLayout.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"
#include "shop/StorePriceLabel.h"
#include "shell/ShellScenes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::widgets::Box;
using engine::widgets::Call;
using engine::widgets::Node;

// The palette shared by the builders, as red, green, blue and alpha from 0 to 1. Grey marks
// waiting, claimed and unavailable states, so using it for a working button would mislead the
// player.
const Color kInk{0.3f, 0.18f, 0.12f, 1};
const Color kCream{1, 0.95f, 0.86f, 1};
const Color kCell{1, 0.99f, 0.95f, 1};
const Color kGreen{0.35f, 0.72f, 0.4f, 1};
const Color kBlue{0.25f, 0.55f, 0.9f, 1};
const Color kOrange{0.98f, 0.7f, 0.35f, 1};
const Color kGrey{0.62f, 0.6f, 0.58f, 1};
const Color kRed{0.85f, 0.35f, 0.3f, 1};

// Returns the text component rather than its object, so that a caller can store it in a controller
// field and the text can be rewritten later.
engine::Text* Label(GameObject* parent, const std::string& text, Vec2 size, Vec2 pos, int fontSize, Color color = kInk,
                    const std::string& name = "Text") {
  auto* t = Node(name, parent, size, pos)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = true;
  return t;
}

// With a null onClick the button gets no listener: the grey look-alikes use this, and so do the
// buy buttons that receive a StorePurchaseButton afterwards. With an empty text no label is made,
// which lets the caller add its own and keep the reference. A label made here is inset, so a 150
// by 60 button holds one of 140 by 54.
GameObject* Btn(const std::string& name, GameObject* parent, const std::string& text, Vec2 size, Vec2 pos,
                std::function<void()> onClick, Color color = kOrange, int font = 24) {
  auto* img = Box(name, parent, size, pos, color);
  auto* b = img->gameObject()->AddComponent<engine::Button>();
  if (onClick) b->onClick.AddListener(std::move(onClick));
  if (!text.empty()) Label(img->gameObject(), text, {size.x - 10, size.y - 6}, {0, 0}, font, {1, 1, 1, 1});
  return img->gameObject();
}

// A full-screen root: its own canvas above the scene, a dim backdrop that takes the pointer and
// the "Disappear" animation its controllers play when they close.
void Root(GameObject& root, int sortingOrder, float dim = 0.55f) {
  ShellScenes::PopupRoot(root, sortingOrder, dim);
  auto* anim = root.AddComponent<engine::Animator>();
  anim->AddState("Appear", 0.25f);
  anim->AddState("Disappear", 0.25f);
}

// Prefers the store's own price text. When the store doesn't know the product, the pack table's
// price is shown in dollars with two decimals, so 4.99 becomes "$4.99".
std::string PriceText(const std::string& productId) {
  auto& store = platform::Store::Get();
  if (const auto* p = store.Product(productId)) return p->priceText;
  const float price = IAPPackHelper::GetPackPrice(productId);
  char buf[32];
  std::snprintf(buf, sizeof buf, "$%.2f", static_cast<double>(price));
  return buf;
}

// The reward list of a pack in one short line ("x110 Gem", "x500 Coin + 2 more").
std::string PackSummary(const Pack* pack) {
  if (!pack || pack->Items.empty()) return "";
  std::string s;
  int n = 0;
  for (const auto& kv : pack->Items) {
    // Reached only when a third entry exists, so "+0 more" can't appear. Five entries give two
    // lines and then "+3 more".
    if (n == 2) {
      s += "\n+" + std::to_string(pack->Items.size() - 2) + " more";
      break;
    }
    if (n) s += "\n";
    // Item ids are shown as the plain word "item", so an entry with the value 3 reads "3 item".
    const std::string what = kv.Key == "Coin" || kv.Key == "Gem" || kv.Key == "Energy" ? kv.Key : "item";
    s += kv.Value + " " + what;
    ++n;
  }
  return s;
}

// The first entry alone decides the picture, so the order of a pack's items matters. Coin needs
// its own case because its icon is named after gold, and Gem and Energy are the other two
// currencies; an item id simply gets the "icon_" prefix.
std::string IconOf(const Pack* pack) {
  if (!pack || pack->Items.empty()) return "";
  const std::string& k = pack->Items.front().Key;
  if (k == "Coin") return "icon_gold";
  if (k == "Gem") return "icon_Gem";
  if (k == "Energy") return "icon_Energy";
  return "icon_" + k;
}

// A store pack cell: named after its product, its pack button with the price label.
GameObject* PackCell(GameObject* parent, const std::string& productId, Vec2 pos, Vec2 size, bool onPanel = false) {
  // May be null for an id the pack table lacks. The two helpers below accept that, so the cell is
  // still built, with no contents text.
  const Pack* pack = IAPPackHelper::GetPack(productId);
  auto* cell = Box(productId, parent, size, pos, kCell)->gameObject();
  // Parts scale with the cell's height: at 165 the icon is about 63 high and sits about 40 above
  // the centre, while the buy button is about 36 high and sits about 59 below it. The icon ignores
  // the pointer so that it can't block a button beneath it, as in the daily pack panel, where the
  // whole cell is one.
  Box("Icon", cell, {size.y * 0.38f, size.y * 0.38f}, {0, size.y * 0.24f}, {1, 1, 1, 1}, IconOf(pack))->raycastTarget =
      false;
  Label(cell, PackSummary(pack), {size.x - 8, size.y * 0.3f}, {0, -size.y * 0.06f}, 18, kInk, "Contents");
  auto* buy = Btn("BtnBuy", cell, "", {size.x - 16, size.y * 0.22f}, {0, -size.y * 0.36f}, nullptr, kGreen);
  auto* price = Label(buy, PriceText(productId), {size.x - 24, size.y * 0.2f}, {0, 0}, 20, {1, 1, 1, 1}, "Price");
  // The purchase and price components sit on the button, while PackController sits on the cell
  // above it. BuildPackPanel fetches the controller from the returned cell, so it has to stay
  // there.
  buy->AddComponent<platform::StorePurchaseButton>()->productId = productId;
  buy->AddComponent<StorePriceLabel>()->priceText = price;
  auto* pc = cell->AddComponent<PackController>();
  pc->messagePanel = MessagePanel::kTemplate;
  // Stays false for cells inside larger panels, so a purchase doesn't ask the shop to close.
  // BuildPackPanel is the caller that passes true.
  pc->closePanelOnComplete = onPanel;
  return cell;
}

// A daily supply cell: free, for coins or for a rewarded ad with the gem substitute.
GameObject* SupplyCell(GameObject* parent, const ShopSupplyCell& c, Vec2 pos, bool ad, bool coins) {
  auto* cell = Box(c.adsName, parent, {96, 130}, pos, kCell)->gameObject();
  auto* offer = cell->AddComponent<DailyOfferElement>();
  offer->adsName = c.adsName;
  offer->itemId = c.itemId;
  offer->isAdsReward = ad;
  Box("Icon", cell, {56, 56}, {0, 30}, {1, 1, 1, 1}, "icon_" + c.itemId)->raycastTarget = false;
  offer->countDownText = Label(cell, "", {90, 22}, {0, -8}, 16, kInk, "Left");
  const int cost = c.cost;
  // The coin claim carries an argument, so it is written as a lambda. It copies the cost and a
  // checked reference, and a click does nothing once the element is gone.
  engine::Ref<DailyOfferElement> ref(offer);
  std::function<void()> claim;
  std::string text = "Free";
  // Coins are tested before the ad flag, so a cell given both would be sold for coins.
  if (coins) {
    text = std::to_string(cost);
    claim = [ref, cost] {
      if (auto* o = ref.Get()) o->OnClickCoinBtn(cost);
    };
  } else if (ad) {
    text = "Watch";
    claim = Call(offer, &DailyOfferElement::ClickWatchAd);
  } else {
    claim = Call(offer, &DailyOfferElement::OnClickFreeBtn);
  }
  // The claim, disabled and gem buttons lie on the same spot and none is hidden here.
  // DailyOfferElement gets references to them and has to choose which one shows.
  offer->claimBtn = Btn("BtnClaim", cell, text, {86, 36}, {0, -44}, claim, ad ? kBlue : kGreen, 18);
  offer->disableBtn = Btn("BtnDisabled", cell, "Done", {86, 36}, {0, -44}, nullptr, kGrey, 18);
  // Made for ad cells only, so gemBtn stays unset on free and coin cells and must be checked
  // before use.
  if (ad) offer->gemBtn = Btn("BtnGem", cell, "10 gems", {86, 36}, {0, -44}, Call(offer, &DailyOfferElement::OnBtnGemClick), kOrange, 16);
  return cell;
}

// Builds one wide rewarded-ad row. The reward range goes to GemCoinShopElement as numbers, and the
// value, quota and countdown labels start blank and are handed to it.
GameObject* AdCell(GameObject* parent, const ShopAdCell& c, Vec2 pos) {
  auto* cell = Box(c.adsName, parent, {480, 90}, pos, kCell)->gameObject();
  auto* e = cell->AddComponent<GemCoinShopElement>();
  e->adsName = c.adsName;
  e->itemId = c.itemId;
  e->rewardValueMin = c.min;
  e->rewardValueMax = c.max;
  Box("Icon", cell, {56, 56}, {-190, 0}, {1, 1, 1, 1}, c.itemId == "Coin" ? "icon_gold" : c.itemId == "Gem" ? "icon_Gem" : "icon_" + c.itemId)
      ->raycastTarget = false;
  e->rewardValueText = Label(cell, "", {120, 40}, {-100, 0}, 28, kInk, "Value");
  auto* quota = Node("Quota", cell, {120, 30}, {40, 0});
  e->freeQuotaLeft = Label(quota, "", {120, 30}, {0, 0}, 18, kInk, "Left");
  auto* watch = Btn("BtnWatch", cell, "Watch ad", {150, 60}, {150, 0}, Call(e, &GemCoinShopElement::ClickWatchAd), kBlue);
  // This element keeps the Button component, whereas the relax corner and energy panels keep the
  // button's object.
  e->watchAdsBtn = watch->GetComponent<engine::Button>();
  auto* wait = Btn("BtnWait", cell, "", {150, 60}, {150, 0}, nullptr, kGrey);
  e->countDownText = Label(wait, "", {140, 50}, {0, 0}, 20, {1, 1, 1, 1}, "Countdown");
  e->waitBtn = wait;
  // The wait button covers the watch button exactly, so it starts hidden to leave the ad
  // clickable.
  wait->SetActive(false);
  return cell;
}

GameObject* CloseButton(GameObject* parent, Vec2 pos, std::function<void()> onClick) {
  return Btn("BtnClose", parent, "X", {56, 56}, pos, std::move(onClick), kRed, 28);
}

// Counter pill of the shop's header.
engine::Text* Counter(GameObject* parent, const std::string& name, const std::string& icon, float x,
                      engine::Ref<GameObject>& place) {
  auto* pill = Box(name, parent, {150, 46}, {x, 0}, {1, 0.97f, 0.9f, 0.95f})->gameObject();
  // The icon's object leaves through the place parameter and the number label through the return
  // value, so one call fills both of the controller's fields for a currency.
  place = Box("Icon", pill, {40, 40}, {-52, 0}, {1, 1, 1, 1}, icon)->gameObject();
  return Label(pill, "0", {96, 40}, {20, 0}, 24);
}

// Builds all three tabs up front in the same area of the frame, so switching tabs is a matter of
// activating objects rather than building them. The controller is added first because the
// counters, tabs and cells are written into its fields as they are made.
void BuildShopPanel(GameObject& root) {
  Root(root, 400, 0.6f);
  const ShopLayout& layout = ShopLayout::Get();
  auto* shop = root.AddComponent<ShopPanelController>();
  auto* frame = Box("Frame", &root, {520, 930}, {0, 0}, kCream)->gameObject();

  auto* header = Node("Header", frame, {520, 60}, {0, 420});
  shop->rubyText = Counter(header, "Gem", "icon_Gem", -165, shop->tfRuby);
  shop->coinText = Counter(header, "Coin", "icon_gold", 0, shop->tfCoin);
  shop->energyText = Counter(header, "Energy", "icon_Energy", 165, shop->tfEnergy);
  CloseButton(frame, {236, 444}, Call(shop, &ShopPanelController::OnClickClose));
  shop->txtDailyCountdown = Label(frame, "", {300, 30}, {-90, 370}, 20, kInk, "DailyCountdown");
  auto* unlimited = Box("UnlimitedEnergy", frame, {170, 30}, {150, 370}, {0.55f, 0.35f, 0.75f, 1})->gameObject();
  shop->txtUnlimitedEneryTime = Label(unlimited, "", {160, 28}, {0, 0}, 18, {1, 1, 1, 1});
  shop->goUnlimitedEnery = unlimited;
  // Hidden at first, so no empty bar shows before there is an unlimited-energy time to display.
  unlimited->SetActive(false);

  // Tabs.
  const char* names[] = {"Gems", "Coins", "Items"};
  // Pointers to the fields let the loop fill them by index. Fields count from 1 and tabs from 0,
  // so i = 0 fills tab1On and tab1Off.
  engine::Ref<GameObject>* on[] = {&shop->tab1On, &shop->tab2On, &shop->tab3On};
  engine::Ref<GameObject>* off[] = {&shop->tab1Off, &shop->tab2Off, &shop->tab3Off};
  engine::Ref<ShopPanelController> ref(shop);
  for (int i = 0; i < 3; ++i) {
    // The tabs are centred at -170, 0 and 170; at a width of 160 that leaves gaps of 10.
    auto* tab = Node(std::string("Tab") + names[i], frame, {160, 56}, {-170.f + 170.f * static_cast<float>(i), 320});
    // An invisible image gives the tab a surface of its own for the pointer, since the On and Off
    // pictures laid over it have their raycast target switched off.
    tab->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    // The index is captured by value, so each tab keeps its own number; a reference to i would be
    // dead by the time of a click.
    tab->AddComponent<engine::Button>()->onClick.AddListener([ref, i] {
      if (auto* s = ref.Get()) s->OnTabClick(i);
    });
    auto* sel = Box("On", tab, {160, 56}, {0, 0}, kOrange);
    sel->raycastTarget = false;
    Label(sel->gameObject(), names[i], {150, 50}, {0, 0}, 26, {1, 1, 1, 1});
    auto* unsel = Box("Off", tab, {160, 56}, {0, 0}, {0.9f, 0.84f, 0.74f, 1});
    unsel->raycastTarget = false;
    Label(unsel->gameObject(), names[i], {150, 50}, {0, 0}, 26);
    *on[i] = sel->gameObject();
    *off[i] = unsel->gameObject();
  }

  // Tab 0: daily supplies, gem packs, the gem ad cell, the bundle of the level band.
  auto* gems = Node("GemsShop", frame, {520, 600}, {0, -20});
  auto* supplies = Node("DailySupplies", gems, {520, 150}, {0, 190});
  Label(supplies, "Daily supplies", {200, 24}, {-150, 74}, 18);
  SupplyCell(supplies, layout.freeSupply, {-206, -8}, false, false)->tag = "ShopBox1Tut";  // the shop tutorial claims it
  // At most two coin supplies fit. The free cell is at -206 and these are at -104 and -2; the
  // chest cells follow at 102 and 204, which fills the row of five.
  for (size_t i = 0; i < layout.coinSupplies.size() && i < 2; ++i)
    SupplyCell(supplies, layout.coinSupplies[i], {-104.f + 102.f * static_cast<float>(i), -8}, false, true);
  // An empty node for the layout without chest supplies: there is nothing to draw, but the
  // controller still has an object to switch on.
  shop->DailySupplies0 = Node("DailySupplies0", supplies, {10, 10}, {0, 0});
  // The next two groups share one position and both draw the first chest supply, so they are
  // alternatives and would overlap if shown together.
  auto* one = Node("DailySupplies1", supplies, {200, 150}, {150, 0});
  auto* two = Node("DailySupplies2", supplies, {200, 150}, {150, 0});
  shop->DailySupplies1 = one;
  shop->DailySupplies2 = two;
  // With one chest there are two states: the cell itself, or a grey box in its place once claimed.
  // With no chest entries both fields stay unset.
  if (!layout.chestSupplies.empty()) {
    auto* a = Node("DailySupplies1_21", one, {200, 150}, {0, 0});
    SupplyCell(a, layout.chestSupplies[0], {-48, -8}, true, false);
    auto* b = Node("DailySupplies1_22", one, {200, 150}, {0, 0});
    Box("Claimed", b, {96, 130}, {-48, -8}, kGrey);
    shop->DailySupplies1_21 = a;
    shop->DailySupplies1_22 = b;
  }
  // Two chests need three states: none claimed, the first claimed, both claimed. The same supply
  // is therefore built several times as separate objects with the same adsName, and a search by
  // that name may find any of them. With a single chest entry this group stays empty and its three
  // fields unset.
  if (layout.chestSupplies.size() >= 2) {
    auto* s1 = Node("DailySupplies2_21", two, {200, 150}, {0, 0});
    SupplyCell(s1, layout.chestSupplies[0], {-48, -8}, true, false);
    SupplyCell(s1, layout.chestSupplies[1], {54, -8}, true, false);
    auto* s2 = Node("DailySupplies2_22", two, {200, 150}, {0, 0});
    Box("Claimed", s2, {96, 130}, {-48, -8}, kGrey);
    SupplyCell(s2, layout.chestSupplies[1], {54, -8}, true, false);
    auto* s3 = Node("DailySupplies2_23", two, {200, 150}, {0, 0});
    Box("Claimed", s3, {96, 130}, {-48, -8}, kGrey);
    Box("Claimed2", s3, {96, 130}, {54, -8}, kGrey);
    shop->DailySupplies2_21 = s1;
    shop->DailySupplies2_22 = s2;
    shop->DailySupplies2_23 = s3;
  }
  // Sits on the top right corner of the free supply cell, whose edges are at x = -158 and y = 57.
  // If that cell moves, the dot must move with it.
  auto* dot = Box("FreeDot", supplies, {18, 18}, {-166, 52}, {0.9f, 0.2f, 0.2f, 1});
  shop->pigNotification.push_back(dot->gameObject());
  for (size_t i = 0; i < layout.gemPacks.size(); ++i) {
    // Three columns, then a new row: pack 4 has column 1 and row 1, so it lands at x = 0, y =
    // -155. Six packs fill two rows; a third row, at y = -330, would run into the ad cell at -290.
    const float x = -165.f + 165.f * static_cast<float>(i % 3);
    const float y = 20.f - 175.f * static_cast<float>(i / 3);
    PackCell(gems, layout.gemPacks[i], {x, y}, {155, 165});
  }
  // Ad cells are assigned by position in the layout data: entry 0 belongs to this tab and entry 1
  // to the coins tab. Swapping them swaps the tabs.
  if (!layout.adCells.empty()) AdCell(gems, layout.adCells[0], {0, -290});
  // The bundles are stacked on one spot, and bundlePacks keeps the layout's order, so an index
  // into one is an index into the other. Reordering the data changes which bundle an index means.
  for (size_t i = 0; i < layout.bundlePacks.size(); ++i) {
    auto* bundle = PackCell(gems, layout.bundlePacks[i], {0, -390}, {480, 90});
    shop->bundlePacks.push_back(bundle);
  }

  // Tab 1: boxes, gems to coins, coin packs, the coin ad cell.
  auto* coins = Node("CoinShop", frame, {520, 600}, {0, -20});
  Label(coins, "Boxes", {200, 24}, {-150, 262}, 18);
  // Meant for up to three boxes, at x = -165, 0 and 165. A fourth would be centred at 330, beyond
  // the frame's right edge at 260; the cash and coin pack rows below have the same limit.
  for (size_t i = 0; i < layout.boxIds.size(); ++i) {
    const float x = -165.f + 165.f * static_cast<float>(i);
    auto* cell = Box(layout.boxIds[i], coins, {155, 150}, {x, 180}, kCell)->gameObject();
    auto* box = cell->AddComponent<BoxesShopElement>();
    box->boxId = layout.boxIds[i];
    Box("Icon", cell, {70, 70}, {0, 25}, {1, 1, 1, 1}, "icon_" + box->boxId)->raycastTarget = false;
    auto* b = Btn("BtnBuy", cell, "", {130, 40}, {0, -48}, Call(box, &BoxesShopElement::OnClickPurchaseBtn), kOrange);
    // The cost starts blank and its label is handed to the box element, so no price is written
    // into the layout here.
    box->costText = Label(b, "", {120, 36}, {0, 0}, 22, {1, 1, 1, 1}, "Cost");
  }
  Label(coins, "Coins for gems", {200, 24}, {-150, 92}, 18);
  for (size_t i = 0; i < layout.cashPacks.size(); ++i) {
    const float x = -165.f + 165.f * static_cast<float>(i);
    auto* cell = Box("CashPack" + std::to_string(i), coins, {155, 120}, {x, 20}, kCell)->gameObject();
    auto* cash = cell->AddComponent<CashPackController>();
    // The captions below are made from these same two fields, so the shown price and the
    // controller's figures can't drift apart. A cost of 10 and a reward of 250 read "10 gems" and
    // "250 coins".
    cash->cost = layout.cashPacks[i].cost;
    cash->reward = layout.cashPacks[i].reward;
    cash->icon = Box("Icon", cell, {50, 50}, {0, 26}, {1, 1, 1, 1}, "icon_gold")->gameObject();
    Label(cell, std::to_string(cash->reward) + " coins", {150, 24}, {0, -8}, 18);
    Btn("BtnBuy", cell, std::to_string(cash->cost) + " gems", {130, 36}, {0, -40}, Call(cash, &CashPackController::OnBtnBuyClick), kBlue, 18);
  }
  for (size_t i = 0; i < layout.coinPacks.size(); ++i) {
    const float x = -165.f + 165.f * static_cast<float>(i);
    PackCell(coins, layout.coinPacks[i], {x, -150}, {155, 165});
  }
  if (layout.adCells.size() > 1) AdCell(coins, layout.adCells[1], {0, -290});

  // Tab 2: the item freebies.
  auto* items = Node("ItemsShop", frame, {520, 600}, {0, -20});
  Label(items, "Freebies", {300, 40}, {0, 250}, 26);
  ItemFreebiesController::Build(items);
  // The order must match the tab numbers passed to OnTabClick: gems 0, coins 1, items 2.
  shop->shopElements = {gems, coins, items};
  // The three tabs overlap, so two are switched off once they are complete and the gems tab is
  // left showing.
  items->SetActive(false);
  coins->SetActive(false);
}

// Its sorting order of 2600 is far above the 400 to 430 of the other popups built here, because
// pack cells name this panel for their messages and it has to appear over them.
void BuildMessagePanel(GameObject& root) {
  Root(root, 2600, 0.3f);
  auto* panel = root.AddComponent<MessagePanel>();
  auto* box = Box("Popup", &root, {440, 260}, {0, 0}, kCream)->gameObject();
  panel->messageText = Label(box, "", {400, 140}, {0, 40}, 26);
  Btn("BtnOk", box, "OK", {180, 64}, {0, -80}, Call(panel, &MessagePanel::OnClickClose), kGreen, 28);
}

// Builds one cell per relax step and a bottom area for the ad button. The index, icon and amount
// of each step are left blank and handed to its RelaxRewardElement.
void BuildRelaxCorner(GameObject& root) {
  Root(root, 420);
  auto* panel = root.AddComponent<RelaxCornerController>();
  auto* frame = Box("Frame", &root, {500, 800}, {0, 0}, kCream)->gameObject();
  Label(frame, "Relax corner", {400, 60}, {0, 340}, 36);
  CloseButton(frame, {220, 350}, Call(panel, &RelaxCornerController::OnClickClose));
  panel->countDownText = Label(frame, "", {300, 30}, {0, 295}, 20, kInk, "DayCountdown");
  auto* track = Box("Track", frame, {440, 16}, {0, 255}, {0.85f, 0.8f, 0.72f, 1})->gameObject();
  auto* bar = Node("Bar", track, {440, 16}, {-220, 0});
  auto* brt = bar->GetComponent<engine::RectTransform>();
  // The pivot is moved to the left edge and the bar is placed at the track's left end, so a change
  // of width grows it rightwards. At the full 440 it covers the track from -220 to 220.
  brt->pivot = {0, 0.5f};
  brt->SetAnchoredPosition({-220, 0});
  bar->AddComponent<engine::Image>()->color = kGreen;
  panel->progressBar = brt;
  auto* content = Node("Steps", frame, {460, 470}, {0, 0});
  panel->rewardContent = content->GetComponent<engine::RectTransform>();
  const int steps = ShopLayout::Get().relaxSteps;
  for (int k = 0; k < steps; ++k) {
    // Five cells per row: step 7 has column 2 and row 1, so it lands at x = 0, y = 65. Four rows,
    // or 20 steps, fit the content area; a fifth row would reach down to the watch button.
    const float x = -180.f + 90.f * static_cast<float>(k % 5);
    const float y = 180.f - 115.f * static_cast<float>(k / 5);
    auto* cell = Box("Step" + std::to_string(k), content, {80, 105}, {x, y}, kCell)->gameObject();
    auto* e = cell->AddComponent<RelaxRewardElement>();
    e->indexBackground = Box("Index", cell, {30, 24}, {0, 38}, kOrange);
    e->indexText = Label(e->indexBackground->gameObject(), "", {28, 22}, {0, 0}, 14, {1, 1, 1, 1});
    e->rewardIcon = Box("Icon", cell, {46, 46}, {0, 4}, {1, 1, 1, 1});
    e->rewardAmount = Label(cell, "", {76, 22}, {0, -34}, 16);
    auto* tick = Box("Tick", cell, {30, 30}, {26, -10}, kGreen)->gameObject();
    Label(tick, "v", {28, 28}, {0, 0}, 18, {1, 1, 1, 1});
    e->tickIcon = tick;
    // Added in build order, so entry k is the cell named "Step" plus k.
    panel->activeElements.push_back(e);
  }
  // The watch button, the wait button and the comeback message share this spot, and none is hidden
  // here. The controller holds all three and has to show one at a time.
  panel->watchAdsBtn = Btn("BtnWatch", frame, "Watch ad", {220, 70}, {0, -285}, Call(panel, &RelaxCornerController::ClickWatchAd), kBlue);
  auto* wait = Btn("BtnWait", frame, "", {220, 70}, {0, -285}, nullptr, kGrey);
  panel->rewardCountDownText = Label(wait, "", {200, 60}, {0, 0}, 22, {1, 1, 1, 1}, "Countdown");
  panel->waitBtn = wait;
  panel->comebackLateMessage = Label(frame, "Come back tomorrow!", {400, 60}, {0, -285}, 26)->gameObject();
  // An empty holder of the same 300 by 72 that BuildMiniPack gives its root.
  panel->miniPack = Node("MiniPack", frame, {300, 72}, {0, -354});
}

// Offers energy in three ways, from top to bottom: for gems, for an ad and as a store pack.
// Prices, quota and countdown start blank, with their labels handed to the controller.
void BuildBuyEnergyPanel(GameObject& root) {
  Root(root, 410);
  const ShopLayout& layout = ShopLayout::Get();
  auto* panel = root.AddComponent<BuyEnergyController>();
  auto* frame = Box("Frame", &root, {480, 640}, {0, 0}, kCream)->gameObject();
  Label(frame, "Energy", {400, 60}, {0, 280}, 36);
  CloseButton(frame, {210, 290}, Call(panel, &BuyEnergyController::OnHide));
  auto* gem = Box("GemOffer", frame, {420, 110}, {0, 170}, kCell)->gameObject();
  Box("Icon", gem, {70, 70}, {-160, 0}, {1, 1, 1, 1}, "icon_202_4_5")->raycastTarget = false;
  // This amount and the "+20" below are fixed captions whose labels aren't kept in a field, so a
  // change to the energy given has to be repeated here.
  Label(gem, "+100", {120, 40}, {-60, 0}, 28);
  auto* buy = Btn("BtnGem", gem, "", {150, 60}, {120, 0}, Call(panel, &BuyEnergyController::OnBtngemClick), kBlue);
  panel->txtGem = Label(buy, "", {140, 50}, {0, 0}, 24, {1, 1, 1, 1}, "Price");
  auto* ad = Box("AdOffer", frame, {420, 110}, {0, 45}, kCell)->gameObject();
  Box("Icon", ad, {60, 60}, {-160, 0}, {1, 1, 1, 1}, "icon_Energy")->raycastTarget = false;
  Label(ad, "+20", {120, 40}, {-60, 0}, 28);
  panel->freeQuotaLeft = Label(ad, "", {80, 30}, {30, 0}, 18, kInk, "Left");
  panel->watchAdsBtn = Btn("BtnWatch", ad, "Watch ad", {150, 60}, {120, 0}, Call(panel, &BuyEnergyController::ClickWatchAd), kBlue);
  auto* wait = Btn("BtnWait", ad, "", {150, 60}, {120, 0}, nullptr, kGrey);
  panel->countDownText = Label(wait, "", {140, 50}, {0, 0}, 20, {1, 1, 1, 1}, "Countdown");
  panel->waitBtn = wait;
  // The packs are placed on one spot rather than in a column, so energyPacks is a list to choose
  // from. Showing two at once would overlap them.
  for (const auto& id : layout.energyPacks) {
    auto* cell = PackCell(frame, id, {0, -110}, {420, 170});
    auto* pc = cell->GetComponent<PackController>();
    (void)pc;
    panel->energyPacks.push_back(cell);
  }
  panel->miniPack = Node("MiniPack", frame, {300, 70}, {0, -250});
}

void BuildCashExchangePanel(GameObject& root) {
  Root(root, 410);
  auto* panel = root.AddComponent<CashExchangeController>();
  auto* frame = Box("Frame", &root, {460, 420}, {0, 0}, kCream)->gameObject();
  Label(frame, "Gems to coins", {400, 60}, {0, 170}, 34);
  CloseButton(frame, {200, 180}, Call(panel, &CashExchangeController::OnHide));
  Box("GemIcon", frame, {44, 44}, {-160, 80}, {1, 1, 1, 1}, "icon_Gem")->raycastTarget = false;
  // The two figures are starting texts only; both labels go to the controller so that it can
  // rewrite them when the slider moves.
  panel->txtGem = Label(frame, "1", {120, 40}, {-80, 80}, 30, kInk, "Gems");
  Label(frame, "=", {40, 40}, {0, 80}, 30, kInk, "Equals");
  Box("CoinIcon", frame, {44, 44}, {60, 80}, {1, 1, 1, 1}, "icon_gold")->raycastTarget = false;
  panel->txtCash = Label(frame, "25", {120, 40}, {140, 80}, 30, kInk, "Coins");
  auto* track = Box("Slider", frame, {360, 24}, {0, 0}, {0.85f, 0.8f, 0.72f, 1})->gameObject();
  // The fill spans the track's left part up to the slider's value.
  auto* fill = Node("Fill", track, {0, 0}, {0, 0});
  auto* fillRect = fill->GetComponent<engine::RectTransform>();
  // Both anchors start at x = 0, so the fill has no width, while its height follows the track.
  // With the slider at half, the fill covers 180 of the track's 360.
  fillRect->anchorMin = {0, 0};
  fillRect->anchorMax = {0, 1};
  fill->AddComponent<engine::Image>()->color = kOrange;
  auto* slider = track->AddComponent<engine::Slider>();
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  engine::Ref<CashExchangeController> ref(panel);
  // The slider passes its value along, so a lambda forwards it, and it first checks that the
  // controller still exists.
  slider->onValueChanged.AddListener([ref](float t) {
    if (auto* p = ref.Get()) p->OnValueChange(t);
  });
  panel->Slider = slider;
  // The two buttons cover each other. The grey one has no listener, so a press on it can't start
  // an exchange.
  panel->BtnConvert = Btn("BtnConvert", frame, "Exchange", {220, 70}, {0, -110}, Call(panel, &CashExchangeController::OnBtnExchangeClick), kGreen);
  panel->BtnConvertGray = Btn("BtnConvertGray", frame, "Exchange", {220, 70}, {0, -110}, nullptr, kGrey);
}

// A timed pack panel: the pack, its countdown and its close button; the panel closes after a
// purchase.
void BuildPackPanel(GameObject& root, const std::string& productId, bool progress, bool repeating) {
  // Shared by the starter, progress and inventory packs. The two flags affect nothing but the
  // countdown; the pack itself is an ordinary PackCell that is told to close the panel.
  Root(root, 430);
  root.name = productId;
  const Pack* pack = IAPPackHelper::GetPack(productId);
  auto* frame = Box("Frame", &root, {460, 560}, {0, 0}, kCream)->gameObject();
  // A missing pack, or one without a name, still gets a title.
  Label(frame, pack && !pack->PackName.empty() ? pack->PackName : "Special offer", {380, 60}, {0, 230}, 34);
  auto* cell = PackCell(frame, productId, {0, 0}, {400, 330}, true);
  auto* pc = cell->GetComponent<PackController>();
  // The pack controller lives on the inner cell, so it needs the outer root to close the whole
  // panel and not just its own cell.
  pc->panelRoot = &root;
  auto* timer = Box("Countdown", frame, {300, 40}, {0, -205}, {0.45f, 0.2f, 0.35f, 1})->gameObject();
  auto* cd = timer->AddComponent<PackCountDown>();
  cd->packId = productId;
  cd->packType = progress ? PackCountDown::PACK_TYPE::progress : PackCountDown::PACK_TYPE::normal;
  cd->shouldResetPackCountdown = repeating;
  cd->coundownText = Label(timer, "", {290, 36}, {0, 0}, 22, {1, 1, 1, 1});
  // The timer box carries the countdown component and is also its root, so hiding that root takes
  // the text and the background with it.
  cd->countDownRoot = timer;
  // Closing goes through the pack controller, so the close button and a finished purchase are
  // handled by the same object.
  CloseButton(frame, {205, 255}, Call(pc, &PackController::OnClickClose));
}

// The board's hourglass popup: what an hourglass does, and its close.
void BuildHourglassCanvas(GameObject& root) {
  Root(root, 415);
  auto* popup = root.AddComponent<HourglassCanvas>();
  auto* frame = Box("Frame", &root, {440, 340}, {0, 0}, kCream)->gameObject();
  // The text is fetched once, while the popup is built, so a language change shows only when it is
  // built again.
  Label(frame, engine::Localization::Text("txt_hourglass_title"), {360, 50}, {0, 125}, 32, kInk, "Title");
  Box("Icon", frame, {90, 90}, {0, 45}, {1, 1, 1, 1}, "icon_209_4_3")->raycastTarget = false;
  Label(frame, engine::Localization::Text("txt_hourglass_info"), {400, 70}, {0, -40}, 20, kInk, "Info");
  CloseButton(frame, {190, 140}, Call(popup, &HourglassCanvas::OnHide));
  Btn("BtnOk", frame, "OK", {160, 56}, {0, -120}, Call(popup, &HourglassCanvas::OnHide), kGreen, 26);
}

// A mini pack: the small advert of a pack inside another panel (its icon, name, contents and
// price); its button buys the pack as a pack panel does.
void BuildMiniPack(GameObject& root, const std::string& productId) {
  root.name = productId;
  // Root isn't called here: the advert lives inside another panel, so it has no canvas, backdrop
  // or animator of its own and sets up its own rectangle.
  auto* rt = root.AddComponent<engine::RectTransform>();
  rt->sizeDelta = {300, 72};
  root.AddComponent<engine::Image>()->color = {1, 0.9f, 0.72f, 1};
  const Pack* pack = IAPPackHelper::GetPack(productId);
  Box("Icon", &root, {52, 52}, {-116, 0}, {1, 1, 1, 1}, IconOf(pack))->raycastTarget = false;
  Label(&root, pack && !pack->PackName.empty() ? pack->PackName : "Special offer", {134, 26}, {-25, 14}, 16, kInk, "Name");
  std::string contents;
  if (pack)
    for (size_t i = 0; i < pack->Items.size() && i < 2; ++i) {
      const auto& kv = pack->Items[i];
      const bool currency = kv.Key == "Coin" || kv.Key == "Gem" || kv.Key == "Energy";
      // Everything goes on one line, unlike PackSummary: entries of 110 Gem, 3 of an item and one
      // more read "110 Gem + 3 item +1".
      contents += (i ? " + " : "") + kv.Value + (currency ? " " + kv.Key : " item");
    }
  if (pack && pack->Items.size() > 2) contents += " +" + std::to_string(pack->Items.size() - 2);
  Label(&root, contents, {134, 24}, {-25, -14}, 13, kInk, "Contents");
  auto* buy = Btn("BtnBuy", &root, "", {100, 50}, {92, 0}, nullptr, kGreen);
  auto* price = Label(buy, PriceText(productId), {94, 44}, {0, 0}, 18, {1, 1, 1, 1}, "Price");
  auto* store = buy->AddComponent<platform::StorePurchaseButton>();
  store->productId = productId;
  buy->AddComponent<StorePriceLabel>()->priceText = price;
  // The wiring mirrors PackCell, with the store component on the button and the pack controller on
  // the object above it; a change to one usually belongs in the other too.
  root.AddComponent<PackController>()->messagePanel = MessagePanel::kTemplate;
  // Once bought (the grant is the pack controller's), the advert goes: a timed offer it sold may
  // be over.
  engine::Ref<GameObject> self(&root);
  // The listener holds a checked reference because the surrounding panel, and this advert with it,
  // may be gone by the time a purchase completes.
  store->onPurchaseComplete.AddListener([self](const platform::StorePurchase&) {
    if (auto* go = self.Get()) go->GetWorld().Destroy(go);
  });
}

// Two controllers share the root: StarterPackController owns the pools of cells and the countdown,
// and DailyPackPanelController answers the close and shop buttons.
void BuildDailyPackPanel(GameObject& root) {
  Root(root, 425);
  auto* panel = root.AddComponent<StarterPackController>();
  auto* frame = Box("Frame", &root, {480, 760}, {0, 0}, kCream)->gameObject();
  Label(frame, "Daily deals", {380, 60}, {0, 340}, 34);
  panel->countdownText = Label(frame, "", {300, 30}, {0, 298}, 20, kInk, "Countdown");
  auto* buttons = root.AddComponent<DailyPackPanelController>();
  CloseButton(frame, {215, 350}, Call(buttons, &DailyPackPanelController::OnBtnCloseClick));
  Btn("BtnShop", frame, "Shop", {160, 50}, {0, -330}, Call(buttons, &DailyPackPanelController::OnBtnShopClick), kOrange);
  auto* cells = Node("Cells", frame, {460, 600}, {0, -30});
  const auto& pools = ShopLayout::Get().dailyPackPools;
  // Pool p of the layout fills the controller's list number p + 1. There are three lists, so the
  // loop below ignores any further pools, which would otherwise index past this array.
  std::vector<engine::Ref<BoxElement>>* targets[] = {&panel->pool1, &panel->pool2, &panel->pool3};
  // The "scroll" track: from above the list (0) through its middle (0.5) to below it (1); a
  // cell away from the middle is drawn a little smaller.
  engine::AnimatorState scroll;
  scroll.name = "scroll";
  scroll.clip.name = "scroll";
  // With a length of 1, key times and fractions of the track are the same numbers. The keys mirror
  // each other around 0.5, so a cell shrinks equally above and below the middle.
  scroll.clip.length = 1;
  scroll.clip.positionKeys = {{0.f, {0, 290, 0}}, {0.25f, {0, 150, 0}}, {0.5f, {0, 0, 0}},
                              {0.75f, {0, -150, 0}}, {1.f, {0, -290, 0}}};
  scroll.clip.scaleKeys = {{0.f, {0.7f, 0.7f, 1}}, {0.25f, {0.85f, 0.85f, 1}}, {0.5f, {1, 1, 1}},
                           {0.75f, {0.85f, 0.85f, 1}}, {1.f, {0.7f, 0.7f, 1}}};
  for (size_t p = 0; p < pools.size() && p < 3; ++p)
    for (const auto& id : pools[p]) {
      // The cells start on top of each other in the centre, and the scroll track is what spreads
      // them out. A product listed in two pools gets two separate cells.
      auto* cell = PackCell(cells, id, {0, 0}, {420, 150});
      auto* box = cell->AddComponent<BoxElement>();
      box->animator = cell->AddComponent<engine::Animator>();
      box->animator->AddState(scroll);
      // The whole cell can be clicked as well as its buy button: the cell's click goes to
      // BoxElement, while the purchase component stays on the inner button.
      box->button = cell->AddComponent<engine::Button>();
      box->button->onClick.AddListener(Call(box, &BoxElement::OnClick));
      // Found by the name PackCell gives its button, so renaming it there breaks this lookup.
      box->buyButton = cell->Find("BtnBuy");
      // Placed 54 below the centre, exactly where PackCell puts the buy button of a 150 high cell,
      // so the mark takes the button's place. A new cell height has to be entered here as well.
      auto* bought = Box("Bought", cell, {200, 32}, {0, -150 * 0.36f}, kGrey)->gameObject();
      Label(bought, "Bought", {190, 30}, {0, 0}, 20, {1, 1, 1, 1});
      bought->SetActive(false);
      box->boughtMark = bought;
      targets[p]->push_back(box);
    }
}

}  // namespace

// Loads the layout on first use and keeps it, so references to it and its lists stay valid while
// the program runs. If the resource is missing or can't be parsed, the error is logged once and
// the object is kept as it stands; later calls don't try again.
const ShopLayout& ShopLayout::Get() {
  static std::unique_ptr<ShopLayout> layout;
  if (!layout) {
    layout = std::make_unique<ShopLayout>();
    auto text = engine::Resources::LoadText("Shop_Layout");
    std::string error;
    // The missing case is tested first, so an absent text is never dereferenced; the logged reason
    // is then empty, as nothing was parsed.
    if (!text || !engine::JsonUtility::FromJsonOverwrite(*text, *layout, &error))
      engine::Log::Error("shop: no layout data (" + error + ")");
  }
  return *layout;
}

// Has to run before any of these addresses is opened. It reads the layout itself, so the layout
// resource must be loadable by then: a pack absent from the data at this point gets no panel or
// mini pack address.
void ShopTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(ShopPanelController::kTemplate, BuildShopPanel);
  catalogue.RegisterTemplate(MessagePanel::kTemplate, BuildMessagePanel);
  catalogue.RegisterTemplate(RelaxCornerController::kTemplate, BuildRelaxCorner);
  catalogue.RegisterTemplate(BuyEnergyController::kTemplate, BuildBuyEnergyPanel);
  catalogue.RegisterTemplate(CashExchangeController::kTemplate, BuildCashExchangePanel);
  catalogue.RegisterTemplate(FreeGiftPanelController::kTemplate, FreeGiftPanelController::Build);
  catalogue.RegisterTemplate("DailyPackPanel", BuildDailyPackPanel);
  catalogue.RegisterTemplate(HourglassCanvas::kTemplate, BuildHourglassCanvas);
  const ShopLayout& layout = ShopLayout::Get();
  auto panel = [&](const std::string& id, bool progress, bool repeating) {
    // The id and flags are captured by value, because the builder is kept by the catalogue and
    // outlives the loop variables it was made from.
    catalogue.RegisterTemplate(StarterPackIcon::PanelAddress(id), [id, progress, repeating](GameObject& root) {
      BuildPackPanel(root, id, progress, repeating);
    });
  };
  // The first starter pack is registered without a countdown reset and the later ones with it, so
  // the order of starterPacks decides which offer doesn't repeat.
  for (size_t i = 0; i < layout.starterPacks.size(); ++i) panel(layout.starterPacks[i], false, i > 0);
  // The product id is the row's value, not its key. These are the panels that use the progress
  // kind of countdown.
  for (const auto& row : StarterPackIcon::ReadProgressPackConfig()) panel(row.Value, true, false);
  for (const auto& id : layout.inventoryPacks) panel(id, false, true);
  auto mini = [&](const std::string& address, const std::string& id) {
    catalogue.RegisterTemplate(address, [id](GameObject& root) { BuildMiniPack(root, id); });
  };
  // Starter and progress packs get a small advert beside their full panel, while inventory packs
  // have the panel alone.
  for (const auto& id : layout.starterPacks) mini(StarterPackIcon::MiniPackAddress(id), id);
  for (const auto& row : StarterPackIcon::ReadProgressPackConfig()) mini(StarterPackIcon::MiniPackAddress(row.Value), row.Value);
  // The default advert has a fixed address that doesn't depend on the product, so changing the
  // product in the layout data needs no change in the code that opens it.
  if (!layout.miniPackDefault.empty()) mini(StarterPackIcon::kMiniPackDefault, layout.miniPackDefault);
  catalogue.RegisterTemplate(FreeGiftElementController::kTemplate, FreeGiftPanelController::BuildElement);
}
