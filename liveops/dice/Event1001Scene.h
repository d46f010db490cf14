#pragma once
#include "engine/Catalogue.h"

// The dice-board scene "Event1001" and the templates of its screens.
namespace Event1001Scene {
constexpr const char* kName = "Event1001";
void Register(engine::Catalogue& catalogue);
}  // namespace Event1001Scene
