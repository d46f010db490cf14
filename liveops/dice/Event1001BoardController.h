#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "liveops/Event1001Config.h"

// One cell of the board: a graphic per cell type and an amount text.
class Event1001CellController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> goTypes;  // by type 0..4
  engine::Ref<engine::Text> txtAmount;
  void Init(const Cell1001Config& config);
};

// The ring of 24 cells.
class Event1001BoardController : public engine::Component {
 public:
  std::vector<engine::Ref<Event1001CellController>> listCell;
  void Init(const std::vector<Cell1001Config>& cells);
  engine::GameObject* GetCellTransform(int step) const;
  // Builds the ring under `parent`: 7 cells a side around a square of `side` units.
  static Event1001BoardController* Build(engine::GameObject* parent, float side);
};
