#pragma once

namespace engine {
class Catalogue;
}

// A stand-in for the restaurant hub "Decoration" until the hub is built: a title and a play
// button that moves to the merge board.
struct DecorationStandIn {
  static constexpr const char* kName = "Decoration";
  static void Register(engine::Catalogue& catalogue);
};
