/*
 * Runs the frame loop and owns the scenes, routines, delayed calls and services behind it. Tick
 * advances the clocks, then takes scene operations, Start calls, fixed steps, updates, routines,
 * delayed calls and late updates in a set order, and leaves destruction, list compaction and the
 * preference write for the end. Callbacks can change the very lists being walked, so the frame
 * loops fix their length first, removed entries are nulled or flagged and swept later, and Refs
 * are tested again after callbacks. Worlds nest through g_current, so they must be destroyed in
 * reverse order of creation.
 */
#include "engine/World.h"

#include <algorithm>
#include <atomic>

#include "engine/Component.h"
#include "engine/FileWriter.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace engine {

namespace {
World* g_current = nullptr;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using HookFn = void (*)(Component*);
// The function a virtual hook runs for this object (g++ reads it from the object's table).
HookFn HookOf(Component* c, void (Component::*hook)()) { return reinterpret_cast<HookFn>(c->*hook); }
#pragma GCC diagnostic pop
// Whether `c`'s type overrides the empty hook of the base class.
bool Overrides(Component* c, void (Component::*hook)()) {
  // A plain base object gives the function to compare with: when both are the same, `c` inherits
  // the empty hook and Register keeps it off that list.
  static Component base;
  return HookOf(c, hook) != HookOf(&base, hook);
}
#else
// Without the g++ extension each component counts as overriding, so it joins all three lists and
// its empty hooks are called too.
bool Overrides(Component*, void (Component::*)()) { return true; }
#endif
// Indices into hooked_ and a component's hookSlots_; the array `own` in Register must keep this
// order.
constexpr int kUpdateList = 0, kLateUpdateList = 1, kFixedUpdateList = 2;
}  // namespace

// A queued load or unload; `frames` counts the ticks it has spent at the front of the queue.
struct World::SceneOp {
  enum class Kind { Load, Unload } kind;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;
  int frames = 0;
};

// `due` is on the game clock or the unscaled one, as `unscaled` says. A null `owner` means the
// call does not depend on an object; `done` marks an entry for the sweep in RunDelayedCalls.
struct World::DelayedCall {
  int id;
  double due;
  bool unscaled;
  std::function<void()> fn;
  std::shared_ptr<ObjectToken> owner;
  bool done = false;
};

// Holds a Ref and not a pointer, so a target destroyed before the end of the frame is skipped.
struct World::PendingDestroy {
  Ref<Object> target;
};

World::World(WorldConfig config, std::unique_ptr<Clock> clock, std::unique_ptr<WallClock> wall)
    : config_(std::move(config)),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      wall_(wall ? std::move(wall) : std::make_unique<SystemWallClock>()) {
  // Remembers the world that was current, which the destructor puts back.
  previous_ = g_current;
  g_current = this;
  prefs_ = std::make_unique<Prefs>(config_.persistentDataPath);
  // The starting point for the first Tick, which would otherwise count all the time since the
  // clock's origin as one frame.
  lastReal_ = clock_->Seconds();
  auto keep = std::make_unique<Scene>();
  keep->name_ = "DontDestroyOnLoad";
  keep->loaded_ = true;
  keep->persistent = true;
  keepAlive_ = keep.get();
  scenes_.push_back(std::move(keep));
  // Gives CreateObject an active scene before any load. It is not persistent, so the first
  // single-mode load unloads it.
  auto first = std::make_unique<Scene>();
  first->name_ = "Untitled";
  first->loaded_ = true;
  activeScene_ = first.get();
  scenes_.push_back(std::move(first));
}

World::~World() {
  // Writes asked for so far land while everything that asked for them is still there.
  FlushWrites();
  // Keeps UnloadScene from calling the sceneUnloaded callbacks during teardown.
  tearingDown_ = true;
  routines_.clear();
  delayed_.clear();
  // Unload every scene with its callbacks, the keep-alive one last.
  for (;;) {
    Scene* victim = nullptr;
    // No break here: the last match wins, so the newest scene goes first. The search starts over
    // each time because UnloadScene changes scenes_.
    for (auto& s : scenes_)
      if (s.get() != keepAlive_) victim = s.get();
    if (!victim) break;
    UnloadScene(victim);
  }
  if (keepAlive_) UnloadScene(keepAlive_);
  // Callbacks run by the unloading may have started more routines.
  routines_.clear();
  scenes_.clear();
  FlushWrites();  // and those the leaving objects asked for
  // Services go last, newest first: objects being destroyed may still call them.
  while (!services_.empty()) {
    auto last = std::move(services_.back());
    services_.pop_back();
    // The slot is cleared before `last` goes out of scope, so the service can no longer be found
    // through it while its destructor runs.
    std::replace(serviceSlots_.begin(), serviceSlots_.end(), static_cast<WorldService*>(last.get()),
                 static_cast<WorldService*>(nullptr));
  }
  g_current = previous_;
}

size_t World::NextServiceSlot() {
  // One counter for the whole process, shared by all worlds, so no two calls get the same slot.
  static std::atomic<size_t> next{0};
  return next++;
}

World& World::Current() {
  if (!g_current) {
    Log::Error("no engine world exists");
    std::abort();
  }
  return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------- frame

void World::Tick() {
  double now = clock_->Seconds();
  double real = now - lastReal_;
  lastReal_ = now;
  if (real < 0) real = 0;
  ++frameCount_;
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  // The cap and the scale touch game time only. With a maximum of 0.1 and a scale of 0.5, a stall
  // of 2 seconds adds 2 to unscaledTime_ but 0.05 to time_.
  deltaTime_ = std::min(real, maximumDeltaTime) * timeScale_;
  time_ += deltaTime_;

  if (writer_) writer_->Poll();
  // Scenes are built before RunStarts, so their components get Start in this frame, ahead of their
  // first Update.
  ProcessSceneOps();
  RunStarts();

  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // Spends the accumulated game time in whole steps: with 0.05 saved up and a step of 0.02, two
  // steps run and 0.01 stays for the next frame. The 1e-9 lets a sum that rounding left just short
  // of a step still count.
  while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && fixedDeltaTime_ > 0 && steps < 50) {
    fixedAccumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    ++steps;
    inFixed_ = true;
    const auto& list = hooked_[kFixedUpdateList];
    // The length is fixed first, so components registered by a callback wait for the next pass.
    // Unregistered ones leave a null, which keeps the index valid.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (c && c->started_ && c->live_) c->FixedUpdate();
    }
    RunHooks(Phase::FixedStep);
    inFixed_ = false;
  }
  // At the limit of 50 steps the remaining backlog is dropped, so one long frame does not burden
  // the following ones.
  if (steps == 50) fixedAccumulator_ = 0;

  RunHooks(Phase::PreUpdate);
  {
    const auto& list = hooked_[kUpdateList];
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (c && c->started_ && c->live_) c->Update();
    }
  }
  // Routines waiting on time, a frame or a predicate resume here, after Update and before
  // LateUpdate; those waiting for the end of the frame resume in the second call.
  RunRoutines(false);
  RunDelayedCalls();
  RunHooks(Phase::Update);
  {
    const auto& list = hooked_[kLateUpdateList];
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (c && c->started_ && c->live_) c->LateUpdate();
    }
  }
  RunHooks(Phase::LateUpdate);
  RunRoutines(true);
  RunHooks(Phase::EndOfFrame);
  // Objects passed to Destroy during the frame go here, once the updates and routines are through
  // with them. Compact follows because their removal leaves holes in the lists.
  ProcessDestroys();
  Compact();
  // Preferences changed this frame are written once.
  if (prefs_->Unsaved()) prefs_->SaveQueued(Writer());
}

FileWriter& World::Writer() {
  // Created on first use, so a world that writes nothing has no writer.
  if (!writer_) writer_ = std::make_unique<FileWriter>();
  return *writer_;
}

void World::FlushWrites() {
  // A pending preference write is queued first, so that the wait below covers it.
  if (prefs_ && prefs_->Unsaved()) prefs_->SaveQueued(Writer());
  if (writer_) writer_->WaitAll();
}

int World::AddFrameHook(Phase phase, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(fn)});
  return id;
}

// Only empties the function, since RunHooks may be walking hooks_ right now; the next sweep there
// erases the entry.
void World::RemoveFrameHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(Phase phase) {
  // Hooks added by a hook are past this count and first run the next time their phase comes round.
  size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // the hook may add or remove hooks
    fn();
  }
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }), hooks_.end());
}


// Puts a component on the live list and on the lists of the hooks it overrides, storing each
// position so that Unregister needs no search. A component that has not started is queued for
// Start, once however often it is switched on and off before RunStarts.
void World::Register(Component* c) {
  c->slot_ = static_cast<int>(live_.size());
  live_.push_back(c);
  const bool own[3] = {Overrides(c, &Component::Update), Overrides(c, &Component::LateUpdate),
                       Overrides(c, &Component::FixedUpdate)};
  for (int k = 0; k < 3; ++k) {
    if (!own[k]) continue;
    c->hookSlots_[k] = static_cast<int>(hooked_[k].size());
    hooked_[k].push_back(c);
  }
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
  }
}

// Leaves nulls in place of the component instead of erasing, because Tick may be walking these
// lists by index. Compact closes the gaps at the end of the frame.
void World::Unregister(Component* c) {
  if (c->slot_ >= 0 && c->slot_ < static_cast<int>(live_.size()) && live_[c->slot_] == c) live_[c->slot_] = nullptr;
  c->slot_ = -1;
  for (int k = 0; k < 3; ++k) {
    int& slot = c->hookSlots_[k];
    if (slot >= 0 && slot < static_cast<int>(hooked_[k].size()) && hooked_[k][slot] == c) hooked_[k][slot] = nullptr;
    slot = -1;
  }
  needCompact_ = true;
}

void World::Compact() {
  if (!needCompact_) return;
  needCompact_ = false;
  // Slides the survivors down in order and updates their stored slots: [A, null, B] becomes [A,
  // B], and B's slot goes from 2 to 1.
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[w] = live_[r];
    live_[w]->slot_ = static_cast<int>(w);
    ++w;
  }
  live_.resize(w);
  for (int k = 0; k < 3; ++k) {
    auto& list = hooked_[k];
    size_t kept = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[kept] = list[r];
      list[kept]->hookSlots_[k] = static_cast<int>(kept);
      ++kept;
    }
    list.resize(kept);
  }
}

// Files a component under its exact dynamic type. Both byTypeInfo_ and typeList_ keep the address
// of a list inside byType_, so that map must not move its lists when it grows.
void World::IndexComponent(Component* c) {
  if (c->typeList_) return;
  // Looked up by the address of the type's record first: hashing a type index hashes its name.
  const std::type_info& type = typeid(*c);
  auto fast = byTypeInfo_.find(&type);
  if (fast == byTypeInfo_.end()) fast = byTypeInfo_.emplace(&type, &byType_[std::type_index(type)]).first;
  auto& list = *fast->second;
  c->typeList_ = &list;
  c->typeSlot_ = static_cast<int>(list.size());
  list.push_back(c);
}

void World::UnindexComponent(Component* c) {
  // Keyed by the list, not by typeid: a component being destroyed no longer has its type.
  auto& list = *c->typeList_;
  auto slot = static_cast<size_t>(c->typeSlot_);
  if (slot < list.size() && list[slot] == c) {
    // The last entry fills the gap, which takes constant time but loses the order;
    // IndexedInTreeOrder therefore works the order out again.
    list[slot] = list.back();
    list[slot]->typeSlot_ = static_cast<int>(slot);
    list.pop_back();
  }
  c->typeList_ = nullptr;
  c->typeSlot_ = -1;
}

std::vector<Component*> World::IndexedInTreeOrder(std::type_index type, bool includeInactive, bool firstOnly) const {
  std::vector<Component*> out;
  auto it = byType_.find(type);
  if (it == byType_.end()) return out;
  const auto loaded = LoadedScenes();
  // Each candidate's place in the walk: scene, then the sibling indices from the root down,
  // then the component's index on its object.
  std::vector<std::pair<std::vector<size_t>, Component*>> found;
  for (Component* c : it->second) {
    GameObject* go = c->gameObject_;
    if (c->IsDestroying() || !go) continue;
    bool reachable = true;
    const GameObject* root = go;
    // Climbs to the root, both to find the scene and to rule the component out when it or an
    // ancestor is inactive and inactive ones are not wanted.
    for (const GameObject* g = go; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) reachable = false;
      root = g;
    }
    if (!reachable || !root->scene_) continue;
    auto scene = std::find(loaded.begin(), loaded.end(), root->scene_);
    if (scene == loaded.end()) continue;
    found.push_back({{}, c});
    if (it->second.size() == 1) break;  // alone: no order to find
    // The key is gathered from the object upwards and then reversed. For component 1 on child 2 of
    // root 0 in scene 1, it grows as [2, 0], then [2, 0, 1], is reversed to [1, 0, 2] and ends as
    // [1, 0, 2, 1].
    std::vector<size_t> key;
    for (const GameObject* g = go; g; g = g->parent_) {
      const auto& siblings = g->parent_ ? g->parent_->children_ : root->scene_->roots_;
      size_t i = 0;
      while (i < siblings.size() && siblings[i].get() != g) ++i;
      key.push_back(i);
    }
    key.push_back(static_cast<size_t>(scene - loaded.begin()));
    std::reverse(key.begin(), key.end());
    size_t ci = 0;
    while (ci < go->components_.size() && go->components_[ci].get() != c) ++ci;
    key.push_back(ci);
    found.back().first = std::move(key);
  }
  if (found.size() > 1)
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : found) {
    out.push_back(f.second);
    // Tested only after the sort, since the index lists are in no useful order and the first is
    // not known before.
    if (firstOnly) break;
  }
  return out;
}

int World::LiveComponentCount() const {
  int n = 0;
  // Holes left by Unregister are skipped, so the count is right before Compact as well.
  for (auto* c : live_)
    if (c) ++n;
  return n;
}

void World::RunStarts() {
  // A Start may create components that queue up in turn; they are handled in a further pass of the
  // same call. After 100 passes the rest waits for the next frame, so an endless chain cannot hang
  // the loop.
  for (int pass = 0; pass < 100 && !startQueue_.empty(); ++pass) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Component* c = r.Get();
      if (!c) continue;
      // Cleared even when the component is no longer live, so that Register can queue it again
      // when it comes back.
      c->startQueued_ = false;
      if (c->live_ && !c->started_) {
        // Set before the call, so a component that is disabled and enabled inside its own Start is
        // not queued again.
        c->started_ = true;
        c->Start();
      }
    }
  }
}

// ---------------------------------------------------------------- objects

Scene* World::TargetSceneForNew() const { return building_ ? building_ : activeScene_; }

// The new object is owned by its parent's children_ or, without a parent, by the roots_ of the
// scene being built, else of the active scene. The returned pointer does not own it.
GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(this, name));
  GameObject* go = owned.get();
  TouchTree();
  if (parent) {
    go->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    go->RefreshActive(parent->activeInHierarchy_);
  } else {
    Scene* s = TargetSceneForNew();
    go->scene_ = s;
    if (building_) go->constructing_ = true;  // awoken once the whole scene exists
    s->roots_.push_back(std::move(owned));
    go->RefreshActive(true);
  }
  return go;
}

GameObject* World::Instantiate(const Template& tpl, GameObject* parent) {
  GameObject* go = CreateObject(tpl.address, nullptr);
  bool wasConstructing = go->constructing_;
  // Holds the object inactive while tpl.build fills it, so that its components wake together and
  // not one by one as they are added.
  go->constructing_ = true;
  go->RefreshActive(false);
  if (parent) go->SetParent(parent);
  Ref<GameObject> ref(go);
  if (tpl.build) tpl.build(*go);
  // The build function may have destroyed the object, in which case `go` must not be touched.
  if (!ref) return nullptr;
  // Under a parent the parent's state decides (a scene root still being built wakes it with
  // the rest of the scene); only a root keeps the scene build's hold.
  go->constructing_ = go->parent_ ? false : wasConstructing;
  go->RefreshActive(go->parent_ ? go->parent_->activeInHierarchy_ : true);
  // Waking runs callbacks that may destroy the object too; the Ref then gives null instead of a
  // stale pointer.
  return ref.Get();
}

GameObject* World::Instantiate(const std::string& address, GameObject* parent) {
  const Template* t = catalogue_.FindTemplate(address);
  if (!t) {
    Log::Error("Instantiate: no template at address '" + address + "'");
    return nullptr;
  }
  return Instantiate(*t, parent);
}

void World::Destroy(Object* obj, double delay) {
  if (!obj || obj->IsDestroying()) return;
  if (delay > 0) {
    // The object may be gone by the time the delay ends, so the call holds a Ref and tests it.
    Ref<Object> ref(obj);
    DelayCall(delay, [this, ref] {
      if (ref) Destroy(ref.Get());
    });
    return;
  }
  // From here on lookups such as RootObjects leave the object out and a second Destroy returns
  // early, while the memory stays valid until ProcessDestroys.
  obj->destroying_ = true;
  if (auto* c = dynamic_cast<Component*>(obj); c && c->gameObject_) ++c->gameObject_->componentsStamp_;
  TouchTree();
  destroys_.push_back(std::make_unique<PendingDestroy>(PendingDestroy{Ref<Object>(obj)}));
}

// Destroys within the call, even an object already queued by Destroy; the queued Ref then finds
// nothing.
void World::DestroyImmediate(Object* obj) {
  if (!obj) return;
  DestroyNow(obj);
}

void World::ProcessDestroys() {
  // OnDisable and OnDestroy may ask for more destruction, which lands in the emptied list and is
  // taken by the next pass, up to 100 per frame.
  for (int pass = 0; pass < 100 && !destroys_.empty(); ++pass) {
    auto list = std::move(destroys_);
    destroys_.clear();
    for (auto& d : list)
      if (Object* o = d->target.Get()) DestroyNow(o);
  }
}

void World::DestroyNow(Object* obj) {
  obj->destroying_ = true;
  TouchTree();
  if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c->gameObject_) ++c->gameObject_->componentsStamp_;
    Ref<Component> ref(c);
    if (c->live_) {
      // Cleared before the callbacks, so a nested DestroyNow on the same component does not
      // disable it twice.
      c->live_ = false;
      Unregister(c);
      StopRoutinesOf(c);
      c->OnDisable();
    }
    if (ref && c->awoken_) c->OnDestroy();
    // OnDisable or OnDestroy may have destroyed this very component, leaving nothing more to do.
    if (!ref) return;
    GameObject* go = c->gameObject_;
    c->MarkDead();
    auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == c) {
        // Moved out before the erase, so the destructor runs only when the object's component list
        // is whole again.
        auto doomed = std::move(comps[i]);
        comps.erase(comps.begin() + static_cast<long>(i));
        ++go->componentsStamp_;
        TouchTree();
        break;
      }
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyObjectTree(go);
}

namespace {
// Lists parents before their children, as Refs, because callbacks run later may destroy members of
// the list.
void CollectTree(GameObject* go, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(go);
  for (auto& c : go->Children()) CollectTree(c.get(), out);
}
}  // namespace

void World::DestroyObjectTree(GameObject* go) {
  Ref<GameObject> root(go);
  std::vector<Ref<GameObject>> tree;
  CollectTree(go, tree);
  // The whole tree is marked before the first callback, so a Destroy on one of its members from
  // inside a callback does nothing.
  for (auto& g : tree)
    if (g) g->destroying_ = true;
  TouchTree();
  // Disable the whole tree first, then tell every awoken component it is going away.
  for (auto& g : tree) {
    if (!g) continue;
    g->activeInHierarchy_ = false;
    g->DeactivateComponents();
  }
  for (auto& g : tree) {
    if (!g) continue;
    // A copy, since OnDestroy may add or remove components on the same object.
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
      if (c && c->awoken_) {
        // Cleared before the call, so a nested destruction does not send OnDestroy a second time.
        c->awoken_ = false;
        c->OnDestroy();
      }
  }
  // A callback already destroyed the root, and its memory with it.
  if (!root) return;
  // Children added by the callbacks go down with the tree; make sure none stays live.
  std::vector<Ref<GameObject>> now;
  CollectTree(go, now);
  for (auto& g : now) {
    if (!g) continue;
    g->activeInHierarchy_ = false;
    for (auto& c : g->components_) {
      if (c->live_) {
        c->live_ = false;
        Unregister(c.get());
        StopRoutinesOf(c.get());
      }
      c->MarkDead();
    }
    g->MarkDead();
  }
  // Takes the tree out of its parent or scene; it is freed when `owned` goes out of scope, after
  // all Refs to it were marked dead.
  auto owned = DetachFromOwner(go);
}

// Hands the caller sole ownership and clears the object's links to its parent and scene. The
// caller must store the result elsewhere, or the object is freed. Gives null when the owner's list
// does not hold it.
std::unique_ptr<GameObject> World::DetachFromOwner(GameObject* go) {
  auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == go) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      TouchTree();
      go->parent_ = nullptr;
      go->scene_ = nullptr;
      return owned;
    }
  return nullptr;
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->parent_) {
    Log::Warning("DontDestroyOnLoad only works on root objects: '" + go->name + "'");
    return;
  }
  if (go->scene_ == keepAlive_) return;
  auto owned = DetachFromOwner(go);
  go->scene_ = keepAlive_;
  keepAlive_->roots_.push_back(std::move(owned));
  TouchTree();
}

GameObject* World::FindByPath(const std::string& path) const {
  size_t slash = path.find('/');
  // For "A/B/C" the root must be named "A" and "B/C" is left to Find. When one root lacks the rest
  // of the path, the search goes on to other roots of that name.
  std::string first = path.substr(0, slash);
  for (auto* s : LoadedScenes())
    for (auto* r : s->RootObjects()) {
      if (r->name != first) continue;
      if (slash == std::string::npos) return r;
      if (auto* g = r->Find(path.substr(slash + 1))) return g;
    }
  return nullptr;
}

namespace {
void TagWalk(GameObject* g, const std::string& tag, std::vector<GameObject*>& out) {
  // An inactive object cuts off its whole branch, while one being destroyed is skipped but its
  // children are still visited.
  if (!g->ActiveInHierarchy()) return;
  if (g->tag == tag && !g->IsDestroying()) out.push_back(g);
  for (auto& c : g->Children()) TagWalk(c.get(), tag, out);
}
}  // namespace

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto* s : LoadedScenes())
    for (auto* r : s->RootObjects()) TagWalk(r, tag, out);
  return out;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- scenes

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  // Checked at the time of the request, so a wrong name gives null at once instead of an operation
  // that cannot build its scene.
  if (!catalogue_.FindScene(name)) {
    Log::Error("LoadSceneAsync: scene '" + name + "' is not in the catalogue");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  sceneOps_.push_back(std::make_unique<SceneOp>(SceneOp{SceneOp::Kind::Load, name, mode, op, 0}));
  return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) {
    Log::Error("UnloadSceneAsync: scene '" + name + "' is not loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  sceneOps_.push_back(std::make_unique<SceneOp>(SceneOp{SceneOp::Kind::Unload, name, LoadSceneMode::Additive, op, 0}));
  return op;
}

// Works on the front operation only, at most one per frame. A load held back by
// allowSceneActivation therefore also holds up everything queued behind it.
void World::ProcessSceneOps() {
  if (sceneOps_.empty()) return;
  SceneOp& op = *sceneOps_.front();
  ++op.frames;
  if (op.kind == SceneOp::Kind::Load) {
    // Progress is 0.3, 0.6 and 0.9 on the first three ticks, and the scene is built on the third
    // at the earliest.
    op.op->progress = std::min(0.9f, 0.3f * static_cast<float>(op.frames));
    if (op.frames < 3 || !op.op->allowSceneActivation) return;
    // Taken off the queue before building, because callbacks may queue more operations; `owned`
    // keeps this one alive until Complete returns.
    auto owned = std::move(sceneOps_.front());
    sceneOps_.erase(sceneOps_.begin());
    BuildScene(owned->name, owned->mode);
    owned->op->Complete();
  } else {
    op.op->progress = 0.5f;
    if (op.frames < 2) return;
    auto owned = std::move(sceneOps_.front());
    sceneOps_.erase(sceneOps_.begin());
    // Looked up again by name, as the scene may have been unloaded since the request; the
    // operation completes either way.
    if (Scene* s = GetSceneByName(owned->name)) UnloadScene(s);
    owned->op->Complete();
  }
}

Scene* World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  if (!catalogue_.FindScene(name)) {
    Log::Error("LoadSceneNow: scene '" + name + "' is not in the catalogue");
    return nullptr;
  }
  return BuildScene(name, mode);
}

Scene* World::BuildScene(const std::string& name, LoadSceneMode mode) {
  const SceneBuilder* builder = catalogue_.FindScene(name);
  if (!builder) return nullptr;
  if (mode == LoadSceneMode::Single) {
    // Searches from the start after each unload, because callbacks may have changed scenes_.
    for (;;) {
      Scene* victim = nullptr;
      for (auto& s : scenes_)
        if (!s->persistent) {
          victim = s.get();
          break;
        }
      if (!victim) break;
      UnloadScene(victim);
    }
  }
  auto owned = std::make_unique<Scene>();
  owned->name_ = name;
  Scene* scene = owned.get();
  scenes_.push_back(std::move(owned));
  TouchTree();
  // Saved and put back, so a builder that loads another scene goes on adding objects to its own.
  Scene* prevBuilding = building_;
  building_ = scene;
  (*builder)(*scene);
  building_ = prevBuilding;
  // Set only after the builder ran: until then GetSceneByName and LoadedScenes do not report the
  // scene.
  scene->loaded_ = true;
  TouchTree();
  // An additive load takes over as active scene only when there is none or just the keep-alive
  // one.
  if (mode == LoadSceneMode::Single || !activeScene_ || activeScene_ == keepAlive_) activeScene_ = scene;
  // Awake and enable once every object of the scene exists.
  std::vector<Ref<GameObject>> roots;
  // Refs, because waking one root may destroy another, and a copy, because it may also add roots.
  for (auto& r : scene->roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) {
      r->constructing_ = false;
      r->RefreshActive(true);
    }
  // A copy, so a callback may change the subscriptions during the loop.
  auto callbacks = sceneLoaded;
  for (auto& cb : callbacks) cb(*scene);
  return scene;
}

void World::UnloadScene(Scene* s) {
  // Copied because the scene is freed before the callbacks receive its name.
  std::string name = s->name_;
  while (!s->roots_.empty()) DestroyObjectTree(s->roots_.back().get());
  s->loaded_ = false;
  TouchTree();
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == s) {
      auto doomed = std::move(scenes_[i]);
      scenes_.erase(scenes_.begin() + static_cast<long>(i));
      TouchTree();
      break;
    }
  if (keepAlive_ == s) keepAlive_ = nullptr;
  if (activeScene_ == s) {
    activeScene_ = nullptr;
    // The oldest remaining scene becomes active, with the keep-alive one as a last resort.
    for (auto& sc : scenes_)
      if (sc.get() != keepAlive_) {
        activeScene_ = sc.get();
        break;
      }
    if (!activeScene_) activeScene_ = keepAlive_;
  }
  if (!tearingDown_) {
    auto callbacks = sceneUnloaded;
    for (auto& cb : callbacks) cb(name);
  }
}

bool World::SetActiveScene(const std::string& name) {
  Scene* s = GetSceneByName(name);
  if (!s) return false;
  activeScene_ = s;
  return true;
}

// Names need not be unique: the earliest loaded match is returned.
Scene* World::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name && s->loaded_) return s.get();
  return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

// ---------------------------------------------------------------- routines

int World::StartRoutine(Component* owner, Routine routine) {
  // A result of 0 tells the caller that nothing was started.
  if (!routine.Valid()) return 0;
  if (owner && !owner->IsActiveAndEnabled()) {
    Log::Warning("StartRoutine: the component is not active; the routine does not start");
    return 0;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->root = routine.Release();
  e->current = e->root;
  e->owner = owner;
  if (owner) e->ownerToken = owner->Token();
  // Set before the first resume, because a nested await copies this pointer into the child and
  // moves `current` through it.
  e->root.promise().entry = e.get();
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  // The routine runs inside this call up to its first wait. The flag keeps RunRoutines from
  // resuming or erasing the entry meanwhile.
  raw->running = true;
  raw->current.resume();
  raw->running = false;
  return raw->id;
}

// Only marks the entry, so a routine may stop itself: it runs on to its next suspension, and
// RunRoutines frees its frame later.
void World::StopRoutine(int id) {
  for (auto& e : routines_)
    if (e->id == id) e->stopped = true;
}

void World::StopRoutinesOf(Component* owner) {
  for (auto& e : routines_)
    if (e->owner == owner) e->stopped = true;
}

int World::RunningRoutineCount() const {
  int n = 0;
  for (auto& e : routines_)
    if (!e->finished && !e->stopped) ++n;
  return n;
}

void World::RunRoutines(bool endOfFrame) {
  // Routines started by a resumed one lie past this count. Their first part has already run, and
  // they are looked at in the next pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->finished || e->stopped || e->running) continue;
    // The owner is gone, so the routine must not be resumed.
    if (e->owner && (!e->ownerToken || !e->ownerToken->object)) {
      e->stopped = true;
      continue;
    }
    auto& w = e->current.promise().wait;
    bool ready = false;
    // A NextFrame wait begun in frame 7 is ready from frame 8, even if this pass of frame 7 was
    // still to come. A Child wait is not ready by itself: `current` points at the child, whose own
    // wait decides.
    switch (w.kind) {
      case RoutineWait::Kind::NextFrame: ready = !endOfFrame && frameCount_ > w.frame; break;
      case RoutineWait::Kind::EndOfFrame: ready = endOfFrame; break;
      case RoutineWait::Kind::GameSeconds: ready = !endOfFrame && time_ >= w.until; break;
      case RoutineWait::Kind::RealSeconds: ready = !endOfFrame && unscaledTime_ >= w.until; break;
      case RoutineWait::Kind::Predicate: ready = !endOfFrame && (!w.predicate || w.predicate()); break;
      case RoutineWait::Kind::None: ready = !endOfFrame; break;
      case RoutineWait::Kind::Child: ready = false; break;
    }
    // Tested again because the predicate itself may have stopped the routine.
    if (!ready || e->stopped) continue;
    // Cleared before resuming, since the next await stores its own wait here.
    e->current.promise().wait = {};
    e->running = true;
    e->current.resume();
    e->running = false;
  }
  // Erasing an entry destroys its root coroutine frame, so entries still running further up the
  // stack are kept.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineEntry>& e) {
                                   return (e->finished || e->stopped) && !e->running;
                                 }),
                  routines_.end());
}

int World::DelayCall(double delay, std::function<void()> fn, bool unscaled, Object* owner) {
  auto d = std::make_unique<DelayedCall>();
  d->id = nextDelayId_++;
  d->unscaled = unscaled;
  d->due = (unscaled ? unscaledTime_ : time_) + delay;
  d->fn = std::move(fn);
  // The token lets RunDelayedCalls notice that the owner is gone without keeping the owner alive.
  if (owner) d->owner = owner->Token();
  int id = d->id;
  delayed_.push_back(std::move(d));
  return id;
}

void World::CancelDelayCall(int id) {
  for (auto& d : delayed_)
    if (d->id == id) d->done = true;
}

void World::RunDelayedCalls() {
  // A call queued by another delayed call waits for the next frame, even with a delay of 0.
  size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayedCall* d = delayed_[i].get();
    if (d->done) continue;
    if ((d->unscaled ? unscaledTime_ : time_) < d->due) continue;
    // Marked before the call, so each entry runs at most once; if the owner is gone it is dropped
    // without running.
    d->done = true;
    if (d->owner && !d->owner->object) continue;
    auto fn = std::move(d->fn);
    fn();
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& d) { return d->done; }),
                 delayed_.end());
}

// ---------------------------------------------------------------- application events

namespace {
// Copies the live components as Refs, since application callbacks may add, disable or destroy
// components. The senders below test each one again before calling it.
std::vector<Ref<Component>> Snapshot(const std::vector<Component*>& live) {
  std::vector<Ref<Component>> out;
  out.reserve(live.size());
  for (auto* c : live)
    if (c) out.emplace_back(c);
  return out;
}
}  // namespace

// Leaving (a pause, focus loss, quit) waits until every write asked for is on disk.
void World::SendApplicationPause(bool paused) {
  for (auto& c : Snapshot(live_))
    if (c && c->live_) c->OnApplicationPause(paused);
  // After the callbacks, so that saves they ask for are waited for as well.
  if (paused) FlushWrites();
}

void World::SendApplicationFocus(bool focused) {
  for (auto& c : Snapshot(live_))
    if (c && c->live_) c->OnApplicationFocus(focused);
  if (!focused) FlushWrites();
}

void World::SendApplicationQuit() {
  for (auto& c : Snapshot(live_))
    if (c && c->live_) c->OnApplicationQuit();
  // Queued even when no save was asked for, so values changed without SaveSoon are written on
  // quitting too.
  prefs_->SaveQueued(Writer());
  Writer().WaitAll();
}

}  // namespace engine
