/*
 * Runs the point shop, where points earned on the board buy rewards and furniture stage by stage.
 * Start copies the zone's shop config, builds one row per stage and scrolls to the current one;
 * each row then sets up its item buttons. A purchase changes the shared Event1001Data first, then
 * sends OnDataChange, which the screen uses to redraw the point total. Numeric ids are furniture
 * and send the player back to place it, while other ids are granted on the spot. Closing takes
 * half a second, so lookups must skip a shop that is already closing.
 */
#include "liveops/dice/Event1001ShopController.h"

#include <algorithm>

#include "engine/Catalogue.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/DiceUi.h"
#include "liveops/dice/Event1001Rewards.h"
#include "shell/RewardPanelController.h"

namespace {

std::string Tr(const std::string& key, const std::string& fallback) {
  return engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
}

Event1001Data* Dice() { return Event1001Controller::Data(); }

// A closed shop stays in the world for another 0.5 s before it is destroyed, so the search passes
// over those and returns null when no other is left.
Event1001ShopController* OpenShop() {
  auto shops = engine::World::Current().FindObjectsOfType<Event1001ShopController>();
  for (auto* s : shops)
    if (!s->closing) return s;
  return nullptr;
}

void Sound(const std::string& name) {
  if (auto* a = AudioController::Instance()) a->PlaySoundEvent1001(name);
}

// Returns 0 for anything but plain digits, which callers read as "not furniture": "205" gives 205,
// "Coin" gives 0. The limit of nine digits keeps std::stoi within int, as 999999999 still fits and
// longer strings could overflow and throw.
int WholeNumber(const std::string& s) {
  if (s.empty() || s.size() > 9) return 0;
  for (char c : s)
    if (c < '0' || c > '9') return 0;
  return std::stoi(s);
}

}  // namespace

// ---------------------------------------------------------------- item

void Event1001ShopItemController::Init(const std::string& id, int value, bool unlocked, int stageNo, int slotNo) {
  isUnlock = unlocked;
  stage = stageNo;
  slot = slotNo;
  // A locked item skips the rest, so its ID, cost and icon are not set. That is enough because
  // OnClickBuy refuses while isUnlock is false, and the row runs Init again once its stage opens.
  if (!unlocked) {
    if (auto* g = goLock.Get()) g->SetActive(true);
    if (auto* g = goBuy.Get()) g->SetActive(false);
    if (auto* g = goTick.Get()) g->SetActive(false);
    return;
  }
  if (auto* g = goLock.Get()) g->SetActive(false);
  ID = id;
  auto* dc = TryInstance<DataController>();
  float mult = dc ? dc->MultiplierConfig.Event_1001_Shop_Cost : 1.0f;
  cost = Event1001Config::ShopCost(value, mult);
  decorationID = WholeNumber(id);
  // Furniture and rewards use different sprite names: id "205" loads "1001_205_1", while "Coin"
  // loads "icon_Coin".
  if (auto* img = imgIcon.Get()) img->sprite = decorationID > 0 ? "1001_" + ID + "_1" : "icon_" + ID;
  if (auto* t = txtCost.Get()) t->text = std::to_string(cost);
  auto* d = Dice();
  bool bought = d && d->IsBoughtShopItem(stage, slot);
  if (auto* g = goBuy.Get()) g->SetActive(!bought);
  if (auto* g = goTick.Get()) g->SetActive(bought);
  // The grey face is only a hint that points are short. The button can still be pressed, and
  // OnClickBuy then sends the player back to the board.
  if (!bought)
    if (auto* img = imgBuy.Get()) img->color = d && d->Point < cost ? sprBtnBuys[1] : sprBtnBuys[0];
  busy_ = false;
}

// Checks everything before changing anything, so each refusal leaves the points untouched. After
// the checks the order is: spend, mark the slot, notify, then deliver by kind and save.
bool Event1001ShopItemController::OnClickBuy() {
  auto* d = Dice();
  auto* dc = TryInstance<DataController>();
  if (!d || !dc || busy_) return false;
  // Only an unlocked, unbought item of the current stage can be bought.
  if (!isUnlock || stage != d->CurrentStage() || d->IsBoughtShopItem(stage, slot)) {
    Sound(acClicks[1]);
    return false;
  }
  // Too few points closes the shop and shows the hand hint, leading the player back to earning
  // more instead of just refusing.
  if (d->Point < cost) {
    Sound(acClicks[1]);
    if (auto* ctl = TryInstance<Event1001Controller>()) ctl->ShowHandTutorial();
    if (auto* shop = OpenShop()) shop->OnClickClose();
    return false;
  }
  // One purchase per press: the button stays off until the screen refreshes it.
  busy_ = true;
  if (auto* b = goBuy ? goBuy->GetComponent<engine::Button>() : nullptr) b->interactable = false;
  // Points and the bought mark change before the message goes out, because subscribers such as
  // this shop's point text read the data while handling it.
  d->Point -= cost;
  d->OnBuyShopItem(slot);
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  bool done = d->CheckDoneStage();
  auto* lc = TryInstance<LiveopsController>();
  // An id that is not a number is a reward: it is granted here and shown in a reward panel, and
  // the shop stays open.
  if (decorationID <= 0) {
    Event1001Rewards::GrantShopItem(ID);
    dc->SaveData(false);
    Pack pack;
    pack.Items.push_back(KeyValue(ID, "1"));
    RewardPanelController::Spawn(pack, true);
    // Init does not run again for this item unless the stage is finished, so the tick and buy
    // button are swapped by hand.
    if (auto* g = goTick.Get()) g->SetActive(true);
    if (auto* g = goBuy.Get()) g->SetActive(false);
    Sound(acClicks[0]);
    if (lc) lc->UpdateLisCurrentItem1001();
    // Finishing a stage can change which rows are unlocked, so all of them are set up again.
    if (done)
      if (auto* shop = OpenShop()) shop->UpdateElements();
    return true;
  }
  // Furniture: kept as pending in the very save that spends the points, so nothing is lost
  // before the restaurant builds it.
  d->ListPendingDecoration.push_back(decorationID);
  engine::Prefs::SetInt("last_buy_item1001", decorationID);
  if (lc) lc->Event1001DecorationID = decorationID;
  // Saved before OnClickBack1001Btn leaves the shop, so the purchase does not depend on what
  // happens during the change of screen.
  dc->SaveData(false);
  Sound(acClicks[0]);
  if (lc) {
    lc->UpdateLisCurrentItem1001();
    lc->OnClickBack1001Btn("Decoration");
  }
  return true;
}

// ---------------------------------------------------------------- row

void Event1001ShopElementController::Init(const Event1001ShopStageConfig& stageConfig) {
  config = stageConfig;
  if (auto* t = txtStage.Get()) t->text = Tr("txt_stage", "Stage") + " " + std::to_string(stageConfig.Stage);
  auto* d = Dice();
  // Rows up to the current stage show as unlocked: at stage 3, rows 1 to 3 are open and row 4 is
  // locked. Buying is stricter, as OnClickBuy accepts the current stage only.
  bool unlocked = d && d->CurrentStage() >= stageConfig.Stage;
  if (auto* g = goUnlock.Get()) g->SetActive(unlocked);
  if (auto* g = goLock.Get()) g->SetActive(!unlocked);
  for (size_t i = 0; i < shopItems.size(); ++i) {
    auto* item = shopItems[i].Get();
    if (!item) continue;
    // A slot needs both an item and a price. With three items but two values, the third button is
    // hidden instead of reading past the end.
    bool has = i < stageConfig.Items.size() && i < stageConfig.Value.size();
    item->gameObject()->SetActive(has);
    if (has) item->Init(stageConfig.Items[i], stageConfig.Value[i], unlocked, stageConfig.Stage, static_cast<int>(i));
  }
}

// Goes through the normal press, so the tutorial purchase passes the same lock, stage and price
// checks and costs the same points.
void Event1001ShopElementController::OnBuyItemTutorial() {
  if (!shopItems.empty())
    if (auto* item = shopItems[0].Get()) item->OnClickBuy();
}

// ---------------------------------------------------------------- screen

namespace {

// The final row is only a banner without a controller, so it returns null and Start has to fetch
// its object as the parent's last child.
Event1001ShopElementController* BuildRow(engine::GameObject* parent, bool final) {
  auto* go = DiceUi::Child(parent, final ? "StageFinal" : "Stage", {460, Event1001ShopController::kRowHeight - 10});
  DiceUi::Panel(go, {1, 0.95f, 0.85f, 1});
  if (final) {
    DiceUi::Txt(DiceUi::Child(go, "Text", {440, 60}), "All stages done!", 26)->bold = true;
    return nullptr;
  }
  auto* row = go->AddComponent<Event1001ShopElementController>();
  row->txtStage = DiceUi::Txt(DiceUi::Child(go, "Title", {200, 30}, {-120, 62, 0}), "", 20);
  auto* lock = DiceUi::Child(go, "Lock", {460, 150});
  DiceUi::Panel(lock, {0.3f, 0.3f, 0.3f, 0.35f});
  DiceUi::Img(DiceUi::Child(lock, "Icon", {30, 30}, {190, 62, 0}), "lock_1001");
  row->goLock = lock;
  row->goUnlock = DiceUi::Child(go, "Unlock", {0, 0});
  for (int i = 0; i < Event1001Config::kShopSlots; ++i) {
    // Slot i sits at -150 + 150 * i, which centres slot 1 and leaves a gap of 20 between the
    // 130-wide cards.
    auto* itemGo = DiceUi::Child(go, "Item" + std::to_string(i), {130, 120}, {-150.0f + i * 150.0f, -10, 0});
    DiceUi::Panel(itemGo, {1, 1, 1, 1});
    auto* item = itemGo->AddComponent<Event1001ShopItemController>();
    item->imgIcon = DiceUi::Img(DiceUi::Child(itemGo, "Icon", {64, 64}, {0, 22, 0}), "");
    engine::Ref<Event1001ShopItemController> ref(item);
    auto* buy = DiceUi::Btn(itemGo, "Buy", {110, 36}, {0, -36, 0}, "", {0.35f, 0.72f, 0.35f, 1}, [ref] {
      if (auto* it = ref.Get()) it->OnClickBuy();
    });
    item->goBuy = buy;
    item->imgBuy = buy->GetComponent<engine::Image>();
    item->txtCost = buy->Find("Label")->GetComponent<engine::Text>();
    // Shares the buy button's place and size; Init shows just one of the two on an unlocked item.
    auto* tick = DiceUi::Child(itemGo, "Tick", {110, 36}, {0, -36, 0});
    DiceUi::Txt(tick, "\xE2\x9C\x94", 26, {0.2f, 0.6f, 0.2f, 1});
    item->goTick = tick;
    auto* ilock = DiceUi::Child(itemGo, "Lock", {130, 120});
    DiceUi::Panel(ilock, {0.4f, 0.4f, 0.4f, 0.5f});
    item->goLock = ilock;
    row->shopItems.push_back(item);
  }
  return row;
}

void BuildShop(engine::GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {540, 960};
  go.AddComponent<engine::Canvas>()->overrideSorting = true;
  // Must stay below the tutorial's 30, otherwise the shop would cover the tutorial box.
  go.GetComponent<engine::Canvas>()->sortingOrder = 20;
  DiceUi::Panel(&go, {0, 0, 0, 0.55f}, true);
  auto* shop = go.AddComponent<Event1001ShopController>();
  auto* frame = DiceUi::Child(&go, "Frame", {500, 800});
  DiceUi::Panel(frame, {0.98f, 0.9f, 0.75f, 1}, true);
  DiceUi::Txt(DiceUi::Child(frame, "Title", {300, 40}, {0, 370, 0}), "Point Shop", 30)->bold = true;
  shop->txtPoint = DiceUi::Txt(DiceUi::Child(frame, "Points", {300, 30}, {0, 330, 0}), "", 24);
  auto* view = DiceUi::Child(frame, "View", {480, 640}, {0, -20, 0});
  view->AddComponent<engine::RectMask2D>();
  // Has to match the height of View above, since Start places the rows and PlaceList limits the
  // scroll with it. The mask on View cuts off rows outside that area.
  shop->viewHeight = 640;
  shop->content = DiceUi::Child(view, "Content", {480, 640}, {0, 0, 0});
  engine::Ref<Event1001ShopController> ref(shop);
  DiceUi::Btn(frame, "Close", {60, 60}, {215, 365, 0}, "X", {0.85f, 0.35f, 0.3f, 1}, [ref] {
    if (auto* s = ref.Get()) s->OnClickClose();
  });
}

void BuildShopTutorial(engine::GameObject& go, const std::string& text) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {540, 960};
  go.AddComponent<engine::Canvas>()->overrideSorting = true;
  go.GetComponent<engine::Canvas>()->sortingOrder = 30;
  auto* tut = go.AddComponent<Event1001ShopTutorial>();
  auto* box = DiceUi::Child(&go, "Box", {420, 160}, {0, -300, 0});
  DiceUi::Panel(box, {1, 1, 1, 0.95f});
  DiceUi::Txt(DiceUi::Child(box, "Text", {400, 80}, {0, 30, 0}), text, 20);
  engine::Ref<Event1001ShopTutorial> ref(tut);
  engine::GameObject* self = &go;
  engine::Ref<engine::GameObject> selfRef(self);
  // The box goes away after the press whether or not the purchase went through. Both objects are
  // held by Ref because the shop may already have removed the tutorial.
  DiceUi::Btn(box, "BtnBuy", {160, 44}, {0, -45, 0}, "OK", {0.35f, 0.72f, 0.35f, 1}, [ref, selfRef] {
    if (auto* t = ref.Get()) t->OnClickBuyItem();
    if (auto* g = selfRef.Get()) engine::World::Current().Destroy(g);
  });
}

}  // namespace

void Event1001ShopController::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(kTemplate, BuildShop);
  catalogue.RegisterTemplate("Event1001ShopTutorial", [](engine::GameObject& go) {
    BuildShopTutorial(go, "Spend your points here! Buy the first item.");
  });
  catalogue.RegisterTemplate("Event1001ShopTutorial1", [](engine::GameObject& go) {
    BuildShopTutorial(go, "A new zone, a new shop! Buy the first item.");
  });
}

// The point text and the subscription come before the early returns, so the total stays current
// even when there is no shop config or event data to build rows from.
void Event1001ShopController::Start() {
  auto* lc = TryInstance<LiveopsController>();
  if (lc && !lc->Event1001ShopConfig) lc->UpdateShopConfig();
  UpdateTextResource();
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    subscribed_ = true;
  }
  shopConfig = lc ? lc->Event1001ShopConfig : std::nullopt;
  if (!shopConfig) return;
  auto* d = Dice();
  if (!d) return;
  targetRow = 0;
  auto* parent = content.Get() ? content.Get() : gameObject();
  // Row centres are counted down from the top of the view. With a view of 640 and rows of 170, the
  // first lands at 320 - 85 = 235 and the next at 65.
  float y = -kRowHeight / 2;
  for (size_t i = 0; i < shopConfig->Stages.size(); ++i) {
    auto* row = BuildRow(parent, false);
    row->gameObject()->localPosition = {0, y + viewHeight / 2, 0};
    y -= kRowHeight;
    row->Init(shopConfig->Stages[i]);
    ListElement.push_back(row);
    if (shopConfig->Stages[i].Stage == d->CurrentStage()) targetRow = static_cast<int>(i);
  }
  // A target still at 0 while the stage is not 1 means no row matched, so all stages are done.
  // With five stages and CurrentStage at 6, the banner is added and becomes row 5.
  if (targetRow == 0 && d->CurrentStage() != 1) {
    BuildRow(parent, true);
    finalRow = parent->Child(parent->ChildCount() - 1);
    finalRow->localPosition = {0, y + viewHeight / 2, 0};
    targetRow = static_cast<int>(shopConfig->Stages.size());
  }
  StartRoutine(PlaceList());
  // Shown until the first item of stage 1 is bought. It is created beside the shop, not under it,
  // which is why OnClickClose has to destroy it separately.
  if (!d->IsBoughtShopItem(1, 0)) {
    const std::string& tpl = d->Zone == 1 ? pfShopTutorial : pfShopTutorial1;
    if (GetWorld().GetCatalogue().HasTemplate(tpl)) tutorial = GetWorld().Instantiate(tpl, gameObject()->Parent());
  }
}

engine::Routine Event1001ShopController::PlaceList() {
  co_await engine::NextFrame();
  int rows = static_cast<int>(ListElement.size()) + (finalRow ? 1 : 0);
  float contentHeight = rows * kRowHeight;
  // Puts the target row at the top without scrolling past either end. Six rows are 1020 high in a
  // 640 view, so the limit is 380: row 1 scrolls 170, while row 3 would need 510 and stops at 380.
  // A list shorter than the view stays at 0.
  float y = std::max(0.0f, std::min(targetRow * kRowHeight, contentHeight - viewHeight));
  if (auto* c = content.Get()) c->localPosition.y = y;
}

// Runs Init on the existing rows instead of rebuilding them, so the scroll position is kept.
void Event1001ShopController::UpdateElements() {
  if (!shopConfig) return;
  for (size_t i = 0; i < ListElement.size() && i < shopConfig->Stages.size(); ++i)
    if (auto* row = ListElement[i].Get()) row->Init(shopConfig->Stages[i]);
}

void Event1001ShopController::UpdateTextResource() {
  if (auto* d = Dice())
    if (auto* t = txtPoint.Get()) t->text = std::to_string(d->Point);
}

void Event1001ShopController::Handle(const Message&) { UpdateTextResource(); }

// Can run twice, once from OnClickClose and again when the object is destroyed; the flag lets only
// the first call unsubscribe.
void Event1001ShopController::OnDestroy() {
  if (subscribed_)
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
  subscribed_ = false;
}

// The closing flag blocks a second press and hides this shop from OpenShop. It unsubscribes at
// once, so that no messages reach it during the 0.5 s before removal.
void Event1001ShopController::OnClickClose() {
  if (closing) return;
  closing = true;
  OnDestroy();
  if (auto* t = tutorial.Get()) GetWorld().Destroy(t);
  GetWorld().Destroy(gameObject(), 0.5);
}

void Event1001ShopController::OnBuyItemTutorial() {
  if (!ListElement.empty())
    if (auto* row = ListElement[0].Get()) row->OnBuyItemTutorial();
}

void Event1001ShopTutorial::OnClickBuyItem() {
  if (auto* shop = OpenShop()) shop->OnBuyItemTutorial();
}
