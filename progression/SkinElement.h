#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
struct DecorationState;
struct DecorationData;

// One cell of the skin panel: a furniture's skin with its picture and price; a tap previews the
// skin, the buy button buys it with gold.
class SkinElement : public engine::Component, public IMessageHandle {
 public:
  int furnitureId = 0;
  int skin = 0;
  engine::Ref<engine::Text> txtCost;
  engine::Ref<engine::Image> skinIcon;
  engine::Ref<engine::Image> btnUnlock;
  engine::Ref<engine::GameObject> focusFrame;
  engine::Ref<engine::GameObject> lockIcon;
  // [0] the locked look, [1] the look of a skin that can be applied.
  std::array<std::string, 2> skinMats{"Gray", ""};
  DecorationState* decorationState = nullptr;
  const DecorationData* decorationData = nullptr;

  // Clones the cell template under parent and gives the clone its furniture and skin.
  static SkinElement* Spawn(const std::string& templateAddress, int furnitureId, int skin, engine::GameObject* parent);
  // The atlas and sprite of a skin's picture ("SkinsAvatar1", "1_112_2").
  static std::string AtlasAddress(int furnitureId);
  static std::string IconName(int furnitureId, int skin);

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  void SetUpData();
  void SetButtonBuy();
  void OnClick();
  void OnBtnBuySkinClick();
  // Spends the coins on the locked skin (after the player said yes).
  void BuySkin();

 private:
  bool subscribed_ = false;
};
