#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added (a button's click, a value change).
template <class... Args>
class UiEvent {
 public:
  int AddListener(std::function<void(Args...)> fn) {
    int id = next_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.first == id) l.second = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.second = nullptr;
  }
  void Invoke(Args... args) {
    auto snapshot = listeners_;  // listeners may add or remove listeners
    for (auto& l : snapshot)
      if (l.second && IsLive(l.first)) l.second(args...);
    std::erase_if(listeners_, [](const auto& l) { return !l.second; });
  }
  int Count() const {
    int n = 0;
    for (auto& l : listeners_)
      if (l.second) ++n;
    return n;
  }

 private:
  bool IsLive(int id) const {
    for (auto& l : listeners_)
      if (l.first == id) return static_cast<bool>(l.second);
    return false;
  }
  std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
  int next_ = 1;
};

}  // namespace engine
