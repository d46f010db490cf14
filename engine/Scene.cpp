/*
 * Lists a scene's surviving roots and delivers the completion callbacks of asynchronous
 * operations.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_)
    if (!r->IsDestroying()) out.push_back(r.get());
  return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (isDone) {
    fn(*this);
    return;
  }
  completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
  progress = 1;
  isDone = true;
  // Moved out first, with isDone already set, so a callback registered during the loop runs at
  // once.
  auto fns = std::move(completed_);
  completed_.clear();
  for (auto& fn : fns) fn(*this);
}

}  // namespace engine
