#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

// Weak handle to a component seen through one of its interfaces (IItem, IHolder): reads
// null once the component is destroyed, so lists of items and cells never dangle.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  InterfaceRef(I* iface) {  // NOLINT: implicit like a pointer
    if (iface) {
      obj_ = iface->AsComponent();
      iface_ = iface;
    }
  }
  I* Get() const { return obj_.Get() ? iface_ : nullptr; }
  I* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const InterfaceRef& o) const { return Get() == o.Get(); }
  bool operator==(const I* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() {
    obj_.Reset();
    iface_ = nullptr;
  }

 private:
  engine::Ref<engine::Component> obj_;
  I* iface_ = nullptr;
};
