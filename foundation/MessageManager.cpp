#include "foundation/MessageManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {
MessageManager& Standby() {
  static MessageManager standby;
  return standby;
}
}  // namespace

MessageManager* MessageManager::Instance() {
  if (auto* mm = instance.Get()) return mm;
  return &Standby();
}

void MessageManager::Start() {
  if (auto* current = instance.Get(); current && current != this) {
    GetWorld().Destroy(gameObject());
    return;
  }
  instance = this;
  engine::GameObject* root = gameObject();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(root);
  Adopt(Standby());
}

void MessageManager::OnDestroy() {
  // A duplicate destroyed by Start must not clear the registration of the bus that stays.
  if (instance.Get() == this) instance.Reset();
}

void MessageManager::Adopt(MessageManager& from) {
  for (auto& [type, list] : from.subcribers) {
    for (auto& e : list.entries)
      if (e.Live()) AddSubcriber(type, e.handle);
    if (list.sending > 0) {
      // A send on the source may still be indexing this list, so the slots stay and go null; dirty
      // makes that send compact them at its end.
      for (auto& e : list.entries) e.handle = nullptr;
      list.dirty = true;
    } else {
      list.entries.clear();
    }
  }
}

void MessageManager::AddSubcriber(PimMessageType type, IMessageHandle* handle) {
  if (!handle) return;
  TypeList& list = subcribers[type];
  // A dead entry at the same address does not count as a duplicate, because it belonged to an
  // earlier object.
  for (const auto& e : list.entries)
    if (e.handle == handle && e.Live()) return;
  Entry e;
  e.handle = handle;
  e.alive = handle->LifeFlag();
  if (auto* obj = dynamic_cast<engine::Object*>(handle)) e.object = obj->Token();
  list.entries.push_back(std::move(e));
}

void MessageManager::RemoveSubcriber(PimMessageType type, IMessageHandle* handle) {
  auto it = subcribers.find(type);
  if (it == subcribers.end() || !handle) return;
  TypeList& list = it->second;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].handle != handle) continue;
    if (list.sending > 0) {
      // Indices must stay put while a send walks the list.
      list.entries[i].handle = nullptr;
      list.dirty = true;
    } else {
      list.entries.erase(list.entries.begin() + static_cast<long>(i));
    }
    return;
  }
}

void MessageManager::Compact(TypeList& list) {
  list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(), [](const Entry& e) { return !e.Live(); }),
                     list.entries.end());
  list.dirty = false;
}

void MessageManager::SendMessage(const Message& message) {
  auto it = subcribers.find(message.type);
  if (it == subcribers.end()) return;
  TypeList& list = it->second;  // map nodes stay put while other kinds are added
  struct Guard {
    MessageManager* self;
    TypeList& list;
    // Runs on exceptions too. When a handler sends the same type again, the count is still above
    // zero after the inner send, so the outer one compacts.
    ~Guard() {
      if (--list.sending == 0 && list.dirty) self->Compact(list);
    }
  };
  ++list.sending;
  Guard guard{this, list};
  // Counts down from the size at entry: with three entries it visits 2, 1, 0, and a handler added
  // meanwhile lands at index 3, unvisited.
  for (size_t i = list.entries.size(); i-- > 0;) {
    Entry e = list.entries[i];  // a copy: the handler may add entries and grow the vector
    if (!e.Live()) {
      if (e.handle) {
        list.entries[i].handle = nullptr;
        list.dirty = true;
      }
      continue;
    }
    e.handle->Handle(message);
  }
}

void MessageManager::SendMessageWithDelay(const Message& message, float delay) {
  if (gameObject()) {
    engine::Ref<MessageManager> self(this);
    Invoke(
        [self, message] {
          if (auto* mm = self.Get()) mm->SendMessage(message);
        },
        delay);
  } else if (engine::World::HasCurrent()) {
    // Looks the bus up when the delay ends, so a component that registered in the meantime gets
    // the message.
    engine::World::Current().DelayCall(delay, [message] { MessageManager::Instance()->SendMessage(message); });
  } else {
    engine::Log::Warning("SendMessageWithDelay: no world to wait in");
  }
}

int MessageManager::SubscriberCount(PimMessageType type) const {
  auto it = subcribers.find(type);
  if (it == subcribers.end()) return 0;
  return static_cast<int>(std::count_if(it->second.entries.begin(), it->second.entries.end(),
                                        [](const Entry& e) { return e.Live(); }));
}
