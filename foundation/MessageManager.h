#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/Message.h"

// The game-wide synchronous publish/subscribe bus.
// A send walks the kind's handlers from the most recently subscribed to the first. Handlers
// subscribed during a send are not called by it; handlers removed during a send (themselves or
// others) are not called after their removal; destroyed handlers are dropped.
class MessageManager : public engine::Component {
 public:
  // The registered bus. Before a bus component has started (and after the world is gone) this
  // is a stand-by bus outside the scene; its handlers move to the component when it registers.
  static MessageManager* Instance();

  void AddSubcriber(PimMessageType type, IMessageHandle* handle);
  void RemoveSubcriber(PimMessageType type, IMessageHandle* handle);
  void SendMessage(const Message& message);
  // Sends the message after `delay` seconds of game time.
  void SendMessageWithDelay(const Message& message, float delay);

  // Number of live handlers of a kind.
  int SubscriberCount(PimMessageType type) const;

  void Start() override;
  void OnDestroy() override;

 private:
  struct Entry {
    IMessageHandle* handle = nullptr;  // null once removed during a send
    std::shared_ptr<bool> alive;
    std::shared_ptr<engine::ObjectToken> object;  // when the handler is an engine object
    bool Live() const { return handle && *alive && (!object || object->object); }
  };
  struct TypeList {
    std::vector<Entry> entries;
    int sending = 0;
    bool dirty = false;
  };
  void Compact(TypeList& list);
  void Adopt(MessageManager& from);

  std::map<PimMessageType, TypeList> subcribers;
  static inline engine::Ref<MessageManager> instance;
};
