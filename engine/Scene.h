#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a named set of root objects.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  bool IsLoaded() const { return loaded_; }
  // Persistent scenes (the boot scene, the keep-alive scene) survive single-mode loads.
  bool persistent = false;
  int RootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> RootObjects() const;

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of an asynchronous scene load or unload.
class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  // While false a load stops at 0.9 and does not build its scene.
  bool allowSceneActivation = true;
  std::string sceneName;
  // Called when done (at once if already done).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

 private:
  friend class World;
  void Complete();
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
