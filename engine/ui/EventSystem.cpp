/*
 * Finds what lies under a screen point and turns presses, moves and releases into handler calls.
 * Each pointer id has its own record in pointers_, which carries the press, drag and hover state
 * from one call to the next, so a move or release acts on what the press stored. Each of these
 * calls updates the record, raycasts, then runs handlers on the objects found. RaycastAll also
 * rewrites overUi_, which IsOverUi reads right after it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Execute asks this just before each component's turn, so a component that an earlier handler
// switched off during the same event is skipped.
bool IsComponentLive(const Object* o) {
  // An object is a game object or a component (no other kind derives from Object, and game
  // objects are made by the world only): a cheaper test than the cast.
  if (!o || typeid(*o) == typeid(GameObject)) return false;
  return static_cast<const Component*>(o)->IsActiveAndEnabled();
}

// A snapshot of weak references: handlers may add or remove components while Execute loops, which
// would upset a loop over the live list.
std::vector<Ref<Object>> ComponentsOf(GameObject* go) {
  std::vector<Ref<Object>> out;
  for (auto& c : go->Components()) out.emplace_back(c.get());
  return out;
}

EventSystem::EventSystem(World& world) : world_(world) {}

EventSystem& EventSystem::current() { return World::Current().GetService<EventSystem>(); }

// Walks the draw list backwards, so what is drawn last is hit first. Layout runs beforehand
// because the test uses the items' screen rectangles.
std::vector<GameObject*> EventSystem::RaycastAll(Vec2 p) {
  RunLayoutIfTreeChanged(world_);
  auto list = BuildDrawList(world_, true, &p);
  std::vector<GameObject*> hits;
  overUi_.clear();
  Camera* cam = Camera::main();
  // Without a main camera the pixel position itself serves as the world point for the sprite
  // colliders.
  Vec3 wp = cam ? cam->ScreenToWorldPoint(p) : Vec3{p.x, p.y, 0};
  std::vector<GameObject*> withSprite;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->blocksRaycasts) continue;
    if (it->clipped && !it->clip.Contains(p)) continue;
    if (it->kind == DrawItem::Kind::Graphic) {
      auto* g = static_cast<Graphic*>(it->component);
      if (!g->raycastTarget || !it->screen.Contains(p)) continue;
      hits.push_back(it->object);
      overUi_.emplace_back(it->object);
    } else if (it->kind == DrawItem::Kind::Sprite) {
      // Noted before the collider test, so that a sprite whose collider misses or is off is not
      // tried again in the pass over the remaining colliders.
      withSprite.push_back(it->object);
      auto* col = it->object->GetComponent<Collider2D>();
      if (col && col->IsActiveAndEnabled() && col->raycastTarget && col->OverlapPoint({wp.x, wp.y}))
        hits.push_back(it->object);
    }
  }
  // Colliders without a sprite come last, nearest (lowest z) first.
  if (cam) {
    std::vector<Collider2D*> rest;
    for (auto* c : ActiveColliders(world_)) {
      if (!c->IsActiveAndEnabled() || !c->raycastTarget) continue;
      if (std::find(withSprite.begin(), withSprite.end(), c->gameObject()) != withSprite.end()) continue;
      if (c->OverlapPoint({wp.x, wp.y})) rest.push_back(c);
    }
    // The sort is stable: colliders with equal z keep the order in which they were listed.
    std::stable_sort(rest.begin(), rest.end(), [](Collider2D* a, Collider2D* b) {
      return a->gameObject()->WorldPosition().z < b->gameObject()->WorldPosition().z;
    });
    for (auto* c : rest) hits.push_back(c->gameObject());
  }
  return hits;
}

GameObject* EventSystem::Raycast(Vec2 p) {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

// The raycast is run for its side effect on overUi_. Only graphics enter that list, so a point
// over nothing but colliders gives false.
bool EventSystem::IsOverUi(Vec2 p) {
  RaycastAll(p);
  return !overUi_.empty();
}

// Uses the hit stored by the pointer's last event and casts no new ray. Any negative id matches
// every pointer.
bool EventSystem::IsPointerOverGameObject(int id) const {
  for (auto& [pid, e] : pointers_) {
    if (id >= 0 && pid != id) continue;
    GameObject* g = e.pointerCurrentRaycast.Get();
    if (g && g->GetComponent<RectTransform>()) return true;
  }
  return false;
}

// The result points into the map. For ids above 0 it dangles after PointerUp, which erases the
// entry.
const PointerEventData* EventSystem::Pointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

namespace {
std::vector<GameObject*> Chain(GameObject* g) {
  std::vector<GameObject*> out;
  for (; g; g = g->Parent()) out.push_back(g);
  return out;
}
}  // namespace

// Both chains run from the object up to its root, so the first shared object ends each walk. Going
// from A/B/C to A/D exits C, then B, and enters D; A hears nothing.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* current) {
  GameObject* old = e.pointerEnter.Get();
  if (old == current) return;
  auto oldChain = Chain(old);
  auto newChain = Chain(current);
  // Exit the objects left behind (innermost first), then enter the new ones (outermost first).
  for (GameObject* g : oldChain) {
    if (std::find(newChain.begin(), newChain.end(), g) != newChain.end()) break;
    Execute<IPointerExitHandler>(g, e, &IPointerExitHandler::OnPointerExit);
  }
  // Set between the two rounds: exit handlers still see the old object, enter handlers the new
  // one.
  e.pointerEnter = current;
  std::vector<GameObject*> enter;
  for (GameObject* g : newChain) {
    if (std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end()) break;
    enter.push_back(g);
  }
  // Held as references because an enter handler may destroy an object that is still waiting for
  // its turn.
  std::vector<Ref<GameObject>> refs(enter.rbegin(), enter.rend());
  for (auto& r : refs)
    if (r) Execute<IPointerEnterHandler>(r.Get(), e, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::PointerDown(Vec2 p, int id) {
  auto& e = pointers_[id];
  e.pointerId = id;
  e.delta = {0, 0};
  e.position = p;
  e.pressPosition = p;
  e.used = false;
  GameObject* cur = Raycast(p);
  e.pointerCurrentRaycast = cur;
  UpdateHover(e, cur);
  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(cur, e, &IPointerDownHandler::OnPointerDown);
  // An object that handles clicks but not presses still becomes the pressed one; otherwise
  // PointerUp could not match it and would send no click.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(cur);
  e.pointerPress = pressed;
  e.eligibleForClick = true;
  e.dragging = false;
  e.pointerDrag = GetEventHandler<IDragHandler>(cur);
  if (!e.pointerDrag) e.pointerDrag = GetEventHandler<IBeginDragHandler>(cur);
  // Selects the object hit, not the one that handled the press. A press on nothing keeps the
  // earlier selection.
  if (cur) selected_ = cur;
}

void EventSystem::PointerMove(Vec2 p, int id) {
  auto& e = pointers_[id];
  e.pointerId = id;
  e.delta = p - e.position;
  e.position = p;
  // While dragging, the drag handler runs first and the pointer is looked up after it.
  GameObject* cur = nullptr;
  if (!e.dragging) {
    cur = Raycast(p);
    e.pointerCurrentRaycast = cur;
  }
  bool pressed = e.eligibleForClick || e.dragging || e.pointerPress || e.pointerDrag;
  // Measured from the press position, not from the last move. With a threshold of 10, a press at
  // (100, 100) and a move to (106, 108) gives exactly 10 and starts the drag; its first OnDrag
  // follows in the same call.
  if (pressed && e.pointerDrag && !e.dragging && (p - e.pressPosition).Length() >= static_cast<float>(pixelDragThreshold)) {
    Execute<IBeginDragHandler>(e.pointerDrag.Get(), e, &IBeginDragHandler::OnBeginDrag);
    e.dragging = true;
  }
  if (e.dragging) {
    // When another object takes the drag, the pressed one gets its release now and the click is
    // cancelled. If both are the same object, it stays pressed and may still be clicked at
    // release.
    if (e.pointerPress && e.pointerPress.Get() != e.pointerDrag.Get()) {
      Execute<IPointerUpHandler>(e.pointerPress.Get(), e, &IPointerUpHandler::OnPointerUp);
      e.eligibleForClick = false;
      e.pointerPress = nullptr;
    }
    if (e.pointerDrag) Execute<IDragHandler>(e.pointerDrag.Get(), e, &IDragHandler::OnDrag);
    // The drag may have turned the dragged object's raycast off: look again.
    cur = Raycast(p);
    e.pointerCurrentRaycast = cur;
  }
  UpdateHover(e, cur);
}

void EventSystem::PointerUp(Vec2 p, int id) {
  auto& e = pointers_[id];
  e.pointerId = id;
  e.delta = p - e.position;
  e.position = p;
  GameObject* cur = Raycast(p);
  e.pointerCurrentRaycast = cur;
  if (e.pointerPress) Execute<IPointerUpHandler>(e.pointerPress.Get(), e, &IPointerUpHandler::OnPointerUp);
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(cur);
  // The click needs the same object at both ends: the one recorded at the press must be the
  // nearest click handler above the release point.
  if (e.pointerPress && e.pointerPress.Get() == clickHandler && e.eligibleForClick) {
    ++e.clickCount;
    Execute<IPointerClickHandler>(clickHandler, e, &IPointerClickHandler::OnPointerClick);
  }
  if (e.pointerDrag && e.dragging) {
    // Drop comes before end-drag, and the fields are cleared after both, so these handlers can
    // still read pointerDrag.
    ExecuteHierarchy<IDropHandler>(cur, e, &IDropHandler::OnDrop);
    Execute<IEndDragHandler>(e.pointerDrag.Get(), e, &IEndDragHandler::OnEndDrag);
  }
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
  // Hover follows what was under the pointer when it was released; a touch lifts off the
  // screen and leaves it.
  UpdateHover(e, id > 0 ? nullptr : cur);
  // Must stay last, since e refers to the erased entry.
  if (id > 0) pointers_.erase(id);
}

// Works on a temporary record, so scrolling leaves the press and hover state of the pointers
// alone.
void EventSystem::Scroll(Vec2 p, float delta) {
  PointerEventData e;
  e.position = p;
  e.scrollDelta = delta;
  ExecuteHierarchy<IScrollHandler>(Raycast(p), e, &IScrollHandler::OnScroll);
}

void EventSystem::Click(Vec2 p, int id) {
  PointerDown(p, id);
  PointerUp(p, id);
}

// Clicks at the object's screen point, so whatever is topmost there receives it. False means only
// that go was null.
bool EventSystem::Click(GameObject* go) {
  if (!go) return false;
  Click(ScreenPointOf(go));
  return true;
}

// Moves are evenly spaced and the last lands on `to`: from x 0 to 120 in 6 steps they fall at 20,
// 40 and so on to 120.
void EventSystem::Drag(Vec2 from, Vec2 to, int steps, int id) {
  PointerDown(from, id);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / steps), id);
  PointerUp(to, id);
}

void EventSystem::Drag(GameObject* from, GameObject* to, int steps) {
  if (!from || !to) return;
  // Both points are fixed before the press, so handlers that move the objects do not bend the
  // path.
  Vec2 a = ScreenPointOf(from), b = ScreenPointOf(to);
  Drag(a, b, steps);
}

Rect EventSystem::ScreenRectOf(GameObject* go) {
  auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
  if (!rt) return {};
  RunLayoutIfTreeChanged(World::Current());
  Rect r = rt->WorldRect();
  Canvas* root = nullptr;
  // The walk does not stop at the first canvas: the outermost one decides which camera applies.
  for (GameObject* g = go; g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>()) root = c;
  Camera* cam = root ? root->RenderCamera() : nullptr;
  if (!cam) return r;
  Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
  Vec2 b = cam->WorldToScreenPoint({r.xMax(), r.yMax(), 0});
  // Sorts the corners so that width and height never come out negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 EventSystem::ScreenPointOf(GameObject* go) {
  if (!go) return {};
  if (go->GetComponent<RectTransform>()) return ScreenRectOf(go).center();
  Vec3 p = go->WorldPosition();
  if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint(p);
  return {p.x, p.y};
}

}  // namespace engine
