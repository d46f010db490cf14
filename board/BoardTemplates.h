#pragma once
#include <string>

namespace engine {
class Catalogue;
class GameObject;
}  // namespace engine
class BoardController;

// The board's content templates: the item ("Item"), its markers ("ItemEffect/<marker>"),
// the recharge clock, the producer, auto-producer and slot-container parts.
struct BoardTemplates {
  static void Register(engine::Catalogue& catalogue);
  // Side of one cell in board units.
  static constexpr float kCellSize = 128.0f;
  // A board object under `parent` with its 63 cells named "X_Y" under "ItemHolders"
  // (row X from the top, column Y from the left), of board type T.
  template <class T>
  static T* BuildBoard(engine::GameObject* parent, const std::string& name = "Board");

 private:
  static engine::GameObject* BuildCells(engine::GameObject* board);
};

#include "board/ItemVisuals.h"
#include "engine/GameObject.h"
#include "engine/World.h"

template <class T>
T* BoardTemplates::BuildBoard(engine::GameObject* parent, const std::string& name) {
  auto& world = parent ? parent->GetWorld() : engine::World::Current();
  engine::GameObject* go = world.CreateObject(name, parent);
  ItemVisuals::SetSize(go, kCellSize * 7);
  engine::GameObject* cells = BuildCells(go);
  T* board = go->AddComponent<T>();
  board->itemHoldersContain = cells;
  board->CollectItemHolders();
  return board;
}
