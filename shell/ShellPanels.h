#pragma once

namespace engine {
class Catalogue;
}

// The settings, language, rating, feedback, profile and connection popups.
struct ShellPanels {
  static void Register(engine::Catalogue& catalogue);
};
