#pragma once
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct ObjectToken {
  Object* object = nullptr;
};

// Base of everything a handle can point to (game objects and components).
class Object {
 public:
  Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->object = nullptr; }

  const std::shared_ptr<ObjectToken>& Token() const { return token_; }
  // True once Destroy was asked for (the object lives until the end of the frame).
  bool IsDestroying() const { return destroying_; }

 protected:
  friend class World;
  friend class GameObject;
  void MarkDead() { token_->object = nullptr; }
  bool destroying_ = false;

 private:
  std::shared_ptr<ObjectToken> token_;
};

// Weak handle: reads null once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) {  // NOLINT: implicit like a pointer
    if (obj) {
      token_ = obj->Token();
      ptr_ = obj;
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    token_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<ObjectToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine
