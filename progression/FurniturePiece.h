#pragma once
// What the hub's furniture pieces (DecorationItem, DecorationItemEvent) share: finding the hub's
// camera and canvas, driving a look's animators, the renovate bubble's skin count, the skin panel
// opening and the hookups of their bubbles and looks to the piece.
#include <functional>
#include <span>
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/input/Input.h"
#include "foundation/Message.h"

class CameraFurnitureFocus;
struct DecorationData;
struct DecorationState;
namespace engine {
class Animator;
class StateMachine;
class Text;
}  // namespace engine

namespace FurniturePiece {

CameraFurnitureFocus* HubCamera();
// Adds (or removes) `handler` as a subscriber of each message kind.
void Subscribe(std::span<const PimMessageType> kinds, IMessageHandle* handler, bool on);
// The skin saved for furniture `id`; 0, logged as `who`'s error, when it has no state.
int SavedSkin(int id, const std::string& who);
engine::StateMachine* MainCanvasMachine();

void EachAnimator(engine::GameObject* root, const std::function<void(engine::Animator&)>& f);
// Sets the look's "isFocus" flag on every animator under it.
void SetFocusOnLook(engine::GameObject* look, bool focus);
// Plays "Appear" or "Idle" on a fresh look, with its focus flag.
void ShowLook(engine::GameObject* look, bool appear, bool focus);
// Starts the old look's "Disappear" and particles; returns nothing to wait on by itself.
void PlayDisappear(engine::GameObject* look);
// How long the old look's current animator state lasts (0 without an animator).
float DisappearLength(engine::GameObject* look);

// The renovate bubble's "owned/all" skin count (the base look not counted) and its third child,
// shown while some skin not owned is affordable in gold.
void FillRenovateBubble(engine::GameObject* bubble, const DecorationState& state, const DecorationData& data,
                        engine::Text* count);

// A click within 0.1 s of the last one is dropped; otherwise the stamp moves to now.
bool TooSoon(double& btnTimeStamp);

// Switches the hub's canvas to the skin panel and starts it on furniture `id`; false (logged
// under `who`) when the hub has no skin panel.
bool OpenSkinPanel(int id, const std::string& who);

// A finger selecting `go` calls `fn` on `piece` while the piece lives.
template <class T>
void OnFingerSelect(engine::GameObject* go, T* piece, void (T::*fn)(engine::Finger*)) {
  if (!go) return;
  auto* sel = go->GetComponent<engine::FingerSelectable>();
  if (!sel) return;
  engine::Ref<T> self(piece);
  sel->onSelected.AddListener([self, fn](engine::Finger& f) {
    if (auto* p = self.Get()) (p->*fn)(&f);
  });
}

// The look's press and release drive the piece's long press.
template <class T>
void HookLongPress(engine::GameObject* look, T* piece) {
  auto* sel = look->GetComponent<engine::FingerSelectable>();
  if (!sel) return;
  engine::Ref<T> self(piece);
  sel->onSelected.AddListener([self](engine::Finger& f) {
    if (auto* p = self.Get()) p->OnSelect(&f);
  });
  sel->onSelectedFingerUp.AddListener([self](engine::Finger& f) {
    if (auto* p = self.Get()) p->OnDeselected(&f);
  });
}

}  // namespace FurniturePiece
