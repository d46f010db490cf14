#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ITimer.h"
#include "foundation/Message.h"

// The game's one-second clock. Once per real second, unless the time scale is 0, it advances
// its stamp and ticks the normal list, then the immortal list; at the last second of the local
// day it runs the day change (once per day, also while the game is paused).
class GlobalTimer : public engine::Component, public IMessageHandle {
 public:
  // The registered clock; before one has started, a stand-by clock that does not tick and whose
  // subscribers move to the clock when it registers.
  static GlobalTimer* Instance();

  // Day-change work of the data owner: it must empty GameData.ListIAPDaily and
  // GameData.ListFreeGift and set GameData.FreeType to -1 (the same as a new day found at load).
  static inline std::function<void()> NewDayDataReset;

  double UnixTimeStampNow = 0;
  double UnixTimeStampMidnight = 0;  // stamp of 23:59:59 of the current local day

  double GetUnixTimeStampNow(bool serverTime) const;
  void SubcribeITimer(ITimer* timer);
  void UnSubcribeITimer(ITimer* timer);
  void SubcribeImmortalTimer(ITimer* timer);
  void UnSubcribeImmortalTimer(ITimer* timer);
  // A time skip: the live subscribers of the normal list get OnAddTime(value).
  void OnAddTime(int value);
  void ClearTimers();
  void SetUnixTimeMidnight();
  engine::DateTime LocalUTC() const;

  int TimerCount() const;
  int ImmortalTimerCount() const;

  void Handle(const Message& message) override;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  struct Entry {
    ITimer* timer = nullptr;
    bool removed = false;  // removed during a walk; dropped after it
    unsigned long long walkedBy = 0;  // the walk that last called it
    std::shared_ptr<bool> alive;
    std::shared_ptr<engine::ObjectToken> object;
    bool Alive() const { return !removed && timer && *alive && (!object || object->object); }
  };
  struct TimerList {
    std::vector<Entry> entries;
    int walking = 0;
    bool dirty = false;
  };
  static void Add(TimerList& list, ITimer* timer);
  static void Remove(TimerList& list, ITimer* timer);
  static void Clear(TimerList& list);
  static int Count(const TimerList& list);
  static void Walk(TimerList& list, const std::function<void(ITimer*)>& fn);
  engine::Routine UpDateTimer();
  engine::Routine SubscribeToBus();
  void Pass();
  void DayChange();
  void Resync();
  bool IsRegistered() const;

  TimerList iTimers;
  TimerList iImmortalTimers;
  bool started = false;
  int loopId = 0;
  static inline engine::Ref<GlobalTimer> instance;
};
