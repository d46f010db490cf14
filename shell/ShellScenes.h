#pragma once

namespace engine {
class Catalogue;
class GameObject;
}  // namespace engine
class SceneController;

// The interface shell's scenes and shared UI pieces.
struct ShellScenes {
  // The curtain scene "Loading", the stepping-stone scene "Reset" and the flying-icon templates.
  static void Register(engine::Catalogue& catalogue);
  // A screen canvas root (540 x 960 reference) with a sorting order.
  static engine::GameObject* MakeCanvas(const char* name, int sortingOrder, engine::GameObject* parent = nullptr);
  // Fits a canvas root to the screen: the width on screens up to 9:16, the height on wider ones.
  static void FitCanvas(engine::GameObject& canvas);
  // The loader's loading canvas with its progress bar, on the loader's own object.
  static engine::GameObject* BuildLoadCanvas(SceneController& loader);
};
