#pragma once
#include "foundation/Singleton.h"

// Local notifications on the device's notification channels.
class PushNotificationController : public Singleton<PushNotificationController> {
 public:
  static constexpr const char* ChannelId = "game_channel0";
  static constexpr const char* ReminderChannelId = "reminder_channel1";
  static constexpr const char* NewsChannelId = "news_channel2";
  static constexpr int kItemRechargedId = 9;

  // Re-schedules the "producer recharged" notification from the first board.
  void ReSetNoti_ItemRecharged();
};
