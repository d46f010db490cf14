#pragma once
#include <functional>
#include <utility>
#include <vector>

// A multicast callback: handlers run in the order they were added.
template <class... Args>
class VeskEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  void Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return;
      }
  }
  bool HasHandlers() const { return !handlers_.empty(); }
  void Clear() { handlers_.clear(); }
  // A throwing handler stops the ones after it; the exception reaches the caller.
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [id, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};
