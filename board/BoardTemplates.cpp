/*
 * Builds the board's objects in code and registers the builders under the addresses that other
 * classes instantiate by. Register must run before those addresses are requested. The marker and
 * clock addresses come from EffectItemController, which later spawns these objects and relies on
 * their child layout. BuildCells is separate from the catalogue: BuildBoard calls it directly,
 * then lets the board collect the finished cells.
 */
#include "board/BoardTemplates.h"

#include "board/BoardController.h"
#include "board/EffectItemController.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "board/ItemSourceController.h"
#include "board/ItemTy8EffectController.h"
#include "board/ItemVisuals.h"
#include "board/SubTypeController.h"
#include "engine/Catalogue.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using engine::GameObject;

namespace {
// Register walks this list, so a marker left out of it would have no template at its default
// address.
const ITEM_EFFECT kAllEffects[] = {
    ITEM_EFFECT::effChestCanDrop, ITEM_EFFECT::effCanMerge, ITEM_EFFECT::effSpawn,     ITEM_EFFECT::effCanDropSub,
    ITEM_EFFECT::effCanDrop,      ITEM_EFFECT::effUseTimeSkip, ITEM_EFFECT::effItemType4, ITEM_EFFECT::goTapMe,
    ITEM_EFFECT::goOpenMe,        ITEM_EFFECT::goFull,      ITEM_EFFECT::goRecharging, ITEM_EFFECT::goSelected,
    ITEM_EFFECT::goCanOpen,       ITEM_EFFECT::goTask,      ITEM_EFFECT::goMax,        ITEM_EFFECT::goDailyTask,
    ITEM_EFFECT::goImgEffect,     ITEM_EFFECT::goTaskCanDone};

void BuildItem(GameObject& go) {
  auto* anim = go.AddComponent<engine::Animator>();
  anim->AddState("Default", 1, true);
  // The states carry no motion of their own: the item's scale belongs to its tweens.
  auto pulse = [anim](const char* name, float length) {
    engine::AnimatorState st;
    st.name = name;
    st.clip = engine::AnimationClip::Empty(name, length, true);
    anim->AddState(st);
  };
  pulse("ItemBubble", 1.2f);
  pulse("ItemMergeOn", 0.8f);
  pulse("ItemTouchIdle", 1.0f);
  anim->SetDefaultState("Default");
  ItemVisuals::SetSize(&go, BoardTemplates::kCellSize);
  go.AddComponent<engine::CanvasGroup>();
  GameObject* icon = go.GetWorld().CreateObject("Icon", &go);
  ItemVisuals::Get(icon);
  ItemVisuals::SetSize(icon, BoardTemplates::kCellSize);
  go.AddComponent<EffectItemController>();
  go.AddComponent<ItemController>();
}

// Child order matters: Frame is child 0 and Fill is child 1, and ShowClock takes child 1 as the
// image it drains. A child inserted before Fill would make it drive the wrong object.
void BuildClock(GameObject& go) {
  ItemVisuals::SetSize(&go, 48);
  ItemVisuals::SetSprite(&go, "item_clock");
  ItemVisuals::SetRaycastTarget(&go, false);
  GameObject* frame = go.GetWorld().CreateObject("Frame", &go);
  ItemVisuals::SetSize(frame, 48);
  ItemVisuals::SetSprite(frame, "item_clock_frame");
  ItemVisuals::SetColor(frame, {1, 1, 1, 0.6f});
  ItemVisuals::SetRaycastTarget(frame, false);
  GameObject* fill = go.GetWorld().CreateObject("Fill", &go);
  ItemVisuals::SetSize(fill, 40);
  auto* img = ItemVisuals::Get(fill);
  img->sprite = "item_clock_fill";
  img->type = engine::Image::Type::Filled;
  img->fillMethod = engine::Image::FillMethod::Radial360;
  // Starts full, which matches a recharge with no time elapsed.
  img->fillAmount = 1;
  img->raycastTarget = false;
}

// Overlays that cover the whole item are drawn see-through so the icon stays readable.
bool CoversTheItem(ITEM_EFFECT e) {
  // The cases listed are small badges of 40 units. A new marker falls to the default and is drawn
  // at full cell size.
  switch (e) {
    case ITEM_EFFECT::goTask:
    case ITEM_EFFECT::goDailyTask:
    case ITEM_EFFECT::goMax:
    case ITEM_EFFECT::goCanOpen:
    case ITEM_EFFECT::goOpenMe:
    case ITEM_EFFECT::goTapMe:
    case ITEM_EFFECT::goFull:
    case ITEM_EFFECT::goRecharging:
      return false;
    default:
      return true;
  }
}
}  // namespace

void BoardTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(BoardController::kItemTemplate, BuildItem);
  catalogue.RegisterTemplate(EffectItemController::kClockTemplate, BuildClock);
  for (ITEM_EFFECT e : kAllEffects) {
    std::string address = EffectItemController::EffectTemplateAddress(e);
    // The sprite name is taken from the part after the slash, so "ItemEffect/goMax" gives
    // "fx_goMax".
    std::string sprite = "fx_" + address.substr(address.find('/') + 1);
    bool covers = CoversTheItem(e);
    // The selection frame is an outline only, so it stays opaque.
    bool outline = e == ITEM_EFFECT::goSelected;
    // The values are captured by copy because the builder runs when an object is instantiated,
    // long after this loop's variables are gone.
    catalogue.RegisterTemplate(address, [sprite, covers, outline](GameObject& go) {
      ItemVisuals::SetSize(&go, covers ? BoardTemplates::kCellSize : 40);
      auto* v = ItemVisuals::Get(&go);
      v->sprite = sprite;
      v->raycastTarget = false;
      // goSelected is the one covering marker that keeps full opacity. Badges keep their default
      // colour.
      if (covers && !outline) v->color = {1, 1, 1, 0.25f};
    });
  }
  catalogue.RegisterTemplate(ItemSourceController::kTemplate,
                             [](GameObject& go) { go.AddComponent<ItemSourceController>(); });
  catalogue.RegisterTemplate(SubTypeController::kTemplate, [](GameObject& go) { go.AddComponent<SubTypeController>(); });
  catalogue.RegisterTemplate(ItemTy8EffectController::kTemplate,
                             [](GameObject& go) { go.AddComponent<ItemTy8EffectController>(); });
}

// Creates the cells row by row under one parent. They must exist before BuildBoard calls
// CollectItemHolders.
GameObject* BoardTemplates::BuildCells(GameObject* board) {
  GameObject* cells = board->GetWorld().CreateObject("ItemHolders", board);
  for (int x = 0; x < BoardController::MaxX; ++x)
    for (int y = 0; y < BoardController::MaxY; ++y) {
      GameObject* cell = board->GetWorld().CreateObject(std::to_string(x) + "_" + std::to_string(y), cells);
      // x is the row and y the column, so y moves right and x moves down. Cell 4_3 lies at the
      // origin, and 0_0 at (-3 * 128, 4 * 128) = (-384, 512), the top left corner.
      cell->localPosition = {(y - 3) * kCellSize, (4 - x) * kCellSize, 0};
      ItemVisuals::SetSize(cell, kCellSize);
      // Cells are plain tiles in two shades of the kitchen floor.
      ItemVisuals::SetColor(cell, (x + y) % 2 ? engine::Color{0.87f, 0.80f, 0.68f, 1} : engine::Color{0.93f, 0.88f, 0.78f, 1});
      cell->AddComponent<ItemHolder>();
    }
  return cells;
}
