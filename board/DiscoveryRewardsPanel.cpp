/*
 * Looks up the reward row before changing anything, then fills the popup with texts and an icon
 * whose keys are built from the item ID. Payment is left to the RewardPanelController on the same
 * object, and DataController keeps the record of the discovery.
 */
#include "board/DiscoveryRewardsPanel.h"

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "shell/RewardPanelController.h"

bool DiscoveryRewardsPanel::SetUpData(const std::string& ItemID, int Level) {
  auto* dc = TryInstance<DataController>();
  auto row = dc ? dc->GetDiscoveryReward(Level) : nullptr;
  // A missing DataController also leaves row null, so past this check dc is known to be valid for
  // the record and save below.
  if (!row) {
    engine::Log::Warning("discovery of " + ItemID + ": no reward row for level " + std::to_string(Level));
    return false;
  }
  itemID = ItemID;
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_lv_up_available");
  // Each widget is optional, and an unassigned one does not hold up the reward.
  if (auto* t = txtItemName.Get()) t->text = engine::Localization::Text("name_" + ItemID);
  if (auto* t = txtItemDes.Get()) t->text = engine::Localization::Text("Info_" + ItemID);
  if (auto* icon = imgIcon.Get()) icon->sprite = engine::SpriteAtlas::Load("Icon_Item").GetSprite("icon_" + ItemID);
  auto* reward = gameObject()->GetComponent<RewardPanelController>();
  // An existing reward component is reused, so a second one is not added to the object.
  if (!reward) reward = gameObject()->AddComponent<RewardPanelController>();
  // Grant, record, then save: a discovery is paid once and never recorded unpaid.
  reward->SetUpData(row->Rewards);
  dc->RecordDiscovery(ItemID);
  dc->SaveData(false);
  return true;
}
