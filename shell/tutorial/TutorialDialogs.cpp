/*
 * Shows and hides tutorial dialog panels in answer to TutorialDialog messages on the bus. The
 * shared base reads the type number at index 0 of each message: a foreign type starts a hide, and
 * its own type with a text goes to Show, which each view fills in its own way. Both views open the
 * panel through Open, which plays the appear animation only on the change from hidden to shown.
 * The handle in hideRoutine_ links the two paths, since a new message must stop a hide that is
 * still running before it acts.
 */
#include "shell/tutorial/TutorialDialogs.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"

namespace {
// Unless dialogType is itself -2, this value also counts as a foreign type in Handle, so the view
// leaves the bus and hides as well.
constexpr int kUnsubscribeAll = -2;

// The flag tells a real 0 from a missing or non-int first element, as both return 0.
int FirstInt(const Message& m, bool& ok) {
  auto v = m.TryGet<int>(0);
  ok = v.has_value();
  return v.value_or(0);
}
}  // namespace

// ---------------------------------------------------------------- shared

void TutorialDialogView::Awake() {
  // The panel starts hidden so that the first Open sees a change and plays "Appear".
  if (auto* panel = dialogPanel.Get()) panel->SetActive(false);
  MessageManager::Instance()->AddSubcriber(PimMessageType::TutorialDialog, this);
  subscribed_ = true;
}

void TutorialDialogView::OnDestroy() { Unsubscribe(); }

// Reached from both the -2 message and OnDestroy, so the flag makes the second call do nothing.
void TutorialDialogView::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::TutorialDialog, this);
}

void TutorialDialogView::Handle(const Message& message) {
  if (message.type != PimMessageType::TutorialDialog) return;
  bool ok = false;
  const int type = FirstInt(message, ok);
  if (!ok) return;
  // There is no return here: control goes on to the type check, which starts the hide.
  if (type == kUnsubscribeAll) Unsubscribe();
  if (type != dialogType) {
    if (hideRoutine_) StopRoutine(hideRoutine_);
    // A disabled view starts no routine; the handle is then 0 and the panel keeps its state.
    hideRoutine_ = IsActiveAndEnabled() ? StartRoutine(Hide()) : 0;
    return;
  }
  // A one-element form carries no text: the panel stays as it is.
  if (!message.TryGet<std::string>(1)) return;
  // A show cancels a hide on its way, or the panel would close under the new text.
  if (hideRoutine_) StopRoutine(hideRoutine_);
  hideRoutine_ = 0;
  Show(message);
}

engine::Routine TutorialDialogView::Hide() {
  if (auto* a = animator.Get()) a->Play("Disappear");
  // A frame passes between Play and the read of the state's length, to give the animator time to
  // enter "Disappear". Without an animator the length stays 0 and the panel closes after a zero
  // wait.
  co_await engine::NextFrame();
  float length = 0;
  if (auto* a = animator.Get()) length = a->GetCurrentAnimatorStateInfo().length;
  co_await engine::WaitForSecondsRealtime(length);
  if (auto* panel = dialogPanel.Get()) panel->SetActive(false);
  // Cleared at the end so Hiding() turns false and Handle does not try to stop a finished routine.
  hideRoutine_ = 0;
}

bool TutorialDialogView::Open() {
  engine::GameObject* panel = dialogPanel.Get();
  if (!panel) return false;
  if (panel->ActiveSelf()) return false;
  panel->SetActive(true);
  if (auto* a = animator.Get()) a->Play("Appear");
  return true;
}

// With portraits {"a", "b"}, asking for "b" gives "b" and matched true, while "x" gives "a" and
// matched false.
std::string TutorialDialogView::Portrait(const std::string& name, bool& matched) const {
  matched = false;
  for (const auto& s : sprNPC)
    if (!s.empty() && s == name) {
      matched = true;
      return s;
    }
  return sprNPC.empty() ? "" : sprNPC.front();
}

// ---------------------------------------------------------------- one speaker

void DialogController::Show(const Message& message) {
  engine::GameObject* panel = dialogPanel.Get();
  // Read before Open, which would change the answer.
  const bool wasShown = panel && panel->ActiveSelf();
  if (wasShown) {
    if (panel->ChildCount() > 0) {
      engine::GameObject* first = panel->Child(0);
      // Stops a pulse still running from the previous message, so two sequences never scale the
      // same object at once. The SetTarget below ties the new pulse to this object for the next
      // Kill.
      engine::Tweens::Kill(first);
      engine::Sequence pulse = engine::Tweens::NewSequence();
      pulse.Append(engine::Tweens::Scale(first, engine::Vec3{1.01f, 1.01f, 1}, 0.15f))
          .Append(engine::Tweens::Scale(first, engine::Vec3{1, 1, 1}, 0.15f))
          .SetUnscaled()
          .SetTarget(first);
    }
  } else {
    Open();
  }
  if (auto* t = dialog.Get()) t->text = message.TryGet<std::string>(1).value_or("");
  // The elements are type, text and portrait name. With only two, the portrait already on screen
  // stays.
  if (message.Count() >= 3 && !sprNPC.empty()) {
    bool matched = false;
    std::string sprite = Portrait(message.TryGet<std::string>(2).value_or(""), matched);
    if (auto* img = NPCImage.Get()) img->sprite = sprite;
  }
}

// ---------------------------------------------------------------- two speakers

void ConversationDialogController::Show(const Message& message) {
  const std::string text = message.TryGet<std::string>(1).value_or("");
  engine::Log::Info("ConversationDialogController " + text);
  Open();
  if (auto* t = dialog.Get()) t->text = text;
  if (message.Count() >= 4)
    ApplySpeaker({goNPC1.Get(), aniNPC1.Get(), NPCImage1.Get(), NPCImage1_off.Get(), &currentStateNPC1},
                 message.TryGet<int>(2).value_or(0), message.TryGet<std::string>(3).value_or(""));
  // Elements 2 and 3 are the first speaker's status and portrait, 4 and 5 the second's. A message
  // of four elements therefore updates speaker one and hides speaker two; one of two elements
  // changes the text and leaves speaker one as it was.
  if (message.Count() < 6) {
    if (auto* go = goNPC2.Get()) go->SetActive(false);
    return;
  }
  ApplySpeaker({goNPC2.Get(), aniNPC2.Get(), NPCImage2.Get(), NPCImage2_off.Get(), &currentStateNPC2},
               message.TryGet<int>(4).value_or(0), message.TryGet<std::string>(5).value_or(""));
}

// Status 0 hides the speaker, 2 makes it listen, and other values bring a hidden one in with
// "NPC1Appear". The stored status is written last, because the listen branch compares against the
// previous one to avoid restarting "NPC1Listen" on each line of text.
void ConversationDialogController::ApplySpeaker(const Speaker& s, int status, const std::string& portrait) {
  if (status == 0) {
    if (s.go) s.go->SetActive(false);
    *s.current = status;
    return;
  }
  // Both speakers go through these "NPC1..." state names, so the second speaker's animator needs
  // states with the same names.
  auto play = [&](const char* state) {
    if (s.anim) s.anim->Play(state);
  };
  if (s.go && !s.go->ActiveSelf()) {
    s.go->SetActive(true);
    play(status == 2 ? "NPC1AppearListen" : "NPC1Appear");
  } else if (status == 2) {
    if (*s.current != 2) play("NPC1Listen");
  } else if (status == 1) {
    play("NPC1Appear");
  }
  if (!sprNPC.empty()) {
    bool matched = false;
    std::string sprite = Portrait(portrait, matched);
    // A named portrait goes to both images. The fallback portrait goes only to the main one, and
    // imageOff keeps its sprite.
    if (matched) {
      if (s.image) s.image->sprite = sprite;
      if (s.imageOff) s.imageOff->sprite = sprite;
    } else if (s.image) {
      s.image->sprite = sprite;
    }
  }
  *s.current = status;
}
