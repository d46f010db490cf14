/*
 * Schedules the game's local notifications. The start routine registers the channels, waits,
 * schedules the daily and come-back reminders, and then subscribes to loading messages; each
 * completed load of the "Decoration" scene refreshes the energy and recharge reminders. The event
 * countdown is started from outside and waits until the channels are ready. Every notification
 * goes through SendNotification with a local delivery time and a fixed id, and that id is what a
 * later cancel needs.
 */
#include "services/PushNotificationController.h"

#include "engine/Localization.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "platform/LocalNotifications.h"
#include "shell/SceneController.h"

namespace {

// Lets a text ship before its translation: the fallback is used while the key is absent.
std::string TextOr(const std::string& key, const std::string& fallback) {
  return engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
}

// Replaces the first "{0}" only: "{0} is ready!" with "Lamp" gives "Lamp is ready!". A pattern
// without the mark is returned unchanged.
std::string Format1(std::string pattern, const std::string& arg) {
  auto at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, arg);
  return pattern;
}

// A local date-time `days` calendar days after `day`'s date, at the given time.
engine::DateTime DayAt(const engine::DateTime& day, int days, int hour, int minute) {
  // Starting from midnight makes the added days land on a date whatever the time of `day`, and
  // going through seconds rolls over month ends: 30 January plus 3 days is 2 February.
  engine::DateTime midnight{day.year, day.month, day.day, 0, 0, 0, 0};
  engine::DateTime t = engine::DateTime::FromSeconds(midnight.ToSeconds() + days * 86400.0);
  t.hour = hour;
  t.minute = minute;
  t.second = 0;
  t.millisecond = 0;
  return t;
}

// Negative when the local time has already passed.
double SecondsAhead(const engine::DateTime& local) {
  return engine::Wall::FromLocal(local) - engine::Wall::UnixNow();
}

}  // namespace

void PushNotificationController::Start() {
  // A duplicate instance must not start the routine, or the reminders would be scheduled twice.
  if (!HasInstance() || Instance() != this) return;
  StartRoutine(StartRoutine_());
}

void PushNotificationController::OnDestroy() {
  // The subscription comes about 7 s after the start, so an object destroyed earlier has nothing
  // to remove.
  if (subscribed_) {
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  }
}

engine::Routine PushNotificationController::StartRoutine_() {
  auto& notes = platform::LocalNotifications::Get();
  auto channel = [](const char* id, const char* name, const char* description) {
    platform::LocalNotifications::Channel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.vibrationPattern = {0, 100};
    return c;
  };
  // Registered before anything is scheduled, because the notifications below refer to these
  // channels by id.
  notes.RegisterChannel(channel(ChannelId, "Default Game Channel", "Generic notifications"));
  notes.RegisterChannel(channel(NewsChannelId, "News Channel", "News feed notifications"));
  notes.RegisterChannel(channel(ReminderChannelId, "Reminder Channel", "Reminder notifications"));
  notes.DismissAll();
  co_await engine::WaitForSeconds(0.5);
  // Opens the gate for Event1001Routine, which polls this flag.
  isInit = true;
  co_await engine::WaitForSeconds(6.5);
  InitLocalPush();
  if (auto* bus = MessageManager::Instance()) {
    // Loads completed before this point are not seen; the first refresh comes with the next one.
    bus->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
    subscribed_ = true;
  }
}

void PushNotificationController::Handle(const Message& message) {
  if (message.type != PimMessageType::OnLoadingCompleted) return;
  auto* scenes = TryInstance<SceneController>();
  // The message arrives for other scenes too; only this one refreshes the reminders.
  if (!scenes || scenes->currentScene != "Decoration") return;
  ResetNoti_Energy();
  ReSetNoti_ItemRecharged();
}

void PushNotificationController::SendNotification(const std::string& title, const std::string& body,
                                                  const engine::DateTime& deliveryTime, std::optional<int> badgeNumber,
                                                  bool reschedule, int id, const std::string& channelId,
                                                  const std::string& smallIcon, const std::string& largeIcon) {
  platform::LocalNotifications::Notification n;
  n.id = id;
  n.channel = channelId.empty() ? ChannelId : channelId;
  n.title = title;
  n.text = body;
  n.smallIcon = smallIcon;
  n.largeIcon = largeIcon;
  n.badgeNumber = badgeNumber.value_or(0);
  n.reschedule = reschedule;
  // Callers pass device-local time, and the conversion to Unix time happens only here.
  n.fireAtUnix = engine::Wall::FromLocal(deliveryTime);
  platform::LocalNotifications::Get().Schedule(n);
}

void PushNotificationController::CancelNotification(int notificationId) {
  platform::LocalNotifications::Get().Cancel(notificationId);
}

void PushNotificationController::InitLocalPush() {
  const engine::DateTime now = engine::Wall::LocalNow();
  struct Daily {
    int id, hour, minute;
    const char* key;
  };
  // Each row is id, hour, minute and text key, so the first is id 8 at 08:30. The id also serves
  // as the badge number.
  const Daily daily[] = {{8, 8, 30, "PushNotificationType_Noti_Piggy_Bank"},
                         {12, 11, 55, "PushNotificationType_Noti_Noon"},
                         {20, 20, 30, "PushNotificationType_Noti_Night"}};
  for (const auto& d : daily) {
    engine::DateTime at = DayAt(now, 0, d.hour, d.minute);
    // A time already past today moves to tomorrow. What is then less than 3 hours away is skipped,
    // so a player who has just started is not called back at once. At 10:00 the 08:30 entry moves
    // to tomorrow, 11:55 is dropped and 20:30 is scheduled.
    if (SecondsAhead(at) <= 0) at = DayAt(now, 1, d.hour, d.minute);
    if (SecondsAhead(at) < 180 * 60) continue;
    std::string key = d.key;
    SendNotification(engine::Localization::Text(key + "_title"), engine::Localization::Text(key + "_des"), at, d.id,
                     false, d.id, ChannelId);
  }
  // Counted in calendar days from today and set to 20:00: a start on the 10th gives the 13th, 17th
  // and 25th. The day count is also the id and the badge number.
  for (int days : {3, 7, 15}) {
    std::string key = "PushNotificationType_noti_D" + std::to_string(days);
    SendNotification(engine::Localization::Text(key + "_title"), engine::Localization::Text(key + "_des"),
                     DayAt(now, days, 20, 0), days, false, days, ChannelId);
  }
}

void PushNotificationController::ResetNoti_Energy() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int energy = dc->Energy();
  if (energy >= DataController::ENERGY_MAX) return;
  CancelNotification(kEnergyFullId);
  // Each missing point costs one full cooldown, counted from now. With 10 points missing and a
  // cooldown of 120 s, energy would be full in 1200 s.
  double at = engine::Wall::UnixNow() + static_cast<double>(DataController::ENERGY_MAX - energy) * DataController::ENERGY_COOLDOWN;
  engine::DateTime local = engine::Wall::ToLocal(at);
  // Quiet hours: a time from 23:00 to 07:59 is dropped, not moved, while 22:59 still passes. The
  // earlier reminder has already been cancelled by then.
  if (local.hour < 8 || local.hour > 22) return;
  SendNotification(engine::Localization::Text("txt_Noti_EnergyFull_title"),
                   engine::Localization::Text("txt_Noti_EnergyFull_text"), local, kEnergyFullId, false, kEnergyFullId,
                   ReminderChannelId);
}

void PushNotificationController::ReSetNoti_ItemRecharged() {
  // Cancelled before the data is tested, so an outdated reminder does not remain when no item
  // qualifies now.
  CancelNotification(kItemRechargedId);
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  for (const auto& rec : dc->gameData->IIDOnBoard) {
    if (!rec) continue;
    // Only a record with a drop stamp and nothing left to drop is waiting for a recharge.
    if (rec->DropItemTimeStamp == 0 || rec->CurrentItemCandrop != 0) continue;
    auto row = dc->GetItemDataBase(rec->ID);
    if (!row || row->ItemType != 2) continue;
    if (rec->DropItemTimeStamp == -1) return;
    std::string title = Format1(TextOr("txt_Noti_ItemRecharged_title", "{0} is ready!"),
                                engine::Localization::Text("name_" + rec->ID));
    std::string body = TextOr("txt_Noti_ItemRecharged_text", "Ready to go back? \U0001F64B\u200D\u2642\uFE0F\U0001F64B\u200D\u2640\uFE0F");
    // Full from the drop stamp on (a game time stamp), not from now: time already recharged counts.
    const double full = rec->DropItemTimeStamp + static_cast<double>(row->MaxStack) * row->StackRecharge;
    // Turns game time into device time by carrying over only the remaining seconds. With a stack
    // of 10 at 60 s each, the item is full 600 s after the stamp; if 200 s have passed in game
    // time, the notification fires 400 s from now.
    double at = engine::Wall::UnixNow() + (full - ToolHelper::ConvertToUnixTimeNow());
    SendNotification(title, body, engine::Wall::ToLocal(at), kItemRechargedId, false, kItemRechargedId, NewsChannelId);
    // One id serves this reminder, so the search ends with the first item that qualifies, in list
    // order.
    return;
  }
}

void PushNotificationController::ResetNoti_Event1001() { StartRoutine(Event1001Routine()); }

engine::Routine PushNotificationController::Event1001Routine() {
  while (!isInit) co_await engine::WaitForSeconds(1);
  // Looked up after the wait, so a controller created in the meantime is found.
  auto* lo = TryInstance<LiveopsController>();
  if (!lo) co_return;
  const engine::DateTime end = lo->Event1001EndTime;
  struct Countdown {
    int id;
    double before;
    const char* key;
  };
  // The second field is the lead in seconds before the event's end: three days, one day and none.
  const Countdown list[] = {{22, 3 * 86400.0, "PushNotificationType_event_3day"},
                            {23, 86400.0, "PushNotificationType_event_1day"},
                            {24, 0, "PushNotificationType_event_end"}};
  for (const auto& c : list) {
    engine::DateTime at = engine::DateTime::FromSeconds(end.ToSeconds() - c.before);
    // Points already past or at most an hour away are skipped. Two days before the end, the
    // three-day notice is dropped while the one-day and end notices are scheduled.
    if (SecondsAhead(at) <= 3600) continue;
    std::string key = c.key;
    SendNotification(engine::Localization::Text(key + "_title"), engine::Localization::Text(key + "_desc"), at, c.id,
                     false, c.id, ReminderChannelId);
  }
}
