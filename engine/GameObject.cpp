/*
 * Objects form a tree owned through unique_ptr by their parent or scene, with world transforms
 * computed on demand by walking up. Changes of active flag or parent end in RefreshActive, which
 * updates the cached activeInHierarchy_ down the subtree and fires the component hooks. Hooks can
 * destroy, move or deactivate anything, so the walks go over snapshots of Ref handles and test
 * state again after each call. Components are registered with the world exactly while live_ is
 * set, and live_ changes before the hook runs.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

GameObject::~GameObject() {
  MarkDead();
  components_.clear();
  children_.clear();
}

Vec3 GameObject::WorldPosition() const {
  if (!parent_) return localPosition;
  // Rotation plays no part. A parent at x 10 with scale 2 and a local x of 3 give 10 + 3 * 2 = 16.
  return parent_->WorldPosition() + localPosition.Scale(parent_->WorldScale());
}

void GameObject::SetWorldPosition(Vec3 p) {
  if (!parent_) {
    localPosition = p;
    return;
  }
  Vec3 ps = parent_->WorldScale();
  Vec3 d = p - parent_->WorldPosition();
  // The inverse of WorldPosition: world x 16 under that parent gives (16 - 10) / 2 = 3. An axis
  // with scale 0 cannot be inverted and gets 0.
  localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, ps.z != 0 ? d.z / ps.z : 0};
}

Vec3 GameObject::WorldScale() const {
  if (!parent_) return localScale;
  return localScale.Scale(parent_->WorldScale());
}

Scene* GameObject::GetScene() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

void GameObject::SetActive(bool active) {
  // Only this object's own flag changes. Descendants keep theirs, so they return to their former
  // state when it is switched back.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->TouchTree();
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

bool GameObject::RefreshChanges(bool parentActive) const {
  // The same condition as in RefreshWalk; the two must stay equal, or changes would be missed or
  // walked for nothing.
  bool now = activeSelf_ && parentActive && !constructing_ && !IsDestroying();
  if (now != activeInHierarchy_) return true;
  for (auto& c : children_)
    if (c->RefreshChanges(now)) return true;
  return false;
}

void GameObject::RefreshActive(bool parentActive) {
  // A subtree in which no object changes state is left alone (no walk, no callbacks).
  if (RefreshChanges(parentActive)) RefreshWalk(parentActive);
}

void GameObject::RefreshWalk(bool parentActive) {
  bool was = activeInHierarchy_;
  bool now = activeSelf_ && parentActive && !constructing_ && !IsDestroying();
  // Stored before any hook runs, so hooks see the new state. Components here are handled before
  // the children, in both directions.
  activeInHierarchy_ = now;
  if (now != was) world_->TouchTree();
  if (now && !was) ActivateComponents();
  if (!now && was) DeactivateComponents();
  // Callbacks may have changed the state or the children: walk a snapshot.
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.emplace_back(c.get());
  // Uses activeInHierarchy_ instead of now because a hook may have changed it, and skips children
  // that were destroyed or moved away.
  for (auto& k : kids)
    if (k && k->parent_ == this && k->RefreshChanges(activeInHierarchy_)) k->RefreshWalk(activeInHierarchy_);
}

void GameObject::ActivateComponents() {
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.Get();
    if (!c || c->IsDestroying() || !activeInHierarchy_) continue;
    // Awake runs once in a component's life, even if it is disabled, and awoken_ is set first so a
    // nested activation does not repeat it.
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    // Awake may have destroyed or disabled the component, switched the object off, or already made
    // the component live through a nested activation.
    if (r && c->enabled_ && activeInHierarchy_ && !c->live_) {
      c->live_ = true;
      world_->Register(c);
      c->OnEnable();
    }
  }
}

void GameObject::DeactivateComponents() {
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.Get();
    if (!c || !c->live_) continue;
    // Cleared first so a nested deactivation does not call OnDisable twice.
    c->live_ = false;
    world_->Unregister(c);
    world_->StopRoutinesOf(c);
    c->OnDisable();
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->world_ = world_;
  components_.push_back(std::move(c));
  world_->IndexComponent(raw);
  ++componentsStamp_;
  world_->TouchTree();
  // On an inactive object the component is stored and indexed, but Awake waits for
  // ActivateComponents.
  if (!activeInHierarchy_) return;
  // Awake can destroy the component, so raw may be used afterwards only if this handle still
  // holds.
  Ref<Component> ref(raw);
  raw->awoken_ = true;
  raw->Awake();
  if (ref && raw->enabled_ && activeInHierarchy_ && !raw->live_) {
    raw->live_ = true;
    world_->Register(raw);
    raw->OnEnable();
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  // A null parent changes nothing only for an object that is already a scene root. One with
  // neither parent nor scene goes on to be given one.
  if (parent == parent_ && (parent || scene_)) return;
  // A loop of parents would make every upward walk endless, and the subtree would own itself.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("SetParent: '" + name + "' cannot become a child of its own descendant");
    return;
  }
  // Position and scene are both found through the old parent, so they are taken before detaching.
  Vec3 wp = WorldPosition();
  Scene* targetScene = parent ? nullptr : GetScene();
  std::unique_ptr<GameObject> self = world_->DetachFromOwner(this);
  if (!self) return;
  if (parent) {
    parent_ = parent;
    scene_ = nullptr;
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    if (!targetScene) targetScene = world_->GetActiveScene();
    scene_ = targetScene;
    targetScene->roots_.push_back(std::move(self));
  }
  world_->TouchTree();
  // Needs the new parent_ in place, as the local position is worked out against it. Only position
  // is kept, not scale.
  if (worldPositionStays) SetWorldPosition(wp);
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index].get();
}

int GameObject::SiblingIndex() const {
  // With neither parent nor scene, children_ merely stands in: the object is not in it, so the
  // result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  int cur = SiblingIndex();
  int last = static_cast<int>(list->size()) - 1;
  // Makes out-of-range requests valid, such as the 1 << 30 of SetAsLastSibling.
  index = std::clamp(index, 0, last);
  if (index == cur) return;
  auto self = std::move((*list)[cur]);
  list->erase(list->begin() + cur);
  // The index is the final place: moving A to 2 in A B C D leaves B C D, then gives B C A D.
  list->insert(list->begin() + index, std::move(self));
  world_->TouchTree();
}

GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    // Takes the first match that is not being destroyed, active or not, and never backtracks: with
    // two children named A, "A/B" looks only below the first.
    for (auto& c : cur->children_)
      if (c->name == part && !c->IsDestroying()) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  // Starts at the parent, so an object is not its own child; SetParent tests that case separately.
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

}  // namespace engine
