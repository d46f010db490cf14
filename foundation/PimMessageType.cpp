/*
 * Turns a message type into readable text by looking it up in a fixed table, and falls back to the
 * decimal number for a value the table lacks. The caller gets a plain C string in both cases and
 * must not free it, but how long the text stays valid depends on which path produced it.
 */
#include "foundation/PimMessageType.h"

#include <map>
#include <string>

const char* PimMessageTypeName(PimMessageType type) {
  // Built once, on the first call, and only read afterwards. The values are string literals, so a
  // pointer returned from here stays valid for the whole run. A type without a row still works but
  // shows up as a number.
  static const std::map<PimMessageType, const char*> names = {
      {PimMessageType::OnGameStart, "OnGameStart"},
      {PimMessageType::OnGamePlay, "OnGamePlay"},
      {PimMessageType::OnGamePause, "OnGamePause"},
      {PimMessageType::OnGameEnd, "OnGameEnd"},
      {PimMessageType::OnWinGame, "OnWinGame"},
      {PimMessageType::OnLoseGame, "OnLoseGame"},
      {PimMessageType::OnDataChange, "OnDataChange"},
      {PimMessageType::OnCollectibleSpend, "OnCollectibleSpend"},
      {PimMessageType::OnWatchAds, "OnWatchAds"},
      {PimMessageType::OnUpgrade, "OnUpgrade"},
      {PimMessageType::OnShareScreenShot, "OnShareScreenShot"},
      {PimMessageType::OnBuyFurniture, "OnBuyFurniture"},
      {PimMessageType::OnRelaxProgressChange, "OnRelaxProgressChange"},
      {PimMessageType::OnGainExp, "OnGainExp"},
      {PimMessageType::OnItemServed, "OnItemServed"},
      {PimMessageType::OnSceneLoaded, "OnSceneLoaded"},
      {PimMessageType::OnChangeFurnitureSkin, "OnChangeFurnitureSkin"},
      {PimMessageType::OnDecorationStateEnable, "OnDecorationStateEnable"},
      {PimMessageType::OnDecorationStateDisable, "OnDecorationStateDisable"},
      {PimMessageType::OnLoadingCompleted, "OnLoadingCompleted"},
      {PimMessageType::OnItemMerged, "OnItemMerged"},
      {PimMessageType::OnItemSpawned, "OnItemSpawned"},
      {PimMessageType::OnTutorialFocus, "OnTutorialFocus"},
      {PimMessageType::ShowTaskPopUp, "ShowTaskPopUp"},
      {PimMessageType::HideTaskPopUp, "HideTaskPopUp"},
      {PimMessageType::TutorialDialog, "TutorialDialog"},
      {PimMessageType::OnBannerStateChange, "OnBannerStateChange"},
      {PimMessageType::OnItemOnBoardChange, "OnItemOnBoardChange"},
      {PimMessageType::OnBackToMergeScene, "OnBackToMergeScene"},
      {PimMessageType::ActiveSelectSkin, "ActiveSelectSkin"},
      {PimMessageType::OnTutorial20000000, "OnTutorial20000000"},
      {PimMessageType::OnBuyDailyPack, "OnBuyDailyPack"},
      {PimMessageType::OnFocusFurniture, "OnFocusFurniture"},
      {PimMessageType::OnItemInShopChange, "OnItemInShopChange"},
      {PimMessageType::OnUpdatePlayerProfile, "OnUpdatePlayerProfile"},
      {PimMessageType::OnFocusFurnitureBackEvent, "OnFocusFurnitureBackEvent"},
      {PimMessageType::OnUpdateInventory, "OnUpdateInventory"},
  };
  auto it = names.find(type);
  if (it != names.end()) return it->second;
  // Keeps the number's text alive after the return, with one buffer per thread so that threads do
  // not overwrite each other's result.
  static thread_local std::string other;
  other = std::to_string(static_cast<int>(type));
  // Valid until the next call on the same thread that misses the table; copy the text if it has to
  // last longer.
  return other.c_str();
}
