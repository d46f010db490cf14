/*
 * Raises objects above the tutorial layer and restores them, keeps the merge scene's own hint out
 * of the way, and runs the pointing hand. Each lifted object gets an entry that records either the
 * canvas added or the old sorting, and ReleaseAll works from those entries alone. The screen
 * functions do nothing when no merge scene is there.
 */
#include "shell/tutorial/TutorialLift.h"

#include <algorithm>

#include "board/GamePlayState.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "shell/AnimationWidgets.h"

void TutorialLift::Lift(engine::GameObject* go) {
  // A second entry for one object would record the lifted order as its original. With order 5,
  // release would restore 5 and then 219.
  if (!go || Lifted(go)) return;
  Entry e;
  e.go = go;
  engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
  if (canvas) {
    e.keptCanvas = canvas;
    e.keptOverride = canvas->overrideSorting;
    e.keptOrder = canvas->sortingOrder;
  } else {
    canvas = go->AddComponent<engine::Canvas>();
    e.addedCanvas = canvas;
  }
  canvas->overrideSorting = true;
  canvas->sortingOrder = kSortingOrder;
  if (!go->GetComponent<engine::GraphicRaycaster>()) e.addedRaycaster = go->AddComponent<engine::GraphicRaycaster>();
  go->GetWorld().TouchTree();
  entries_.push_back(std::move(e));
}

void TutorialLift::ReleaseAll() {
  for (auto& e : entries_) {
    engine::GameObject* go = e.go.Get();
    // The object may have been destroyed while lifted, and then nothing is left to restore.
    if (!go) continue;
    engine::World& world = go->GetWorld();
    // The raycaster goes first because it works on the canvas beside it.
    if (auto* r = e.addedRaycaster.Get()) world.Destroy(r);
    if (auto* c = e.addedCanvas.Get()) world.Destroy(c);
    if (auto* c = e.keptCanvas.Get()) {
      c->overrideSorting = e.keptOverride;
      c->sortingOrder = e.keptOrder;
    }
    world.TouchTree();
  }
  entries_.clear();
}

bool TutorialLift::Lifted(const engine::GameObject* go) const {
  return std::any_of(entries_.begin(), entries_.end(), [go](const Entry& e) { return e.go.Get() == go; });
}

GamePlayState* TutorialScene() {
  if (!engine::World::HasCurrent()) return nullptr;
  return engine::World::Current().FindObjectOfType<GamePlayState>(true);
}

void TakeTutorialScreen() {
  if (GamePlayState* s = TutorialScene()) {
    // Set before the hand is hidden, so the scene's loop is already told to stay quiet.
    s->ignoreLoopTutorial = true;
    s->HideHandTutorial();
  }
}

void GiveTutorialScreenBack() {
  if (GamePlayState* s = TutorialScene()) s->ignoreLoopTutorial = false;
}

engine::Routine HandDragLoop(engine::Ref<engine::GameObject> hand, engine::Vec3 from, engine::Vec3 to) {
  // The reference is read again on each pass, so the loop ends once the hand is destroyed.
  while (engine::GameObject* h = hand.Get()) {
    h->SetActive(true);
    h->SetWorldPosition(from);
    if (auto* skel = h->GetComponent<SkeletonUiAnimationController>()) {
      skel->PlayAnimation("press", false);
      skel->AddAnimation("idle", false, 0);
    }
    engine::Tweens::Kill(h);
    engine::Tweens::Move(h, to, 1.25f).SetDelay(0.5f).SetEase(engine::Ease::InBack).SetUnscaled();
    // The move takes 0.5 s of delay plus 1.25 s, 1.75 s in all, so the hand rests about 0.15 s at
    // the target before it jumps back.
    co_await engine::WaitForSecondsRealtime(1.9);
  }
}
