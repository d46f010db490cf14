/*
 * Builds the ring of cells once with every look a cell can have, then fills it from the config by
 * switching looks on and off. Build makes the cells in step order, so an index in listCell is also
 * the step that GetCellTransform takes. Init may be called again at any time, since it creates
 * nothing.
 */
#include "liveops/dice/Event1001BoardController.h"

#include "liveops/dice/DiceUi.h"

void Event1001CellController::Init(const Cell1001Config& config) {
  for (size_t i = 0; i < goTypes.size(); ++i)
    if (auto* g = goTypes[i].Get()) g->SetActive(static_cast<int>(i) == config.Type);
  if (auto* t = txtAmount.Get()) {
    // Only types 1 and 3 show their amount; for the others the text is hidden and emptied, so no
    // old number stays behind.
    bool shown = config.Type == 1 || config.Type == 3;
    t->gameObject()->SetActive(shown);
    t->text = shown ? std::to_string(config.Amount) : "";
  }
}

void Event1001BoardController::Init(const std::vector<Cell1001Config>& cells) {
  // Stops at the shorter list. Cells past the end of the config keep what they showed before.
  for (size_t i = 0; i < cells.size() && i < listCell.size(); ++i)
    if (auto* c = listCell[i].Get()) c->Init(cells[i]);
}

engine::GameObject* Event1001BoardController::GetCellTransform(int step) const {
  // The step is not wrapped round the ring: 24 on a full ring gives null, not cell 0.
  if (step < 0 || step >= static_cast<int>(listCell.size())) return nullptr;
  auto* c = listCell[step].Get();
  return c ? c->gameObject() : nullptr;
}

Event1001BoardController* Event1001BoardController::Build(engine::GameObject* parent, float side) {
  auto* root = DiceUi::Child(parent, "Board", {side, side});
  auto* board = root->AddComponent<Event1001BoardController>();
  // Seven cells a side share their corners, which leaves six gaps. A side of 600 gives a step of
  // 100 and cells of 94.
  const float step = side / 6.0f;
  const float cellSize = step - 6;
  const engine::Color colours[5] = {{0.93f, 0.88f, 0.78f, 1}, {0.99f, 0.83f, 0.36f, 1}, {0.72f, 0.52f, 0.32f, 1},
                                    {0.98f, 0.98f, 0.98f, 1}, {0.70f, 0.55f, 0.92f, 1}};
  const char* sprites[5] = {"", "Point_1001", "chest_1001", "1001_1_1", "dice_special"};
  for (int i = 0; i < 24; ++i) {
    // Cell 0 is the bottom-left corner; the ring runs up the left side, along the top, down
    // the right and back along the bottom.
    int side_ = i / 6, k = i % 6;
    // Positions are measured from the centre of the board. With side 600, cell 8 has side_ 1 and k
    // 2, so it stands at (-300 + 200, 300), on the top edge.
    float h = side / 2;
    engine::Vec3 at;
    switch (side_) {
      case 0: at = {-h, -h + k * step, 0}; break;
      case 1: at = {-h + k * step, h, 0}; break;
      case 2: at = {h, h - k * step, 0}; break;
      default: at = {h - k * step, -h, 0}; break;
    }
    auto* go = DiceUi::Child(root, "Cell" + std::to_string(i), {cellSize, cellSize}, at);
    auto* cell = go->AddComponent<Event1001CellController>();
    for (int t = 0; t < 5; ++t) {
      auto* look = DiceUi::Child(go, "Type" + std::to_string(t), {cellSize, cellSize});
      DiceUi::Panel(look, colours[t]);
      if (t > 0) DiceUi::Img(DiceUi::Child(look, "Icon", {cellSize * 0.6f, cellSize * 0.6f}, {0, 6, 0}), sprites[t]);
      look->SetActive(t == 0);
      cell->goTypes.push_back(look);
    }
    cell->txtAmount = DiceUi::Txt(DiceUi::Child(go, "Amount", {cellSize, 22}, {0, -cellSize / 2 + 12, 0}), "", 18);
    board->listCell.push_back(cell);
  }
  return board;
}
