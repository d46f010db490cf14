#pragma once

namespace engine {
class Catalogue;
}

// Templates of the task list, the task detail and the level panel, with their cells.
struct ProgressionPanels {
  static void Register(engine::Catalogue& catalogue);
};
