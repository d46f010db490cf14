#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Image;
class InputField;
}  // namespace engine

// The player profile popup: pick a built-in avatar or the social picture and type a name;
// the close saves both, reports the name to the backend and redraws the avatar displays.
class PlayerProfilePanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ProfilePanel";
  engine::Ref<engine::Image> avatar, avatarBtn;
  engine::Ref<engine::InputField> ipfName;
  engine::Ref<engine::GameObject> goFBSelected;
  std::vector<engine::Ref<engine::GameObject>> goSelecteds;
  std::string loginPanelTemplate = "LoginPanel";
  engine::Ref<engine::GameObject> goApple;

  void Start() override;
  void OnClickFacebookBtn();
  void OnClickAvatarBtn(int id);
  void OnClickClose();
  void UpdateProfile();

 private:
  void MarkBuiltIn(const std::string& id);
  engine::Routine Close();
  bool closing_ = false;
};
