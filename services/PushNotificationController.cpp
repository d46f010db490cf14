#include "services/PushNotificationController.h"

#include "engine/Clock.h"
#include "engine/Localization.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "platform/LocalNotifications.h"

namespace {

std::string TextOr(const std::string& key, const std::string& fallback) {
  return engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
}

std::string Format1(std::string pattern, const std::string& arg) {
  auto at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, arg);
  return pattern;
}

}  // namespace

void PushNotificationController::ReSetNoti_ItemRecharged() {
  auto& notes = platform::LocalNotifications::Get();
  notes.Cancel(kItemRechargedId);
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  for (const auto& rec : dc->gameData->IIDOnBoard) {
    if (!rec) continue;
    if (rec->DropItemTimeStamp == -1) return;
    if (rec->DropItemTimeStamp == 0 || rec->CurrentItemCandrop != 0) continue;
    auto row = dc->GetItemDataBase(rec->ID);
    if (!row || row->ItemType != 2) continue;
    platform::LocalNotifications::Notification n;
    n.id = kItemRechargedId;
    n.channel = NewsChannelId;
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_big";
    n.title = Format1(TextOr("txt_Noti_ItemRecharged_title", "{0} is ready!"),
                      engine::Localization::Text("name_" + rec->ID));
    n.text = engine::Localization::Text("txt_Noti_ItemRecharged_text");
    // Full from the drop stamp on (a game time stamp), not from now: time already recharged counts.
    const double full = rec->DropItemTimeStamp + static_cast<double>(row->MaxStack) * row->StackRecharge;
    n.fireAtUnix = engine::Wall::UnixNow() + (full - ToolHelper::ConvertToUnixTimeNow());
    notes.Schedule(n);
    return;
  }
}
