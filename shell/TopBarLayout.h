#pragma once

namespace engine { class GameObject; }
class TopBarController;

// The top bar's layout: level badge with its task ring, energy (or the unlimited-energy timer)
// with its countdown, coins and gems, along the top edge of a scene's canvas.
struct TopBarLayout {
  // Wide: one row across the top (the hub). Split: two compact groups in the top corners, level
  // and energy left, coins and gems right, around what the scene keeps in the middle (the board).
  enum class Style { Wide, Split };
  static TopBarController* Build(engine::GameObject* canvas, Style style = Style::Wide);
};
