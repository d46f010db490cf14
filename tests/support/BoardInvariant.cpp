/*
 * Cross-checks the records, cells and item objects of a board and returns a text line for each
 * broken rule; it repairs nothing. BoardViolations indexes the records by cell, then goes through
 * the parked lists, the cells and the live items, and last compares these maps with what the cells
 * and the scene tree hold. Later stages read sets filled by earlier ones, so the order of the
 * stages matters. It goes on after a broken rule, so one bad record can give several lines.
 */
#include "tests/support/BoardInvariant.h"

#include <map>
#include <set>
#include <sstream>

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/ItemHolder.h"
#include "engine/GameObject.h"

namespace {

// Has to pass before ToArrayIndex is used, so that a point such as (999,999) is not turned into a
// cell index.
bool OnBoard(const Point& p) {
  return p.X >= 0 && p.X < BoardController::MaxX && p.Y >= 0 && p.Y < BoardController::MaxY;
}

std::string Describe(const IngameItemDataPtr& r) {
  if (!r) return "(null record)";
  return "'" + r->ID + "' #" + r->InstanceID + " at " + r->Point.ToString();
}

}  // namespace

std::vector<std::string> BoardViolations(BoardController& board) {
  std::vector<std::string> out;
  auto bad = [&](const std::string& s) { out.push_back(s); };
  if (!board.IIDOnBoard) {
    bad("the board is bound to no record list");
    return out;
  }
  // The dragged item is excused only from hanging under its cell: its record must still be listed,
  // and its cell must still hold it.
  IItem* moving = board.CurrentMoveItem.Get();

  // Records: distinct points on the board; inventory and queue carry the marker; one list each.
  std::map<int, IngameItemDataPtr> byCell;
  std::set<const IngameItemData*> listed;
  for (const auto& r : *board.IIDOnBoard) {
    if (!r) {
      bad("a null record on the board list");
      continue;
    }
    // There is no continue here: a repeated record meets itself in byCell, and the identity test
    // below keeps it from being called a shared cell as well.
    if (!listed.insert(r.get()).second) bad("record " + Describe(r) + " is twice on the board list");
    if (!OnBoard(r->Point)) {
      bad("record " + Describe(r) + " is on the board list but off the board");
      continue;
    }
    // emplace keeps the first record of a cell. If A and B share one, A stays, B is reported here,
    // and a live item of B is reported again further down as not listed.
    auto [it, fresh] = byCell.emplace(r->Point.ToArrayIndex(), r);
    if (!fresh && it->second != r) bad("records " + Describe(it->second) + " and " + Describe(r) + " share a cell");
  }
  const std::pair<const char*, IngameItemList*> parked[] = {{"inventory", board.IIDInInventory},
                                                           {"queue", board.ListItemInQueue}};
  for (const auto& [name, list] : parked) {
    if (!list) continue;
    for (const auto& r : *list) {
      if (!r) {
        bad(std::string("a null record in the ") + name);
        continue;
      }
      if (r->Point != Point(999, 999)) bad(std::string("record ") + Describe(r) + " in the " + name + " lacks the (999,999) marker");
      // The set already holds the board's records, so this catches a record that is both on the
      // board and parked, in both parked lists, or twice in one.
      if (!listed.insert(r.get()).second) bad(std::string("record ") + Describe(r) + " of the " + name + " is in another list too");
    }
  }

  // Cells: one per point of the board.
  std::map<int, ItemHolder*> cells;
  for (const auto& ref : board.ItemHolders) {
    auto* cell = dynamic_cast<ItemHolder*>(ref.Get());
    // An empty reference is skipped here and shows up in the cell count below.
    if (!cell) continue;
    Point p = cell->GetPoint();
    if (!OnBoard(p)) {
      bad("cell '" + cell->gameObject()->name + "' is off the board");
      continue;
    }
    if (!cells.emplace(p.ToArrayIndex(), cell).second) bad("two cells claim " + p.ToString());
  }
  if (static_cast<int>(cells.size()) != BoardController::kCellCount)
    bad("the board has " + std::to_string(cells.size()) + " cells, not " + std::to_string(BoardController::kCellCount));

  // Live items: each with its own record on the board list, on that record's cell.
  std::map<const IngameItemData*, IItem*> itemOf;
  std::set<IItem*> live;
  for (IItem* item : board.LiveItems()) {
    // Entered before the checks that reject an item, so the last sweep does not call a listed item
    // unlisted.
    if (!live.insert(item).second) {
      bad("an item is listed twice among the board's items");
      continue;
    }
    IngameItemDataPtr r = item->GetIngameItemData();
    engine::GameObject* go = item->GetTransform();
    if (!go || !go->ActiveSelf()) {
      bad("item of record " + Describe(r) + " is listed but its object is gone or inactive");
      continue;
    }
    if (!r) {
      bad("item object '" + go->name + "' has no record");
      continue;
    }
    // The set also holds parked records, so being in it is not enough: the point must be on the
    // board and byCell must hold this very record there.
    if (!listed.count(r.get()) || !OnBoard(r->Point) || byCell[r->Point.ToArrayIndex()] != r) {
      bad("item object '" + go->name + "' shows record " + Describe(r) + ", which is not on the board list");
      continue;
    }
    if (auto [it, fresh] = itemOf.emplace(r.get(), item); !fresh)
      bad("two item objects show record " + Describe(r));
    if (item == moving) continue;
    auto c = cells.find(r->Point.ToArrayIndex());
    if (c != cells.end() && go->Parent() != c->second->gameObject())
      bad("item object of record " + Describe(r) + " hangs under '" +
          (go->Parent() ? go->Parent()->name : std::string("(root)")) + "', not its cell");
  }
  // Has to run before the cell loop, whose itemOf[...] adds a null entry for a record without an
  // item and would make count succeed.
  for (const auto& [idx, r] : byCell)
    if (!itemOf.count(r.get())) bad("record " + Describe(r) + " has no live item object");

  // Each cell holds exactly the item of the record on it, and no other item object.
  for (const auto& [idx, cell] : cells) {
    auto rec = byCell.find(idx);
    IItem* want = rec == byCell.end() ? nullptr : itemOf[rec->second.get()];
    IItem* held = cell->GetIItem();
    if (held != want) {
      IngameItemDataPtr hr = held ? held->GetIngameItemData() : nullptr;
      bad("cell " + Point(idx).ToString() + " holds " + (held ? "the item of " + Describe(hr) : "nothing") +
          " instead of " + (want ? "the item of " + Describe(rec->second) : "nothing"));
    }
    for (const auto& child : cell->gameObject()->Children()) {
      // Objects switched off or marked for destruction can still be in the tree and do not count
      // as strays.
      if (!child->ActiveSelf() || child->IsDestroying()) continue;
      auto* item = child->GetComponent<BaseItemController>();
      if (!item || static_cast<IItem*>(item) == want || static_cast<IItem*>(item) == moving) continue;
      bad("cell " + Point(idx).ToString() + " has a stray item object '" + child->name + "' showing " +
          Describe(item->GetIngameItemData()));
    }
  }
  // Item objects that lost their listing but still stand on the board.
  if (engine::GameObject* root = board.itemHoldersContain.Get())
    for (auto* item : root->GetComponentsInChildren<BaseItemController>()) {
      if (live.count(static_cast<IItem*>(item)) || item->gameObject()->IsDestroying()) continue;
      bad("item object '" + item->gameObject()->name + "' stands on the board unlisted, showing " +
          Describe(item->GetIngameItemData()));
    }
  return out;
}

::testing::AssertionResult BoardIsSound(BoardController& board) {
  auto v = BoardViolations(board);
  if (v.empty()) return ::testing::AssertionSuccess();
  std::ostringstream s;
  s << v.size() << " board invariant violation(s):";
  for (const auto& line : v) s << "\n  " << line;
  return ::testing::AssertionFailure() << s.str();
}
