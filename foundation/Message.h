#pragma once
#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/PimMessageType.h"
#include "foundation/SubscriberLife.h"

// One message of the bus: a kind and, when the kind carries one, an array of boxed values.
struct Message {
  PimMessageType type = PimMessageType::OnGameStart;
  std::optional<std::vector<std::any>> data;

  Message() = default;
  explicit Message(PimMessageType t) : type(t) {}
  Message(PimMessageType t, std::vector<std::any> d) : type(t), data(std::move(d)) {}

  // Boxes each argument; text literals are boxed as std::string.
  template <class... Args>
  static Message Make(PimMessageType t, Args&&... args) {
    return Message(t, std::vector<std::any>{Box(std::forward<Args>(args))...});
  }

  size_t Count() const { return data ? data->size() : 0; }
  // Unboxes element i; throws std::out_of_range when absent, std::bad_any_cast on another type.
  template <class T>
  T Get(size_t i) const {
    if (!data || i >= data->size()) throw std::out_of_range("message element " + std::to_string(i) + " is absent");
    return std::any_cast<T>((*data)[i]);
  }
  // Element i when present and of type T.
  template <class T>
  std::optional<T> TryGet(size_t i) const {
    if (!data || i >= data->size()) return std::nullopt;
    if (const T* p = std::any_cast<T>(&(*data)[i])) return *p;
    return std::nullopt;
  }

 private:
  template <class A>
  static std::any Box(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
      return std::any(std::string(a));
    else
      return std::any(std::forward<A>(a));
  }
};

// A subscriber of the bus.
class IMessageHandle : public SubscriberLife {
 public:
  virtual ~IMessageHandle() = default;
  virtual void Handle(const Message& message) = 0;
};
