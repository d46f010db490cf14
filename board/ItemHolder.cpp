/*
 * Tracks which item a cell holds and, during a drag, offers the cell as the place for the release.
 * The pointer events look up the board's CurrentMoveItem, which the drag has to set first, and
 * pass this cell to it with SetPlaceHolderParent; the item itself acts on that choice when it is
 * let go. The held reference is a cache that the queries correct against the state of the objects.
 */
#include "board/ItemHolder.h"

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "devtools/CheatController.h"
#include "foundation/TryInstance.h"
#include "engine/ui/EventSystem.h"
#include "engine/GameObject.h"

namespace {
bool BlocksMerge(ITEM_STATUS s) {
  return s == ITEM_STATUS::DOUBLE_BUBBLE || s == ITEM_STATUS::SEAL_CARTON || s == ITEM_STATUS::SEAL_TO_NONE;
}

bool IsChildOf(engine::GameObject* child, engine::GameObject* parent) {
  return child && parent && child->Parent() == parent && child->ActiveSelf();
}
}  // namespace

::Point ItemHolder::GetPoint() {
  // The point is parsed from the object's name on first use and then cached, so the name must be
  // set before that.
  if (!isInit) {
    Point = ::Point(gameObject()->name);
    isInit = true;
  }
  return Point;
}

void ItemHolder::SetIItem(IItem* item) { ItemController = item; }

IItem* ItemHolder::GetIItem() {
  IItem* item = ItemController.Get();
  // An item that went back to the pool is no longer held here.
  if (item && (!item->GetTransform() || !item->GetTransform()->ActiveSelf())) {
    ItemController.Reset();
    return nullptr;
  }
  return item;
}

bool ItemHolder::IsEmptyHolder() {
  IItem* held = GetIItem();
  // An item that is active but hangs under another object, such as one being dragged, no longer
  // counts here.
  if (held && !IsChildOf(held->GetTransform(), gameObject())) {
    ItemController.Reset();
    held = nullptr;
  }
  if (held) return false;
  for (const auto& child : gameObject()->Children()) {
    if (!child->ActiveSelf()) continue;
    // A child that was placed without SetIItem is adopted, so this query can change the stored
    // reference.
    if (auto* item = child->GetComponent<BaseItemController>()) {
      ItemController = static_cast<IItem*>(item);
      return false;
    }
  }
  return true;
}

IngameItemDataPtr ItemHolder::GetChildIngameItemData() {
  IItem* item = GetIItem();
  return item ? item->GetIngameItemData() : nullptr;
}

engine::Vec3 ItemHolder::GetPosition() { return gameObject()->WorldPosition(); }

::BoardController* ItemHolder::Board() {
  if (!board_) board_ = gameObject()->GetComponentInParent<::BoardController>();
  return board_.Get();
}

void ItemHolder::Hover(bool entering) {
  ::BoardController* board = Board();
  IItem* moving = board ? board->CurrentMoveItem.Get() : nullptr;
  if (!moving || !moving->GetIngameItemData()) return;
  IItem* occupant = GetIItem();
  if (!occupant) {
    moving->SetPlaceHolderParent(this);
    return;
  }
  if (occupant == moving) return;
  // Runs on leaving as well as entering, so a cell is not withdrawn when the pointer moves off it.
  if (occupant->CanSwap()) moving->SetPlaceHolderParent(this);
  const auto& rec = *moving->GetIngameItemData();
  if (!occupant->CanMerge(rec.ID) || BlocksMerge(rec.ITEM_STATUS)) return;
  if (entering) {
    occupant->DOCanMergeAnimation(engine::Vec3{0, 0, 0});
    moving->SetActiveItemEff(ITEM_EFFECT::effCanMerge, true);
    return;
  }
  occupant->KillCanMergeAnimation();
  moving->SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
  // The board's own merge hint stops as well if either of its two items takes part here.
  if (board->icCanMerge1 == occupant || board->icCanMerge2 == occupant || board->icCanMerge1 == moving ||
      board->icCanMerge2 == moving)
    board->KillCanMergeAnimation();
}

void ItemHolder::OnPointerEnter(engine::PointerEventData&) { Hover(true); }

void ItemHolder::OnPointerClick(engine::PointerEventData& eventData) {
  auto* cheats = TryInstance<CheatController>();
  if (cheats && cheats->IsEdit && CheatController::IsTester() && IsEmptyHolder()) {
    cheats->OnShowCheatPanel(this);
    return;
  }
  // Starting at the parent keeps this handler from receiving the click again.
  if (engine::GameObject* up = gameObject()->Parent())
    engine::EventSystem::ExecuteHierarchy<engine::IPointerClickHandler>(up, eventData, &engine::IPointerClickHandler::OnPointerClick);
}

void ItemHolder::OnPointerExit(engine::PointerEventData&) { Hover(false); }

void ItemHolder::OnDrop(engine::PointerEventData& eventData) {
  ::BoardController* board = Board();
  IItem* moving = board ? board->CurrentMoveItem.Get() : nullptr;
  if (!moving || !moving->GetIngameItemData()) return;
  engine::GameObject* dropped = eventData.pointerDrag.Get();
  if (!dropped || !dropped->GetComponent<BaseItemController>()) return;
  IItem* occupant = GetIItem();
  if (!occupant || occupant == moving) return;
  const auto& rec = *moving->GetIngameItemData();
  // Covers an occupant that can merge but not swap, which Hover leaves out.
  if (occupant->CanMerge(rec.ID) && !BlocksMerge(rec.ITEM_STATUS)) moving->SetPlaceHolderParent(this);
}
