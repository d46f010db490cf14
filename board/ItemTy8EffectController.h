#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/ItemType8Config.h"
#include "foundation/Message.h"

// The marker of a slot container: a put-in marker while an item its slot accepts lies on
// either board, a plain marker otherwise; both show the wanted item's icon.
class ItemTy8EffectController : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* kTemplate = "ItemTy8Effect";

  std::shared_ptr<const ItemType8Config> it8c;
  std::string Type8_9EffectCanPutin = "ItemTy8Effect/CanPutin";
  std::string Type8_9Effect = "ItemTy8Effect/Plain";
  engine::Ref<engine::GameObject> go1;  // plain marker
  engine::Ref<engine::GameObject> go2;  // put-in marker

  void SetUpData(std::shared_ptr<const ItemType8Config> row);
  void SetEffect();
  void Handle(const Message& message) override;

  void Start() override;
  void OnDestroy() override;

 private:
  engine::GameObject* Take(const std::string& address);
  void Return(engine::Ref<engine::GameObject>& marker);
  bool subscribed_ = false;
};
