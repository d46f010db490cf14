/*
 * Draws three daily offers, stores them as one record and shows them in the hub button and the
 * panel. Both load the record through LoadOrRenew, which keeps the stored one until it is stale,
 * and keep a copy in psd. MarkBought changes the stored record only, so a purchase has to be
 * followed by OnEntryBought, which sets up open panels again and messages the hub buttons. Each
 * side also runs a one-second countdown that triggers a reload when its target passes.
 */
#include "shop/DailyPack.h"

#include <algorithm>
#include <random>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "shell/TopBarController.h"
#include "shop/ShopLayout.h"

namespace {

// Uses the global timer's clock while that timer is attached to an object, otherwise ToolHelper's
// clock.
double ClockNow() {
  if (auto* t = GlobalTimer::Instance(); t && t->gameObject()) return t->GetUnixTimeStampNow(false);
  return ToolHelper::ConvertToUnixTimeNow();
}

// The daily draw has a generator of its own, so that the offer buttons of a scene take nothing
// from the game's shared one (board drops stay as they were).
std::mt19937& DrawRandom() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

// Without a data controller the level is 0, which gives the smallest draw and keeps the hub button
// hidden.
int Level() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->Level() : 0;
}

// Keeps the pool's order, which matters because the draw takes only the first candidates. Empty
// references are left out.
std::vector<std::string> Names(const std::vector<engine::Ref<BoxElement>>& cells) {
  std::vector<std::string> out;
  for (const auto& c : cells)
    if (auto* b = c.Get()) out.push_back(b->gameObject()->name);
  return out;
}

}  // namespace

// ---- the record ----

bool PackStaterData::CanBuyOne() const {
  return std::any_of(Pack.begin(), Pack.end(), [](const KeyValue& kv) { return kv.Value == "0"; });
}

// False for a name that is not in the record, as well as for one not bought yet.
bool PackStaterData::IsBought(const std::string& name) const {
  return std::any_of(Pack.begin(), Pack.end(), [&](const KeyValue& kv) { return kv.Key == name && kv.Value != "0"; });
}

// Works on the stored text, not on any psd copy, and never draws a new record: a missing,
// unreadable or outdated one gives false. A name present twice is marked in both places.
bool PackStaterData::MarkBought(const std::string& productId) {
  PackStaterData rec;
  const std::string text = engine::Prefs::GetString(kPref);
  if (text.empty() || !engine::JsonUtility::FromJsonOverwrite(text, rec) || ToolHelper::IsPassNextDay(rec.TimeStamp))
    return false;
  bool marked = false;
  for (auto& kv : rec.Pack)
    if (kv.Key == productId && kv.Value == "0") {
      kv.Value = "1";
      marked = true;
    }
  if (!marked) return false;
  engine::Prefs::SetString(kPref, engine::JsonUtility::ToJson(rec));
  engine::Prefs::SaveSoon();
  return true;
}

// At 11:59:00 this gives 60; at exactly 12:00:00 the target is already midnight, giving 43200.
double PackStaterData::SecondsToTarget() {
  const engine::DateTime now = engine::Wall::LocalNow();
  const double since = now.hour * 3600.0 + now.minute * 60.0 + now.second;
  return since < 43200 ? 43200 - since : 86400 - since;
}

PackStaterData PackStaterData::LoadOrRenew(const std::vector<std::vector<std::string>>& pools, int perPool) {
  PackStaterData rec;
  const std::string text = engine::Prefs::GetString(kPref);
  // A record without exactly three entries is treated like an unreadable one and drawn again.
  bool stale = text.empty() || !engine::JsonUtility::FromJsonOverwrite(text, rec) || rec.Pack.size() != 3 ||
               ToolHelper::IsPassNextDay(rec.TimeStamp);
  if (!stale) return rec;
  // Drops whatever a failed or outdated parse left in the record.
  rec = PackStaterData{};
  // Returns the empty record without storing it, so the next call tries the draw again.
  if (pools.size() < 3 || std::any_of(pools.begin(), pools.begin() + 3, [](const auto& p) { return p.empty(); })) {
    engine::Log::Error("daily pack: three candidate pools are needed; nothing drawn");
    return rec;
  }
  rec.TimeStamp = ClockNow();
  // Picks among the first n names of a pool, so the pool's order decides what low levels can get:
  // with n = 2 and six names, only the first two can come up. Capping n at the pool's size keeps
  // the index in range.
  auto pick = [&](const std::vector<std::string>& pool) {
    int n = perPool;
    if (n > static_cast<int>(pool.size())) {
      engine::Log::Error("daily pack: a pool of " + std::to_string(pool.size()) + " candidates for a step of " +
                         std::to_string(n) + "; drawing from all of it");
      n = static_cast<int>(pool.size());
    }
    return pool[static_cast<size_t>(std::uniform_int_distribution<int>(0, n - 1)(DrawRandom()))];
  };
  const std::string a = pick(pools[0]), b = pick(pools[1]);
  // When both earlier picks have "sale" in their names, the third is not random but the first name
  // of the third pool.
  const bool bothSales = a.find("sale") != std::string::npos && b.find("sale") != std::string::npos;
  const std::string c = bothSales ? pools[2][0] : pick(pools[2]);
  rec.Pack = {{a, "0"}, {b, "0"}, {c, "0"}};
  engine::Prefs::SetString(kPref, engine::JsonUtility::ToJson(rec));
  engine::Prefs::SaveSoon();
  return rec;
}

// ---- cells ----

bool BoxElement::IsVisible() const { return gameObject()->ActiveSelf(); }
void BoxElement::SetVisible(bool visible) { gameObject()->SetActive(visible); }

// Plays the state from the given position and then sets the speed to 0, so the animation serves as
// a fixed placement. The position is remembered even when there is no such state.
void BoxElement::UpdatePosition(float position) {
  currentPosition = position;
  auto* a = animator.Get();
  if (!a || !a->HasState("scroll")) return;
  a->Play("scroll", position);
  a->speed = 0;
}

void BoxElement::SetBought(bool bought) {
  if (auto* b = buyButton.Get()) b->SetActive(!bought);
  if (auto* m = boughtMark.Get()) m->SetActive(bought);
}

// Passes on the cell's index; before SetupContext has run, a tap does nothing.
void BoxElement::OnClick() {
  if (Context && Context->OnCellClicked) Context->OnCellClicked(Index);
}

// ---- hub button ----

int DailyOfferIcon::PerPool(int level) { return level < 22 ? 2 : level < 42 ? 4 : 6; }

// Each pool left empty on the button is filled from the shop layout on its own. One missing in
// both places stays empty, and LoadOrRenew then draws nothing.
PackStaterData DailyOfferIcon::ResetPackage() {
  const auto& layout = ShopLayout::Get().dailyPackPools;
  std::vector<std::vector<std::string>> pools = {pool1, pool2, pool3};
  for (size_t i = 0; i < 3; ++i)
    if (pools[i].empty() && i < layout.size()) pools[i] = layout[i];
  return PackStaterData::LoadOrRenew(pools, PerPool(Level()));
}

void DailyOfferIcon::Start() {
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    bus->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
    bus->AddSubcriber(PimMessageType::OnBuyDailyPack, this);
    subscribed_ = true;
  }
  StartRoutine(SetUp());
}

// The flag makes sure that only a button that did subscribe unsubscribes.
void DailyOfferIcon::OnDestroy() {
  if (!subscribed_) return;
  if (auto* bus = MessageManager::Instance()) {
    bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
    bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
    bus->RemoveSubcriber(PimMessageType::OnBuyDailyPack, this);
  }
  subscribed_ = false;
}

// Both messages can change what is on offer: loading brings in the player's level, a purchase
// changes the record.
void DailyOfferIcon::Handle(const Message& message) {
  if (message.type == PimMessageType::OnLoadingCompleted || message.type == PimMessageType::OnBuyDailyPack)
    StartRoutine(SetUp());
}

void DailyOfferIcon::PackUpdate() { StartRoutine(SetUp()); }

engine::Routine DailyOfferIcon::SetUp() {
  // Stops the running countdown first, since SetUp is called repeatedly and each call would
  // otherwise add another loop.
  if (countdown_) StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
  psd = ResetPackage();
  const bool show = psd.CanBuyOne() && Level() > 4 && !isInGameMerge;
  if (auto* g = go.Get()) g->SetActive(show);
  co_await engine::NextFrame();
}

engine::Routine DailyOfferIcon::Countdown() {
  for (;;) {
    const double left = PackStaterData::SecondsToTarget();
    if (auto* t = countdownText.Get()) t->text = ToolHelper::GetTextTime(left);
    co_await engine::WaitForSecondsRealtime(1);
    // The remaining time falls every second and jumps up only when a target passes, for example
    // from 1 to 43200 at noon.
    if (PackStaterData::SecondsToTarget() > left) {  // the target passed
      // Cleared so that SetUp does not try to stop the very routine that is calling it.
      countdown_ = 0;
      StartRoutine(SetUp());
      co_return;
    }
  }
}

void DailyOfferIcon::OnClick() {
  if (GetWorld().GetCatalogue().HasTemplate(dailyPackPanel))
    GetWorld().Instantiate(dailyPackPanel);
  else
    engine::Log::Info("daily pack panel requested, no template \"" + dailyPackPanel + "\"");
}

// ---- panel ----

int StarterPackController::PerPool(int level) { return level < 14 ? 2 : level < 22 ? 4 : 6; }

// The cells' object names are the candidates. The record is shared with the hub button, so the
// first of the two to load it on a new day sets the draw for both.
PackStaterData StarterPackController::ResetPackage() {
  return PackStaterData::LoadOrRenew({Names(pool1), Names(pool2), Names(pool3)}, PerPool(Level()));
}

// A name without a cell falls back to the first cell of pool1, so the result is null only when
// that is missing too.
BoxElement* StarterPackController::GetBoxElement(const std::string& name) const {
  for (const auto* pool : {&pool1, &pool2, &pool3})
    for (const auto& c : *pool)
      if (auto* b = c.Get(); b && b->gameObject()->name == name) return b;
  return pool1.empty() ? nullptr : pool1.front().Get();
}

void StarterPackController::Start() { SetUp(); }

void StarterPackController::SetUp() {
  if (countdown_) StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
  // Everything is hidden first, so cells of an earlier draw don't stay visible beside the new
  // ones.
  for (const auto* pool : {&pool1, &pool2, &pool3})
    for (const auto& c : *pool)
      if (auto* b = c.Get()) b->SetVisible(false);
  packsActive.clear();
  psd = ResetPackage();
  if (!psd.CanBuyOne()) {
    gameObject()->SetActive(false);
    return;
  }
  for (size_t i = 0; i < psd.Pack.size(); ++i)
    if (auto* b = GetBoxElement(psd.Pack[i].Key)) {
      b->Index = static_cast<int>(i);
      b->SetVisible(true);
      b->SetBought(psd.Pack[i].Value != "0");
      packsActive.push_back(b);
    }
  // The handler holds a reference rather than a bare pointer, so it does nothing once the panel is
  // gone.
  engine::Ref<StarterPackController> self(this);
  Context->OnCellClicked = [self](int index) {
    if (auto* p = self.Get()) p->SelectCell(index);
  };
  for (auto& c : packsActive) c->SetupContext(Context);
  const int count = static_cast<int>(packsActive.size());
  // Keeps an earlier choice that still fits; otherwise takes the middle, which is index 1 of
  // three.
  SelectCell(Context->SelectedIndex >= 0 && Context->SelectedIndex < count ? Context->SelectedIndex : count / 2);
}

void StarterPackController::SelectCell(int index) {
  const int count = static_cast<int>(packsActive.size());
  if (index < 0 || index >= count) return;
  Context->SelectedIndex = index;
  // The chosen cell in the middle of the track (0.5), the others one step apart by their place.
  for (int i = 0; i < count; ++i)
    if (auto* c = packsActive[static_cast<size_t>(i)].Get())
      c->UpdatePosition(std::clamp(0.5f + kCellStep * static_cast<float>(i - index), 0.f, 1.f));
}

void StarterPackController::OnEntryBought() {
  for (auto* panel : engine::World::Current().FindObjectsOfType<StarterPackController>()) panel->SetUp();
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnBuyDailyPack));
}

// Reloads this panel first, then has the hub buttons reload through the message.
void StarterPackController::PackUpdate() {
  SetUp();
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnBuyDailyPack));
}

engine::Routine StarterPackController::Countdown() {
  for (;;) {
    const double left = PackStaterData::SecondsToTarget();
    if (auto* t = countdownText.Get()) t->text = ToolHelper::GetTextTime(left);
    co_await engine::WaitForSecondsRealtime(1);
    if (PackStaterData::SecondsToTarget() > left) {
      countdown_ = 0;
      PackUpdate();
      co_return;
    }
  }
}

// The flag keeps a second tap from restarting the animation; the 0.5 s delay leaves time for it to
// play.
void StarterPackController::OnHide() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}

// ---- panel buttons ----

void DailyPackPanelController::OnHide() {
  // Leaves closing to the panel controller when there is one, because its flag covers repeated
  // taps.
  if (auto* panel = gameObject()->GetComponent<StarterPackController>()) {
    panel->OnHide();
    return;
  }
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}

void DailyPackPanelController::OnBtnShopClick() {
  OnHide();
  StartRoutine(OpenShop());
}

engine::Routine DailyPackPanelController::OpenShop() {
  // Shorter than the 0.5 s until OnHide's destruction, so this component still exists when the
  // shop is opened.
  co_await engine::WaitForSecondsRealtime(0.3);
  if (auto* top = TryInstance<TopBarController>()) top->OnClickOpenShop("");
}
