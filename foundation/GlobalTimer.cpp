/*
 * Drives the subscribers of a one-second clock from a routine that counts the stamp up, ticks two
 * lists and checks for the day change. Subscribers that arrive before a clock has started land on
 * a stand-by object, and Start moves the live ones over. Subscribers are called through Walk,
 * while Add, Remove and Clear work with its walking and dirty fields so that a callback may change
 * the list it is called from. Start has to register the instance first, since Resync, OnEnable and
 * OnDestroy do nothing on an unregistered clock.
 */
#include "foundation/FoundationHooks.h"
#include "foundation/GlobalTimer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"

namespace {
GlobalTimer& Standby() {
  static GlobalTimer standby;
  return standby;
}
}  // namespace

GlobalTimer* GlobalTimer::Instance() {
  if (auto* t = instance.Get()) return t;
  return &Standby();
}

bool GlobalTimer::IsRegistered() const { return instance.Get() == this; }

// ---------------------------------------------------------------- lists

void GlobalTimer::Add(TimerList& list, ITimer* timer) {
  if (!timer) return;
  // Only a live entry blocks a second one, so a timer removed during a running walk can subscribe
  // again at once and gets a new entry.
  for (const auto& e : list.entries)
    if (e.timer == timer && e.Alive()) return;
  Entry e;
  e.timer = timer;
  // The shared flag lets Alive() judge the entry without touching the timer, which may already be
  // destroyed.
  e.alive = timer->LifeFlag();
  if (auto* obj = dynamic_cast<engine::Object*>(timer)) e.object = obj->Token();
  list.entries.push_back(std::move(e));
}

void GlobalTimer::Remove(TimerList& list, ITimer* timer) {
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].timer != timer || list.entries[i].removed) continue;
    if (list.walking > 0) {
      // Erasing here would shift the indices under the running walk and make it skip an entry, so
      // the entry is marked and dropped later.
      list.entries[i].removed = true;
      list.dirty = true;
    } else {
      list.entries.erase(list.entries.begin() + static_cast<long>(i));
    }
    return;
  }
}

void GlobalTimer::Clear(TimerList& list) {
  if (list.walking > 0) {
    for (auto& e : list.entries) e.removed = true;
    list.dirty = true;
  } else {
    list.entries.clear();
  }
}

int GlobalTimer::Count(const TimerList& list) {
  return static_cast<int>(
      std::count_if(list.entries.begin(), list.entries.end(), [](const Entry& e) { return e.Alive(); }));
}

// Each live entry once, in list order; entries added meanwhile are reached too (unless the same
// subscriber was already called by this walk), entries removed meanwhile are not; dead entries
// are dropped.
void GlobalTimer::Walk(TimerList& list, const std::function<void(ITimer*)>& fn) {
  static unsigned long long walks = 0;
  const unsigned long long walk = ++walks;
  const size_t before = list.entries.size();
  ++list.walking;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    // A copy, because fn may add entries and reallocate the vector, which would leave a reference
    // dangling.
    Entry e = list.entries[i];
    if (e.removed || !e.timer) continue;
    // Alive() must come first: IsNull() is a virtual call on the timer and needs it to exist.
    if (!e.Alive() || e.timer->IsNull()) {
      list.entries[i].removed = true;
      list.dirty = true;
      continue;
    }
    // Example: with two entries, the timer at index 0 unsubscribes and subscribes again in its own
    // tick. Its new entry sits at index 2, the old one carries this walk's number, and so it is
    // not ticked twice.
    if (i >= before) {
      bool called = false;
      for (size_t j = 0; j < before && !called; ++j)
        called = list.entries[j].timer == e.timer && list.entries[j].walkedBy == walk;
      if (called) continue;
    }
    list.entries[i].walkedBy = walk;
    // A throwing subscriber must not keep the rest from their call, nor skip the decrement of
    // walking below, which would block the cleanup from then on.
    try {
      fn(e.timer);
    } catch (const std::exception& ex) {
      engine::Log::Error(std::string("clock subscriber failed: ") + ex.what());
    } catch (...) {
      engine::Log::Error("clock subscriber failed");
    }
  }
  // When a subscriber starts a nested walk of the same list, the inner one ends with walking still
  // above 0 and leaves the entries in place for the outer one's indices.
  if (--list.walking == 0 && list.dirty) {
    std::erase_if(list.entries, [](const Entry& e) { return !e.Alive(); });
    list.dirty = false;
  }
}

void GlobalTimer::SubcribeITimer(ITimer* timer) { Add(iTimers, timer); }
void GlobalTimer::UnSubcribeITimer(ITimer* timer) { Remove(iTimers, timer); }
void GlobalTimer::SubcribeImmortalTimer(ITimer* timer) { Add(iImmortalTimers, timer); }
void GlobalTimer::UnSubcribeImmortalTimer(ITimer* timer) { Remove(iImmortalTimers, timer); }
void GlobalTimer::ClearTimers() { Clear(iTimers); }
int GlobalTimer::TimerCount() const { return Count(iTimers); }
int GlobalTimer::ImmortalTimerCount() const { return Count(iImmortalTimers); }

void GlobalTimer::OnAddTime(int value) {
  Walk(iTimers, [value](ITimer* t) { t->OnAddTime(value); });
}

// ---------------------------------------------------------------- time

double GlobalTimer::GetUnixTimeStampNow(bool /*serverTime*/) const { return UnixTimeStampNow; }

engine::DateTime GlobalTimer::LocalUTC() const { return engine::Wall::UtcNow(); }

void GlobalTimer::SetUnixTimeMidnight() {
  engine::DateTime today = engine::Wall::LocalNow();
  engine::DateTime start{today.year, today.month, today.day, 0, 0, 0, 0};
  UnixTimeStampMidnight = ToolHelper::ConvertToUnixTime(start) + 86400.0 - 1.0;
}

// The stamp is counted up pass by pass, so it is read anew from the clock whenever focus or pause
// changes.
void GlobalTimer::Resync() {
  if (!IsRegistered()) return;
  UnixTimeStampNow = ToolHelper::ConvertToUnixTimeNow();
}

void GlobalTimer::OnApplicationFocus(bool) { Resync(); }
void GlobalTimer::OnApplicationPause(bool) { Resync(); }

// ---------------------------------------------------------------- lifecycle

void GlobalTimer::Start() {
  if (auto* current = instance.Get(); current && current != this) {
    engine::Log::Warning("a second GlobalTimer is removed");
    // OnDestroy returns early for this duplicate, so the registered clock keeps its instance and
    // its bus subscription.
    GetWorld().Destroy(this);
    return;
  }
  instance = this;
  engine::GameObject* root = gameObject();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(root);
  // Subscribers that came before the clock.
  GlobalTimer& standby = Standby();
  // Dead entries are filtered out before Add, which calls into the timer.
  for (auto& e : standby.iTimers.entries)
    if (e.Alive()) Add(iTimers, e.timer);
  for (auto& e : standby.iImmortalTimers.entries)
    if (e.Alive()) Add(iImmortalTimers, e.timer);
  Clear(standby.iTimers);
  Clear(standby.iImmortalTimers);

  // Both stamps must be set before the loop starts: with the midnight stamp still 0, the first
  // pass would run a day change.
  UnixTimeStampNow = ToolHelper::ConvertToUnixTimeNow();
  SetUnixTimeMidnight();
  // Until this is set OnEnable starts no loop, so enabling before Start does not lead to two
  // loops.
  started = true;
  loopId = StartRoutine(UpDateTimer());
  StartRoutine(SubscribeToBus());
}

void GlobalTimer::OnEnable() {
  // Routines stop with the component; an enabled clock runs its loop again.
  if (started && IsRegistered()) loopId = StartRoutine(UpDateTimer());
}

void GlobalTimer::OnDestroy() {
  if (!IsRegistered()) return;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBackToMergeScene, this);
  instance.Reset();
}

engine::Routine GlobalTimer::SubscribeToBus() {
  co_await engine::EndOfFrame();
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnBackToMergeScene, this);
}

void GlobalTimer::Handle(const Message& message) {
  // Only the normal list is emptied; immortal subscribers stay.
  if (message.type == PimMessageType::OnBackToMergeScene) ClearTimers();
}

engine::Routine GlobalTimer::UpDateTimer() {
  double next = GetWorld().unscaledTime();
  for (;;) {
    Pass();
    // Counts from the last target, not from the wake-up time, so lateness does not add up: due at
    // 11.0 and woken at 11.03, the next target is 12.0 and the wait 0.97.
    next += 1.0;
    double now = GetWorld().unscaledTime();
    if (next < now - 1.0) next = now + 1.0;  // after a long stall, count from now
    co_await engine::WaitForSecondsRealtime(next - now);
  }
}

void GlobalTimer::Pass() {
  if (GetWorld().timeScale() != 0) {
    UnixTimeStampNow += 1;
    Walk(iTimers, [](ITimer* t) { t->OnTick(); });
    Walk(iImmortalTimers, [](ITimer* t) { t->OnTick(); });
  }
  if (UnixTimeStampMidnight - UnixTimeStampNow <= 0) DayChange();
}

void GlobalTimer::DayChange() {
  SetUnixTimeMidnight();
  // When the device still reads the old date (or an earlier one), the next day change waits for
  // the end of the day after the stamp's own, so each day changes once.
  double stampDayEnd = std::floor(UnixTimeStampNow / 86400.0) * 86400.0 + 86399.0;
  // Example: at stamp 86399 the day's end is 86399 too, so it moves to 172799; at 86400 it is
  // 172799 already and stays. A limit not beyond the stamp would repeat the day change on the next
  // pass.
  if (stampDayEnd <= UnixTimeStampNow) stampDayEnd += 86400.0;
  UnixTimeStampMidnight = std::max(UnixTimeStampMidnight, stampDayEnd);
  engine::Log::Info("GlobalTimer: new day");
  FoundationHooks::Get().ResetNewDayDailyTasks();
  if (NewDayDataReset)
    NewDayDataReset();
  else
    engine::Log::Warning("GlobalTimer: no data owner reset for the new day");
}
