#pragma once

namespace engine {
class Catalogue;
}  // namespace engine

// The templates of the item-chain panel (panel, level entry, producer entry) and of the
// discovery popup.
struct InfoPanelTemplates {
  static void Register(engine::Catalogue& catalogue);
};
