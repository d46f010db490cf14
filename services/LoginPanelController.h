#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class StateMachine;
class Text;
}  // namespace engine

// The sign-in panel: links the game to an account, greets the player after the cloud sync
// (the claim pays 30 gems, once per player), settles a conflict between the two copies, logs
// out or deletes the account. Its states are the state machine's child views, by name.
class LoginPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "LoginPanel";
  static constexpr const char* kLogOutTemplate = "LogOutPanel";
  static constexpr const char* kDeleteAccountTemplate = "DeleteAccountPanel";
  static constexpr int kLinkReward = 30;
  // The saved once-per-player mark of the linking reward.
  static constexpr const char* kRewardMark = "login_reward";

  engine::Ref<engine::Text> failMessage;
  engine::Ref<engine::StateMachine> stateMachine;
  bool canInteract = true;

  void Start() override;

  void OnClickFacebookLogin();
  void OnClickLoginApple();
  void OnClickLoginGoogle();
  void OnBtnDeleteAccountClick();
  void OnClickClaim();
  void OnClickContinue();
  void OnClickLogOut();
  void OnClickClose();
  // Conflict choices.
  void OnClickKeepLocal();
  void OnClickKeepCloud();
  // Opens the delete-account confirmation.
  void OnClickDeleteAccountPanel();

  void ShowFailReason(const std::string& message);
  void ShowNewAccountState();
  void ShowWelcomeBackState();
  void ShowConflictState();
  const std::string& CurrentState() const;

  // The providers reach the open panel through these (nothing when none is open).
  static LoginPanelController* Find();
  static void ShowFailReasonIfOpen(const std::string& message);
  static void ShowSyncResult(bool isFirstTimeLoggedIn);
  static void ShowConflictIfOpen();
  // A restored session found a newer cloud copy: open the panel on the conflict view.
  static void OpenOnConflict();

 private:
  void ChangeState(const std::string& name);
  void PlayDisappear();
  bool closing_ = false;
};

// Marker on the Apple button: hides it as soon as it starts.
class ActiveBtnLoginApple : public engine::Component {
 public:
  void Start() override;
};

// Marker on the Google button.
class ActiveBtnLoginGoogle : public engine::Component {};
