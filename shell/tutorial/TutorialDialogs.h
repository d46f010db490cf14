#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Message.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

// What the two dialog views share: the bus subscription, the -2 rule and the hide routine.
class TutorialDialogView : public engine::Component, public IMessageHandle {
 public:
  int dialogType = 0;
  engine::Ref<engine::Text> dialog;
  engine::Ref<engine::Animator> animator;  // "Appear" and "Disappear"
  engine::Ref<engine::GameObject> dialogPanel;
  std::vector<std::string> sprNPC;  // portrait sprites, looked up by name

  void Awake() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  bool Subscribed() const { return subscribed_; }
  bool Hiding() const { return hideRoutine_ != 0; }

 protected:
  // A message of this view's own type with at least a text.
  virtual void Show(const Message& message) = 0;
  // Opens the panel; true when it was hidden.
  bool Open();
  // The first portrait named `name`, else the first portrait ("" for an empty list).
  std::string Portrait(const std::string& name, bool& matched) const;

 private:
  void Unsubscribe();
  engine::Routine Hide();
  bool subscribed_ = false;
  int hideRoutine_ = 0;
};

// The one-speaker view.
class DialogController : public TutorialDialogView {
 public:
  engine::Ref<engine::Image> NPCImage;

 protected:
  void Show(const Message& message) override;
};

// The two-speaker view.
class ConversationDialogController : public TutorialDialogView {
 public:
  engine::Ref<engine::Animator> aniNPC1, aniNPC2;
  engine::Ref<engine::GameObject> goNPC1, goNPC2;
  engine::Ref<engine::Image> NPCImage1, NPCImage1_off, NPCImage2, NPCImage2_off;
  int currentStateNPC1 = 0, currentStateNPC2 = 0;

 protected:
  void Show(const Message& message) override;

 private:
  struct Speaker {
    engine::GameObject* go;
    engine::Animator* anim;
    engine::Image* image;
    engine::Image* imageOff;
    int* current;
  };
  void ApplySpeaker(const Speaker& s, int status, const std::string& portrait);
};
