#pragma once
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Routine.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"

// Local notifications on the device's three channels: the daily and come-back reminders, the
// energy-full and producer-recharged notices and the dice-board event's countdown.
class PushNotificationController : public Singleton<PushNotificationController>, public IMessageHandle {
 public:
  static constexpr const char* ChannelId = "game_channel0";
  static constexpr const char* ReminderChannelId = "reminder_channel1";
  static constexpr const char* NewsChannelId = "news_channel2";
  static constexpr int kEnergyFullId = 1;
  static constexpr int kItemRechargedId = 9;

  bool isInit = false;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  // Schedules one notification (device local time); its id is also its badge number here.
  void SendNotification(const std::string& title, const std::string& body, const engine::DateTime& deliveryTime,
                        std::optional<int> badgeNumber = std::nullopt, bool reschedule = false, int id = 10,
                        const std::string& channelId = "", const std::string& smallIcon = "icon_small",
                        const std::string& largeIcon = "icon_big");
  void CancelNotification(int notificationId);
  // The daily reminders (8, 12, 20) and the come-back reminders (3, 7, 15).
  void InitLocalPush();
  // Energy full (1).
  void ResetNoti_Energy();
  // Producer recharged (9), from the first board.
  void ReSetNoti_ItemRecharged();
  // The dice-board event's countdown (22, 23, 24); waits until the channels are ready.
  void ResetNoti_Event1001();

 private:
  engine::Routine StartRoutine_();
  engine::Routine Event1001Routine();
  bool subscribed_ = false;
};
