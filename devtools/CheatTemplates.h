#pragma once

namespace engine {
class Catalogue;
class GameObject;
}  // namespace engine

// The looks of the tester tools: the board scene's cheat bar and its two panels, and the dice
// board's tester panel.
namespace CheatTemplates {
// The bar under `canvas` (hidden; the scene shows it to testers), with its CheatController.
engine::GameObject* BuildCheatBar(engine::GameObject* canvas);
void Register(engine::Catalogue& catalogue);
}  // namespace CheatTemplates
