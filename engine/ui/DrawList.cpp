#include "engine/ui/DrawList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Batch {
  bool overlay = false;
  int order = 0;
  float depth = 0;  // along the camera's sort axis: farther draws first
  int seq = 0;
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

struct Builder {
  std::vector<std::unique_ptr<Batch>> batches;
  int seq = 0;
  Camera* mainCam = nullptr;

  Rect ToScreen(const Rect& r, Camera* cam) const {
    if (!cam) return r;
    Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
    Vec2 b = cam->WorldToScreenPoint({r.xMax(), r.yMax(), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }

  Vec3 axis{0, 0, 1};

  Batch* NewBatch(bool overlay, int order, const GameObject* go) {
    auto b = std::make_unique<Batch>();
    b->overlay = overlay;
    b->order = order;
    Vec3 p = go->WorldPosition();
    b->depth = p.x * axis.x + p.y * axis.y + p.z * axis.z;
    b->seq = seq++;
    batches.push_back(std::move(b));
    return batches.back().get();
  }

  void Visit(GameObject* go, Ctx ctx) {
    if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->Enabled()) {
      bool root = !ctx.batch;
      if (root || canvas->overrideSorting) {
        bool overlay = root ? canvas->renderMode == RenderMode::ScreenSpaceOverlay || !canvas->RenderCamera()
                            : ctx.overlay;
        ctx.batch = NewBatch(overlay, canvas->sortingOrder, go);
        ctx.overlay = overlay;
        if (root) ctx.camera = overlay ? nullptr : canvas->RenderCamera();
      }
    }
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) {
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
    for (auto& c : go->Components()) {
      Component* comp = c.get();
      if (!comp->Enabled() || comp->IsDestroying()) continue;
      if (auto* g = dynamic_cast<Graphic*>(comp); g && ctx.batch) {
        auto* rt = g->rectTransform();
        if (!rt) continue;
        DrawItem it{DrawItem::Kind::Graphic, g, go, ToScreen(rt->WorldRect(), ctx.camera), ctx.clipped, ctx.clip,
                    ctx.alpha, ctx.blocks, ctx.interactable, true, ctx.overlay};
        ctx.batch->items.push_back(it);
      } else if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) {
        if (!mainCam) continue;
        Vec3 p = go->WorldPosition();
        Vec3 sc = go->WorldScale();
        float w = std::abs(s->size.x * sc.x), h = std::abs(s->size.y * sc.y);
        Batch* b = ctx.batch ? ctx.batch : NewBatch(false, s->sortingOrder, go);
        DrawItem it{DrawItem::Kind::Sprite, s, go, ToScreen({p.x - w / 2, p.y - h / 2, w, h}, mainCam), ctx.clipped,
                    ctx.clip, ctx.alpha, ctx.blocks, ctx.interactable, ctx.batch != nullptr, ctx.overlay};
        b->items.push_back(it);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        if (!ps->IsAlive()) continue;
        Rect r;
        if (auto* rt = go->GetComponent<RectTransform>(); rt && ctx.batch) {
          r = ToScreen(rt->WorldRect(), ctx.camera);
        } else if (mainCam) {
          Vec3 p = go->WorldPosition();
          r = ToScreen({p.x - 0.5f, p.y - 0.5f, 1, 1}, mainCam);
        } else {
          continue;
        }
        Batch* b = ctx.batch ? ctx.batch : NewBatch(false, 0, go);
        b->items.push_back({DrawItem::Kind::Particles, ps, go, r, ctx.clipped, ctx.clip, ctx.alpha, false,
                            ctx.interactable, ctx.batch != nullptr, ctx.overlay});
      }
    }
    if (ctx.batch && go->GetComponent<RectMask2D>()) {
      if (auto* rt = go->GetComponent<RectTransform>()) {
        Rect r = ToScreen(rt->WorldRect(), ctx.camera);
        ctx.clip = ctx.clipped ? ctx.clip.Intersect(r) : r;
        ctx.clipped = true;
      }
    }
    for (auto& ch : go->Children()) Visit(ch.get(), ctx);
  }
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

std::vector<DrawItem> BuildDrawList(World& world) {
  Builder b;
  b.mainCam = Camera::main();
  if (b.mainCam) b.axis = b.mainCam->transparencySortAxis;
  for (auto* s : world.LoadedScenes())
    for (auto* root : s->RootObjects()) b.Visit(root, Ctx{});
  std::vector<Batch*> order;
  for (auto& bt : b.batches) order.push_back(bt.get());
  std::stable_sort(order.begin(), order.end(), [](const Batch* x, const Batch* y) {
    if (x->overlay != y->overlay) return !x->overlay;
    if (x->order != y->order) return x->order < y->order;
    if (!x->overlay && x->depth != y->depth) return x->depth > y->depth;
    return x->seq < y->seq;
  });
  std::vector<DrawItem> out;
  for (auto* bt : order) out.insert(out.end(), bt->items.begin(), bt->items.end());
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

void RunLayout(World& world) {
  for (auto* s : world.LoadedScenes())
    for (auto* root : s->RootObjects()) LayoutVisit(root);
}

}  // namespace engine
