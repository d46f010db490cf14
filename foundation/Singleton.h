#pragma once
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

// Base of the scene components that the game reaches as one instance (DataController,
// ResourceHelper, SmartPool, ...). The first to wake registers; a later one stays unregistered
// (and, for a persistent kind, destroys its own object). A derived Awake must call
// Singleton<T>::Awake().
template <class T>
class Singleton : public engine::Component {
 public:
  // The registered instance; null (and an error log) when none has registered.
  static T* Instance() {
    if (T* t = instance_.Get()) return t;
    if (engine::World::HasCurrent()) {
      // A scene instance that has not woken yet, or that came after one now gone.
      if (T* found = engine::World::Current().template FindObjectOfType<T>(true)) {
        if (!found->IsDestroying()) {
          instance_ = found;
          return found;
        }
      }
    }
    engine::Log::Error(std::string("no instance of ") + typeid(T).name());
    return nullptr;
  }
  static bool HasInstance() { return instance_.Get() != nullptr; }

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (T* current = instance_.Get(); current && current != self) {
      if (persistent) {
        GetWorld().Destroy(gameObject());
      } else {
        engine::Log::Warning(std::string("a second instance of ") + typeid(T).name() + " stays unregistered");
      }
      return;
    }
    instance_ = self;
    if (persistent) {
      engine::GameObject* root = gameObject();
      while (root->Parent()) root = root->Parent();
      GetWorld().DontDestroyOnLoad(root);
    }
  }
  void OnDestroy() override {
    if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
  }

 protected:
  // Set before the object wakes (in the constructor) to keep the instance across scene loads.
  bool persistent = false;

 private:
  static inline engine::Ref<T> instance_;
};
