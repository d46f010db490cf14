#pragma once

namespace engine {
class GameObject;
}

// Places the long-lived controllers of the boot scene under `root`, one child object each.
// They survive scene loads; the services singleton's start routine loads the game data.
void AddLongLivedControllers(engine::GameObject& root);
