/*
 * Fills an item cell from an icon name, checking each linked part before using it. The SetUpData
 * overloads all go through SetIcon and differ in the texts and sub-objects they also set.
 * SetUpDataTask adds the item id and then updates the shop badge from the saved freebies slots;
 * the id has to be stored first, because the badge check reads it.
 */
#include "shell/DisplayItem.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

namespace {

// Starts with one empty part and opens another at each underscore, so empty parts are kept: "a__2"
// gives "a", "" and "2", and an empty string gives one empty part.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '_')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The whole text has to be a number: "12" passes, while "12a" fails because only two of its three
// characters are used. Text without digits or out of range throws inside stoi and also gives
// false. After a false result `out` may still have been changed.
bool ToInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

void DisplayItem::SetIcon(const std::string& iconName, bool nativeSize) {
  auto atlas = engine::SpriteAtlas::Load("Icon_Item");
  if (auto* img = image.Get()) {
    img->sprite = atlas.GetSprite(iconName);
    if (nativeSize) img->SetNativeSize();
  }
}

void DisplayItem::SetName(const std::string& iconName) {
  if (auto* t = iconNameText.Get()) {
    // Drops the first five characters, the length of "icon_": "icon_Coin" looks up "name_Coin". A
    // name of five characters or fewer looks up just "name_", which also keeps substr within
    // range.
    std::string key = "name_" + (iconName.size() > 5 ? iconName.substr(5) : std::string());
    t->text = engine::Localization::Text(key);
  }
}

void DisplayItem::SetUpData(const std::string& iconName) { SetIcon(iconName, false); }

void DisplayItem::SetUpData(const std::string& iconName, const std::string& text, bool setNativeImage) {
  SetIcon(iconName, setNativeImage);
  if (iconName == "icon_QuestionMask")
    if (auto* bg = backGround.Get()) bg->sprite = boxItemOff;
  if (auto* t = txtText.Get()) t->text = text;
  SetName(iconName);
}

void DisplayItem::SetUpData(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                            bool /*setNativeImage*/) {
  SetIcon(iconName, false);
  if (auto* t = txtText.Get()) {
    t->text = text;
    // The text's parent is switched, so whatever else sits under that parent shows and hides with
    // it.
    if (auto* parent = t->gameObject()->Parent()) parent->SetActive(ActiveText);
  }
  SetName(iconName);
  SetActiveSub(ActiveSub);
}

void DisplayItem::SetUpDataTask(const std::string& iconName, const std::string& text, bool ActiveSub,
                                bool ActiveText, const std::string& itemId, bool setNativeImage) {
  SetUpData(iconName, text, ActiveSub, ActiveText, setNativeImage);
  iid = itemId;
  CheckCanBuyInShop();
}

void DisplayItem::SetActiveSub(bool ActiveSub) {
  if (auto* sub = SubObject.Get()) sub->SetActive(ActiveSub);
}

void DisplayItem::CheckCanBuyInShop() {
  auto* badge = canBuyInShopIcon.Get();
  if (!badge) return;
  auto* dc = TryInstance<DataController>();
  // Up to level 3 the badge is left as it was, not switched off.
  if (!dc || dc->Level() <= 3) return;
  badge->SetActive(CanBuyInShop(iid));
}

// Compares the first and third parts of the ids: "A_x_3" matches a slot holding "A_y_2" with 1
// left, but not one holding "A_y_4". An id without a numeric third part gives false, and a slot
// like that is passed over.
bool DisplayItem::CanBuyInShop(const std::string& ID) {
  auto item = Split(ID);
  int level = 0;
  if (item.size() < 3 || !ToInt(item[2], level)) return false;
  for (int slot = 0; slot <= 5; ++slot) {
    auto offered = Split(engine::Prefs::GetString("active_freebies_" + std::to_string(slot), ""));
    int offeredLevel = 0;
    if (offered.size() < 3 || !ToInt(offered[2], offeredLevel)) continue;
    int remain = engine::Prefs::GetInt("active_freebies_slot_" + std::to_string(slot) + "_remain", 0);
    if (offered[0] == item[0] && remain > 0 && offeredLevel <= level) return true;
  }
  return false;
}
