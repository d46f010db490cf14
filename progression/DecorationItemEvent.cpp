/*
 * Runs one event furniture in the hub, from its price bubble to the look standing on the floor.
 * Start builds the saved look; after that, messages arriving in Handle and finger taps drive the
 * changes. A skin message goes to FocusRoutine, which moves the camera, waits and hands over to
 * ChangeSkin, where the old look is removed and the new one cloned. Both are routines that
 * suspend, so what was read before a wait may be outdated after it; skinRequest_ decides which of
 * several overlapping look changes wins. isFocus is shared by the renovate tap, the
 * decoration-state messages and ChangeSkin, so a look built during a preview starts out focused.
 */
#include "progression/DecorationItemEvent.h"

#include <sstream>

#include "engine/Catalogue.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/FurnitureLongPress.h"
#include "progression/FurniturePiece.h"
#include "progression/FunitureAnim.h"
#include "progression/MenuDecorationState.h"

using engine::GameObject;

namespace {

// Start subscribes with this list and OnDestroy unsubscribes with it, so the two stay in step. A
// kind added here also needs a case in Handle.
constexpr PimMessageType kKinds[] = {
    PimMessageType::OnChangeFurnitureSkin, PimMessageType::OnDecorationStateEnable,
    PimMessageType::OnDecorationStateDisable, PimMessageType::ShowTaskPopUp,
    PimMessageType::HideTaskPopUp, PimMessageType::ActiveSelectSkin,
    PimMessageType::OnFocusFurniture, PimMessageType::OnFocusFurnitureBackEvent};

using FurniturePiece::HubCamera;

void PlayIdle(GameObject* bubble) {
  if (!bubble) return;
  if (auto* a = bubble->GetComponent<engine::Animator>()) a->Play("Idle");
}

}  // namespace

// Furniture 1101 with skin 2 gives "ResDecoEvent/1001_1101_2". The scene registers its templates
// through this same function, so both sides follow a change of format.
std::string DecorationItemEvent::LookAddress(int furnitureId, int s) {
  return std::string(kLookFolder) + "/1001_" + std::to_string(furnitureId) + "_" + std::to_string(s);
}

// A price of "20" at multiplier 1.5 becomes "30", and "25" at 0.5 becomes "12.5". The text "15"
// keeps its value at any multiplier, and text that is no number is shown unchanged after a
// warning.
std::string DecorationItemEvent::PriceText(const std::string& value, float multiplier) {
  if (multiplier == 1 || value == "15") return value;
  int price = 0;
  if (!numtext::TryParseInt(value, price)) {
    engine::Log::Warning("DecorationItemEvent: shop price \"" + value + "\" is no number");
    return value;
  }
  std::ostringstream out;
  // The default of six digits would print 1234567 as 1.23457e+06; nine digits keep such a price
  // readable.
  out.precision(9);
  out << static_cast<double>(multiplier * static_cast<float>(price));
  return out.str();
}

GameObject* DecorationItemEvent::BubbleOrSelf() const { return taskBubble ? taskBubble.Get() : gameObject(); }

void DecorationItemEvent::Start() {
  Init();
  if (auto* bubble = decorationBubble.Get()) {
    bubble->SetActive(false);
    FurniturePiece::OnFingerSelect(bubble, this, &DecorationItemEvent::OnClickRenovateBtn);
  }
  FurniturePiece::OnFingerSelect(taskBubble.Get(), this, &DecorationItemEvent::OnClickTaskBtn);
  FurniturePiece::Subscribe(kKinds, this, true);
  subscribed_ = true;
  // skin starts at 0, so for a saved skin of 0 it is the empty activeSkin that lets ChangeSkin go
  // on and build the unbuilt mark.
  StartRoutine(ChangeSkin(FurniturePiece::SavedSkin(id, "DecorationItemEvent"), false));
}

void DecorationItemEvent::OnDestroy() {
  if (!subscribed_) return;
  FurniturePiece::Subscribe(kKinds, this, false);
  subscribed_ = false;
}

// Works the price bubble out afresh, so it can be called repeatedly. The bubble is hidden first
// and comes back only if the shop's current list holds this id; a piece that left the list thus
// loses its bubble.
void DecorationItemEvent::Init() {
  auto* bubble = taskBubble.Get();
  if (!bubble) return;
  bubble->SetActive(false);
  auto* lo = TryInstance<LiveopsController>();
  if (!lo) return;
  const std::string key = std::to_string(id);
  for (const auto& kv : lo->ListCurrentItem1001) {
    if (kv.Key != key) continue;
    bubble->SetActive(true);
    auto* dc = TryInstance<DataController>();
    const float multiplier = dc ? dc->MultiplierConfig.Event_1001_Shop_Cost : 1.f;
    if (taskBubbleText) taskBubbleText->text = PriceText(kv.Value, multiplier);
    PlayIdle(bubble);
    return;
  }
}

void DecorationItemEvent::Handle(const Message& message) {
  auto* lo = TryInstance<LiveopsController>();
  switch (message.type) {
    case PimMessageType::OnChangeFurnitureSkin:
      StartRoutine(FocusRoutine(message));
      break;
    case PimMessageType::OnDecorationStateEnable:
      RefreshRenovateBubble();
      break;
    case PimMessageType::OnDecorationStateDisable:
      if (decorationBubble) decorationBubble->SetActive(false);
      if (isFocus) {
        isFocus = false;
        SetFocusOnLook(false);
      }
      break;
    case PimMessageType::ShowTaskPopUp:
      Init();
      break;
    case PimMessageType::HideTaskPopUp:
      if (taskBubble) taskBubble->SetActive(false);
      break;
    case PimMessageType::ActiveSelectSkin:
      // A message without an id yields -1 and matches no piece of the layout. The null finger is
      // fine because the handler ignores its argument.
      if (message.TryGet<int>(0).value_or(-1) == id) OnClickRenovateBtn(nullptr);
      break;
    case PimMessageType::OnFocusFurniture:
      if (taskBubble && lo && lo->Event1001DecorationID == id)
        if (auto* cam = HubCamera()) cam->FocusImmediately(taskBubble.Get());
      break;
    case PimMessageType::OnFocusFurnitureBackEvent:
      if (lo && lo->Event1001BackFocus == id)
        if (auto* cam = HubCamera()) cam->FocusImmediately(BubbleOrSelf());
      break;
    default:
      break;
  }
}

void DecorationItemEvent::RefreshRenovateBubble() {
  auto* bubble = decorationBubble.Get();
  if (!bubble) return;
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  const DecorationData* data = deco ? deco->GetDecorationData(id) : nullptr;
  // Needs a built piece and more than two entries in skins: three entries show the bubble, two
  // hide it.
  bubble->SetActive(state && skin != 0 && state->skins.size() > 2);
  if (!state || !data) return;
  FurniturePiece::FillRenovateBubble(bubble, *state, *data, decorationBubbleText.Get());
}

void DecorationItemEvent::SetFocusOnLook(bool focus) { FurniturePiece::SetFocusOnLook(activeSkin.Get(), focus); }

// Takes the message by value because the routine outlives the call that started it. A skin of -1
// asks for the applied skin again, which ends a preview; a skin of 0 changes no look.
engine::Routine DecorationItemEvent::FocusRoutine(Message message) {
  const int f = message.TryGet<int>(0).value_or(-1);
  const int s = message.TryGet<int>(1).value_or(-1);
  const bool a = message.TryGet<bool>(2).value_or(false);
  const bool t = message.TryGet<bool>(3).value_or(false);
  // The message reaches the other pieces too; they just refresh their price bubble a quarter of a
  // second later.
  if (f != id) {
    co_await engine::WaitForSeconds(0.25);
    Init();
    co_return;
  }
  float moveTime = 0;
  if (auto* cam = HubCamera()) moveTime = cam->FocusPosition(BubbleOrSelf()->WorldPosition());
  if (s != -1 && a)
    if (auto* character = CharacterAI::Find()) character->OnDecorationCompleted(BubbleOrSelf(), moveTime, t, false);
  co_await engine::WaitForSeconds(moveTime + 0.25);
  // Looked up after the wait, so the comparison uses the state as it is now.
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  if (s > 0 && s != skin)
    StartRoutine(ChangeSkin(s, a));
  else if (s == -1 && state && skin != state->Skin())
    StartRoutine(ChangeSkin(state->Skin(), a));
  Init();
}

engine::Routine DecorationItemEvent::ChangeSkin(int newSkin, bool shouldPlayAppear) {
  if (skin == newSkin && activeSkin) co_return;
  // Taken before the first wait: a later call raises skinRequest_, and this one then stops before
  // placing its look.
  const int request = ++skinRequest_;
  engine::Ref<GameObject> old = activeSkin;
  skin = newSkin;
  auto& world = GetWorld();
  if (GameObject* o = old.Get()) {
    if (shouldPlayAppear) {
      FurniturePiece::PlayDisappear(o);
      co_await engine::NextFrame();
      // Read through the Ref again, since the old look may have been destroyed during the frame.
      const float wait = FurniturePiece::DisappearLength(old.Get());
      if (wait > 0) co_await engine::WaitForSeconds(wait);
    }
    if (GameObject* still = old.Get(); still && !still->IsDestroying()) world.Destroy(still);
  }
  // The look loads over a frame, as a catalogue load does.
  co_await engine::NextFrame();
  // A newer request (a rapid preview) supersedes this one.
  if (request != skinRequest_) co_return;
  const std::string address = LookAddress(id, newSkin);
  const engine::Template* tpl = world.GetCatalogue().FindTemplate(address);
  if (!tpl) {
    engine::Log::Error("DecorationItemEvent " + std::to_string(id) + ": no look " + address);
    co_return;
  }
  // Keeps one look per furniture: whatever activeSkin holds by now, apart from the old look
  // removed above, goes first.
  if (activeSkin && activeSkin.Get() != old.Get()) world.Destroy(activeSkin.Get());
  GameObject* look = world.Instantiate(*tpl, gameObject());
  activeSkin = look;
  if (newSkin > 0 && shouldPlayAppear) {
    auto* rh = TryInstance<ResourceHelper>();
    auto* pool = TryInstance<SmartPool>();
    if (rh && pool && !rh->PfEffectDecoration.empty()) {
      const engine::Vec3 at = look->ChildCount() == 1 ? look->Child(0)->WorldPosition() : gameObject()->WorldPosition();
      pool->Spawn(rh->PfEffectDecoration, at, 0);
    }
  }
  FurniturePiece::ShowLook(look, shouldPlayAppear, isFocus);
  if (isFocus)
    if (auto* big = look->GetComponent<BigFuniture>()) big->PlayAnimFocus();
  // The hook belongs to the look object, so each newly cloned look needs it again.
  FurniturePiece::HookLongPress(look, this);
}

// ---- long press ----

void DecorationItemEvent::OnSelect(engine::Finger* finger) { FurnitureLongPress::Select(*this, finger); }

void DecorationItemEvent::OnDeselected(engine::Finger*) { FurnitureLongPress::Deselect(*this); }

void DecorationItemEvent::Update() { FurnitureLongPress::Update(*this, holdTrigger); }

// ---- bubbles ----

void DecorationItemEvent::OnClickRenovateBtn(engine::Finger*) {
  // Both bubble buttons share btnTimeStamp, so a tap on one also holds back a quick tap on the
  // other.
  if (FurniturePiece::TooSoon(btnTimeStamp)) return;
  if (auto* cam = HubCamera()) cam->FocusPosition(gameObject()->WorldPosition());
  if (!FurniturePiece::OpenSkinPanel(id, "DecorationItemEvent")) return;
  // Set after the panel has opened; if it does not open, the piece stays unfocused.
  isFocus = true;
  SetFocusOnLook(true);
  if (GameObject* look = activeSkin.Get())
    if (auto* big = look->GetComponent<BigFuniture>()) big->PlayAnimFocus();
}

void DecorationItemEvent::OnClickTaskBtn(engine::Finger*) {
  if (FurniturePiece::TooSoon(btnTimeStamp)) return;
  if (taskBubble && taskBubble->ActiveInHierarchy()) PlayIdle(taskBubble.Get());
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEvent1001Btn();
}
