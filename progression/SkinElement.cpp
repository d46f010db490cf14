/*
 * Fills one skin cell and handles its taps and its purchase. Spawn clones the cell and writes its
 * furniture and skin; Start looks the furniture up by that id, fills the cell and then subscribes
 * to OnChangeFurnitureSkin. A tap or a purchase sends that message, and Handle uses it to move the
 * focus frame among the cells of one furniture. The buy button either asks through
 * DecorationSkinPanel or goes straight to BuySkin, which repeats the checks before it takes gold.
 */
#include "progression/SkinElement.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "services/FirebaseServiceController.h"
#include "shell/TopBarController.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"

namespace {

// Gives -1 when there is no row or the index is outside the price list, so that a missing price
// stays distinct from a price of 0.
int SkinPrice(const DecorationData* data, int skin) {
  if (!data || skin < 0 || skin >= static_cast<int>(data->skinPrices.size())) return -1;
  return data->skinPrices[static_cast<size_t>(skin)];
}

void SendPreview(int furnitureId, int skin) {
  // The argument order is a contract with Handle, which reads the furniture at index 0 and the
  // skin at index 1.
  MessageManager::Instance()->SendMessage(
      Message::Make(PimMessageType::OnChangeFurnitureSkin, furnitureId, skin, false, false));
}

// Too little gold: the starter pack when it is on offer, else the coin shop.
void OfferGold() {
  // The return keeps the shop from opening on top of the starter pack.
  if (StarterPackIcon::HasInstance() && StarterPackIcon::Instance()->IsStarterPackActive()) {
    StarterPackIcon::Instance()->OnClick(nullptr);
    return;
  }
  if (auto* top = TryInstance<TopBarController>())
    top->OnClickOpenShop("CoinShop");
  else
    ShopPanelController::Spawn("CoinShop");
}

}  // namespace

SkinElement* SkinElement::Spawn(const std::string& templateAddress, int furnitureId, int skin,
                                engine::GameObject* parent) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(templateAddress)) {
    engine::Log::Error("SkinElement: no cell template " + templateAddress);
    return nullptr;
  }
  engine::GameObject* go = world.Instantiate(templateAddress, parent);
  auto* cell = go->GetComponent<SkinElement>();
  if (!cell) {
    engine::Log::Error("SkinElement: template " + templateAddress + " has no cell");
    // The clone is already in the scene by now, so it has to be destroyed before giving up.
    world.Destroy(go);
    return nullptr;
  }
  cell->furnitureId = furnitureId;
  cell->skin = skin;
  go->name = "Skin_" + std::to_string(skin);
  return cell;
}

std::string SkinElement::AtlasAddress(int furnitureId) {
  // Ids up to 1000 share an atlas per hundred, larger ones share a single atlas: 112 gives
  // "SkinsAvatar1", 1000 gives "SkinsAvatar10", 1205 gives "SkinsAvatar1001".
  const int r = furnitureId <= 1000 ? furnitureId / 100 : 1001;
  return "SkinsAvatar" + std::to_string(r);
}

std::string SkinElement::IconName(int furnitureId, int skin) {
  // This must be the same grouping as in AtlasAddress, or the name is looked up in the wrong
  // atlas. Furniture 1205 with skin 0 gives "1001_1205_0".
  const int r = furnitureId <= 1000 ? furnitureId / 100 : 1001;
  return std::to_string(r) + "_" + std::to_string(furnitureId) + "_" + std::to_string(skin);
}

void SkinElement::Start() {
  auto* deco = TryInstance<DecorationDataController>();
  decorationState = deco ? deco->GetDecorationState(furnitureId) : nullptr;
  decorationData = deco ? deco->GetDecorationData(furnitureId) : nullptr;
  SetUpData();
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, this);
  subscribed_ = true;
}

void SkinElement::OnDestroy() {
  // A cell destroyed before its Start ran has never subscribed.
  if (!subscribed_) return;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, this);
  subscribed_ = false;
}

void SkinElement::Handle(const Message& message) {
  if (message.type != PimMessageType::OnChangeFurnitureSkin) return;
  // A message without a furniture id counts as -1 and is dropped here. For the same furniture each
  // cell compares the skin with its own, so the old frame goes off as the new one comes on.
  if (message.TryGet<int>(0).value_or(-1) != furnitureId) return;
  if (focusFrame) focusFrame->SetActive(message.TryGet<int>(1).value_or(-1) == skin);
}

void SkinElement::SetUpData() {
  if (!decorationState || !decorationData) {
    engine::Log::Error("SkinElement: furniture " + std::to_string(furnitureId) + " has no state or row");
    return;
  }
  const int price = SkinPrice(decorationData, skin);
  // A missing price is shown as 0, yet both purchase methods refuse it because they test the -1
  // itself.
  if (txtCost) txtCost->text = std::to_string(price < 0 ? 0 : price);
  const bool applied = skin == decorationState->Skin();
  if (focusFrame) focusFrame->SetActive(applied);
  SetButtonBuy();
  const auto atlas = engine::SpriteAtlas::Load(AtlasAddress(furnitureId));
  const std::string sprite = atlas.GetSprite(IconName(furnitureId, skin));
  // With no sprite found, the icon keeps the picture and material of its template.
  if (skinIcon && !sprite.empty()) {
    skinIcon->sprite = sprite;
    skinIcon->material = skinMats[decorationState->CanApplySkin(skin) ? 1 : 0];
  }
  // The cell of the skin in use previews it as soon as the cell is filled.
  if (applied) OnClick();
}

void SkinElement::SetButtonBuy() {
  // Without a decoration state the skin counts as locked.
  const bool locked = !(decorationState && decorationState->CanApplySkin(skin));
  if (lockIcon) lockIcon->SetActive(locked);
  if (btnUnlock) btnUnlock->material = skinMats[1];
}

void SkinElement::OnClick() { SendPreview(furnitureId, skin); }

void SkinElement::OnBtnBuySkinClick() {
  auto* dc = TryInstance<DataController>();
  const int price = SkinPrice(decorationData, skin);
  // Prices and unlock states are separate lists, so the skin must be within both before BuySkin
  // may write to skins.
  if (!dc || !decorationState || price < 0 || skin >= static_cast<int>(decorationState->skins.size())) return;
  if (dc->Gold() < price) {
    OfferGold();
    return;
  }
  if (!decorationState->CanApplySkin(skin)) {
    // Coins are spent only after the player says yes.
    SendPreview(furnitureId, skin);
    // With no active panel there is nowhere to ask, and the purchase goes through at once.
    if (DecorationSkinPanel* panel = DecorationSkinPanel::Find(); panel && panel->gameObject()->ActiveInHierarchy())
      panel->AskToBuy(this, price);
    else
      BuySkin();
    return;
  }
  SendPreview(furnitureId, skin);
}

// Everything is tested afresh, because gold and lock state may have changed while the question was
// open. A skin that can already be applied is not charged.
void SkinElement::BuySkin() {
  auto* dc = TryInstance<DataController>();
  const int price = SkinPrice(decorationData, skin);
  if (!dc || !decorationState || price < 0 || skin >= static_cast<int>(decorationState->skins.size())) return;
  if (decorationState->CanApplySkin(skin)) return;
  if (dc->Gold() < price) {
    OfferGold();
    return;
  }
  {
    // Gold and skin state change before the messages go out, so that listeners read the new
    // values: 500 gold and a price of 300 leave 200.
    dc->SetGold(dc->Gold() - price);
    decorationState->skins[static_cast<size_t>(skin)] = 0;
    SendPreview(furnitureId, skin);
    if (lockIcon) lockIcon->SetActive(false);
    if (skinIcon) skinIcon->material = skinMats[1];
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
    FirebaseServiceController::LogSpend("coin", price, "coin_spend_unlock_decor");
    DailyMissionsController::OnAddDailyMissionsDataValue(9, 1);
  }
}
