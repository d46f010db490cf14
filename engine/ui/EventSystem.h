#pragma once
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, y up
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;
  Ref<GameObject> pointerEnter;    // the object under the pointer
  Ref<GameObject> pointerPress;    // what took the press
  Ref<GameObject> pointerDrag;     // what is being dragged
  Ref<GameObject> pointerCurrentRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  float scrollDelta = 0;
  bool used = false;
  void Use() { used = true; }
};

// Handlers a component implements to receive pointer events.
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };

// Turns pointer input into events on the objects under the pointer. Hits follow the drawing
// order (topmost first) and skip graphics whose raycastTarget is off or whose canvas group
// does not block raycasts; world objects are hit through their 2D colliders. An event goes to
// the first object up the hit object's parents that handles it.
//
// One press-drag-release: down to the pressed handler; past the drag threshold begin-drag to
// the dragged handler, then drag on each move; while the pointer moves, exit to the objects it
// left before enter to the ones it reached; at release up to the pressed handler, click when
// released over it, drop to the handler under the pointer, then end-drag.
class EventSystem : public WorldService {
 public:
  explicit EventSystem(World& world);
  static EventSystem& current();

  int pixelDragThreshold = 10;

  // Topmost first.
  std::vector<GameObject*> RaycastAll(Vec2 screen);
  GameObject* Raycast(Vec2 screen);
  // The pointer is over a user-interface graphic (any pointer when id is -1).
  bool IsPointerOverGameObject(int pointerId = -1) const;
  bool IsOverUi(Vec2 screen);

  // Pointer input, from the window or injected by tests and tools; handled at once.
  void PointerDown(Vec2 screen, int pointerId = 0);
  void PointerMove(Vec2 screen, int pointerId = 0);
  void PointerUp(Vec2 screen, int pointerId = 0);
  void Scroll(Vec2 screen, float delta);
  // Shortcuts: a click at a point or on an object; a drag in `steps` moves.
  void Click(Vec2 screen, int pointerId = 0);
  bool Click(GameObject* go);
  void Drag(Vec2 from, Vec2 to, int steps = 6, int pointerId = 0);
  void Drag(GameObject* from, GameObject* to, int steps = 6);
  // The screen point at the centre of an object (its rectangle, or through the main camera).
  static Vec2 ScreenPointOf(GameObject* go);
  // The screen rectangle of a user-interface object (empty without a rectangle).
  static Rect ScreenRectOf(GameObject* go);

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go) { selected_ = go; }
  const PointerEventData* Pointer(int pointerId) const;

  // Sends an event up the parents from `go`; returns the object that handled it.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&));
  template <class H>
  static GameObject* GetEventHandler(GameObject* go);
  template <class H>
  static bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&));

 private:
  void UpdateHover(PointerEventData& e, GameObject* current);
  World& world_;
  std::map<int, PointerEventData> pointers_;
  std::vector<Ref<GameObject>> overUi_;
  Ref<GameObject> selected_;
};

bool IsComponentLive(const Object* c);
std::vector<Ref<Object>> ComponentsOf(GameObject* go);

// The handler interfaces above as bits, for a quick test of whether an object can take an
// event before looking at its components one by one (0: an interface without a bit).
template <class H>
constexpr unsigned HandlerBit() {
  if constexpr (std::is_same_v<H, IPointerDownHandler>) return 1u << 0;
  else if constexpr (std::is_same_v<H, IPointerUpHandler>) return 1u << 1;
  else if constexpr (std::is_same_v<H, IPointerClickHandler>) return 1u << 2;
  else if constexpr (std::is_same_v<H, IPointerEnterHandler>) return 1u << 3;
  else if constexpr (std::is_same_v<H, IPointerExitHandler>) return 1u << 4;
  else if constexpr (std::is_same_v<H, IBeginDragHandler>) return 1u << 5;
  else if constexpr (std::is_same_v<H, IDragHandler>) return 1u << 6;
  else if constexpr (std::is_same_v<H, IEndDragHandler>) return 1u << 7;
  else if constexpr (std::is_same_v<H, IDropHandler>) return 1u << 8;
  else if constexpr (std::is_same_v<H, IScrollHandler>) return 1u << 9;
  else return 0;
}
// The bits of the interfaces that any component of the object implements (live or not),
// looked up once per change of its component list.
unsigned HandlerBitsOf(GameObject* go);
template <class H>
bool MayHandle(GameObject* go) {
  constexpr unsigned bit = HandlerBit<H>();
  return bit == 0 || (HandlerBitsOf(go) & bit) != 0;
}

template <class H>
bool EventSystem::Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
  if (!go || !MayHandle<H>(go)) return false;
  bool any = false;
  Ref<GameObject> keep(go);
  for (auto& r : ComponentsOf(go)) {
    if (!keep) break;
    Object* c = r.Get();  // a handler may have destroyed it
    if (!c || !IsComponentLive(c)) continue;
    if (auto* h = dynamic_cast<H*>(c)) {
      (h->*fn)(e);
      any = true;
    }
  }
  return any;
}

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->Parent())
    if (MayHandle<H>(g))
      for (auto& c : g->Components())
        if (IsComponentLive(c.get()) && dynamic_cast<H*>(c.get())) return g;
  return nullptr;
}

template <class H>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, e, fn);
  return target;
}

}  // namespace engine
