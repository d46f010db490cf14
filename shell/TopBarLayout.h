#pragma once

namespace engine { class GameObject; }
class TopBarController;

// The top bar's layout: level badge with its task ring, energy (or the unlimited-energy timer)
// with its countdown, coins and gems, along the top edge of a scene's canvas.
struct TopBarLayout {
  static TopBarController* Build(engine::GameObject* canvas);
};
