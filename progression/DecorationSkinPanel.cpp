/*
 * Drives the skin chooser for one furniture, from opening to leaving. Init looks up the
 * furniture's saved state and ReInit fills the row with cells; from then on preview changes arrive
 * as OnChangeFurnitureSkin messages that move only `skin`, not the saved choice. Apply buys the
 * previewed skin if needed and saves it, Close saves nothing, and both go through LeavePanel and
 * then CheckTutorial. The row is emptied in OnDisable, so each opening has to switch to this state
 * first and call Init afterwards.
 */
#include "progression/DecorationSkinPanel.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DecorationDataController.h"
#include "progression/MainMenuState.h"
#include "progression/MenuDecorationState.h"
#include "progression/SkinElement.h"
#include "services/FirebaseServiceController.h"
#include "shell/InteractionWidgets.h"
#include "shop/StarterPackIcon.h"

// Prefers a panel sitting directly under "MainCanvas" and otherwise takes whichever panel the
// world finds, so the result can be null.
DecorationSkinPanel* DecorationSkinPanel::Find() {
  for (auto* p : engine::World::Current().FindObjectsOfType<DecorationSkinPanel>(true))
    if (p->gameObject()->Parent() && p->gameObject()->Parent()->name == "MainCanvas") return p;
  return engine::World::Current().FindObjectOfType<DecorationSkinPanel>(true);
}

void DecorationSkinPanel::Subscribe(bool on) {
  // Keeps adds and removes paired: OnDisable and OnDestroy both unsubscribe, and the second call
  // does nothing.
  if (on == subscribed_) return;
  auto* bus = MessageManager::Instance();
  for (auto k : {PimMessageType::OnBannerStateChange, PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDataChange}) {
    if (on)
      bus->AddSubcriber(k, this);
    else
      bus->RemoveSubcriber(k, this);
  }
  subscribed_ = on;
}

void DecorationSkinPanel::OnEnable() {
  // The banner may have changed while the panel was off and unsubscribed, so its state is asked
  // for here. Without an ads controller it counts as hidden.
  auto* ads = TryInstance<AdsController>();
  OnBannerAdsStateChange(ads && ads->IsBannerShowwed());
  Subscribe(true);
}

void DecorationSkinPanel::OnDisable() {
  // Drops a question still waiting for an answer, so the sheet is not open when the panel next
  // comes on.
  OnClickCancelBuy();
  if (auto* c = content.Get()) {
    auto& world = GetWorld();
    // ReInit only adds cells, so the old ones must go here. Counting down keeps the remaining
    // indices valid even if a child leaves the list at once.
    for (int i = c->ChildCount() - 1; i >= 0; --i) world.Destroy(c->Child(i));
  }
  if (!GetWorld().TearingDown())
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDecorationStateDisable));
  Subscribe(false);
}

void DecorationSkinPanel::OnDestroy() { Subscribe(false); }

void DecorationSkinPanel::Handle(const Message& message) {
  switch (message.type) {
    case PimMessageType::OnBannerStateChange:
      OnBannerAdsStateChange(message.TryGet<bool>(0).value_or(false));
      break;
    case PimMessageType::OnChangeFurnitureSkin:
      // Slot 0 is the furniture, slot 1 the skin; a message for another furniture leaves `skin`
      // alone. Close sends -1 as the skin, so `skin` can be negative, which is why the code that
      // indexes by it checks the lower bound.
      if (message.TryGet<int>(0).value_or(-1) == furnitureId) skin = message.TryGet<int>(1).value_or(skin);
      if (applyBtn) applyBtn->SetActive(decorationState && decorationState->CanApplySkin(skin));
      ShowLockedNote();
      break;
    case PimMessageType::OnDataChange:
      // Gold or ownership may have changed, and the note depends on both.
      ShowLockedNote();
      break;
    default:
      break;
  }
}

void DecorationSkinPanel::Init(int id, bool backToDecoration) {
  furnitureId = id;
  shouldBackDecoration = backToDecoration;
  auto* deco = TryInstance<DecorationDataController>();
  decorationState = deco ? deco->GetDecorationState(id) : nullptr;
  // With no state the panel still opens, but with no cells, `skin` at 0 and Apply hidden.
  if (!decorationState) engine::Log::Error("DecorationSkinPanel: furniture " + std::to_string(id) + " has no state");
  ReInit();
}

void DecorationSkinPanel::ReInit() {
  skin = decorationState ? decorationState->Skin() : 0;
  // Starts at 1 because skin 0 is the unbuilt look: four entries give Skin_1 to Skin_3.
  // SnapToApplied finds a cell by this name, so the two must stay in step.
  if (decorationState && content)
    for (int i = 1; i < static_cast<int>(decorationState->skins.size()); ++i)
      if (auto* cell = SkinElement::Spawn(skinElementTemplate, furnitureId, i, content.Get()))
        cell->gameObject()->name = "Skin_" + std::to_string(i);
  if (applyBtn) applyBtn->SetActive(skin != 0);
  ShowLockedNote();
  if (skinSnap) StartRoutine(SnapToApplied());
}

namespace {
// Gives -1 when the furniture has no data or the index lies outside its price list.
int PriceOf(int furnitureId, int skin) {
  auto* deco = TryInstance<DecorationDataController>();
  const DecorationData* data = deco ? deco->GetDecorationData(furnitureId) : nullptr;
  if (!data || skin < 0 || skin >= static_cast<int>(data->skinPrices.size())) return -1;
  return data->skinPrices[static_cast<size_t>(skin)];
}

// Replaces only the first "{0}"; a text without that mark comes back unchanged.
std::string WithNumber(const std::string& key, int n) {
  std::string text = engine::Localization::Text(key);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
  return text;
}
}  // namespace

void DecorationSkinPanel::ShowLockedNote() {
  engine::Text* note = txtLocked.Get();
  if (!note) return;
  const bool locked = decorationState && skin > 0 && !decorationState->CanApplySkin(skin);
  note->gameObject()->SetActive(locked);
  if (!locked) return;
  auto* dc = TryInstance<DataController>();
  const int price = PriceOf(furnitureId, skin);
  const int gold = dc ? dc->Gold() : 0;
  // With a price of 500 and 320 gold the note asks for the missing 180; from 500 gold upwards it
  // shows the buy hint with the full price.
  note->text = gold >= price ? WithNumber("txt_skin_buy_hint", price) : WithNumber("txt_skin_need_coins", price - gold);
}

void DecorationSkinPanel::AskToBuy(SkinElement* cell, int price) {
  engine::GameObject* sheet = confirmBuy.Get();
  if (!sheet) {
    // A panel without its question sheet buys as the tag says.
    if (cell) cell->BuySkin();
    return;
  }
  // Only remembered here; the purchase waits for OnClickConfirmBuy, which checks that the cell
  // still exists.
  asking_ = cell;
  if (auto* t = txtConfirm.Get()) t->text = WithNumber("txt_skin_confirm_buy", price);
  sheet->SetActive(true);
}

void DecorationSkinPanel::OnClickConfirmBuy() {
  SkinElement* cell = asking_.Get();
  // Cleared before the purchase, so one question can buy at most once even if confirm is called
  // again.
  asking_.Reset();
  if (auto* sheet = confirmBuy.Get()) sheet->SetActive(false);
  if (cell) cell->BuySkin();
  ShowLockedNote();
}

void DecorationSkinPanel::OnClickCancelBuy() {
  asking_.Reset();
  if (auto* sheet = confirmBuy.Get()) sheet->SetActive(false);
}

engine::Routine DecorationSkinPanel::SnapToApplied() {
  // Once the row has laid its new cells out.
  co_await engine::NextFrame();
  // Fetched after the wait because the scroller may have gone in that frame. `skin` is also read
  // now, and 0 has no cell to move to.
  auto* snap = skinSnap.Get();
  if (!snap) co_return;
  snap->Refresh();
  if (skin > 0) snap->MoveToObject("Skin_" + std::to_string(skin));
}

void DecorationSkinPanel::OnClickApplyBtn() {
  // Must come first: it changes the hub's state, and CheckTutorial looks for the state that is
  // then active.
  ApplySkin();
  CheckTutorial();
}

// Buys a locked skin if the gold suffices, then saves it as the furniture's look. The panel closes
// in every case, also when nothing could be bought or saved.
void DecorationSkinPanel::ApplySkin() {
  auto* deco = TryInstance<DecorationDataController>();
  auto* dc = TryInstance<DataController>();
  const DecorationData* data = deco ? deco->GetDecorationData(furnitureId) : nullptr;
  // Prices and saved skins are separate lists that may differ in length, so the index is checked
  // against both before either is used.
  if (dc && data && decorationState && skin >= 0 && skin < static_cast<int>(data->skinPrices.size()) &&
      skin < static_cast<int>(decorationState->skins.size())) {
    const int price = data->skinPrices[static_cast<size_t>(skin)];
    // A skin that can already be applied costs nothing. With 700 gold and a price of 500, a locked
    // one leaves 200 gold.
    if (dc->Gold() >= price && !decorationState->CanApplySkin(skin)) {
      dc->SetGold(dc->Gold() - price);
      // Negative entries count as not owned (see FillRenovateBubble), so 0 marks the skin as
      // bought. This has to precede the CanApplySkin check below, which decides whether the look
      // is saved.
      decorationState->skins[static_cast<size_t>(skin)] = 0;
      MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
      FirebaseServiceController::LogSpend("coin", price, "coin_spend_unlock_decor");
    }
    if (decorationState->CanApplySkin(skin)) deco->SetDecorationSkin(furnitureId, skin, false);
  }
  LeavePanel();
}

void DecorationSkinPanel::OnClickCloseBtn() {
  // Skin -1 stands for no choice and tells listeners to drop the preview. It goes out before
  // LeavePanel, while this panel is still subscribed.
  MessageManager::Instance()->SendMessage(
      Message::Make(PimMessageType::OnChangeFurnitureSkin, furnitureId, -1, false, false));
  LeavePanel();
  CheckTutorial();
}

void DecorationSkinPanel::LeavePanel() {
  // Copied and cleared first, so the wish to return to decoration mode serves one closing only.
  const bool back = shouldBackDecoration;
  shouldBackDecoration = false;
  // The panel goes off before the next state comes on, so its OnDecorationStateDisable cannot
  // hide the renovate bubbles that decoration mode has just shown.
  gameObject()->SetActive(false);
  ChangeState(back ? MenuDecorationState::kName : MainMenuState::kName);
}

void DecorationSkinPanel::CheckTutorial() {
  // The hub's main state counts only when the panel went back to it.
  auto* hub = GetWorld().FindObjectOfType<MainMenuState>();
  auto* dc = TryInstance<DataController>();
  // The first three ids return even when no hub is found, and leave callBackWhenClose set for a
  // later close. 113 does so only until its tutorial is marked done; after that it is handled like
  // any other furniture.
  switch (furnitureId) {
    case 106:
      if (hub) hub->CheckEvent1001Tutorial(true);
      return;
    case 109:
      if (hub) hub->CheckShowStory_OpenRes2();
      return;
    case 1101:
      if (hub) hub->CheckTutDecorationEvent1001Tutorial();
      return;
    case 113:
      if (dc && !dc->IsDoneTutorial("ShowRateUsPopup")) {
        dc->AddDoneTutorial("ShowRateUsPopup");
        if (hub) hub->ShowRateUs();
        return;
      }
      break;
    default:
      break;
  }
  if (callBackWhenClose) {
    callBackWhenClose = false;
    // Captures nothing and looks the pack up when it runs, since the hub may hold the call back
    // until no popup is open.
    auto open = [] {
      if (StarterPackIcon::HasInstance() && StarterPackIcon::Instance()->IsPackActive())
        StarterPackIcon::Instance()->OnClick(nullptr);
    };
    if (hub)
      hub->ShowWhenNoPopup(open);
    else
      open();
  }
}

// Sets only the height of each bottom region: 320 with a banner, 185 without. The values are
// absolute, so repeated calls do not add up.
void DecorationSkinPanel::OnBannerAdsStateChange(bool bannerState) {
  for (auto& r : bottomRegions)
    if (auto* go = r.Get())
      if (auto* rt = go->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({rt->anchoredPosition().x, bannerState ? 320.f : 185.f});
}
