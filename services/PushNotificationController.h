#pragma once
#include "foundation/Singleton.h"

// Local notifications. The device notification service is not here yet, so scheduling is logged.
class PushNotificationController : public Singleton<PushNotificationController> {
 public:
  void ReSetNoti_ItemRecharged();
};
