#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The item icon cell of order cards, reward rows, inventory and item-chain panels and flying
// icons. Any of its parts may be absent on a template.
class DisplayItem : public engine::Component {
 public:
  std::string iid;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> backGround;
  engine::Ref<engine::GameObject> canBuyInShopIcon;
  engine::Ref<engine::Text> txtText;
  engine::Ref<engine::Text> iconNameText;
  engine::Ref<engine::GameObject> SubObject;
  std::string boxItemOff = "box_item_off";

  void SetUpData(const std::string& iconName);
  void SetUpData(const std::string& iconName, const std::string& text, bool setNativeImage);
  void SetUpData(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                 bool setNativeImage);
  void SetUpDataTask(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                     const std::string& iid, bool setNativeImage);
  void SetActiveSub(bool ActiveSub);
  void CheckCanBuyInShop();
  // True when a freebies slot offers the item's type at its level or below with some left.
  static bool CanBuyInShop(const std::string& ID);

 private:
  void SetIcon(const std::string& iconName, bool nativeSize);
  void SetName(const std::string& iconName);
};
