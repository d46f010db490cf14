/*
 * Shared helpers for the hub's furniture: message subscription, saved skins, look animations, the
 * renovate bubble and the way into the skin panel. They keep no state; callers pass in their ids,
 * objects and time stamps. The look helpers reach the animators through EachAnimator, which
 * accepts a null look, while OpenSkinPanel switches the "MainCanvas" machine and then hands the
 * furniture to the panel.
 */
#include "progression/FurniturePiece.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MenuDecorationState.h"

using engine::GameObject;

namespace FurniturePiece {

namespace {
constexpr const char* kFocusFlag = "isFocus";  // the looks' animator flag
}  // namespace

// Has no guard against repeats, so the caller must pair each `on` with one off for the same kinds.
void Subscribe(std::span<const PimMessageType> kinds, IMessageHandle* handler, bool on) {
  auto* bus = MessageManager::Instance();
  for (auto k : kinds) on ? bus->AddSubcriber(k, handler) : bus->RemoveSubcriber(k, handler);
}

// A missing state is logged under `who` and reads as 0, the unbuilt look.
int SavedSkin(int id, const std::string& who) {
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  if (!state) engine::Log::Error(who + " " + std::to_string(id) + ": no decoration state");
  return state ? state->Skin() : 0;
}

CameraFurnitureFocus* HubCamera() { return engine::World::Current().FindObjectOfType<CameraFurnitureFocus>(); }

engine::StateMachine* MainCanvasMachine() {
  for (auto* m : engine::World::Current().FindObjectsOfType<engine::StateMachine>(true))
    if (m->gameObject()->name == "MainCanvas") return m;
  return nullptr;
}

void EachAnimator(GameObject* root, const std::function<void(engine::Animator&)>& f) {
  if (!root) return;
  for (auto* a : root->GetComponentsInChildren<engine::Animator>(true)) f(*a);
}

// Changes only the flag, whereas ShowLook also starts a clip.
void SetFocusOnLook(GameObject* look, bool focus) {
  EachAnimator(look, [focus](engine::Animator& a) {
    a.SetEnabled(true);
    a.SetBool(kFocusFlag, focus);
  });
}

void ShowLook(GameObject* look, bool appear, bool focus) {
  EachAnimator(look, [appear, focus](engine::Animator& an) {
    an.SetEnabled(true);
    an.Play(appear ? "Appear" : "Idle");
    an.SetBool(kFocusFlag, focus);
  });
}

void PlayDisappear(GameObject* look) {
  EachAnimator(look, [](engine::Animator& an) {
    an.SetEnabled(true);
    an.Play("Disappear");
  });
  // EachAnimator handles null by itself; this check protects the particle loop.
  if (!look) return;
  for (auto* ps : look->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
}

// Reads the first animator's current state, whichever that is at the call, and gives 0 without a
// look or animator.
float DisappearLength(GameObject* look) {
  if (!look) return 0;
  auto* an = look->GetComponentInChildren<engine::Animator>(true);
  return an ? an->GetCurrentAnimatorStateInfo().length : 0;
}

void FillRenovateBubble(GameObject* bubble, const DecorationState& state, const DecorationData& data,
                        engine::Text* count) {
  auto* dc = TryInstance<DataController>();
  // The mark is found by position, as the third child, so the bubble's child order matters. It
  // lights up if the gold covers at least one skin not yet owned.
  GameObject* affordable = bubble->ChildCount() > 2 ? bubble->Child(2) : nullptr;
  if (affordable) affordable->SetActive(false);
  int owned = 0;
  for (size_t i = 0; i < state.skins.size(); ++i) {
    if (state.skins[i] < 0) {
      if (affordable && dc && i < data.skinPrices.size() && dc->Gold() >= data.skinPrices[i])
        affordable->SetActive(true);
    } else {
      ++owned;
    }
  }
  // Skin 0, the unbuilt look, is taken off both numbers: entries 0, 0, -1, -1 count two owned and
  // show "1/3".
  if (count)
    count->text = std::to_string(owned - 1) + "/" + std::to_string(static_cast<int>(state.skins.size()) - 1);
}

bool TooSoon(double& btnTimeStamp) {
  const double now = engine::Time::time();
  // A negative stamp means no press yet. After a press at 10.00 one at 10.05 is refused and one at
  // 10.12 passes, because a refused press does not move the stamp.
  if (btnTimeStamp >= 0 && now - btnTimeStamp < 0.1) return true;
  btnTimeStamp = now;
  return false;
}

bool OpenSkinPanel(int id, const std::string& who) {
  // Must be read before ChangeState, which takes the hub out of decoration mode.
  const bool shouldBackDecoration = engine::World::Current().FindObjectOfType<MenuDecorationState>() != nullptr;
  engine::StateMachine* machine = MainCanvasMachine();
  if (!machine || !machine->ChangeState(std::string(DecorationSkinPanel::kName))) {
    engine::Log::Info(who + " " + std::to_string(id) + ": the hub has no skin panel");
    return false;
  }
  // Init follows the switch because it fills a panel that is already on.
  if (auto* panel = DecorationSkinPanel::Find()) panel->Init(id, shouldBackDecoration);
  return true;
}

}  // namespace FurniturePiece
