/*
 * Builds the inventory panel's cells from the saved game data and acts on its taps. SetUpData
 * rebuilds the whole list in screen order: stored records, empty cells, then the purchase cell.
 * OnShow and OnBuySlot go through that rebuild, while OnItemClick only adds one empty cell to the
 * standing list. Buying relies on BuySlotCost, which the last rebuild stored. Closing runs as a
 * coroutine, with hiding_ set from OnHide until the panel is inactive.
 */
#include "board/InventoryPanelController.h"

#include <nlohmann/json.hpp>

#include "board/BoardLinks.h"
#include "board/GamePlayController.h"
#include "board/InventoryItemBuySlotController.h"
#include "board/InventoryItemController.h"
#include "board/ItemInQueueController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/TopBarController.h"
#include "shop/StarterPackIcon.h"

using engine::GameObject;

namespace {
void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

void OfferInventoryPack() {
  if (auto* sp = TryInstance<StarterPackIcon>()) sp->SpawnInventoryPack();
}
}  // namespace

// The newest panel wins: during a scene change the old scene's panel is on its way out.
void InventoryPanelController::Awake() { instance = this; }

// By now a newer panel may have registered itself in Awake, so the shared reference is cleared
// only while it still points here.
void InventoryPanelController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// Prices are indexed by the number of non-reward slots already owned: entry 0 is the price of the
// first one. The list is loaded and parsed anew on each call.
std::vector<int> InventoryPanelController::ReadBuySlotPrices() {
  std::vector<int> out;
  auto text = engine::Resources::LoadText(kBuySlotResource);
  if (!text) {
    engine::Log::Error(std::string("slot price list \"") + kBuySlotResource + "\" is missing");
    return out;
  }
  try {
    auto j = nlohmann::json::parse(*text);
    for (const auto& v : j) out.push_back(v.get<int>());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("slot price list is broken: ") + e.what());
    // Drops prices read before the bad entry, so a list such as 10, 20, "x" counts as empty rather
    // than as two valid prices.
    out.clear();
  }
  return out;
}

void InventoryPanelController::OnShow() {
  hiding_ = false;
  gameObject()->SetActive(true);
  SetUpData();
}

// Appends a cell to the panel's list, or returns null and leaves the list as it was. A template
// without the cell component is destroyed again, so no stray object stays in the layout.
InventoryItemController* InventoryPanelController::AddCell(const std::string& address) {
  GameObject* parent = TaskContent ? TaskContent.Get() : gameObject();
  GameObject* go = GetWorld().Instantiate(address, parent);
  auto* cell = go ? go->GetComponent<InventoryItemController>() : nullptr;
  if (!cell) {
    engine::Log::Error("inventory cell template \"" + address + "\" has no cell behaviour");
    if (go) GetWorld().Destroy(go);
    return nullptr;
  }
  inventoryItemControllers.emplace_back(cell);
  return cell;
}

void InventoryPanelController::SetUpData() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  GameData& gd = *dc->gameData;
  for (auto& c : inventoryItemControllers)
    if (InventoryItemController* cell = c.Get()) {
      // Out of the layout at once; the object itself goes at the end of the frame.
      cell->gameObject()->SetActive(false);
      GetWorld().Destroy(cell->gameObject());
    }
  inventoryItemControllers.clear();
  for (const auto& rec : gd.IIDInInventory)
    if (rec)
      if (auto* cell = AddCell(pfItemInventory)) cell->SetUpData(rec);
  // Record cells count towards the size: 5 records with InventorySlot 8 get 3 empty cells. The
  // break matters because a failed AddCell doesn't grow the list and the loop would never end.
  while (static_cast<int>(inventoryItemControllers.size()) < gd.InventorySlot)
    if (!AddCell(pfItemInventoryEmpty)) break;
  // Tags the reward slots not shown before, taken from the end of the list: with 8 cells and
  // counters 3 and 1, cells 6 and 7 get the tag. This must run before the purchase cell is added,
  // or that cell would be counted among them. Levelling the counters makes the tag appear for one
  // rebuild.
  if (gd.InventorySlotBoughtNewActive < gd.InventorySlotBought) {
    int fresh = gd.InventorySlotBought - gd.InventorySlotBoughtNewActive;
    int n = static_cast<int>(inventoryItemControllers.size());
    for (int i = std::max(0, n - fresh); i < n; ++i)
      if (auto* cell = inventoryItemControllers[i].Get()) cell->ActiveNewTag();
    gd.InventorySlotBoughtNewActive = gd.InventorySlotBought;
  }
  if (gd.InventorySlot < gd.InventorySlotBought + kMaxBoughtSlots) {
    std::vector<int> prices = ReadBuySlotPrices();
    // The count of non-reward slots is also the index of the next price: InventorySlot 10 with
    // InventorySlotBought 3 reads prices[7].
    const int k = gd.InventorySlot - gd.InventorySlotBought;
    if (k >= 0 && k < static_cast<int>(prices.size())) {
      BuySlotCost = prices[k];
      if (auto* cell = AddCell(pfItemInventoryBuySlot)) cell->SetUpData(std::to_string(BuySlotCost));
    } else {
      engine::Log::Error("slot price list has no entry " + std::to_string(k) + ": no slot offered");
    }
  }
  if (GameObject* mp = miniPack.Get()) {
    // Walks from the last child down, so removing one can't shift the indexes still to be visited.
    for (int i = mp->ChildCount() - 1; i >= 0; --i) GetWorld().Destroy(mp->Child(i));
    if (auto* sp = TryInstance<StarterPackIcon>()) {
      if (sp->SpwanMiniPack(mp)) mp->SetActive(true);
    } else {
      mp->SetActive(false);
    }
  }
}

// The checks all come before the first change, so a false result leaves the record, the inventory
// and the board untouched.
bool InventoryPanelController::OnItemClick(IngameItemDataPtr iid) {
  auto* dc = TryInstance<DataController>();
  GamePlayController* board = GamePlayController::instance.Get();
  if (!iid || !dc || !dc->gameData || !board) return false;
  auto& inv = dc->gameData->IIDInInventory;
  // A record taken out already (a second tap before its cell went) is not taken twice.
  if (std::find(inv.begin(), inv.end(), iid) == inv.end()) return false;
  // A record of the other board stays stored here.
  if (!ItemInQueueController::BelongsToBoard(*iid, dc->CurrentBoard)) return false;
  IHolder* cell = board->GetRandomEmptyItemHolder();
  if (!cell) return false;
  iid->Point = cell->GetPoint();
  dc->RemoveItemInventory(iid);
  const double now = GlobalTimer::Instance()->GetUnixTimeStampNow(false);
  const double stored = now - iid->InInventoryTimeStamp;
  // Shifts running clocks by the time spent in storage, so they stand still meanwhile: a stamp of
  // 1000, stored at 1100 and taken out at 1500, becomes 1400, again 100 seconds ago. Zero means no
  // clock and stays zero.
  if (iid->DropItemTimeStamp != 0) iid->DropItemTimeStamp += stored;
  if (iid->SubTypeDropTimeStamp != 0) iid->SubTypeDropTimeStamp += stored;
  engine::Vec3 from = BtnInventory ? BtnInventory->WorldPosition() : cell->GetPosition();
  board->SpawnItemController(iid, cell, from);
  // One empty cell more, before the last cell (the purchase cell when there is one).
  if (auto* empty = AddCell(pfItemInventoryEmpty)) {
    const int n = static_cast<int>(inventoryItemControllers.size());
    // The new cell was appended last, so it trades places with the one before it: A, Buy, Empty
    // becomes A, Empty, Buy. Sibling index and list position change together to keep screen and
    // list in step.
    if (n >= 2) {
      GameObject* last = inventoryItemControllers[n - 2].Get() ? inventoryItemControllers[n - 2]->gameObject() : nullptr;
      if (last) empty->gameObject()->SetSiblingIndex(last->SiblingIndex());
      std::swap(inventoryItemControllers[n - 1], inventoryItemControllers[n - 2]);
    }
  }
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, iid->ID, ITEM_STATUS::NONE));
  PlaySfx("sfx_spawn_manual");
  return true;
}

void InventoryPanelController::OnBuySlot() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  // Too few gems changes no data; the player is led to the active pack or, failing that, to the
  // gem shop.
  if (dc->Gem() < BuySlotCost) {
    if (miniPack) miniPack->SetActive(false);
    auto* sp = TryInstance<StarterPackIcon>();
    if (sp && sp->IsPackActive())
      sp->OnClick(nullptr);
    else if (auto* top = TryInstance<TopBarController>())
      top->OnClickOpenShop("GemsShop");
    else
      engine::Log::Info("no top bar: gem shop not opened");
    return;
  }
  dc->gameData->InventorySlot += 1;
  dc->SetGem(dc->Gem() - BuySlotCost);
  // Must precede SetUpData, which overwrites BuySlotCost with the price of the next slot.
  FirebaseServiceController::LogSpend("gem", BuySlotCost, "gem_spend_inventory");
  SendBoardMessage(PimMessageType::OnDataChange);
  SetUpData();
  PlaySfx("sfx_collect_gems");
  SendBoardMessage(PimMessageType::OnUpdateInventory);
}

void InventoryPanelController::OnHide() {
  if (hiding_) return;
  hiding_ = true;
  StartRoutine(HideRoutine());
}

engine::Routine InventoryPanelController::HideRoutine() {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData && !dc->IsDoneTutorial("TutShowOrderInfo") && dc->Level() == 3) {
    if (GetWorld().GetCatalogue().HasTemplate(pfTutShowOrderInfo))
      GetWorld().Instantiate(pfTutShowOrderInfo, nullptr);
    else
      engine::Log::Info("tutorial template not in the catalogue: " + pfTutShowOrderInfo);
    // Marked done even when the template is absent, so the step is tried and tracked once.
    dc->AddDoneTutorial("TutShowOrderInfo");
    APIController::TrackingFunnel(32, "lv3_inventorytut3");
  }
  if (GameObject* mp = miniPack.Get())
    for (int i = mp->ChildCount() - 1; i >= 0; --i) GetWorld().Destroy(mp->Child(i));
  if (GameObject* a = animator.Get())
    if (auto* anim = a->GetComponent<engine::Animator>()) anim->Play("Disappear");
  // Leaves time for the "Disappear" animation; deactivating the panel at once would cut it off.
  co_await engine::WaitForSeconds(0.5);
  gameObject()->SetActive(false);
  hiding_ = false;
  if (dc && dc->gameData && !dc->CanPutItemInInventory()) OfferInventoryPack();
}
