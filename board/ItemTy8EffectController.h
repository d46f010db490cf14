#pragma once
#include <memory>

#include "board/ItemType8Config.h"
#include "engine/Component.h"

// The marker of a slot container. Its put-in rules come with the slot containers; until
// then it keeps the container's row only.
class ItemTy8EffectController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ItemTy8Effect";

  std::shared_ptr<const ItemType8Config> it8c;

  void SetUpData(std::shared_ptr<const ItemType8Config> row) { it8c = std::move(row); }
};
