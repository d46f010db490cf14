/*
 * Shows one piece of furniture with its look, a bubble for renovating and a bubble for the level's
 * task. Messages drive it: Handle starts routines that move the camera, swap the look or refresh
 * the task bubble. The wanted skin and the live look are kept apart, because a look is loaded with
 * waits in between and a newer request may overtake an older one. Two small components at the end
 * hide an object once a furniture is built and show the level's task progress.
 */
#include "progression/DecorationItem.h"

#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/FurnitureLongPress.h"
#include "progression/FurniturePiece.h"
#include "progression/MenuDecorationState.h"
#include "shell/TopBarController.h"

using engine::GameObject;

namespace {

// Used for both subscribing and unsubscribing, so the two stay in step. A kind newly handled in
// Handle must be added here as well.
constexpr PimMessageType kKinds[] = {
    PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
    PimMessageType::OnDecorationStateDisable, PimMessageType::OnTutorialFocus,
    PimMessageType::ShowTaskPopUp, PimMessageType::HideTaskPopUp,
    PimMessageType::ActiveSelectSkin, PimMessageType::OnFocusFurniture};

using FurniturePiece::HubCamera;

// False for a missing bubble as well as for one hidden by itself or by a parent.
bool Shown(const engine::Ref<engine::Animator>& a) { return a && a->gameObject()->ActiveInHierarchy(); }

// The restaurant character stands at the bubble (or the furniture without one).
void CharacterFocus(const engine::Ref<engine::Animator>& bubble, GameObject* self) {
  if (auto* character = CharacterAI::Find()) character->Focus(bubble ? bubble->gameObject() : self);
}

}  // namespace

std::string DecorationItem::LookAddress(int furnitureId, int skin) {
  // Furniture 112 with skin 3 gives "1_112_3" below the folder: the first number is the furniture
  // id divided by 100.
  return std::string(kLookFolder) + "/" + std::to_string(furnitureId / 100) + "_" + std::to_string(furnitureId) + "_" +
         std::to_string(skin);
}

void DecorationItem::Start() {
  // -1 stands for no particular furniture, so the bubble appears without the highlight it gets
  // after a focus.
  StartRoutine(Init(-1));
  if (auto* bubble = decorationBubble.Get()) {
    bubble->SetActive(false);
    FurniturePiece::OnFingerSelect(bubble, this, &DecorationItem::OnClickRenovateBtn);
  }
  if (auto* bubble = taskBubble.Get())
    FurniturePiece::OnFingerSelect(bubble->gameObject(), this, &DecorationItem::OnClickTaskBtn);
  FurniturePiece::Subscribe(kKinds, this, true);
  subscribed_ = true;
  // The saved skin appears directly, without the change animation.
  StartRoutine(ChangeSkin(FurniturePiece::SavedSkin(id, "DecorationItem"), false));
}

void DecorationItem::OnDestroy() {
  // An item destroyed before Start has subscribed to nothing and has nothing to undo.
  if (!subscribed_) return;
  FurniturePiece::Subscribe(kKinds, this, false);
  subscribed_ = false;
}

void DecorationItem::Handle(const Message& message) {
  switch (message.type) {
    case PimMessageType::OnChangeFurnitureSkin:
      StartRoutine(HandleFurnitureFocus(message));
      break;
    case PimMessageType::OnDecorationStateEnable:
      RefreshRenovateBubble();
      break;
    case PimMessageType::OnDecorationStateDisable:
      if (decorationBubble) decorationBubble->SetActive(false);
      // The highlight is taken off just when this item had set it.
      if (isFocus) {
        isFocus = false;
        SetFocusOnLook(false);
      }
      break;
    case PimMessageType::OnTutorialFocus: {
      if (id != 112) break;
      if (message.TryGet<int>(0).value_or(0) != 1) break;  // Task112
      // The second value switches the tutorial highlight on or off; when it is missing it counts
      // as off.
      if (message.TryGet<bool>(1).value_or(false))
        StartRoutine(ShowAnimation10000000Tutorial());
      else
        Hide10000000Tutorial();
      break;
    }
    case PimMessageType::ShowTaskPopUp:
      // Set before Init, which returns early while this flag is false.
      shouldShowTaskBubble = true;
      StartRoutine(Init(-1));
      break;
    case PimMessageType::HideTaskPopUp:
      shouldShowTaskBubble = false;
      if (taskBubble) taskBubble->gameObject()->SetActive(false);
      break;
    case PimMessageType::ActiveSelectSkin:
      HandleActiveSelectSkin(message);
      break;
    case PimMessageType::OnFocusFurniture:
      if (Shown(taskBubble)) {
        auto* lo = TryInstance<LiveopsController>();
        // While the event has a furniture of its own the camera stays where it is, but the
        // character still walks to this bubble.
        if (!(lo && lo->Event1001DecorationID != 0))
          if (auto* cam = HubCamera()) cam->FocusImmediately(taskBubble->gameObject());
        CharacterFocus(taskBubble, gameObject());
      }
      break;
    default:
      break;
  }
}

void DecorationItem::RefreshRenovateBubble() {
  auto* bubble = decorationBubble.Get();
  if (!bubble) return;
  // Skin 0 is the unbuilt furniture, which cannot be renovated, so its bubble stays hidden.
  bubble->SetActive(skin != 0);
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  const DecorationData* data = deco ? deco->GetDecorationData(id) : nullptr;
  // The bubble keeps its previous content when the saved state or the table row is missing.
  if (!state || !data) return;
  FurniturePiece::FillRenovateBubble(bubble, *state, *data, decorationBubbleText.Get());
}

void DecorationItem::SetFocusOnLook(bool focus) { FurniturePiece::SetFocusOnLook(activeSkin.Get(), focus); }

void DecorationItem::HandleActiveSelectSkin(const Message& message) {
  // A message without an id reads as -1 and matches no furniture with a regular id.
  if (message.TryGet<int>(0).value_or(-1) == id) OnClickRenovateBtn(nullptr);
}

// Works out whether the level's task belongs to this furniture and sets the bubble to match.
// furnitureId is the furniture that was just focused, or -1.
engine::Routine DecorationItem::Init(int furnitureId) {
  auto* dc = TryInstance<DataController>();
  if (!dc) co_return;
  auto row = dc->GetPlayerLevelData(dc->Level());
  if (!row) {
    // Without a row for the level there is no task to show, and the flag stays off until the next
    // ShowTaskPopUp.
    shouldShowTaskBubble = false;
    if (taskBubble) taskBubble->gameObject()->SetActive(false);
    co_return;
  }
  if (!shouldShowTaskBubble) co_return;
  // 0 means the level's task is elsewhere, 1 that some of its tasks are open, 2 that all are done.
  // A level without required tasks counts as 2.
  taskIconState = 0;
  if (row->FunitureID.find(std::to_string(id)) != std::string::npos) {
    bool allDone = true;
    for (const auto& t : row->TaskRequire)
      if (!dc->IsDoneTask(t)) {
        allDone = false;
        break;
      }
    taskIconState = allDone ? 2 : 1;
  }
  auto* bubble = taskBubble.Get();
  if (!bubble) co_return;
  // Read before SetActive, because the last branch needs to know whether the bubble is newly
  // shown.
  const bool wasShown = bubble->gameObject()->ActiveInHierarchy();
  bubble->gameObject()->SetActive(taskIconState > 0);
  if (auto* sr = bubble->gameObject()->GetComponent<engine::SpriteRenderer>())
    sr->sprite = taskIconState == 2 ? "bubble_task_done" : "bubble_task";
  // With all tasks done the animation is left playing; for a furniture that was just focused it
  // gives way to "Idle" after a second.
  if (taskIconState == 2 || furnitureId == id) {
    bubble->Play("TaskComplete");
    if (taskIconState == 2) co_return;
    co_await engine::WaitForSeconds(1);
    // Checked again because the bubble may have been destroyed during the wait.
    if (taskBubble) taskBubble->Play("Idle");
  } else if (bubble->gameObject()->ActiveInHierarchy()) {
    // A bubble that was already visible returns to idle, while a new one starts with the delayed
    // animation.
    bubble->Play(wasShown ? "Idle" : "RandomDelay");
  }
}

// Reads furniture id, skin, applied and task decoration from the message. Skin 3 with false is a
// preview, skin 3 with true an applied change, and -1 with false a look that also ends a preview.
engine::Routine DecorationItem::HandleFurnitureFocus(Message message) {
  const int f = message.TryGet<int>(0).value_or(-1);
  const int s = message.TryGet<int>(1).value_or(-1);
  const bool a = message.TryGet<bool>(2).value_or(false);
  // Another furniture is meant, so this one just refreshes its own bubble a moment later.
  if (f != id) {
    co_await engine::WaitForSeconds(0.25);
    StartRoutine(Init(f));
    co_return;
  }
  float moveTime = 0;
  if (auto* cam = HubCamera()) moveTime = cam->Focus(taskBubble ? taskBubble->gameObject() : gameObject());
  // The character walks over for a plain look and reacts to an applied skin; a preview leaves it
  // alone.
  if (s == -1 && !a) {
    CharacterFocus(taskBubble, gameObject());
  } else if (s != -1 && a) {
    if (auto* character = CharacterAI::Find())
      character->OnDecorationCompleted(taskBubble ? taskBubble->gameObject() : gameObject(), moveTime,
                                       message.TryGet<bool>(3).value_or(false), true);
  }
  // The look changes after the camera has arrived. Without a camera moveTime is 0 and the wait is
  // 0.25 s.
  co_await engine::WaitForSeconds(moveTime + 0.25);
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  // The saved state matters for -1 alone: if skin 3 is previewed and 1 is saved, the look goes
  // back to 1.
  if (s > 0 && s != skin) {
    StartRoutine(ChangeSkin(s, a));
  } else if (s == -1 && state && skin != state->Skin()) {
    StartRoutine(ChangeSkin(state->Skin(), a));  // a preview is undone
  }
  StartRoutine(Init(f));
}

engine::Routine DecorationItem::ChangeSkin(int newSkin, bool shouldPlayAppear) {
  // The same skin is loaded again when no look is present, for instance after a failed load.
  if (skin == newSkin && activeSkin) co_return;
  // Numbers the requests. If skin 2 is asked for and then skin 3 during the waits, the first
  // routine finds a higher number and stops before creating its look.
  const int request = ++skinRequest_;
  // The old look is held locally and the members are updated before the first wait, so a newer
  // request sees the new skin and does not remove the same look again.
  engine::Ref<GameObject> old = activeSkin;
  activeSkin.Reset();
  skin = newSkin;
  auto& world = GetWorld();
  if (GameObject* o = old.Get()) {
    if (shouldPlayAppear) {
      FurniturePiece::PlayDisappear(o);
      // One frame passes before the length is read, so the disappear animation has had time to
      // start.
      co_await engine::NextFrame();
      const float wait = FurniturePiece::DisappearLength(old.Get());
      if (wait > 0) co_await engine::WaitForSeconds(wait);
      // The old look may have been destroyed during the wait, so the reference is read again.
      if (GameObject* still = old.Get()) world.Destroy(still);
    } else {
      world.Destroy(o);
    }
  }
  // The look loads over a frame, as a catalogue load does.
  co_await engine::NextFrame();
  // A newer request (a rapid preview) supersedes this one.
  if (request != skinRequest_) co_return;
  const std::string address = LookAddress(id, newSkin);
  const engine::Template* tpl = world.GetCatalogue().FindTemplate(address);
  if (!tpl) {
    engine::Log::Error("DecorationItem " + std::to_string(id) + ": no look " + address);
    // The furniture stays without a look, but skin keeps the new value; asking for the same skin
    // again retries the load.
    co_return;
  }
  // Removes a look that was put in place during the waits, so two are not shown on top of each
  // other.
  if (activeSkin) world.Destroy(activeSkin.Get());
  GameObject* look = world.Instantiate(*tpl, gameObject());
  activeSkin = look;
  // A highlight set while the look was loading is passed on to the new look.
  FurniturePiece::ShowLook(look, shouldPlayAppear, isFocus);
  FurniturePiece::HookLongPress(look, this);
}

// ---- long press ----

void DecorationItem::OnSelect(engine::Finger* finger) { FurnitureLongPress::Select(*this, finger); }

void DecorationItem::OnDeselected(engine::Finger*) { FurnitureLongPress::Deselect(*this); }

// The finger has to stay down for half a second.
void DecorationItem::Update() { FurnitureLongPress::Update(*this, 0.5); }

// ---- bubbles ----

void DecorationItem::OnClickRenovateBtn(engine::Finger*) {
  // Both bubbles share this time stamp, so a tap on one also holds back a quick tap on the other.
  if (FurniturePiece::TooSoon(btnTimeStamp)) return;
  if (auto* cam = HubCamera()) cam->Focus(gameObject());
  CharacterFocus(taskBubble, gameObject());
  // The highlight is set after the panel has opened. If it does not open, no later message would
  // be due to take the highlight off.
  if (!FurniturePiece::OpenSkinPanel(id, "DecorationItem")) return;
  isFocus = true;
  SetFocusOnLook(true);
}

void DecorationItem::OnClickTaskBtn(engine::Finger*) {
  if (FurniturePiece::TooSoon(btnTimeStamp)) return;
  // Stops the attention animation before the character walks over and the level panel is asked
  // for.
  if (Shown(taskBubble)) taskBubble->Play("Idle");
  CharacterFocus(taskBubble, gameObject());
  if (auto* top = TryInstance<TopBarController>()) top->OnClickLevelBtn();
}

// Shifts relative to the current order, so the sprites of the bubble keep their order among
// themselves and the opposite delta restores them.
void DecorationItem::SetBubbleSortingOffset(int delta) {
  if (!taskBubble) return;
  for (auto* sr : taskBubble->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    sr->sortingOrder += delta;
}

engine::Routine DecorationItem::ShowAnimation10000000Tutorial() {
  // Lifts the bubble by 200. This adds up on repeated calls, so each show needs one hide.
  SetBubbleSortingOffset(200);
  if (taskBubble) taskBubble->Play("TaskComplete");
  co_await engine::WaitForSeconds(2);
  if (taskBubble) taskBubble->Play("Idle");
}

// Takes back the 200 added when the tutorial was shown, so it must follow a show.
void DecorationItem::Hide10000000Tutorial() { SetBubbleSortingOffset(-200); }

// ---- companions ----

void DecorationItemActive::Start() {
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(disableWhenUnlockID) : nullptr;
  auto* lo = TryInstance<LiveopsController>();
  // Hidden when the furniture is built (skin above 0) or is the one the event is using. This is
  // decided once at start, so a later change has no effect on this object.
  if ((state && state->Skin() > 0) || (lo && lo->Event1001DecorationID == disableWhenUnlockID))
    gameObject()->SetActive(false);
}

// Counts anew each time the button is enabled, so progress made elsewhere shows up. Without a
// level row the text stays as it was.
void DecorationBtn::OnEnable() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || !tmp) return;
  auto row = dc->GetPlayerLevelData(dc->Level());
  if (!row) return;
  int done = 0;
  for (const auto& t : row->TaskRequire)
    if (dc->IsDoneTask(t)) ++done;
  // Two finished tasks out of five give "2/5".
  tmp->text = std::to_string(done) + "/" + std::to_string(row->TaskRequire.size());
}
