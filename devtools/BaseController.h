/*
 * Collects the string keys that name events for Notify, together with a base class whose own
 * Notify throws. A derived controller has to override Notify before it can be sent a path. The
 * path arrives as a std::string, so a receiver compares text with these constants, and the target
 * and the list of std::any values carry whatever the sender and receiver have agreed on for that
 * path.
 */
#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/Component.h"

// An empty base of event-path controllers: its path names, and a Notify that nothing answers.
class BaseController : public engine::Component {
 public:
  // Compare whole strings, not prefixes: this key is also the start of Room_OnOpenRoomByGold and
  // Room_OnOpenRoomAfterIncident.
  static constexpr const char* Room_OnOpenRoom = "Room_OnOpenRoom";
  static constexpr const char* Room_OnOpenRoomByGold = "Room_OnOpenRoomByGold";
  static constexpr const char* Room_OnUpDateData = "Room_OnUpDateData";
  static constexpr const char* Room_OnRefreshUI = "Room_OnRefreshUI";
  static constexpr const char* Room_OnReCheckLockState = "Room_OnReCheckLockState";
  static constexpr const char* Room_OnSellingProduct = "Room_OnSellingProduct";
  // A separate key from the ByClick form below, which begins with the same text.
  static constexpr const char* Room_OnReLoadStock = "Room_OnReLoadStock";
  static constexpr const char* Room_OnReLoadStockByClick = "Room_OnReLoadStockByClick";
  static constexpr const char* Room_OnUpgradeLevel = "Room_OnUpgradeLevel";
  static constexpr const char* Room_OnOpenWorkerAssignment = "Room_OnOpenWorkerAssignment";
  static constexpr const char* Room_OnOpenGuardAssignment = "Room_OnOpenGuardAssignment";
  static constexpr const char* Room_OnWatchAdsToReduce30Min = "Room_OnWatchAdsToReduce30Min";
  static constexpr const char* Room_OnOpenRoomAfterIncident = "Room_OnOpenRoomAfterIncident";
  static constexpr const char* Room_OnAssignWorker = "Room_OnAssignWorker";
  static constexpr const char* Room_OnUnAssignWorker = "Room_OnUnAssignWorker";
  // Distinct from Room_OnUnAssignWorker, so a receiver that wants both has to test for both.
  static constexpr const char* Room_OnUnAssignWorkerIndirect = "Room_OnUnAssignWorkerIndirect";
  static constexpr const char* Room_OnSpawnTip = "Room_OnSpawnTip";
  static constexpr const char* Room_OnTipClick = "Room_OnTipClick";
  // The spelling is part of the key; use the constant instead of typing the text.
  static constexpr const char* Room_RecieveFlyingHeart = "Room_RecieveFlyingHeart";
  static constexpr const char* Room_OnBtnEmotionClick = "Room_OnBtnEmotionClick";
  static constexpr const char* Room_OnFinishFever = "Room_OnFinishFever";
  static constexpr const char* Room_SetSadWorker = "Room_SetSadWorker";
  static constexpr const char* UnLockAssignmentWorkerTutorial = "UnLockAssignmentWorkerTutorial";
  static constexpr const char* WorkerAssignment_OnOpenWorkerList = "WorkerAssignment_OnOpenWorkerList";
  static constexpr const char* WorkerAssignment_OpenWorkerDetail = "WorkerAssignment_OpenWorkerDetail";
  // Not the same key as Room_OnAssignWorker: both the prefix and the spelling differ.
  static constexpr const char* WorkerAssignment_OnAssigWorker = "WorkerAssignment_OnAssigWorker";
  static constexpr const char* WorkerAssignment_OnRemoveWorkerClick = "WorkerAssignment_OnRemoveWorkerClick";
  static constexpr const char* WorkerAssignment_OnEvictWorkerClick = "WorkerAssignment_OnEvictWorkerClick";
  // The 2 makes this a different event from the key above.
  static constexpr const char* WorkerAssignment_OnEvictWorkerClick2 = "WorkerAssignment_OnEvictWorkerClick2";
  static constexpr const char* GuardAssignment_OpenGuardDetail = "GuardAssignment_OpenGuardDetail";
  static constexpr const char* GuardAssignment_OnAssigGuard = "GuardAssignment_OnAssigGuard";
  static constexpr const char* GuardAssignment_OnRemoveGuardClick = "GuardAssignment_OnRemoveGuardClick";
  static constexpr const char* GuardAssignment_OnEvictGuardClick = "GuardAssignment_OnEvictGuardClick";
  static constexpr const char* GuardAssignment_OnLevelUpGuard = "GuardAssignment_OnLevelUpGuard";
  // Differs from GuardAssignment_OnEvictGuardClick by its last character alone.
  static constexpr const char* GuardAssignment_OnEvictGuardClick2 = "GuardAssignment_OnEvictGuardClick2";
  static constexpr const char* Room_OnAssignGuard = "Room_OnAssignGuard";
  static constexpr const char* Room_OnUnAssignGuard = "Room_OnUnAssignGuard";
  static constexpr const char* Room_OnUnAssignGuardIndirect = "Room_OnUnAssignGuardIndirect";
  static constexpr const char* Room_OnSpawnCustomer = "Room_OnSpawnCustomer";
  static constexpr const char* Room_OnCustomerOutOfTime = "Room_OnCustomerOutOfTime";
  static constexpr const char* Incident_Start = "Incident_Start";
  static constexpr const char* Incident_Tap = "Incident_Tap";
  // The value has no underscores, unlike the constant's name, so text built from the name would
  // not match.
  static constexpr const char* ReSet_Room_Profit_Text = "ReSetRoomProfitText";
  static constexpr const char* LockBtnUpgrade = "LockBtnUpgrade";
  static constexpr const char* Check_Room_Lock_State = "Check_Room_Lock_State";
  static constexpr const char* Merge_Select_Worker = "Merge_Select_Worker";
  static constexpr const char* Merge_Select_Guard = "Merge_Select_Guard";
  // Here too the value drops the underscores of the name.
  static constexpr const char* Add_Guard_Exp = "AddGuardExp";

  // Always fails: no controller implements it.
  virtual void Notify(const std::string& path, const void* target, const std::vector<std::any>& data);
};
