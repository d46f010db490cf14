/*
 * Shows and hides an item's markers, clock and animated icon by spawning objects on demand and
 * handing them back when they are no longer needed. Almost all marker changes pass through
 * SetActiveItemEff, which keeps the live object in a slot indexed by ITEM_EFFECT, so an empty slot
 * means the marker is not shown. While the clock plays its long animation, ignoreChangeClock is
 * set, and marker and clock changes are dropped, not queued. The select and spawn animations scale
 * the item's own object.
 */
#include "board/EffectItemController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "board/BoardLinks.h"
#include "board/ItemVisuals.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Indexed by the numeric value of ITEM_EFFECT, so the order must follow the enum. The names also
// form the template addresses.
const char* const kEffectNames[EffectItemController::kEffectCount] = {
    "effChestCanDrop", "effCanMerge", "effSpawn", "effCanDropSub", "effCanDrop", "effUseTimeSkip",
    "effItemType4",    "goTapMe",     "goOpenMe", "goFull",        "goRecharging", "goSelected",
    "goCanOpen",       "goTask",      "goMax",    "goDailyTask",   "goImgEffect",  "goTaskCanDone"};

// Markers that sit at a fixed place on the item; the others keep their template's place.
bool FixedPosition(ITEM_EFFECT e, Vec3& out) {
  switch (e) {
    case ITEM_EFFECT::goCanOpen: out = {51.8f, 51.1f, 0}; return true;
    case ITEM_EFFECT::goTask: out = {44.6f, -40.2f, 0}; return true;
    case ITEM_EFFECT::goMax: out = {-39.7f, -40.2f, 0}; return true;
    case ITEM_EFFECT::goDailyTask: out = {-39.7f, 43.8f, 0}; return true;
    default: return false;
  }
}

const Vec3 kClockPlace{50, 50, 0};

// Without a pool the object is instantiated directly and given a neutral place and scale. The
// result can be null, and callers check for it.
GameObject* SpawnPooled(const std::string& address, GameObject* parent) {
  auto* pool = TryInstance<SmartPool>();
  if (pool) return pool->Spawn(address, parent);
  GameObject* go = parent->GetWorld().Instantiate(address, parent);
  if (go) {
    go->localPosition = {};
    go->localScale = Vec3::One();
    go->SetActive(true);
  }
  return go;
}

void DespawnPooled(GameObject* go) {
  if (!go) return;
  if (auto* pool = TryInstance<SmartPool>())
    pool->Despawn(go);
  else
    go->SetActive(false);
}

}  // namespace

std::string EffectItemController::EffectTemplateAddress(ITEM_EFFECT e) {
  int i = static_cast<int>(e);
  // A value outside the table gives an empty address instead of reading past the array.
  if (i < 0 || i >= kEffectCount) return "";
  return std::string("ItemEffect/") + kEffectNames[i];
}

bool EffectItemController::IsActive(ITEM_EFFECT e) const {
  GameObject* go = GetEffect(e);
  return go && go->ActiveSelf();
}

GameObject* EffectItemController::GetEffect(ITEM_EFFECT e) const {
  int i = static_cast<int>(e);
  if (i < 0 || i >= kEffectCount) return nullptr;
  return ItemsEffect[i].Get();
}

void EffectItemController::SetActiveItemEff(ITEM_EFFECT e, bool active) {
  // A request made while the clock animation runs has no effect and is not repeated afterwards, so
  // the caller must ask again.
  if (ignoreChangeClock) return;
  int i = static_cast<int>(e);
  if (i < 0 || i >= kEffectCount || !gameObject()) return;
  if (active) {
    GameObject* go = ItemsEffect[i].Get();
    if (!go) {
      std::string address = EffectTemplateAddress(e);
      // A non-empty address in ResourceHelper replaces the default one for this marker.
      if (auto* rh = TryInstance<ResourceHelper>(); rh && i < static_cast<int>(rh->ItemsEffect.size()) &&
                                                     !rh->ItemsEffect[i].empty())
        address = rh->ItemsEffect[i];
      go = SpawnPooled(address, Root());
      if (!go) return;
      ItemsEffect[i] = go;
    }
    go->SetActive(true);
    Vec3 place;
    // Set on each activation, so a marker that was moved or reused returns to its place.
    if (FixedPosition(e, place)) go->localPosition = place;
  } else if (GameObject* go = ItemsEffect[i].Get()) {
    DespawnPooled(go);
    // Clearing the slot makes the next activation spawn afresh, so this item does not keep hold of
    // an object it has given back.
    ItemsEffect[i].Reset();
  } else {
    ItemsEffect[i].Reset();
  }
}

void EffectItemController::SetDelayActiveItemEff(ITEM_EFFECT e, bool active, float Time) {
  // The clock lock is tested when the delay ends, not when this is called.
  Invoke([this, e, active] { SetActiveItemEff(e, active); }, Time);
}

void EffectItemController::SetActiveSelecting(bool active) {
  SetActiveItemEff(ITEM_EFFECT::goSelected, active);
  if (!active) return;
  // Each call moves its object to the front of the child list, so goTaskCanDone, moved last, ends
  // up first. Earlier siblings are drawn first, which puts it behind the selection frame and both
  // behind the icon.
  if (GameObject* sel = GetEffect(ITEM_EFFECT::goSelected)) sel->SetAsFirstSibling();
  if (GameObject* done = GetEffect(ITEM_EFFECT::goTaskCanDone)) done->SetAsFirstSibling();
}

void EffectItemController::SetActiveTaskCanDone(bool active) {
  SetActiveItemEff(ITEM_EFFECT::goTaskCanDone, active);
  if (active)
    if (GameObject* done = GetEffect(ITEM_EFFECT::goTaskCanDone)) done->SetAsFirstSibling();
}

// goCanOpen, goFull, goRecharging, goImgEffect and goTaskCanDone are not in the list and keep
// their state. During the clock animation only the animated icon is removed, because the other
// calls return early.
void EffectItemController::HideAllEffect() {
  HideClock();
  for (ITEM_EFFECT e : {ITEM_EFFECT::goTask, ITEM_EFFECT::goDailyTask, ITEM_EFFECT::goMax, ITEM_EFFECT::goSelected,
                        ITEM_EFFECT::effChestCanDrop, ITEM_EFFECT::effCanMerge, ITEM_EFFECT::effItemType4,
                        ITEM_EFFECT::effSpawn, ITEM_EFFECT::effCanDropSub, ITEM_EFFECT::effCanDrop,
                        ITEM_EFFECT::effUseTimeSkip, ITEM_EFFECT::goTapMe, ITEM_EFFECT::goOpenMe})
    SetActiveItemEff(e, false);
  RemoveAnimatedIcon();
}

void EffectItemController::SetImgEffect(const std::string& sprite) {
  GameObject* go = GetEffect(ITEM_EFFECT::goImgEffect);
  // The sprite is applied only to a marker already shown, so goImgEffect has to be activated
  // first.
  if (!go || !go->ActiveSelf()) return;
  ItemVisuals::SetSprite(go, sprite, true);
}

void EffectItemController::SetEnableCanOpenChest(bool active, int UnlockStart) {
  // With UnlockStart at 1 or 2 both markers go off whatever active says. Otherwise goCanOpen
  // follows active, and goOpenMe also needs the IsDoneTask0_1_12 flag.
  if (UnlockStart == 1 || UnlockStart == 2) {
    SetActiveItemEff(ITEM_EFFECT::goOpenMe, false);
    SetActiveItemEff(ITEM_EFFECT::goCanOpen, false);
    return;
  }
  SetActiveItemEff(ITEM_EFFECT::goCanOpen, active);
  auto* rh = TryInstance<ResourceHelper>();
  SetActiveItemEff(ITEM_EFFECT::goOpenMe, active && rh && rh->IsDoneTask0_1_12);
}

float EffectItemController::ClockFill() const {
  GameObject* mask = ClockMask.Get();
  if (!Clock || !mask) return 1;
  return ItemVisuals::GetFill(mask);
}

void EffectItemController::SetClockFill(float fill) {
  if (GameObject* mask = ClockMask.Get()) ItemVisuals::SetFill(mask, fill);
}

// percent is the share already elapsed, and the fill shows what remains: 0.25 gives a fill of
// 0.75. The callback runs only when showEffect is set and percent reaches 1, after the clock has
// shrunk away.
void EffectItemController::ShowClock(float percent, bool showEffect, std::function<void()> callback) {
  if (ignoreChangeClock || !gameObject()) return;
  GameObject* clock = Clock.Get();
  if (!clock) {
    clock = SpawnPooled(pfClock, Root());
    if (!clock) return;
    Clock = clock;
    // Child 1 is the fill image. A clock with fewer children still works but has no fill to
    // change.
    ClockMask = clock->ChildCount() > 1 ? clock->Child(1) : nullptr;
    clock->localPosition = kClockPlace;
  }
  if (!clock->ActiveSelf()) clock->SetActive(true);
  percent = std::min(percent, 1.0f);
  if (!showEffect) {
    SetClockFill(1 - percent);
    return;
  }
  // Holds off other changes until the sequence ends, about 1.1 seconds later: 0.2 to the centre,
  // 0.3 and 0.1 for the scaling, 0.3 for the fill and 0.2 to leave.
  ignoreChangeClock = true;
  engine::Tweens::Kill(clock);
  float target = 1 - percent;
  GameObject* mask = ClockMask.Get();
  auto seq = engine::Tweens::NewSequence();
  seq.Append(engine::Tweens::MoveLocal(clock, {0, 0, 0}, 0.2f));
  seq.Append(engine::Tweens::Scale(clock, Vec3{2.8f, 2.8f, 1}, 0.3f));
  seq.Append(engine::Tweens::Scale(clock, Vec3{1.8f, 1.8f, 1}, 0.1f));
  if (mask)
    seq.Append(engine::Tweens::To([mask] { return ItemVisuals::GetFill(mask); },
                                  [mask](float v) { ItemVisuals::SetFill(mask, v); }, target, 0.3f)
                   .SetTarget(mask));
  else
    seq.AppendInterval(0.3f);
  // The callbacks run later, so they hold a Ref and can tell if this component has been destroyed
  // meanwhile.
  engine::Ref<EffectItemController> self(this);
  if (percent < 1) {
    seq.Append(engine::Tweens::MoveLocal(clock, kClockPlace, 0.2f));
    seq.Join(engine::Tweens::Scale(clock, 1.0f, 0.2f));
    seq.AppendCallback([self] {
      if (self) self->ignoreChangeClock = false;
    });
  } else {
    seq.Append(engine::Tweens::Scale(clock, Vec3{0, 0, 1}, 0.2f));
    seq.AppendCallback([self, callback] {
      if (!self) return;
      // The lock must be released before HideClock, which would otherwise return at once and leave
      // the clock in place.
      self->ignoreChangeClock = false;
      self->HideClock();
      if (callback) callback();
    });
  }
  seq.SetTarget(this);
}

void EffectItemController::HideClock() {
  if (ignoreChangeClock) return;
  if (GameObject* clock = Clock.Get()) {
    engine::Tweens::Kill(clock);
    // The finishing animation shrinks the clock to zero, and ShowClock does not reset the scale of
    // a clock it spawns, so scale and place are restored before it is given back.
    clock->localScale = Vec3::One();
    clock->localPosition = kClockPlace;
    DespawnPooled(clock);
  }
  Clock.Reset();
  ClockMask.Reset();
}

void EffectItemController::Play(const std::string& state) {
  // The name is recorded even if there is no Animator or it lacks the state. In the latter case
  // the current state keeps playing.
  animator = state;
  animatorEnabled = true;
  if (!gameObject()) return;
  if (auto* anim = gameObject()->GetComponent<engine::Animator>()) {
    anim->SetEnabled(true);
    if (anim->HasState(state)) anim->Play(state);
  }
}


void EffectItemController::DOSelectAnimation(bool irgnoreDOKill) {
  GameObject* go = Root();
  if (!go) return;
  if (!irgnoreDOKill) engine::Tweens::Kill(go);
  // A killed tween can leave the item at an odd scale, so both punches start from full size.
  go->localScale = Vec3::One();
  auto seq = engine::Tweens::NewSequence();
  seq.Append(engine::Tweens::PunchScale(go, {-0.1f, -0.1f, 1}, 0.2f, 1, 1));
  seq.Append(engine::Tweens::PunchScale(go, {0.1f, 0.1f, 1}, 0.3f, 1, 1));
  engine::Ref<GameObject> ref(go);
  // Ends at exactly full size, and the Ref covers an item destroyed during the half second of
  // punches.
  seq.AppendCallback([ref] {
    if (ref) ref->localScale = Vec3::One();
  });
  seq.SetTarget(go);
}

void EffectItemController::DOSpawnAnimation() {
  GameObject* go = Root();
  if (!go) return;
  // Grows from nothing to 1.2 and settles at 1, taking 0.45 seconds in all.
  go->localScale = {0, 0, 1};
  auto seq = engine::Tweens::NewSequence();
  seq.Append(engine::Tweens::Scale(go, Vec3{1.2f, 1.2f, 1}, 0.3f));
  seq.Append(engine::Tweens::Scale(go, Vec3::One(), 0.15f));
  seq.SetTarget(go);
  seq.SetUnscaled();  // a new item shows while a tutorial step holds the game still
}

void EffectItemController::SpawnAnimatedIcon(const std::string& ID) {
  std::string address = std::string(kAnimatedIconFolder) + "/" + ID;
  // An unknown ID only logs a warning, and an icon already shown stays.
  if (!gameObject() || !GetWorld().GetCatalogue().HasTemplate(address)) {
    engine::Log::Warning("animated icon not found: " + address);
    return;
  }
  AnimatedIconStatus = 1;
  // The previous icon goes first, so the item holds at most one.
  RemoveAnimatedIcon();
  GameObject* go = SpawnPooled(address, Root());
  if (!go) return;
  ItemVisuals::SetRaycastTarget(go, false);
  ItemVisuals::PlayLoop(go, "animation");
  AnimatedIcon = go;
}

void EffectItemController::RemoveAnimatedIcon() {
  if (GameObject* go = AnimatedIcon.Get()) DespawnPooled(go);
  AnimatedIcon.Reset();
}
