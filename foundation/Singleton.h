#pragma once
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

// Base of the long-lived single-instance controllers. The first component of a type to awake
// registers itself; a later one of the same type is destroyed. Asking for an instance that
// never registered yields null and logs an error (TryInstance stays quiet).
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    T* t = Slot().Get();
    if (!t) engine::Log::Error(std::string("no registered instance of ") + typeid(T).name());
    return t;
  }
  static T* TryInstance() { return Slot().Get(); }
  static bool HasInstance() { return Slot().Get() != nullptr; }

  void Awake() final {
    T* current = Slot().Get();
    if (current && current != this) {
      GetWorld().Destroy(this);
      return;
    }
    Slot() = static_cast<T*>(this);
    OnRegistration();
  }

 protected:
  // Runs once when this component becomes the instance.
  virtual void OnRegistration() {}

 private:
  static engine::Ref<T>& Slot() {
    static engine::Ref<T> slot;
    return slot;
  }
};
