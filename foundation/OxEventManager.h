/*
 * Routes events by their C++ type: one static map leads from a type to a shared list of listeners,
 * and triggering an event calls that list in subscription order. Listeners are held as raw base
 * pointers beside a shared life flag, so one that was destroyed without unsubscribing is skipped
 * by triggers and pruned by the next add or remove for its type. Each change to a list raises its
 * version, which a running trigger compares after each listener it visits. EventRegister only
 * forwards to the add and remove calls.
 */
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "foundation/SubscriberLife.h"
#include "foundation/ToolHelper.h"

// Marker base under which the event manager keeps its listeners.
class OxEventListenerBase : public SubscriberLife {
 public:
  virtual ~OxEventListenerBase() = default;
};

// The base is virtual so that a class listening to several event types has a single
// OxEventListenerBase, and with it one address to compare and one life flag to watch.
template <class T>
class OxEventListener : public virtual OxEventListenerBase {
 public:
  virtual void OnMMEvent(T eventType) = 0;
};

enum class OxPossibleSwipeDirections : int { Up = 0, Down = 1, Left = 2, Right = 3 };

struct OxSwipeEvent {
  OxPossibleSwipeDirections SwipeDirection = OxPossibleSwipeDirections::Up;
  float SwipeAngle = 0;
  float SwipeLength = 0;
  engine::Vec2 SwipeOrigin;
  engine::Vec2 SwipeDestination;
  OxSwipeEvent() = default;
  OxSwipeEvent(OxPossibleSwipeDirections direction, float angle, float length, engine::Vec2 origin,
               engine::Vec2 destination)
      : SwipeDirection(direction), SwipeAngle(angle), SwipeLength(length), SwipeOrigin(origin),
        SwipeDestination(destination) {}
};

struct OxGameEvent {
  std::string EventName;
  explicit OxGameEvent(std::string newName) : EventName(std::move(newName)) {}
};

// Holds a single string just as OxGameEvent does, yet reaches other listeners, because the struct
// type itself is the key.
struct OxSfxEvent {
  std::string ClipToPlay;  // clip name
  explicit OxSfxEvent(std::string clipToPlay) : ClipToPlay(std::move(clipToPlay)) {}
};

// A type-keyed event manager. A type has an entry only while a listener is subscribed to it.
// Changing a type's listeners from inside its trigger is an error (std::logic_error).
class OxEventManager {
 public:
  template <class T>
  static void AddListener(OxEventListener<T>* listener) {
    if (!listener) return;
    auto& slot = Map()[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<List>();
    // Dead entries go first, since a new listener may have been created at the address of a
    // destroyed one.
    Prune(*slot);
    OxEventListenerBase* base = listener;
    if (SubscriptionExists(typeid(T), base)) return;
    slot->entries.push_back({base, base->LifeFlag()});
    // Lets a trigger that is walking this list notice the addition once the current handler
    // returns.
    ++slot->version;
  }

  template <class T>
  static void RemoveListener(OxEventListener<T>* listener) {
    // AddListener ignores null and repeats, but removal is strict: a listener that is not found,
    // null included, ends in an ArgumentError.
    std::type_index key(typeid(T));
    auto it = Map().find(key);
    OxEventListenerBase* base = listener;
    if (it == Map().end())
      throw ArgumentError("Removing listener \"" + TypeName(listener) + "\", but the event type \"" +
                              Demangle(typeid(T).name()) + "\" isn't registered.",
                          "listener");
    Prune(*it->second);
    auto& entries = it->second->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].listener != base) continue;
      entries.erase(entries.begin() + static_cast<long>(i));
      // Raised before the list leaves the map, because a running trigger holds the same list and
      // still compares its version. Once the map entry is erased, the iterator and the entries
      // reference may dangle, so the method returns at once.
      ++it->second->version;
      if (entries.empty()) Map().erase(it);
      return;
    }
    throw ArgumentError("Removing listener, but the supplied receiver isn't subscribed to event type \"" +
                            Demangle(typeid(T).name()) + "\".",
                        "listener");
  }

  template <class T>
  static void TriggerEvent(T newEvent) {
    auto it = Map().find(std::type_index(typeid(T)));
    if (it == Map().end()) return;
    std::shared_ptr<List> list = it->second;  // kept alive while walked
    const unsigned version = list->version;
    for (size_t i = 0; i < list->entries.size(); ++i) {
      // A copy, so that a handler that grows or shrinks the vector cannot leave this entry
      // dangling.
      auto entry = list->entries[i];
      if (!*entry.alive) continue;  // destroyed without unsubscribing
      // A static_cast cannot go down from a virtual base, so the typed listener is recovered with
      // dynamic_cast.
      if (auto* l = dynamic_cast<OxEventListener<T>*>(entry.listener)) l->OnMMEvent(newEvent);
      // Checked before the index is used again: after a removal, i + 1 could skip a listener.
      // Triggering the same type from a handler leaves the version alone and is allowed.
      if (list->version != version) throw std::logic_error("the listeners of an event changed during its trigger");
    }
  }

  static bool SubscriptionExists(const std::type_info& type, OxEventListenerBase* receiver) {
    auto it = Map().find(std::type_index(type));
    if (it == Map().end()) return false;
    for (const auto& e : it->second->entries)
      if (e.listener == receiver && *e.alive) return true;
    return false;
  }

  // Number of types that have live listeners.
  static size_t TypeCount() {
    size_t n = 0;
    for (const auto& [type, list] : Map())
      for (const auto& e : list->entries)
        if (*e.alive) {
          // One live listener is enough to count the type, so the rest of its list is not looked
          // at.
          ++n;
          break;
        }
    return n;
  }

 private:
  struct Entry {
    // Not owned; dereference it only while alive still reads true.
    OxEventListenerBase* listener;
    std::shared_ptr<bool> alive;
  };
  struct List {
    std::vector<Entry> entries;
    unsigned version = 0;
  };
  static std::map<std::type_index, std::shared_ptr<List>>& Map() {
    // Created on first use, so listeners may subscribe during static initialisation in other
    // source files.
    static std::map<std::type_index, std::shared_ptr<List>> subscribersList;
    return subscribersList;
  }
  // Drops listeners destroyed without unsubscribing.
  static void Prune(List& list) {
    size_t before = list.entries.size();
    std::erase_if(list.entries, [](const Entry& e) { return !*e.alive; });
    if (list.entries.size() != before) ++list.version;
  }
  static std::string Demangle(const char* name) {
    int status = 0;
    // The result comes from malloc and must be freed here; on failure it is null, which free
    // accepts, and the raw name is returned instead.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : name;
    std::free(d);
    return out;
  }
  template <class L>
  static std::string TypeName(L* listener) {
    // Dereferencing a polymorphic listener gives the name of its concrete class rather than of the
    // OxEventListener base.
    return listener ? Demangle(typeid(*listener).name()) : "null";
  }
};

// Subscription helpers.
struct EventRegister {
  template <class EventType>
  static void MMEventStartListening(OxEventListener<EventType>* caller) {
    OxEventManager::AddListener<EventType>(caller);
  }
  template <class EventType>
  static void MMEventStopListening(OxEventListener<EventType>* caller) {
    OxEventManager::RemoveListener<EventType>(caller);
  }
};
