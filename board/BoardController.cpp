/*
 * Keeps three views of the board in step: the save's record lists, the cells, and the live item
 * objects. Records are the authority for which cells are free, cells say which item they hold, and
 * ItemControllers holds weak references that may go null. Spawning adds the record, creates the
 * object, then links cell and list; destroying takes the item off the list before tearing it down
 * and clearing its cell. The lists are borrowed through InitInGameData, and most record methods do
 * nothing until they are bound.
 */
#include "board/BoardController.h"

#include <algorithm>
#include <random>

#include "board/BaseItemController.h"
#include "board/ItemController.h"
#include "board/BoardLinks.h"
#include "board/ItemHolder.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"

using engine::GameObject;

namespace {
bool OnBoard(int x, int y) { return x >= 0 && x < BoardController::MaxX && y >= 0 && y < BoardController::MaxY; }

ItemDataBasePtr Row(const std::string& id) {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->GetItemDataBase(id) : nullptr;
}

// Reads a leading integer and ignores what follows, so "12x" gives 12. Text without a leading
// number, or a number too large for int, gives def.
int ParseInt(const std::string& s, int def) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    return v;
  } catch (...) {
    return def;
  }
}
}  // namespace

void BoardController::Awake() { ResetIndexDefault(); }

void BoardController::SetGlobalMove(bool value) {
  _GlobalMove = value;
  if (!value) Invoke([this] { _GlobalMove = true; }, 0.5f, true);
}

// ---------------------------------------------------------------- binding and records

void BoardController::InitInGameData(IngameItemList* iidOnBoard, IngameItemList* listItemInQueue,
                                     IngameItemList* iidInInventory, std::vector<KeyValue>* currentUnlockItemLevel,
                                     std::vector<InitItemIDs>* listInitItemIDs) {
  // The flag is only read here, so until it is set elsewhere another call binds the lists again.
  // The pointers are kept as they are, and the lists must outlive their use by the board.
  if (isInit) return;
  IIDOnBoard = iidOnBoard;
  ListItemInQueue = listItemInQueue;
  IIDInInventory = iidInInventory;
  CurrentUnlockItemLevel = currentUnlockItemLevel;
  ListInitItemIDs = listInitItemIDs;
  // Up to level 4 passiveDeltaTime is 2 instead of its default 4.
  if (auto* dc = TryInstance<DataController>())
    if (dc->Level() <= 4) passiveDeltaTime = 2;
}

void BoardController::AddIngameItemData(IngameItemDataPtr iid) {
  if (!iid || !IIDOnBoard) return;
  // Compares record objects, not IDs: two items with the same ID both go in, but adding the same
  // record twice changes nothing and is not accounted again.
  if (std::find(IIDOnBoard->begin(), IIDOnBoard->end(), iid) != IIDOnBoard->end()) return;
  IIDOnBoard->push_back(iid);
  AccountAddedRecord(iid);
}

void BoardController::ReplaceIngameItemData(const IngameItemDataPtr& old, IngameItemDataPtr replacement) {
  if (!replacement || !IIDOnBoard) return;
  auto it = std::find(IIDOnBoard->begin(), IIDOnBoard->end(), old);
  if (it == IIDOnBoard->end()) {
    AddIngameItemData(std::move(replacement));
    return;
  }
  *it = replacement;
  AccountAddedRecord(replacement);
}

// Updates the highest level reached for the item's type, then counts towards a save. A record with
// status NONE reaches the counter only when its type had no entry yet; the other NONE paths return
// earlier. Records with another status skip the level part and always count.
void BoardController::AccountAddedRecord(const IngameItemDataPtr& iid) {
  if (iid->ITEM_STATUS == ITEM_STATUS::NONE) {
    if (iid->ID.find('_') == std::string::npos) return;
    ItemDataBasePtr row = Row(iid->ID);
    if (!row) return;
    if (!CurrentUnlockItemLevel) return;
    for (auto& kv : *CurrentUnlockItemLevel) {
      if (ParseInt(kv.Key, -1) != row->ItemTypeID) continue;
      // The stored level only rises: with "3" stored, a level 5 item makes it "5" and a level 2
      // item leaves it. An unreadable value counts as 0.
      if (ParseInt(kv.Value, 0) < row->ItemLevel) kv.Value = std::to_string(row->ItemLevel);
      return;
    }
    CurrentUnlockItemLevel->push_back(KeyValue(std::to_string(row->ItemTypeID), std::to_string(row->ItemLevel)));
  }
  countSave += 1;
  // The sixth counted record triggers the save and starts the count again from 0.
  if (countSave > 5) {
    countSave = 0;
    if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  }
}

// Drops only the list entry; the item object and its cell are untouched. DestroyItem is the call
// that takes down the object.
void BoardController::RemoveIngameItemData(const IngameItemDataPtr& iid) {
  if (!IIDOnBoard || !iid) return;
  auto it = std::find(IIDOnBoard->begin(), IIDOnBoard->end(), iid);
  if (it != IIDOnBoard->end()) IIDOnBoard->erase(it);
}

int BoardController::GetCurrentUnlockItemLevel(int ID) const {
  if (!CurrentUnlockItemLevel) return 0;
  for (const auto& kv : *CurrentUnlockItemLevel)
    if (ParseInt(kv.Key, -1) == ID) return ParseInt(kv.Value, 0);
  return 0;
}

// ---------------------------------------------------------------- cells

void BoardController::CollectItemHolders() {
  ItemHolders.clear();
  if (!itemHoldersContain) return;
  for (auto* h : itemHoldersContain->GetComponentsInChildren<ItemHolder>(true)) ItemHolders.emplace_back(h);
}

// Returns null for a point without a cell, which is what lets the neighbour methods and the
// nearest search probe past the board's edge.
IHolder* BoardController::GetItemHolder(const ::Point& point) const {
  for (const auto& h : ItemHolders)
    if (IHolder* c = h.Get())
      if (c->GetPoint() == point) return c;
  return nullptr;
}

std::vector<IHolder*> BoardController::GetNeighbor10Point(const ::Point& p) const {
  std::vector<IHolder*> out;
  // The four cells that share a side, without diagonals. On a full grid the corner (0,0) yields
  // (0,1) and (1,0).
  for (::Point q : {::Point(p.X - 1, p.Y), ::Point(p.X, p.Y - 1), ::Point(p.X, p.Y + 1), ::Point(p.X + 1, p.Y)})
    if (IHolder* h = GetItemHolder(q)) out.push_back(h);
  return out;
}

std::vector<IHolder*> BoardController::GetNeighborsPoint(const ::Point& p) const {
  std::vector<IHolder*> out;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      if (IHolder* h = GetItemHolder(::Point(p.X + dx, p.Y + dy))) out.push_back(h);
    }
  return out;
}

// Asks the cells rather than the records, so an item whose record is listed but which no cell
// holds is not found.
std::vector<IHolder*> BoardController::GetItemHoldersContainItem(const std::string& ItemID) const {
  std::vector<IHolder*> out;
  for (const auto& h : ItemHolders) {
    IHolder* c = h.Get();
    if (!c) continue;
    IItem* item = c->GetIItem();
    if (item && item->GetIngameItemData() && item->GetIngameItemData()->ID == ItemID) out.push_back(c);
  }
  return out;
}

void BoardController::ResetIndexDefault() {
  IndexDefault.clear();
  for (int i = 0; i < kCellCount; ++i) IndexDefault.push_back(i);
}

void BoardController::BuildFreeCells() {
  ResetIndexDefault();
  if (!IIDOnBoard) return;
  for (const auto& rec : *IIDOnBoard) {
    if (!rec) continue;
    // A cell's index is X * 7 + Y, so (2,3) becomes 17, and 17 / 7 and 17 % 7 give the point back.
    // Inventory points such as (999, 999) give an index far above 62 and match nothing. Erasing
    // keeps the list ascending, which the binary search in GetEmptyItemHolderNearest needs.
    int idx = rec->Point.X * MaxY + rec->Point.Y;
    auto it = std::find(IndexDefault.begin(), IndexDefault.end(), idx);
    if (it != IndexDefault.end()) IndexDefault.erase(it);
  }
}

IHolder* BoardController::GetRandomEmptyItemHolder() {
  BuildFreeCells();
  if (IndexDefault.empty()) return nullptr;
  // The distribution includes both ends, hence the minus one.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(IndexDefault.size()) - 1);
  int v = IndexDefault[pick(ToolHelper::Random())];
  return GetItemHolder(::Point(v / MaxY, v % MaxY));
}

// Searches square rings of growing radius around p, so a diagonal neighbour counts as near as a
// straight one. Ties go to the cell met first on the walk, which starts on the X + i side. The
// point p itself is never tested by the rings.
IHolder* BoardController::GetEmptyItemHolderNearest(const ::Point& p) {
  BuildFreeCells();
  if (IndexDefault.empty()) return GetRandomEmptyItemHolder();
  auto isFree = [this](int x, int y) {
    if (!OnBoard(x, y)) return false;
    return std::binary_search(IndexDefault.begin(), IndexDefault.end(), x * MaxY + y);
  };
  const int X = p.X, Y = p.Y;
  // Large enough for the ring to reach the farthest edge: (4,3) gives max(4, 5, 3, 4) = 5, while
  // the farthest row is 4 away.
  const int R = std::max({X, MaxX - X, Y, MaxY - Y});
  for (int i = 1; i <= R; ++i) {
    auto found = [&](int x, int y) -> IHolder* { return isFree(x, y) ? GetItemHolder(::Point(x, y)) : nullptr; };
    // Each ring is walked in five stretches: half a side from (X + i, Y) to the corner, three
    // whole sides, then the remaining half side. Around (4,3) the first ring goes (5,3), (5,4),
    // (4,4), (3,4), (3,3), (3,2), (4,2), (5,2); corners are tested twice without harm.
    for (int j = 0; j <= i; ++j)
      if (IHolder* h = found(X + i, Y + j)) return h;
    for (int k = 0; k <= 2 * i; ++k)
      if (IHolder* h = found(X + i - k, Y + i)) return h;
    for (int k = 0; k <= 2 * i; ++k)
      if (IHolder* h = found(X - i, Y + i - k)) return h;
    for (int k = 0; k <= 2 * i; ++k)
      if (IHolder* h = found(X - i + k, Y - i)) return h;
    for (int k = 0; k <= i; ++k)
      if (IHolder* h = found(X + i, Y - i + k)) return h;
  }
  // Reached, for example, when p is the only free cell, which the random pick then returns.
  return GetRandomEmptyItemHolder();
}

// ---------------------------------------------------------------- items

std::vector<IItem*> BoardController::LiveItems() const {
  // The result is a separate list, so callers can loop over it while ItemControllers changes. Its
  // pointers are checked for life only at the moment of the call.
  std::vector<IItem*> out;
  for (const auto& r : ItemControllers)
    if (IItem* i = r.Get()) out.push_back(i);
  return out;
}

IItem* BoardController::GetItemController(const std::string& instanceID) const {
  for (IItem* i : LiveItems())
    if (auto rec = i->GetIngameItemData(); rec && rec->InstanceID == instanceID) return i;
  return nullptr;
}

IItem* BoardController::GetItemControllerByItemID(const std::string& ItemID, ITEM_STATUS status) const {
  for (IItem* i : LiveItems())
    if (auto rec = i->GetIngameItemData(); rec && rec->ID == ItemID && rec->ITEM_STATUS == status) return i;
  return nullptr;
}

// Matches the same type at the wanted level or above, and returns the first in list order rather
// than the closest level: asked for level 3, it returns a level 5 item that stands earlier than a
// level 3 one.
IItem* BoardController::GetItemUpperLevel(const std::string& ItemID, ITEM_STATUS status) const {
  ItemDataBasePtr want = Row(ItemID);
  if (!want) return nullptr;
  for (IItem* i : LiveItems()) {
    auto rec = i->GetIngameItemData();
    ItemDataBasePtr row = i->GetItemDataBase();
    if (!rec || !row) continue;
    if (row->ItemTypeID == want->ItemTypeID && row->ItemType == want->ItemType && row->ItemLevel >= want->ItemLevel &&
        rec->ITEM_STATUS == status)
      return i;
  }
  return nullptr;
}

IItem* BoardController::SpawnItemController(const std::string& ID, IHolder* ih, engine::Vec3 spawnpos,
                                            ITEM_STATUS itemStatus) {
  // Builds the record and passes it to the virtual overload, so a subclass that overrides that one
  // also covers spawning by ID.
  if (ID.empty() || !ih) return nullptr;
  auto iid = std::make_shared<IngameItemData>(ID, ih->GetPoint());
  iid->ITEM_STATUS = itemStatus;
  return SpawnItemController(iid, ih, spawnpos);
}

IItem* BoardController::SpawnItemController(IngameItemDataPtr iid, IHolder* ih, engine::Vec3 spawnpos) {
  if (!iid || !ih) return nullptr;
  iid->Point = ih->GetPoint();
  // Has no effect for a record already in the list, so a record already on the board's list can be
  // given an object without being counted again.
  AddIngameItemData(iid);
  GameObject* cell = ih->GetTransform();
  GameObject* go = nullptr;
  if (auto* pool = TryInstance<SmartPool>())
    go = pool->Spawn(pfIem, cell);
  else
    go = GetWorld().Instantiate(pfIem, cell);
  auto* item = go ? go->GetComponent<BaseItemController>() : nullptr;
  if (!item) {
    engine::Log::Error("board item template \"" + pfIem + "\" has no item behaviour");
    // The record was listed before the object existed, so it has to come out again; otherwise its
    // point would keep the cell occupied with no item there.
    RemoveIngameItemData(iid);
    return nullptr;
  }
  // The object is already parented to the cell but starts at spawnpos; DoMoveToCenter below brings
  // it to the cell.
  go->SetWorldPosition(spawnpos);
  go->name = iid->ID;
  item->BoardController = this;
  item->SetUpData(iid);
  ih->SetIItem(item);
  ItemControllers.emplace_back(static_cast<IItem*>(item));
  item->DOSpawnAnimation();
  // The status is read back from the item, so whatever record it holds after SetUpData decides.
  // Only status NONE asks for the effect.
  item->DoMoveToCenter(item->GetIngameItemData()->ITEM_STATUS == ITEM_STATUS::NONE);
  return item;
}

void BoardController::DestroyItem(const IngameItemDataPtr& iid) {
  if (!iid) return;
  IItem* item = GetItemController(iid->InstanceID);
  if (!item) return;
  // Taken off the list first, so lookups and passes that run during OnRemove no longer find the
  // item.
  RemoveItemController(item);
  item->OnRemove();
  if (IHolder* cell = GetItemHolder(iid->Point))
    if (cell->GetIItem() == item || cell->GetIItem() == nullptr) cell->SetIItem(nullptr);
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);
}

// Erasing shifts later entries, and the clean-up can drop more than the one asked for, so no index
// or iterator into ItemControllers survives this call.
void BoardController::RemoveItemController(IItem* ic) {
  auto it = std::find_if(ItemControllers.begin(), ItemControllers.end(), [ic](const IItemRef& r) { return r == ic; });
  if (it != ItemControllers.end()) ItemControllers.erase(it);
  // Entries of destroyed items are dropped on the way.
  ItemControllers.erase(std::remove_if(ItemControllers.begin(), ItemControllers.end(),
                                       [](const IItemRef& r) { return !r; }),
                        ItemControllers.end());
}

int BoardController::CountBubbleItem() const {
  int n = 0;
  for (IItem* i : LiveItems())
    if (auto rec = i->GetIngameItemData(); rec && rec->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) ++n;
  return n;
}

// Only tells the item; CurrentSelectedItem keeps its value.
void BoardController::OnDeselectCurrentItem() {
  if (IItem* sel = CurrentSelectedItem.Get()) sel->OnDeselectItem();
}

// Hands the seconds to the game clock instead of looping over the board's own items.
void BoardController::OnUseItemSpeedUp(int sec) {
  GlobalTimer::Instance()->OnAddTime(sec);
}

// ---------------------------------------------------------------- passes

void BoardController::CheckItemOnBoardTask() {
  for (IItem* i : LiveItems()) i->CheckTaskComplete();
}

void BoardController::CheckItemOnBoardCanDone() {
  for (IItem* i : LiveItems()) {
    i->CheckTaskCanDone();
    i->CheckDailyTaskCanDone();
  }
}

// Returns at once; the pass itself runs about 0.05 s later, so callers cannot rely on its results
// yet.
void BoardController::CheckSubTypeDrop() { StartRoutine(DelayCheckSubTypeDrop()); }

engine::Routine BoardController::DelayCheckSubTypeDrop() {
  co_await engine::WaitForSeconds(0.05);
  // Over snapshots of the list, since a drop may remove items and so compact it: every live
  // item is reached once, an item removed before its turn is skipped, and items this pass
  // spawns (new records) are reached in a later round of the same pass.
  std::vector<IngameItemDataPtr> visited;
  // An item without a record has nothing to drop and counts as seen.
  auto seen = [&visited](const IngameItemDataPtr& rec) {
    return !rec || std::find(visited.begin(), visited.end(), rec) != visited.end();
  };
  for (;;) {
    // Holds references rather than raw pointers, so an item destroyed by an earlier drop in the
    // round reads as null. Say A's drop removes B and spawns C: round one handles A and skips B,
    // round two handles C, and round three is empty and ends the pass.
    std::vector<IItemRef> round;
    for (const IItemRef& ref : ItemControllers)
      if (IItem* i = ref.Get(); i && !seen(i->GetIngameItemData())) round.push_back(ref);
    if (round.empty()) break;
    for (const IItemRef& ref : round) {
      IItem* i = ref.Get();
      // A removed item may still exist as a pooled object, so being alive is not enough; it must
      // also still be on the list.
      if (!i || std::find(ItemControllers.begin(), ItemControllers.end(), ref) == ItemControllers.end()) continue;
      IngameItemDataPtr rec = i->GetIngameItemData();
      if (seen(rec)) continue;
      // Marked before the drop runs, so the item is not taken again if it stays on the board.
      // Keeping the shared record alive also stops a new record from reusing its address and
      // passing for a seen one.
      visited.push_back(rec);
      i->CheckSubTypeDrop();
    }
  }
}

// ---------------------------------------------------------------- merge hint

void BoardController::ResetPassiveTutorial() { passiveTutTimeStamp = static_cast<float>(GetWorld().time()); }
// The hint search and its item side: BoardControllerHints.cpp.

void BoardController::CheckKillCanMergeAnimation(IItem* ic, bool force) {
  // The hint belongs to a pair, so a match on either item ends it for both.
  if (force || icCanMerge1 == ic || icCanMerge2 == ic) KillCanMergeAnimation();
}

void BoardController::KillCanMergeAnimation() {
  if (IItem* a = icCanMerge1.Get()) a->KillCanMergeAnimation();
  if (IItem* b = icCanMerge2.Get()) b->KillCanMergeAnimation();
  // Clearing both references makes a repeated call do nothing.
  icCanMerge1.Reset();
  icCanMerge2.Reset();
}
