#pragma once

namespace engine {
class Catalogue;
class GameObject;
struct Vec2;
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
  // A full-screen popup root on `root`: its own fitted canvas sorted at `sortingOrder` above the
  // scene's, and a black backdrop of alpha `dim` that takes the pointer.
  static void PopupRoot(engine::GameObject& root, int sortingOrder, float dim = 0.55f);
  // A popup root with a centred cream window of `size` that appears and disappears; returns the window.
  static engine::GameObject* PopupWindow(engine::GameObject& root, engine::Vec2 size, int sortingOrder);
  // The loader's loading canvas with its progress bar, on the loader's own object.
  static engine::GameObject* BuildLoadCanvas(SceneController& loader);
};
