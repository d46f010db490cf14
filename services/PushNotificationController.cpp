#include "services/PushNotificationController.h"

#include "engine/Log.h"

void PushNotificationController::ReSetNoti_ItemRecharged() {
  engine::Log::Info("notifications (no device service yet): ReSetNoti_ItemRecharged");
}
