#include "engine/ui/DrawList.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Batch {
  bool overlay = false;
  int order = 0;
  float depth = 0;  // along the camera's sort axis: farther draws first
  int seq = 0;
  bool skipped = false;  // lies under the overlay order the build starts from
  std::vector<DrawItem> items;
};

struct Ctx {
  Batch* batch = nullptr;  // the canvas being filled (null: world)
  Camera* camera = nullptr;  // the canvas's camera (null: screen pixels)
  bool overlay = false;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool clipped = false;
  Rect clip;
};

// What one build of the draw list works in, kept between builds so that they reuse its storage.
struct Place {
  Vec3 pos, scale;
  Vec2 size;
};
struct BuildScratch {
  std::vector<std::unique_ptr<Batch>> pool;  // the first `used` are this build's batches
  size_t used = 0;
  std::vector<Ctx> ctxs;
  std::vector<Place> places;
  std::vector<Batch*> order;
  bool busy = false;
};

unsigned HandlerBitsOfComponent(Component* c) {
  unsigned bits = 0;
  if (dynamic_cast<IPointerDownHandler*>(c)) bits |= HandlerBit<IPointerDownHandler>();
  if (dynamic_cast<IPointerUpHandler*>(c)) bits |= HandlerBit<IPointerUpHandler>();
  if (dynamic_cast<IPointerClickHandler*>(c)) bits |= HandlerBit<IPointerClickHandler>();
  if (dynamic_cast<IPointerEnterHandler*>(c)) bits |= HandlerBit<IPointerEnterHandler>();
  if (dynamic_cast<IPointerExitHandler*>(c)) bits |= HandlerBit<IPointerExitHandler>();
  if (dynamic_cast<IBeginDragHandler*>(c)) bits |= HandlerBit<IBeginDragHandler>();
  if (dynamic_cast<IDragHandler*>(c)) bits |= HandlerBit<IDragHandler>();
  if (dynamic_cast<IEndDragHandler*>(c)) bits |= HandlerBit<IEndDragHandler>();
  if (dynamic_cast<IDropHandler*>(c)) bits |= HandlerBit<IDropHandler>();
  if (dynamic_cast<IScrollHandler*>(c)) bits |= HandlerBit<IScrollHandler>();
  return bits;
}

// One active object of the tree as the layout pass and the draw list see it, with its parts
// looked up once per shape of the tree. Values (positions, sizes, colours, flags other than
// the enabled ones) are read afresh on every pass.
struct UiNode {
  GameObject* go = nullptr;
  int parent = -1;            // index of the parent node (-1: a root)
  Canvas* canvas = nullptr;   // the first canvas, enabled
  Canvas* fitCanvas = nullptr;  // a root canvas the layout pass fits to the screen
  CanvasGroup* group = nullptr;
  RectTransform* rt = nullptr;
  bool mask = false;
  // Ranges in the cache's shared lists (parts, layouts, colliders), so that a rebuild
  // reuses their storage.
  unsigned partsBegin = 0, partsEnd = 0;
  unsigned layoutsBegin = 0, layoutsEnd = 0;
  unsigned collidersBegin = 0, collidersEnd = 0;
  unsigned end = 0;           // the index after its last descendant
  bool canvasBelow = false;   // a descendant has an enabled canvas
};
struct UiPart {
  DrawItem::Kind kind;
  Component* comp;
  RectTransform* rt;  // graphics: their rectangle
};

// The parts of one object that the tree cache cares about, in component order, kept on the
// object until its component list changes.
struct UiParts {
  enum Kind : unsigned short { kCanvas = 1, kGroup = 2, kRect = 4, kMask = 8, kGraphic = 16, kSprite = 32,
                               kParticles = 64, kCollider = 128, kCamera = 256 };
  struct Entry {
    unsigned short kind = 0;
    Component* comp = nullptr;
    LayoutController* layout = nullptr;
  };
  unsigned stamp = 0;
  std::vector<Entry> entries;
  unsigned handlers = 0;  // the pointer-event interfaces its components implement

  static const UiParts& Of(GameObject* go) {
    auto& slot = go->CacheSlot();
    auto* p = static_cast<UiParts*>(slot.get());
    if (p && p->stamp == go->ComponentsStamp()) return *p;
    auto fresh = std::make_shared<UiParts>();
    fresh->stamp = go->ComponentsStamp();
    for (auto& c : go->Components()) {
      Component* comp = c.get();
      const TypeParts& t = TypeParts::Of(comp);
      Entry e;
      e.comp = comp;
      e.kind = t.kind;
      if (t.layout) e.layout = dynamic_cast<LayoutController*>(comp);
      if (e.kind || e.layout) fresh->entries.push_back(e);
      fresh->handlers |= t.handlers;
    }
    p = fresh.get();
    slot = std::move(fresh);
    return *p;
  }

 private:
  // What a component is depends on its class alone: worked out once per class.
  struct TypeParts {
    unsigned short kind = 0;
    bool layout = false;
    unsigned handlers = 0;

    static const TypeParts& Of(Component* comp) {
      // Keyed by the address of the class's record (hashing a type index hashes its name).
      static thread_local std::unordered_map<const std::type_info*, TypeParts> known;
      auto [it, added] = known.try_emplace(&typeid(*comp));
      if (!added) return it->second;
      TypeParts& t = it->second;
      if (dynamic_cast<Canvas*>(comp)) t.kind |= kCanvas;
      if (dynamic_cast<CanvasGroup*>(comp)) t.kind |= kGroup;
      if (dynamic_cast<RectTransform*>(comp)) t.kind |= kRect;
      if (dynamic_cast<RectMask2D*>(comp)) t.kind |= kMask;
      if (dynamic_cast<Graphic*>(comp)) t.kind |= kGraphic;
      else if (dynamic_cast<SpriteRenderer*>(comp)) t.kind |= kSprite;
      else if (dynamic_cast<ParticleSystem*>(comp)) t.kind |= kParticles;
      if (dynamic_cast<Collider2D*>(comp)) t.kind |= kCollider;
      if (dynamic_cast<Camera*>(comp)) t.kind |= kCamera;
      t.layout = dynamic_cast<LayoutController*>(comp) != nullptr;
      t.handlers = HandlerBitsOfComponent(comp);
      return t;
    }
  };
};

void LayoutVisit(GameObject* go) {
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
  if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) c->Fit();
  if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
  for (auto& c : go->Components())
    if (c->IsActiveAndEnabled())
      if (auto* l = dynamic_cast<LayoutController*>(c.get())) l->ApplyLayout();
  for (size_t i = 0; i < go->Children().size(); ++i) LayoutVisit(go->Children()[i].get());
}

}  // namespace

// The flat tree of the loaded scenes in visiting order, rebuilt when the tree changes shape.
class UiTreeCache : public WorldService {
 public:
  explicit UiTreeCache(World& world) : world_(world) {}

  const std::vector<UiNode>& Nodes() {
    if (version_ != world_.TreeVersion()) Rebuild();
    return nodes_;
  }
  // The lists the nodes' ranges point into (valid with Nodes()).
  const std::vector<UiPart>& Parts() const { return parts_; }
  const std::vector<LayoutController*>& Layouts() const { return layouts_; }
  const std::vector<Collider2D*>& Colliders() const { return colliders_; }
  bool Fresh() const { return version_ == world_.TreeVersion(); }
  // Nodes that carry 2D colliders, in order (valid with Nodes()).
  const std::vector<int>& WithColliders() const { return withColliders_; }
  // Cameras on active objects, in tree order.
  const std::vector<Camera*>& Cameras() {
    Nodes();
    return cameras_;
  }
  BuildScratch& Scratch() { return scratch_; }
  // The tree version the last layout pass finished on (0: none yet).
  unsigned long long& LaidOutVersion() { return laidOut_; }
  // The layout pass's rectangles, kept so that passes reuse their storage.
  std::vector<Rect>& Rects() { return rects_; }
  bool& RectsBusy() { return rectsBusy_; }
  // Counts the rebuilds, so a walk over Nodes() can tell that a step rebuilt them under it.
  unsigned long long Generation() const { return generation_; }

 private:
  void Rebuild() {
    nodes_.clear();
    parts_.clear();
    layouts_.clear();
    colliders_.clear();
    withColliders_.clear();
    cameras_.clear();
    for (auto* s : world_.LoadedScenes())
      for (auto* root : s->RootObjects()) Add(root, -1, false);
    version_ = world_.TreeVersion();
    ++generation_;
  }
  // Whether the object or one below it has an enabled canvas.
  bool Add(GameObject* go, int parent, bool inCanvas) {
    if (!go->ActiveInHierarchy() || go->IsDestroying()) return false;
    UiNode n;
    n.go = go;
    n.parent = parent;
    const UiParts& parts = UiParts::Of(go);
    // As GetComponent would find them: the first of each kind not being destroyed.
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    n.collidersBegin = static_cast<unsigned>(colliders_.size());
    for (const auto& e : parts.entries) {
      Component* comp = e.comp;
      if (comp->IsDestroying()) continue;
      if ((e.kind & UiParts::kCanvas) && !canvas) canvas = static_cast<Canvas*>(comp);
      if ((e.kind & UiParts::kGroup) && !group) group = static_cast<CanvasGroup*>(comp);
      if ((e.kind & UiParts::kRect) && !n.rt) n.rt = static_cast<RectTransform*>(comp);
      if (e.kind & UiParts::kMask) n.mask = true;
      if (e.kind & UiParts::kCollider) colliders_.push_back(static_cast<Collider2D*>(comp));
      if (e.kind & UiParts::kCamera) cameras_.push_back(static_cast<Camera*>(comp));
    }
    if (canvas) {
      if (canvas->Enabled()) n.canvas = canvas;
      if (!inCanvas) n.fitCanvas = canvas;  // no canvas above it: a root canvas
      inCanvas = true;
    }
    n.collidersEnd = static_cast<unsigned>(colliders_.size());
    if (group && group->Enabled()) n.group = group;
    n.partsBegin = static_cast<unsigned>(parts_.size());
    n.layoutsBegin = static_cast<unsigned>(layouts_.size());
    for (const auto& e : parts.entries) {
      Component* comp = e.comp;
      if (!comp->Enabled() || comp->IsDestroying()) continue;
      if (e.layout) layouts_.push_back(e.layout);
      if (e.kind & UiParts::kGraphic) {
        if (n.rt) parts_.push_back({DrawItem::Kind::Graphic, comp, n.rt});
      } else if (e.kind & UiParts::kSprite) {
        parts_.push_back({DrawItem::Kind::Sprite, comp, nullptr});
      } else if (e.kind & UiParts::kParticles) {
        parts_.push_back({DrawItem::Kind::Particles, comp, nullptr});
      }
    }
    n.partsEnd = static_cast<unsigned>(parts_.size());
    n.layoutsEnd = static_cast<unsigned>(layouts_.size());
    int self = static_cast<int>(nodes_.size());
    if (n.collidersEnd != n.collidersBegin) withColliders_.push_back(self);
    nodes_.push_back(n);
    bool below = false;
    for (auto& ch : go->Children()) below = Add(ch.get(), self, inCanvas) || below;
    nodes_[static_cast<size_t>(self)].end = static_cast<unsigned>(nodes_.size());
    nodes_[static_cast<size_t>(self)].canvasBelow = below;
    return below || n.canvas != nullptr;
  }

  World& world_;
  unsigned long long version_ = 0;
  unsigned long long generation_ = 0;
  unsigned long long laidOut_ = 0;
  std::vector<UiNode> nodes_;
  std::vector<UiPart> parts_;
  std::vector<LayoutController*> layouts_;
  std::vector<Collider2D*> colliders_;
  std::vector<int> withColliders_;
  std::vector<Camera*> cameras_;
  BuildScratch scratch_;
  std::vector<Rect> rects_;
  bool rectsBusy_ = false;
};

namespace {

struct Builder {
  explicit Builder(BuildScratch& s) : scratch(s), places(s.places) { scratch.used = 0; }
  BuildScratch& scratch;
  int seq = 0;
  Camera* mainCam = nullptr;

  Rect ToScreen(const Rect& r, Camera* cam) const {
    if (!cam) return r;
    Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
    Vec2 b = cam->WorldToScreenPoint({r.xMax(), r.yMax(), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }

  Vec3 axis{0, 0, 1};

  Batch* NewBatch(bool overlay, int order, Vec3 p) {
    if (scratch.used == scratch.pool.size()) scratch.pool.push_back(std::make_unique<Batch>());
    Batch* b = scratch.pool[scratch.used++].get();
    b->items.clear();
    b->overlay = overlay;
    b->order = order;
    b->depth = p.x * axis.x + p.y * axis.y + p.z * axis.z;
    b->seq = seq++;
    b->skipped = overlayFrom && (!overlay || order < *overlayFrom);
    return b;
  }

  // Only what the pointer can hit: graphics that are raycast targets under blocking groups.
  bool forRaycast = false;
  const Vec2* at = nullptr;  // with forRaycast: keep only the graphics under this point
  const int* overlayFrom = nullptr;  // leave out the batches sorted below this overlay order

  // World place, scale and rectangle size of each node, from its parent's (the same sums as
  // GameObject::WorldPosition, WorldScale and RectTransform::rect, done once per node).
  std::vector<Place>& places;

  Rect WorldRectOf(const RectTransform* rt, size_t i) const {
    const Place& pl = places[i];
    const Vec2 ps = pl.size;
    Rect r{-rt->pivot.x * ps.x, -rt->pivot.y * ps.y, ps.x, ps.y};
    float x0 = pl.pos.x + r.x * pl.scale.x, x1 = pl.pos.x + r.xMax() * pl.scale.x;
    float y0 = pl.pos.y + r.y * pl.scale.y, y1 = pl.pos.y + r.yMax() * pl.scale.y;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }

  // Visits the nodes in order; each node's context comes from its parent's.
  const std::vector<UiPart>* parts = nullptr;

  void Run(const std::vector<UiNode>& nodes) {
    std::vector<Ctx>& ctxs = scratch.ctxs;
    ctxs.resize(nodes.size());
    places.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      const UiNode& n = nodes[i];
      Place& pl = places[i];
      const GameObject* go = n.go;
      if (n.parent >= 0) {
        const Place& pp = places[static_cast<size_t>(n.parent)];
        pl.pos = pp.pos + go->localPosition.Scale(pp.scale);
        pl.scale = go->localScale.Scale(pp.scale);
        Vec2 ps = nodes[static_cast<size_t>(n.parent)].rt ? pp.size : Vec2{};
        pl.size = n.rt ? n.rt->RectFor(ps).size() : Vec2{};
      } else {
        pl.pos = go->localPosition;
        pl.scale = go->localScale;
        pl.size = n.rt ? n.rt->RectFor({}).size() : Vec2{};
      }
      // Each node's context starts as its parent's (which comes earlier in the walk).
      Ctx& ctx = ctxs[i];
      if (n.parent >= 0)
        ctx = ctxs[static_cast<size_t>(n.parent)];
      else
        ctx = Ctx{};
      Visit(n, i, ctx);
      // Left out below the overlay order the build starts from, with no canvas below to start
      // another batch: nothing under it is listed.
      if (overlayFrom && !n.canvasBelow && (!ctx.batch || ctx.batch->skipped)) i = n.end - 1;
    }
  }

  void Visit(const UiNode& n, size_t index, Ctx& ctx) {
    GameObject* go = n.go;
    if (Canvas* canvas = n.canvas) {
      bool root = !ctx.batch;
      if (root || canvas->overrideSorting) {
        bool overlay = root ? canvas->renderMode == RenderMode::ScreenSpaceOverlay || !canvas->RenderCamera()
                            : ctx.overlay || canvas->sortWithOverlays;
        ctx.batch = NewBatch(overlay, canvas->sortingOrder, places[index].pos);
        ctx.overlay = overlay;
        if (root) ctx.camera = overlay ? nullptr : canvas->RenderCamera();
      }
    }
    if (CanvasGroup* g = n.group) {
      if (g->ignoreParentGroups) {
        ctx.alpha = g->alpha;
        ctx.blocks = g->blocksRaycasts;
        ctx.interactable = g->interactable;
      } else {
        ctx.alpha *= g->alpha;
        ctx.blocks = ctx.blocks && g->blocksRaycasts;
        ctx.interactable = ctx.interactable && g->interactable;
      }
    }
    for (unsigned k = n.partsBegin; k < n.partsEnd; ++k) {
      const UiPart& part = (*parts)[k];
      if (part.kind == DrawItem::Kind::Graphic) {
        if (!ctx.batch || ctx.batch->skipped) continue;
        if (forRaycast && (!ctx.blocks || !static_cast<Graphic*>(part.comp)->raycastTarget)) continue;
        Rect screen = ToScreen(WorldRectOf(part.rt, index), ctx.camera);
        if (at && (!screen.Contains(*at) || (ctx.clipped && !ctx.clip.Contains(*at)))) continue;
        DrawItem it{DrawItem::Kind::Graphic, part.comp, go, screen, ctx.clipped,
                    ctx.clip, ctx.alpha, ctx.blocks, ctx.interactable, true, ctx.overlay};
        ctx.batch->items.push_back(it);
      } else if (part.kind == DrawItem::Kind::Sprite) {
        if (!mainCam) continue;
        auto* s = static_cast<SpriteRenderer*>(part.comp);
        Vec3 p = places[index].pos;
        Vec3 sc = places[index].scale;
        float w = std::abs(s->size.x * sc.x), h = std::abs(s->size.y * sc.y);
        Batch* b = ctx.batch ? ctx.batch : NewBatch(false, s->sortingOrder, p);
        if (b->skipped) continue;
        DrawItem it{DrawItem::Kind::Sprite, s, go, ToScreen({p.x - w / 2, p.y - h / 2, w, h}, mainCam), ctx.clipped,
                    ctx.clip, ctx.alpha, ctx.blocks, ctx.interactable, ctx.batch != nullptr, ctx.overlay};
        b->items.push_back(it);
      } else {
        auto* ps = static_cast<ParticleSystem*>(part.comp);
        if (forRaycast || !ps->IsAlive()) continue;  // particles never block the pointer
        Rect r;
        if (n.rt && ctx.batch) {
          r = ToScreen(WorldRectOf(n.rt, index), ctx.camera);
        } else if (mainCam) {
          Vec3 p = places[index].pos;
          r = ToScreen({p.x - 0.5f, p.y - 0.5f, 1, 1}, mainCam);
        } else {
          continue;
        }
        Batch* b = ctx.batch ? ctx.batch : NewBatch(false, 0, places[index].pos);
        if (b->skipped) continue;
        b->items.push_back({DrawItem::Kind::Particles, ps, go, r, ctx.clipped, ctx.clip, ctx.alpha, false,
                            ctx.interactable, ctx.batch != nullptr, ctx.overlay});
      }
    }
    if (ctx.batch && n.mask && n.rt) {
      Rect r = ToScreen(WorldRectOf(n.rt, index), ctx.camera);
      ctx.clip = ctx.clipped ? ctx.clip.Intersect(r) : r;
      ctx.clipped = true;
    }
  }
};

}  // namespace

std::vector<DrawItem> BuildDrawList(World& world, bool raycastOnly, const Vec2* at, const int* overlayFrom) {
  auto& cache = world.GetService<UiTreeCache>();
  // A build inside a build (none is expected) gets storage of its own.
  BuildScratch own;
  BuildScratch& scratch = cache.Scratch().busy ? own : cache.Scratch();
  scratch.busy = true;
  struct Release {
    BuildScratch& s;
    ~Release() { s.busy = false; }
  } release{scratch};
  Builder b(scratch);
  b.forRaycast = raycastOnly;
  if (raycastOnly) b.at = at;
  b.overlayFrom = overlayFrom;
  b.mainCam = Camera::main();
  if (b.mainCam) b.axis = b.mainCam->transparencySortAxis;
  const auto& nodes = cache.Nodes();
  b.parts = &cache.Parts();
  b.Run(nodes);
  std::vector<Batch*>& order = scratch.order;
  order.resize(scratch.used);
  for (size_t i = 0; i < scratch.used; ++i) order[i] = scratch.pool[i].get();
  std::stable_sort(order.begin(), order.end(), [](const Batch* x, const Batch* y) {
    if (x->overlay != y->overlay) return !x->overlay;
    if (x->order != y->order) return x->order < y->order;
    if (!x->overlay && x->depth != y->depth) return x->depth > y->depth;
    return x->seq < y->seq;
  });
  std::vector<DrawItem> out;
  size_t total = 0;
  for (auto* bt : order) total += bt->items.size();
  out.reserve(total);
  for (auto* bt : order) {
    const size_t from = out.size();
    out.insert(out.end(), bt->items.begin(), bt->items.end());
    for (size_t i = from; i < out.size(); ++i) out[i].batchOrder = bt->order;
  }
  return out;
}

UiSystem::UiSystem(World& world) : world_(world) {
  pre_ = world_.AddFrameHook(World::Phase::PreUpdate, [this] { RunLayout(world_); });
  late_ = world_.AddFrameHook(World::Phase::LateUpdate, [this] { RunLayout(world_); });
}

UiSystem::~UiSystem() {
  world_.RemoveFrameHook(pre_);
  world_.RemoveFrameHook(late_);
}

unsigned HandlerBitsOf(GameObject* go) { return go ? UiParts::Of(go).handlers : 0; }

const std::vector<Camera*>& ActiveCameras(World& world) { return world.GetService<UiTreeCache>().Cameras(); }

std::vector<Collider2D*> ActiveColliders(World& world) {
  auto& cache = world.GetService<UiTreeCache>();
  const auto& nodes = cache.Nodes();
  std::vector<Collider2D*> out;
  for (int i : cache.WithColliders()) {
    const UiNode& n = nodes[static_cast<size_t>(i)];
    for (unsigned k = n.collidersBegin; k < n.collidersEnd; ++k) out.push_back(cache.Colliders()[k]);
  }
  return out;
}

void RunLayout(World& world) {
  // The known tree in order; a step that changes its shape hands over to the full walk.
  auto& cache = world.GetService<UiTreeCache>();
  const auto& nodes = cache.Nodes();
  const auto gen = cache.Generation();
  auto same = [&] { return cache.Fresh() && cache.Generation() == gen; };
  size_t i = 0;
  // Each node's rectangle once its own layout is done, for its children's anchors: a step
  // changes only its own object and the ones below it, which come later in the walk.
  // A pass inside a pass (a layout step asking for one) gets storage of its own.
  const bool nested = cache.RectsBusy();
  std::vector<Rect> own;
  std::vector<Rect>& rects = nested ? own : cache.Rects();
  struct Release {
    bool* busy;
    ~Release() {
      if (busy) *busy = false;
    }
  } release{nested ? nullptr : &cache.RectsBusy()};
  cache.RectsBusy() = true;
  rects.assign(nodes.size(), Rect{});
  // Each step may rebuild the nodes under this walk: re-read them only while they are the same.
  for (; i < nodes.size() && same(); ++i) {
    Canvas* fit = nodes[i].fitCanvas;
    RectTransform* rt = nodes[i].rt;
    int parent = nodes[i].parent;
    const Rect* parentRect = parent >= 0 && nodes[static_cast<size_t>(parent)].rt ? &rects[static_cast<size_t>(parent)] : nullptr;
    if (fit) fit->Fit();
    if (rt && same()) rt->SyncWithParentRect(parentRect);
    for (unsigned k = nodes[i].layoutsBegin; same() && k < nodes[i].layoutsEnd; ++k) cache.Layouts()[k]->ApplyLayout();
    if (rt) rects[i] = rt->RectFor(parentRect ? parentRect->size() : Vec2{});
  }
  if (i == nodes.size() && same()) {
    cache.LaidOutVersion() = world.TreeVersion();
    return;
  }
  for (auto* s : world.LoadedScenes())
    for (auto* root : s->RootObjects()) LayoutVisit(root);
  cache.LaidOutVersion() = world.TreeVersion();
}

void RunLayoutIfTreeChanged(World& world) {
  auto& cache = world.GetService<UiTreeCache>();
  if (cache.LaidOutVersion() != world.TreeVersion()) RunLayout(world);
}

}  // namespace engine
