/*
 * Checks the message bus: delivery order, list changes while a send is running, nested and delayed
 * sends, handlers that die while subscribed, and which bus is the instance. Handlers append their
 * names to one shared log, so a test compares that log with the expected call order. The fixture
 * creates the bus and steps the world before taking the instance. One test builds its own world
 * instead, to subscribe before a bus exists, and the last pins the numbers of the message kinds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/GameObject.h"
#include "foundation/MessageManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using T = PimMessageType;

struct Recorder : IMessageHandle {
  Recorder(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(&log) {}
  std::string name;
  std::vector<std::string>* log;
  // Optional hook through which a test changes subscriptions or sends again from inside a
  // delivery.
  std::function<void(const Message&)> onHandle;
  void Handle(const Message& m) override {
    // The name is logged before the hook runs, so whatever a nested send logs comes after it.
    log->push_back(name);
    if (onHandle) onHandle(m);
  }
};

// A handler whose lifetime is ruled by its game object, unlike Recorder, which the test owns
// directly.
struct HandlerComponent : engine::Component, IMessageHandle {
  int calls = 0;
  void Handle(const Message&) override { ++calls; }
};

class MessageBusTest : public HeadlessTest {
 protected:
  void SetUp() override {
    world().CreateObject("MessageManager")->AddComponent<MessageManager>();
    hw.Step();
    bus = MessageManager::Instance();
  }
  MessageManager* bus = nullptr;
  std::vector<std::string> log;
};

TEST_F(MessageBusTest, CallsTheLatestSubscriberFirstAndEachOnce) {
  Recorder a("A", log), b("B", log), c("C", log);
  bus->AddSubcriber(T::OnDataChange, &a);
  bus->AddSubcriber(T::OnDataChange, &b);
  bus->AddSubcriber(T::OnDataChange, &c);
  bus->AddSubcriber(T::OnDataChange, &a);  // twice: still once
  bus->SendMessage(Message(T::OnDataChange));
  // A is still last: adding it again neither doubled it nor moved it to the front.
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
  log.clear();
  bus->SendMessage(Message(T::OnGainExp));  // nobody subscribed
  // Removing a handler from a kind it never joined has to be accepted quietly.
  bus->RemoveSubcriber(T::OnGainExp, &a);
  EXPECT_TRUE(log.empty());
}

TEST_F(MessageBusTest, ChangesDuringASend) {
  Recorder a("A", log), b("B", log), c("C", log), d("D", log), late("late", log);
  for (auto* r : {&a, &b, &c, &d}) bus->AddSubcriber(T::OnItemMerged, r);
  // first is the order in the send during which the list changes, second the order in the send
  // after it. When D removes B, B drops out of the running send, since it has not been reached
  // yet. A handler added during a send waits for the next one, where it comes first as the latest
  // subscriber.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> first, second;
  } cases[] = {
      {"self removal", [&] { c.onHandle = [&](const Message&) { bus->RemoveSubcriber(T::OnItemMerged, &c); }; },
       {"D", "C", "B", "A"}, {"D", "B", "A"}},
      {"removing one not yet called",
       [&] { d.onHandle = [&](const Message&) { bus->RemoveSubcriber(T::OnItemMerged, &b); }; },
       {"D", "C", "A"}, {"D", "C", "A"}},
      {"removing one already called",
       [&] { c.onHandle = [&](const Message&) { bus->RemoveSubcriber(T::OnItemMerged, &d); }; },
       {"D", "C", "B", "A"}, {"C", "B", "A"}},
      {"adding during the send",
       [&] { b.onHandle = [&](const Message&) { bus->AddSubcriber(T::OnItemMerged, &late); }; },
       {"D", "C", "B", "A"}, {"late", "D", "C", "B", "A"}},
  };
  for (auto& cs : cases) {
    // Taking everyone out and adding them again restores the order D, C, B, A, whatever the
    // previous case left behind, including late.
    for (auto* r : {&a, &b, &c, &d, &late}) {
      r->onHandle = nullptr;
      bus->RemoveSubcriber(T::OnItemMerged, r);
    }
    for (auto* r : {&a, &b, &c, &d}) bus->AddSubcriber(T::OnItemMerged, r);
    // This only installs a hook; the list itself changes inside the send below.
    cs.arrange();
    log.clear();
    bus->SendMessage(Message(T::OnItemMerged));
    EXPECT_EQ(log, cs.first) << cs.what;
    // Without the hooks, the second send shows just the list that the first one left.
    for (auto* r : {&a, &b, &c, &d, &late}) r->onHandle = nullptr;
    log.clear();
    bus->SendMessage(Message(T::OnItemMerged));
    EXPECT_EQ(log, cs.second) << cs.what;
  }
}

TEST_F(MessageBusTest, NestedSendsRunDepthFirst) {
  Recorder outer1("o1", log), outer2("o2", log), inner("i", log);
  bus->AddSubcriber(T::OnItemOnBoardChange, &outer1);
  bus->AddSubcriber(T::OnItemOnBoardChange, &outer2);
  bus->AddSubcriber(T::OnItemSpawned, &inner);
  bool once = false;
  outer2.onHandle = [&](const Message&) {
    // outer2 receives its own nested message too, so without this flag it would send forever.
    if (once) return;
    once = true;
    bus->SendMessage(Message(T::OnItemSpawned));
    bus->SendMessage(Message(T::OnItemOnBoardChange));  // same kind, nested
  };
  bus->SendMessage(Message(T::OnItemOnBoardChange));
  // o2 logs and sends: i runs, then the nested send calls o2, which returns at once, and o1. Only
  // then does the outer send go on to its own o1.
  EXPECT_EQ(log, (std::vector<std::string>{"o2", "i", "o2", "o1", "o1"}));
}

TEST_F(MessageBusTest, DestroyedHandlersAreDropped) {
  auto* go = world().CreateObject("H");
  auto* comp = go->AddComponent<HandlerComponent>();
  auto plain = std::make_unique<Recorder>("P", log);
  Recorder last("L", log);
  bus->AddSubcriber(T::OnDataChange, &last);
  bus->AddSubcriber(T::OnDataChange, comp);
  bus->AddSubcriber(T::OnDataChange, plain.get());
  EXPECT_EQ(bus->SubscriberCount(T::OnDataChange), 3);
  world().Destroy(go);
  hw.Step();
  plain.reset();
  // Two of the three handlers are gone by now, one destroyed with its object and one freed by its
  // owner, and neither was unsubscribed by the test. The send must pass over both, and the count
  // afterwards shows that their entries were dropped.
  bus->SendMessage(Message(T::OnDataChange));
  EXPECT_EQ(log, (std::vector<std::string>{"L"}));
  EXPECT_EQ(bus->SubscriberCount(T::OnDataChange), 1);
}

TEST_F(MessageBusTest, PayloadIsUnboxedByPosition) {
  Message m = Message::Make(T::OnChangeFurnitureSkin, 1203, -1, true, "task");
  EXPECT_EQ(m.Count(), 4u);
  EXPECT_EQ(m.Get<int>(0), 1203);
  // The string literal passed to Make is read back as std::string, so callers must ask for that
  // type.
  EXPECT_EQ(m.Get<std::string>(3), "task");
  // Get is strict: a wrong type and an index past the end throw different exceptions. TryGet on a
  // message without data gives an empty optional instead.
  EXPECT_THROW(m.Get<std::string>(0), std::bad_any_cast);
  EXPECT_THROW(m.Get<int>(4), std::out_of_range);
  EXPECT_FALSE(Message(T::OnDataChange).data.has_value());
  EXPECT_EQ(Message(T::OnDataChange).TryGet<int>(0), std::nullopt);
}

TEST_F(MessageBusTest, DelayedSendWaitsGameTime) {
  Recorder a("A", log);
  bus->AddSubcriber(T::OnBuyDailyPack, &a);
  bus->SendMessageWithDelay(Message(T::OnBuyDailyPack), 0.5f);
  hw.Advance(0.4);
  EXPECT_TRUE(log.empty());
  // The total is now 0.6 seconds, past the 0.5 second delay.
  hw.Advance(0.2);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(MessageBusTest, FirstBusWinsAndSurvivesSceneLoads) {
  auto* second = world().CreateObject("Bus2");
  second->AddComponent<MessageManager>();
  hw.Step(2);
  EXPECT_EQ(MessageManager::Instance(), bus);
  // The later bus loses its whole game object, not just the component.
  EXPECT_EQ(world().FindByPath("Bus2"), nullptr);
  EXPECT_EQ(bus->gameObject()->GetScene(), world().KeepAliveScene());
}

TEST(MessageBusStandby, HandlersMoveToTheBusWhenItStarts) {
  HeadlessWorld hw;
  std::vector<std::string> log;
  Recorder early("E", log);
  // No bus exists in this world yet, but Instance still accepts the subscription and the real bus
  // takes it over when it starts.
  MessageManager::Instance()->AddSubcriber(T::OnLoadingCompleted, &early);
  auto* bus = hw.world().CreateObject("MessageManager")->AddComponent<MessageManager>();
  hw.Step();
  ASSERT_EQ(MessageManager::Instance(), bus);
  bus->SendMessage(Message(T::OnLoadingCompleted));
  EXPECT_EQ(log, (std::vector<std::string>{"E"}));
  bus->RemoveSubcriber(T::OnLoadingCompleted, &early);
}

// Pins the number behind each listed name, so inserting or reordering enumerators in a way that
// shifts one of them fails here.
TEST(PimMessageTypeValues, MatchTheSceneData) {
  struct Case {
    PimMessageType t;
    int v;
  } cases[] = {{T::OnGameStart, 0},        {T::OnGameEnd, 1},           {T::OnDataChange, 4},
               {T::OnGamePlay, 7},         {T::OnGamePause, 8},         {T::OnCollectibleSpend, 12},
               {T::OnGainExp, 18},         {T::OnChangeFurnitureSkin, 21}, {T::OnLoadingCompleted, 24},
               {T::OnItemMerged, 25},      {T::OnItemSpawned, 26},      {T::TutorialDialog, 30},
               {T::OnItemOnBoardChange, 32}, {T::OnBackToMergeScene, 33}, {T::OnBuyDailyPack, 36},
               {T::OnFocusFurniture, 37},  {T::OnItemInShopChange, 39}, {T::OnUpdatePlayerProfile, 41},
               {T::OnFocusFurnitureBackEvent, 43}, {T::OnUpdateInventory, 44}};
  for (auto c : cases) EXPECT_EQ(static_cast<int>(c.t), c.v) << PimMessageTypeName(c.t);
  EXPECT_STREQ(PimMessageTypeName(T::OnItemMerged), "OnItemMerged");
  // A value without a name is printed as its number.
  EXPECT_STREQ(PimMessageTypeName(static_cast<PimMessageType>(5)), "5");
}

}  // namespace
