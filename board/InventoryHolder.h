#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Message.h"

class InventoryPanelController;
namespace engine {
class Text;
}

// The inventory button beside the board: shows the fill count, takes items dropped on it
// and opens the inventory panel.
class InventoryHolder : public engine::Component,
                        public engine::IPointerClickHandler,
                        public engine::IDropHandler,
                        public IMessageHandle {
 public:
  engine::Ref<InventoryPanelController> ipc;
  engine::Ref<engine::GameObject> effect;
  engine::Ref<engine::GameObject> newTag;
  engine::Ref<engine::Text> txtSlot;
  bool CanClick = true;

  void Start() override;
  void OnDestroy() override;
  void UpdateDisplay();
  void Handle(const Message& message) override;
  void OnPointerClick(engine::PointerEventData&) override;
  void OnDrop(engine::PointerEventData&) override;

 private:
  engine::Routine AcceptEffect();
  bool subscribed_ = false;
};
