#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

class Component;
class FileWriter;
class Prefs;
struct RoutineEntry;

// An engine subsystem owned by one world (tweens, UI events, audio...), made on first use
// by World::GetService<T>() through a T(World&) constructor and destroyed after the scenes.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

struct WorldConfig {
  std::string persistentDataPath;  // the writable per-player folder
  std::string dataPath;            // the shipped, read-only data folder
  bool headless = true;
};

// The engine's main object: scenes, the object tree, time, the frame loop and the services.
// One world is current at a time (the game has one; each test makes its own).
class World {
 public:
  explicit World(WorldConfig config, std::unique_ptr<Clock> clock = nullptr,
                 std::unique_ptr<WallClock> wall = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  const WorldConfig& Config() const { return config_; }
  Catalogue& GetCatalogue() { return catalogue_; }
  Prefs& GetPrefs() { return *prefs_; }
  // The worker that writes this world's files off the main thread (saves, preferences,
  // schedules). Finished writes report back at the start of each frame; the world waits for
  // every write before it goes.
  FileWriter& Writer();
  Clock& GetClock() { return *clock_; }
  WallClock& GetWallClock() { return *wall_; }

  // --- the frame ---
  // Runs one frame: time, fixed steps, scene operations, Start, Update, routines, LateUpdate,
  // end-of-frame routines, deferred destroys.
  void Tick();
  enum class Phase { FixedStep, PreUpdate, Update, LateUpdate, EndOfFrame };
  // Engine subsystems (tweens, physics, UI) hook into a phase of every frame.
  int AddFrameHook(Phase phase, std::function<void()> fn);
  void RemoveFrameHook(int id);

  // --- time ---
  double time() const { return time_; }
  double deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double v) { fixedDeltaTime_ = v; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double v) { timeScale_ = v < 0 ? 0 : v; }
  long long frameCount() const { return frameCount_; }
  double maximumDeltaTime = 1.0 / 3.0;

  // --- objects ---
  // A new active object under `parent`, or at the root of the scene being built / the active scene.
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& tpl, GameObject* parent = nullptr);
  // Clones a catalogue template; logs an error and returns null for an unknown address.
  GameObject* Instantiate(const std::string& address, GameObject* parent = nullptr);
  // Deferred to the end of the frame (or after `delay` seconds of game time).
  void Destroy(Object* obj, double delay = 0);
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(GameObject* go);

  GameObject* FindByPath(const std::string& path) const;  // "Root/Child/..." over loaded scenes
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
  // Types declared final are found through the index of components by type, with the same
  // answers (first in tree order) as the walk over the tree.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    if constexpr (std::is_final_v<T>) {
      auto found = IndexedInTreeOrder(typeid(T), includeInactive, true);
      return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    for (auto* s : LoadedScenes())
      for (auto* root : s->RootObjects())
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    if constexpr (std::is_final_v<T>) {
      for (Component* c : IndexedInTreeOrder(typeid(T), includeInactive, false)) out.push_back(static_cast<T*>(c));
      return out;
    }
    for (auto* s : LoadedScenes())
      for (auto* root : s->RootObjects()) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // --- scenes ---
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  // Builds a registered scene at once (the boot scene, tests).
  Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  Scene* GetActiveScene() const { return activeScene_; }
  bool SetActiveScene(const std::string& name);
  Scene* GetSceneByName(const std::string& name) const;
  std::vector<Scene*> LoadedScenes() const;
  Scene* KeepAliveScene() const { return keepAlive_; }
  // Called after a scene has been built and awoken / after one was unloaded.
  std::vector<std::function<void(Scene&)>> sceneLoaded;
  std::vector<std::function<void(const std::string&)>> sceneUnloaded;

  // --- routines ---
  int StartRoutine(Component* owner, Routine routine);
  void StopRoutine(int id);
  void StopRoutinesOf(Component* owner);
  int RunningRoutineCount() const;
  // A call after `delay` seconds not tied to any component (owner may be null).
  int DelayCall(double delay, std::function<void()> fn, bool unscaled = false, Object* owner = nullptr);
  void CancelDelayCall(int id);

  // --- application events, sent to every live component ---
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // Number of live (enabled, active) components.
  int LiveComponentCount() const;

  // --- services ---
  template <class T>
  T& GetService() {
    static_assert(std::is_base_of_v<WorldService, T>);
    const size_t slot = ServiceSlot<T>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<T&>(*serviceSlots_[slot]);
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    if (serviceSlots_.size() <= slot) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = raw;
    services_.push_back(std::move(owned));
    return *raw;
  }
  template <class T>
  T* FindService() const {
    const size_t slot = ServiceSlot<T>();
    return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
  }
  bool TearingDown() const { return tearingDown_; }

  // Bumped whenever the object tree changes shape: objects made, destroyed, (de)activated,
  // re-parented or re-ordered, components added, removed or switched on or off, scenes
  // loaded or unloaded. Caches of the tree compare against it.
  unsigned long long TreeVersion() const { return treeVersion_; }
  void TouchTree() { ++treeVersion_; }

 private:
  friend class GameObject;
  friend class Component;
  struct SceneOp;
  struct DelayedCall;
  struct PendingDestroy;

  void Register(Component* c);
  void Unregister(Component* c);
  // The index of components by their exact type: every component attached and not yet gone.
  void IndexComponent(Component* c);
  void UnindexComponent(Component* c);
  // The indexed components of `type` that the tree walk would find, in its order (only the
  // first with `firstOnly`).
  std::vector<Component*> IndexedInTreeOrder(std::type_index type, bool includeInactive, bool firstOnly) const;
  void Compact();
  void RunStarts();
  void RunRoutines(bool endOfFrame);
  void RunDelayedCalls();
  void RunHooks(Phase phase);
  void ProcessSceneOps();
  void ProcessDestroys();
  void DestroyNow(Object* obj);
  void DestroyObjectTree(GameObject* go);
  Scene* BuildScene(const std::string& name, LoadSceneMode mode);
  void UnloadScene(Scene* s);
  std::unique_ptr<GameObject> DetachFromOwner(GameObject* go);
  Scene* TargetSceneForNew() const;

  WorldConfig config_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<WallClock> wall_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<FileWriter> writer_;
  void FlushWrites();
  Catalogue catalogue_;
  World* previous_ = nullptr;

  double lastReal_ = 0;
  double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
  double fixedTime_ = 0, fixedDeltaTime_ = 0.02, fixedAccumulator_ = 0, timeScale_ = 1;
  bool inFixed_ = false;
  long long frameCount_ = 0;

  // Declared before the scenes: the components leave it as they go.
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  std::unordered_map<const std::type_info*, std::vector<Component*>*> byTypeInfo_;  // into byType_
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* keepAlive_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<std::unique_ptr<SceneOp>> sceneOps_;

  std::vector<Component*> live_;
  // The live components whose type has its own Update, LateUpdate or FixedUpdate, each in
  // the order of live_ (the frame walks only these).
  std::vector<Component*> hooked_[3];
  bool needCompact_ = false;
  std::vector<Ref<Component>> startQueue_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  int nextRoutineId_ = 1;
  std::vector<std::unique_ptr<DelayedCall>> delayed_;
  int nextDelayId_ = 1;
  std::vector<std::unique_ptr<PendingDestroy>> destroys_;

  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  bool tearingDown_ = false;
  unsigned long long treeVersion_ = 1;
  // A service's place in serviceSlots_, one per type for the whole program (a frame asks for
  // services thousands of times; a map keyed by type compares type names).
  static size_t NextServiceSlot();
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  std::vector<WorldService*> serviceSlots_;
  std::vector<std::unique_ptr<WorldService>> services_;
};

// Static reads of the current world's time, as game code uses them.
struct Time {
  static double time() { return World::Current().time(); }
  static double deltaTime() { return World::Current().deltaTime(); }
  static double unscaledTime() { return World::Current().unscaledTime(); }
  static double unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
  static double fixedDeltaTime() { return World::Current().fixedDeltaTime(); }
  static double timeScale() { return World::Current().timeScale(); }
  static void SetTimeScale(double v) { World::Current().SetTimeScale(v); }
  static long long frameCount() { return World::Current().frameCount(); }
};

}  // namespace engine
