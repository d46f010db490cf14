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

using engine::GameObject;

namespace {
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
  ItemVisuals::Get(&go)->raycastTarget = true;
  GameObject* icon = go.GetWorld().CreateObject("Icon", &go);
  ItemVisuals::Get(icon);
  go.AddComponent<EffectItemController>();
  go.AddComponent<ItemController>();
}

void BuildClock(GameObject& go) {
  ItemVisuals::SetSprite(&go, "item_clock");
  GameObject* frame = go.GetWorld().CreateObject("Frame", &go);
  ItemVisuals::SetSprite(frame, "item_clock_frame");
  GameObject* fill = go.GetWorld().CreateObject("Fill", &go);
  ItemVisuals::SetSprite(fill, "item_clock_fill");
  ItemVisuals::Get(fill)->fillAmount = 1;
  go.localScale = engine::Vec3{0.5f, 0.5f, 1};
}
}  // namespace

void BoardTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(BoardController::kItemTemplate, BuildItem);
  catalogue.RegisterTemplate(EffectItemController::kClockTemplate, BuildClock);
  for (ITEM_EFFECT e : kAllEffects) {
    std::string address = EffectItemController::EffectTemplateAddress(e);
    std::string sprite = "fx_" + address.substr(address.find('/') + 1);
    catalogue.RegisterTemplate(address, [sprite](GameObject& go) {
      auto* v = ItemVisuals::Get(&go);
      v->sprite = sprite;
      v->raycastTarget = false;
    });
  }
  catalogue.RegisterTemplate(ItemSourceController::kTemplate,
                             [](GameObject& go) { go.AddComponent<ItemSourceController>(); });
  catalogue.RegisterTemplate(SubTypeController::kTemplate, [](GameObject& go) { go.AddComponent<SubTypeController>(); });
  catalogue.RegisterTemplate(ItemTy8EffectController::kTemplate,
                             [](GameObject& go) { go.AddComponent<ItemTy8EffectController>(); });
}

GameObject* BoardTemplates::BuildCells(GameObject* board) {
  GameObject* cells = board->GetWorld().CreateObject("ItemHolders", board);
  for (int x = 0; x < BoardController::MaxX; ++x)
    for (int y = 0; y < BoardController::MaxY; ++y) {
      GameObject* cell = board->GetWorld().CreateObject(std::to_string(x) + "_" + std::to_string(y), cells);
      cell->localPosition = {(y - 3) * kCellSize, (4 - x) * kCellSize, 0};
      ItemVisuals::SetSprite(cell, (x + y) % 2 ? "board_cell_dark" : "board_cell_light");
      cell->AddComponent<ItemHolder>();
    }
  return cells;
}
