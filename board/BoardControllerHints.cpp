/*
 * Finds a pair of items the player could merge and sets them nudging toward each other, or falls
 * back to pointing at the inventory. The board groups candidates by item ID, ranks each group by
 * the priority the items calculate for themselves, and keeps the winning pair in icCanMerge1 and
 * icCanMerge2. isPassiveTut marks a hint as running and holds back the timed check, while
 * passiveTutTimeStamp is the start of the idle period. The item side scores itself and runs or
 * stops its own icon animation.
 */
#include <algorithm>
#include <cmath>

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/EffectItemController.h"
#include "board/GamePlayState.h"
#include "board/ItemController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

// The merge hint: after a few idle seconds two items that could merge nudge toward each
// other; on a full board without a pair the player is pointed to the inventory.

using engine::Vec3;

namespace {
GamePlayState* State() { return engine::World::Current().FindObjectOfType<GamePlayState>(); }
}  // namespace

// Passes force as false, so a search that finds no pair may still go on to the inventory hint.
void BoardController::CheckPassiveTutorial() {
  if (isPassiveTut) return;
  if (GetWorld().time() - passiveTutTimeStamp >= passiveDeltaTime) CheckCanMerge(false);
}

void BoardController::CheckCanMerge(bool force) {
  // A drag in progress or a pair already held blocks a new search, so a running hint is not
  // replaced by another pair.
  if (CurrentMoveItem || icCanMerge1 || icCanMerge2) return;
  dicIcs.clear();
  std::vector<std::string> order;  // ids in the order they were added
  auto items = LiveItems();
  for (IItem* item : items) {
    auto rec = item->GetIngameItemData();
    if (!rec) continue;
    // A cobwebbed item counts even when a task needs it, while a free one counts only if no task
    // or daily task does, so the hint does not suggest merging away a required item.
    bool candidate = !item->IsMaxLevel() &&
                     (rec->ITEM_STATUS == ITEM_STATUS::COBWEBBED ||
                      (rec->ITEM_STATUS == ITEM_STATUS::NONE && !item->TaskRequired() && !item->DailyGameTaskRequired()));
    if (candidate) {
      if (!dicIcs.count(rec->ID)) order.push_back(rec->ID);
      dicIcs[rec->ID].emplace_back(item);
    }
    if (!(candidate && item->IsMaxLevel())) item->CalculatePriority();
  }
  dicResult.clear();
  dicPriority.clear();
  std::vector<std::string> stored;
  for (const std::string& id : order) {
    std::vector<IItem*> list;
    for (const auto& r : dicIcs[id])
      if (IItem* i = r.Get()) list.push_back(i);
    if (list.size() < 2) continue;
    // Highest priority comes first, and the stable sort keeps board order among equals.
    std::stable_sort(list.begin(), list.end(), [](IItem* a, IItem* b) { return a->GetPriority() > b->GetPriority(); });
    size_t k = list.size();
    // k becomes the index of the best free item, or stays at list.size() if there is none.
    for (size_t j = 0; j < list.size(); ++j)
      if (list[j]->GetIngameItemData()->ITEM_STATUS == ITEM_STATUS::NONE) {
        k = j;
        break;
      }
    // At least one of the two must be free, so a group made up of cobwebbed items gives no pair.
    if (k == list.size()) continue;
    // The free item is paired with the best of the rest. With priorities 2000 (cobwebbed), 1000
    // (cobwebbed) and 0 (free), k is 2, so the pair is list[2] and list[0], with a sum of 2000. If
    // the free item is already first, its partner is list[1].
    IItem* a = k == 0 ? list[0] : list[k];
    IItem* b = k == 0 ? list[1] : list[0];
    dicResult[id] = {IItemRef(a), IItemRef(b)};
    dicPriority[id] = a->GetPriority() + b->GetPriority();
    stored.push_back(id);
  }
  if (!stored.empty()) {
    std::string best = stored.front();
    // The strict comparison lets the ID met first on the board win a tie.
    for (const std::string& id : stored)
      if (dicPriority[id] > dicPriority[best]) best = id;
    icCanMerge1 = dicResult[best][0];
    icCanMerge2 = dicResult[best][1];
    IItem* a = icCanMerge1.Get();
    IItem* b = icCanMerge2.Get();
    // Cell positions are preferred, so an item that is away from its cell at this moment does not
    // skew the direction. The item's own position is used when no holder is found.
    IHolder* ca = GetItemHolder(a->GetIngameItemData()->Point);
    IHolder* cb = GetItemHolder(b->GetIngameItemData()->Point);
    Vec3 p1 = ca ? ca->GetPosition() : a->GetTransform()->WorldPosition();
    Vec3 p2 = cb ? cb->GetPosition() : b->GetTransform()->WorldPosition();
    Vec3 diff{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    float d = std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z);
    // Coinciding positions have no direction and would divide by zero. The zero vector makes each
    // item play its merge animation in place instead.
    if (d <= 0.00001f) {
      a->DOCanMergeAnimation({0, 0, 0});
      b->DOCanMergeAnimation({0, 0, 0});
    } else {
      a->DOCanMergeAnimation({diff.x / d, diff.y / d, diff.z / d});
      b->DOCanMergeAnimation({-diff.x / d, -diff.y / d, -diff.z / d});
    }
    isPassiveTut = true;
  }
  // isPassiveTut is true here if a pair was just found, so the inventory hint is tried only
  // without one, and not for a forced search.
  if (force || isPassiveTut) return;
  auto* dc = TryInstance<DataController>();
  GamePlayState* state = State();
  if (GetWorld().time() - passiveTutTimeStamp >= 6.0 && static_cast<int>(items.size()) == kCellCount && dc &&
      dc->Level() >= 4 && !(state && state->ignoreLoopTutorial))
    CheckPassiveInventory();
}

// The loop does not stop at the first match, so the last suitable item in LiveItems order is the
// one shown.
void BoardController::CheckPassiveInventory() {
  IItem* chosen = nullptr;
  for (IItem* item : LiveItems()) {
    auto rec = item->GetIngameItemData();
    auto row = item->GetItemDataBase();
    if (rec && row && row->ItemType == 1 && rec->ITEM_STATUS == ITEM_STATUS::NONE && row->ItemLevel <= 99)
      chosen = item;
  }
  if (!chosen) return;
  // Set even when no GamePlayState is found, which also stops the timed check from searching
  // again.
  isPassiveTut = true;
  if (GamePlayState* state = State()) {
    state->itemInventory = chosen;
    state->PassiveDropInventory();
  }
}

// A null item still marks the hint as running and hides the old hand, but shows no new one.
void BoardController::ShowPassiveFocusItem(ItemController* item) {
  isPassiveTut = true;
  if (GamePlayState* state = State()) {
    state->IgnoreLoopTutorial(false);
    state->HideHandTutorial();
    if (item) state->ShowHandTutorial(item->gameObject()->WorldPosition());
  }
}

// Prefers an item listed as a source for the wanted item's type, tried in the order of the tips,
// and falls back to the wanted item itself. Returns false when the ID has no row or nothing
// suitable is on the board.
bool BoardController::PointAtItemOrSource(const std::string& ItemID) {
  auto* dc = TryInstance<DataController>();
  auto row = dc ? dc->GetItemDataBase(ItemID) : nullptr;
  if (!row) return false;
  IItem* target = nullptr;
  for (const auto& tips : dc->ListTipSpawnConfig) {
    if (!tips || tips->Key != row->ItemTypeID) continue;
    for (const auto& tip : tips->Value)
      if ((target = GetItemUpperLevel(tip, ITEM_STATUS::NONE))) break;
    // Only the first entry whose key matches the type is used, whether or not one of its tips was
    // found.
    break;
  }
  if (!target) target = GetItemControllerByItemID(ItemID, ITEM_STATUS::NONE);
  auto* item = dynamic_cast<ItemController*>(target);
  if (!item) return false;
  ShowPassiveFocusItem(item);
  return true;
}

void BoardController::ReSetCanMerge(IItem* ic) {
  // Items outside the hinted pair leave the hint running.
  if (!ic || (icCanMerge1 != ic && icCanMerge2 != ic)) return;
  KillCanMergeAnimation();
  CheckPassiveTutorialTime = 1;
}

// ---------------------------------------------------------------- item side

void BaseItemController::CalculatePriority() {
  // Rebuilt from zero on each call: a cobwebbed item beside a sealed carton scores 1000 + 1000 =
  // 2000, a free one there 1000. The break makes several cartons count once.
  Priority = 0;
  if (!itemData) return;
  if (itemData->ITEM_STATUS == ITEM_STATUS::COBWEBBED || itemData->ITEM_STATUS == ITEM_STATUS::SEAL_TO_NONE)
    Priority += 1000;
  if (!BoardController) return;
  for (IHolder* cell : BoardController->GetNeighbor10Point(itemData->Point)) {
    IItem* n = cell->GetIItem();
    if (n && n->GetIngameItemData() && n->GetIngameItemData()->ITEM_STATUS == ITEM_STATUS::SEAL_CARTON) {
      Priority += 1000;
      break;
    }
  }
}

namespace {
// One cycle takes 1.8 seconds: 0.3 out, 0.3 held, 0.2 back and 1.0 at rest. Both parameters are
// taken by value because the routine outlives the call that starts it.
engine::Routine NudgeLoop(engine::Ref<engine::GameObject> icon, Vec3 direction) {
  while (icon) {
    engine::Tweens::MoveLocal(icon.Get(), {direction.x * 18, direction.y * 18, direction.z * 18}, 0.3f);
    co_await engine::WaitForSeconds(0.3 + 0.3);
    // The icon may be destroyed during a wait, so it is tested again before use.
    if (!icon) co_return;
    engine::Tweens::MoveLocal(icon.Get(), {0, 0, 0}, 0.2f);
    co_await engine::WaitForSeconds(0.2 + 1.0);
  }
}
}  // namespace

void BaseItemController::DOCanMergeAnimation(Vec3 direction) {
  float len2 = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
  // 1e-10 is the square of the 0.00001 limit used by the board, so its zero vector ends up here,
  // as does an item without an icon.
  if (len2 < 1e-10f || !Icon) {
    if (EffectItemController) EffectItemController->PlayAnimationItemMergeOn();
    return;
  }
  StartRoutine(NudgeLoop(Icon, direction));
}

void BaseItemController::KillCanMergeAnimation() {
  // The loop has to stop before the tween is killed, or it could start another move. This ends the
  // item's other routines too.
  StopAllRoutines();
  if (engine::GameObject* icon = Icon.Get()) {
    engine::Tweens::Kill(icon);
    // Killing a tween leaves the icon wherever it had got to, so its place and scale are restored
    // by hand.
    icon->localPosition = {0, 0, 0};
    icon->localScale = Vec3::One();
  }
  if (!itemData || !EffectItemController) return;
  // An item with drops left, or a double bubble, keeps its current animator state.
  if (itemData->CurrentItemCandrop <= 0 && itemData->CurrentSubTypeItemCandrop <= 0 &&
      itemData->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE)
    EffectItemController->PlayAnimationDefault();
}
