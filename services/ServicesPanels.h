#pragma once

namespace engine {
class Catalogue;
}

// Templates of the sign-in, log-out, delete-account and gift-code panels.
struct ServicesPanels {
  static void Register(engine::Catalogue& catalogue);
};
