/*
 * Turns the pointer, wheel and key events fed into it into per-frame state, finger records and
 * touch gestures. Feeding calls update that state at once and pass pointer and wheel events on to
 * the EventSystem. The PreUpdate hook then ages the held fingers and fires the hold gesture, and
 * the EndOfFrame hook clears whatever lasts one frame. FingerFilter and the static readers look at
 * the result through the current world's Input. Selectables register themselves in a file-wide
 * list, so a release can reach the ones its finger selected.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
std::vector<Ref<FingerSelectable>> g_selectables;
}

Vec3 Finger::GetWorldPosition(float distance, const Camera* camera) const {
  const Camera* cam = camera ? camera : Camera::main();
  if (!cam) return {screenPosition.x, screenPosition.y, distance};
  return cam->ScreenToWorldPoint(screenPosition, distance);
}

// ---------------------------------------------------------------- filter

void FingerFilter::AddFinger(Finger* f) {
  // Keeps the index, not the pointer, so the entry outlives the Finger and matches a later press
  // with the same id.
  if (f && std::find(manual_.begin(), manual_.end(), f->index) == manual_.end()) manual_.push_back(f->index);
}
void FingerFilter::RemoveFinger(Finger* f) {
  if (f) std::erase(manual_, f->index);
}
void FingerFilter::RemoveAllFingers() { manual_.clear(); }

// An empty manual list lets every index through. The count is tested last, on what the other tests
// left: with requiredFingerCount 2 and three fingers passing, the result is empty, not the first
// two. The pointers stay owned by Input.
std::vector<Finger*> FingerFilter::GetFingers(bool ignoreUpFingers) const {
  std::vector<Finger*> out;
  auto& in = Input::Get();
  for (auto& f : in.Fingers()) {
    if (!manual_.empty() && std::find(manual_.begin(), manual_.end(), f->index) == manual_.end()) continue;
    if (ignoreStartedOverGui && f->startedOverGui) continue;
    // A finger marked up is still in this list only while PointerUp runs its callbacks; after that
    // it sits in lifted_, which the loop doesn't visit.
    if (ignoreUpFingers && f->up) continue;
    if (auto* need = requiredSelectable.Get()) {
      auto* sel = need->GetComponent<FingerSelectable>();
      if (!sel || sel->SelectingFinger() != f->index) continue;
    }
    out.push_back(f.get());
  }
  if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) out.clear();
  return out;
}

// ---------------------------------------------------------------- input

Input::Input(World& world) : world_(world) {
  // Both hooks capture this, so the destructor has to remove them.
  preHook_ = world_.AddFrameHook(World::Phase::PreUpdate, [this] { BeginFrame(); });
  endHook_ = world_.AddFrameHook(World::Phase::EndOfFrame, [this] { EndFrame(); });
}

Input::~Input() {
  world_.RemoveFrameHook(preHook_);
  world_.RemoveFrameHook(endHook_);
}

Input& Input::Get() { return World::Current().GetService<Input>(); }

Finger* Input::FindFinger(int index) const {
  for (auto& f : fingers_)
    if (f->index == index) return f.get();
  return nullptr;
}

void Input::PointerDown(Vec2 p, int id) {
  auto& es = world_.GetService<EventSystem>();
  if (id == 0) {
    mouse_ = p;
    mouseHeld_ = true;
    mouseDown_ = true;
  }
  auto f = std::make_unique<Finger>();
  f->index = id;
  f->screenPosition = f->lastScreenPosition = f->startScreenPosition = p;
  // Sampled once at the press: a drag that begins on the UI stays a UI finger even after it leaves
  // the UI.
  f->startedOverGui = es.IsOverUi(p);
  f->down = true;
  Finger* raw = f.get();
  // A second press with an id that was never released replaces the old finger, so ids stay unique
  // in fingers_. raw stays valid when the vector grows, since the Finger itself lives on the heap.
  std::erase_if(fingers_, [id](const std::unique_ptr<Finger>& x) { return x->index == id; });
  fingers_.push_back(std::move(f));
  es.PointerDown(p, id);
  // A handler may release this finger, hence the lookup that follows before anything is selected.
  onFingerDown.Invoke(*raw);
  // Finger selection: the selectable under the finger (or up its parents).
  if (!FindFinger(id)) return;
  // The first enabled selectable on the way up wins; a parent that also has one isn't selected.
  for (GameObject* g = es.Raycast(p); g; g = g->Parent())
    if (auto* sel = g->GetComponent<FingerSelectable>(); sel && sel->IsActiveAndEnabled()) {
      sel->finger_ = id;
      sel->onSelected.Invoke(*raw);
      break;
    }
}

void Input::PointerMove(Vec2 p, int id) {
  if (id == 0) mouse_ = p;
  if (Finger* f = FindFinger(id)) {
    f->screenPosition = p;
    // old is never reset during a press, so a finger that strays 25 pixels and comes back to its
    // start is still no tap.
    if ((p - f->startScreenPosition).Length() > swipeThreshold) f->old = true;
  }
  world_.GetService<EventSystem>().PointerMove(p, id);
}

void Input::PointerUp(Vec2 p, int id) {
  if (id == 0) {
    mouse_ = p;
    mouseHeld_ = false;
    mouseUp_ = true;
  }
  world_.GetService<EventSystem>().PointerUp(p, id);
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const std::unique_ptr<Finger>& f) { return f->index == id; });
  if (it == fingers_.end()) return;
  Finger* f = it->get();
  f->screenPosition = p;
  f->set = false;
  f->up = true;
  // Age grows only in BeginFrame, so a press and release between two frames has age 0 and can be a
  // tap. The distance is measured again here because the release point may come without a move
  // before it.
  bool tap = !f->old && f->age <= tapThreshold && (p - f->startScreenPosition).Length() <= swipeThreshold;
  onFingerUp.Invoke(*f);
  if (tap) onFingerTap.Invoke(*f);
  // Iterates over a copy, because a handler may enable or disable selectables, which edits the
  // list.
  for (auto& r : std::vector<Ref<FingerSelectable>>(g_selectables))
    if (auto* s = r.Get(); s && s->finger_ == id) {
      s->onSelectedFingerUp.Invoke(*f);
      s->finger_ = -1;
    }
  // Lifted fingers stay readable until the end of the frame.
  auto idx = static_cast<size_t>(it - fingers_.begin());
  // Moving the owner instead of destroying it keeps Finger pointers taken earlier in the frame
  // valid until EndFrame.
  lifted_.push_back(std::move(fingers_[idx]));
  fingers_.erase(fingers_.begin() + static_cast<long>(idx));
}

void Input::Wheel(float delta, Vec2 at) {
  wheel_ += delta;
  world_.GetService<EventSystem>().Scroll(at, delta);
}

void Input::KeyDown(int key) {
  // Repeated events of a held key don't count as new presses, so GetKeyDown holds for the first
  // frame only, while a focused field still gets a Backspace for each repeat.
  if (!keys_.count(key)) keysDown_.insert(key);
  keys_.insert(key);
  if (auto* f = InputField::Focused()) {
    if (key == '\b') f->Backspace();
    if (key == '\r' || key == '\n') f->Submit();
  }
}
void Input::KeyUp(int key) { keys_.erase(key); }
void Input::TextInput(const std::string& utf8) {
  if (auto* f = InputField::Focused()) f->Type(utf8);
}

void Input::BeginFrame() {
  // Unscaled time keeps the gesture timing independent of the game's time scale.
  double dt = world_.unscaledDeltaTime();
  for (auto& f : fingers_) {
    f->age += dt;
    if (f->age > tapThreshold) f->old = true;
    if (!f->held && f->age >= holdThreshold && (f->screenPosition - f->startScreenPosition).Length() <= swipeThreshold) {
      // Set before the callback and kept for the rest of the press, so a hold fires once.
      f->held = true;
      onFingerHold.Invoke(*f);
    }
  }
}

void Input::EndFrame() {
  for (auto& f : fingers_) {
    // The next frame's ScreenDelta is measured from here.
    f->lastScreenPosition = f->screenPosition;
    f->down = false;
  }
  lifted_.clear();
  mouseDown_ = mouseUp_ = false;
  wheel_ = 0;
  keysDown_.clear();
}

Vec2 Input::mousePosition() { return Get().mouse_; }
bool Input::GetMouseButton(int b) { return b == 0 && Get().mouseHeld_; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && Get().mouseDown_; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Get().mouseUp_; }
float Input::mouseScrollDelta() { return Get().wheel_; }
bool Input::GetKey(int key) { return Get().keys_.count(key) > 0; }
bool Input::GetKeyDown(int key) { return Get().keysDown_.count(key) > 0; }
int Input::touchCount() { return static_cast<int>(Get().fingers_.size()); }

Vec2 Input::GetScreenDelta(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return {};
  Vec2 sum;
  for (auto* f : fingers) sum = sum + f->ScreenDelta();
  return sum * (1.f / static_cast<float>(fingers.size()));
}

float Input::GetPinchRatio(const std::vector<Finger*>& fingers, float wheelSensitivity) {
  if (fingers.size() < 2) {
    float w = Get().wheel_;
    if (wheelSensitivity == 0 || w == 0) return 1;
    // Only the wheel's direction counts, not its amount: a sensitivity of 0.1 gives 0.9 for a
    // positive wheel and 1.1 for a negative one.
    return w > 0 ? 1 - wheelSensitivity : 1 + wheelSensitivity;
  }
  // Spread is the sum of distances to the fingers' centre; the count cancels out in the ratio. Two
  // fingers going from 100 to 200 pixels apart give ld = 100 and d = 200, so 0.5.
  Vec2 c, lc;
  for (auto* f : fingers) {
    c = c + f->screenPosition;
    lc = lc + f->lastScreenPosition;
  }
  float n = static_cast<float>(fingers.size());
  c = c * (1 / n);
  lc = lc * (1 / n);
  float d = 0, ld = 0;
  for (auto* f : fingers) {
    d += (f->screenPosition - c).Length();
    ld += (f->lastScreenPosition - lc).Length();
  }
  // Fingers all on one point have no spread to divide by, so this counts as no change.
  if (d <= 0 || ld <= 0) return 1;
  return ld / d;
}

void FingerSelectable::OnEnable() { g_selectables.emplace_back(this); }
void FingerSelectable::OnDisable() {
  finger_ = -1;
  std::erase_if(g_selectables, [this](const Ref<FingerSelectable>& r) { return !r || r.Get() == this; });
}

}  // namespace engine
