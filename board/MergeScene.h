#pragma once

namespace engine {
class Catalogue;
}

// The merge scene "Merge": its canvas, the board of 63 cells, the scene state and the
// inventory button.
struct MergeScene {
  static constexpr const char* kName = "Merge";
  static void Register(engine::Catalogue& catalogue);
};
