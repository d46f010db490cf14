#include "shell/tutorial/TutorialTemplates.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/render/Camera.h"
#include "liveops/EventAchievementPanelController.h"
#include "progression/DecorationItem.h"
#include "progression/MainMenuState.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/PanelLevelController.h"
#include "progression/TaskPanelController.h"
#include "shell/AnimationWidgets.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shell/VertexRevealAnimation.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialForwarders.h"
#include "shell/tutorial/TutorialListeners.h"
#include "shell/tutorial/TutorialParts.h"
#include "shell/tutorial/TutorialLift.h"
#include "shell/tutorial/TutorialPointers.h"
#include "shell/tutorial/TutorialStates.h"
#include "shop/BuyEnergyController.h"

using engine::GameObject;
using engine::Vec2;

namespace {

const char* const kPortrait = "npc_chef";
const char* const kPortrait2 = "npc_helper";

GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

GameObject* Full(GameObject* parent, const std::string& name) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  go->AddComponent<engine::RectTransform>()->Stretch();
  return go;
}

engine::Image* Img(GameObject* go, const std::string& sprite, engine::Color c = {1, 1, 1, 1}, bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* Txt(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, const std::string& text, int fontSize) {
  GameObject* go = Box(parent, name, size, at);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = {0.25f, 0.15f, 0.2f, 1};
  return t;
}

engine::Animator* PanelAnimator(GameObject* go) {
  auto* a = go->AddComponent<engine::Animator>();
  a->unscaledTime = true;  // dialogs play while a step pauses the game
  engine::AnimatorState appear;
  appear.name = "Appear";
  appear.clip = engine::AnimationClip::Scale("Appear", 0.2f, {0.9f, 0.9f, 1}, {1, 1, 1});
  a->AddState(appear);
  engine::AnimatorState gone;
  gone.name = "Disappear";
  gone.clip = engine::AnimationClip::Fade("Disappear", 0.15f, 1, 0);
  a->AddState(gone);
  return a;
}

// One tutorial under construction: its root, its state machine and its steps.
struct Tut {
  GameObject* root = nullptr;
  GameObject* states = nullptr;
  engine::StateMachine* machine = nullptr;
};

void OneSpeakerView(GameObject* root, int type, Vec2 at) {
  GameObject* view = Box(root, "Dialog" + std::to_string(type), {500, 150}, at);
  auto* dc = view->AddComponent<DialogController>();
  dc->dialogType = type;
  GameObject* panel = Box(view, "Panel", {500, 150}, {0, 0});
  GameObject* frame = Box(panel, "Frame", {500, 150}, {0, 0});
  Img(frame, "", {1, 0.97f, 0.9f, 0.97f});
  GameObject* portrait = Box(frame, "Portrait", {96, 96}, {-190, 0});
  dc->NPCImage = Img(portrait, kPortrait);
  dc->dialog = Txt(frame, "Text", {370, 130}, {55, 0}, "", 22);
  dc->dialogPanel = panel;
  dc->animator = PanelAnimator(panel);
  dc->sprNPC = {kPortrait, kPortrait2};
}

void ConversationView(GameObject* root, int type, Vec2 at) {
  GameObject* view = Box(root, "Conversation" + std::to_string(type), {520, 220}, at);
  auto* cc = view->AddComponent<ConversationDialogController>();
  cc->dialogType = type;
  GameObject* panel = Box(view, "Panel", {520, 220}, {0, 0});
  GameObject* frame = Box(panel, "Frame", {520, 150}, {0, -35});
  Img(frame, "", {1, 0.97f, 0.9f, 0.97f});
  cc->dialog = Txt(frame, "Text", {480, 130}, {0, 0}, "", 22);
  auto speaker = [&](const char* name, Vec2 pos, engine::Ref<GameObject>& go, engine::Ref<engine::Animator>& anim,
                     engine::Ref<engine::Image>& image, engine::Ref<engine::Image>& off) {
    GameObject* s = Box(panel, name, {96, 96}, pos);
    image = Img(s, kPortrait);
    GameObject* dim = Box(s, "Off", {96, 96}, {0, 0});
    off = Img(dim, kPortrait, {0.6f, 0.6f, 0.6f, 0.5f});
    dim->SetActive(false);
    auto* a = s->AddComponent<engine::Animator>();
    a->unscaledTime = true;
    for (const char* state : {"NPC1Appear", "NPC1Listen", "NPC1AppearListen"}) a->AddState(state, 0.3f);
    anim = a;
    go = s;
    s->SetActive(false);
  };
  speaker("NPC1", {-190, 75}, cc->goNPC1, cc->aniNPC1, cc->NPCImage1, cc->NPCImage1_off);
  speaker("NPC2", {190, 75}, cc->goNPC2, cc->aniNPC2, cc->NPCImage2, cc->NPCImage2_off);
  cc->dialogPanel = panel;
  cc->animator = PanelAnimator(panel);
  cc->sprNPC = {kPortrait, kPortrait2};
}

Tut MakeRoot(GameObject& go) {
  Tut t;
  t.root = &go;
  go.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = go.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = TutorialTemplates::kSortingOrder;
  auto* scaler = go.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  go.AddComponent<engine::GraphicRaycaster>();
  go.AddComponent<TutorialRoot>();
  t.states = Full(&go, "States");
  // The views come after the steps: drawn over their dimmers.
  OneSpeakerView(&go, TutorialTemplates::kTopDialog, {0, 300});
  OneSpeakerView(&go, TutorialTemplates::kBottomDialog, {0, -380});
  ConversationView(&go, TutorialTemplates::kTopDialog + 10, {0, 250});
  t.machine = t.states->AddComponent<engine::StateMachine>();
  return t;
}

GameObject* Step(Tut& t, const std::string& name) { return Full(t.states, name); }

template <class F>
engine::Button* Bind(GameObject* go, F&& fn) {
  auto* b = go->AddComponent<engine::Button>();
  b->onClick.AddListener(std::forward<F>(fn));
  return b;
}

// A coloured button with a caption (a localisation key).
GameObject* Btn(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, const std::string& captionKey,
                std::function<void()> fn) {
  GameObject* go = Box(parent, name, size, at);
  Img(go, "", {0.96f, 0.58f, 0.28f, 1}, true);
  if (!captionKey.empty()) Txt(go, "Caption", size, {0, 0}, engine::Localization::Text(captionKey), 24)->color = {1, 1, 1, 1};
  Bind(go, std::move(fn));
  return go;
}

// A drag that starts on a tap-to-continue dimmer closes the dialog as a tap would, and the drag
// goes on to what the player pressed below it (a board item), so the move is not lost.
class DimmerPassesDrags : public engine::Component, public engine::IBeginDragHandler {
 public:
  std::function<void()> close;

  void OnBeginDrag(engine::PointerEventData& e) override {
    engine::GameObject* root = gameObject();
    while (root->Parent()) root = root->Parent();
    engine::GameObject* below = nullptr;
    for (engine::GameObject* hit : engine::EventSystem::current().RaycastAll(e.pressPosition)) {
      engine::GameObject* top = hit;
      while (top->Parent()) top = top->Parent();
      if (top == root) continue;  // the tutorial's own layer
      below = engine::EventSystem::GetEventHandler<engine::IBeginDragHandler>(hit);
      break;
    }
    if (close) close();
    if (!below) return;
    e.pointerDrag = below;
    engine::EventSystem::Execute<engine::IBeginDragHandler>(below, e, &engine::IBeginDragHandler::OnBeginDrag);
  }
};

// A clear button over the whole screen that dims what is below it; with `passDrags` (a dimmer
// that any tap closes) a drag closes it and goes on below.
GameObject* Dimmer(GameObject* parent, std::function<void()> fn, bool passDrags = false) {
  GameObject* go = Full(parent, "TapToContinue");
  Img(go, "", {0, 0, 0, 0.35f}, true);
  if (passDrags) go->AddComponent<DimmerPassesDrags>()->close = fn;
  Bind(go, std::move(fn));
  return go;
}

// An invisible tap target over a screen spot (placed by the step's component).
GameObject* Hotspot(GameObject* parent, const std::string& name, Vec2 size, std::function<void()> fn) {
  GameObject* go = Box(parent, name, size, {0, 0});
  Img(go, "", {1, 1, 1, 0.01f}, true);
  Bind(go, std::move(fn));
  go->SetActive(false);
  return go;
}

GameObject* Hand(GameObject* parent) {
  GameObject* go = Box(parent, "Hand", {64, 64}, {0, 0});
  // The fingertip touches the thing's lower edge, so the hand does not hide what it points at.
  Img(Box(go, "Finger", {64, 64}, {14, -46}), "hand_tutorial");
  go->AddComponent<SkeletonUiAnimationController>();
  go->SetActive(false);
  return go;
}

GameObject* Frame(GameObject* parent) {
  GameObject* go = Box(parent, "FocusFrame", {92, 92}, {0, 0});
  Img(go, "tutorial_focus");  // an outline: the framed thing stays in plain sight
  go->SetActive(false);
  return go;
}

// Keeps a spot's arrow on screen: over the spot pointing down, or, where the spot lies at the
// top of the screen, under it pointing up.
class ArrowOnScreen : public engine::Component {
 public:
  float gap = 0;  // from the spot's edge to the arrow's centre, in the spot's units

  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place() {
    GameObject* spot = gameObject()->Parent();
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    auto* spotRt = spot ? spot->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !spotRt || spotRt->sizeDelta.y <= 0) return;
    const engine::Rect r = engine::EventSystem::ScreenRectOf(spot);
    const float perUnit = r.height / spotRt->sizeDelta.y;
    // The arrow's top as it bobs: half its height and the bob's reach above its centre.
    const float reach = rt->sizeDelta.y / 2 + kBob;
    const bool below = r.yMax() + (gap + reach) * perUnit > static_cast<float>(engine::Screen::Height());
    const float y = (spotRt->sizeDelta.y / 2 + gap) * (below ? -1 : 1);
    if (rt->anchoredPosition().y != y) rt->SetAnchoredPosition({0, y});
    gameObject()->localRotation = below ? 180.f : 0.f;
  }

 public:
  static constexpr float kBob = 18;
};

// A bobbing arrow `gap` units over a spot of `size`.
GameObject* Arrow(GameObject* parent, Vec2 size, float gap = 40) {
  GameObject* holder = Box(parent, "Arrow", {48, 48}, {0, size.y / 2 + gap});
  auto* arrow = holder->AddComponent<ArrowController>();
  arrow->targetY = ArrowOnScreen::kBob;
  arrow->duration = 0.6f;
  Img(Box(holder, "Tip", {48, 48}, {0, 0}), "arrow_tutorial");
  holder->AddComponent<ArrowOnScreen>()->gap = gap;
  return holder;
}

using Finder = std::function<GameObject*()>;

bool OnScreen(GameObject* go) { return go && go->ActiveInHierarchy() && !go->IsDestroying(); }

// The step a part of a tutorial belongs to (the child of the state machine's object).
GameObject* StepOf(GameObject* go) {
  for (GameObject* g = go; g && g->Parent(); g = g->Parent())
    if (g->Parent()->GetComponent<engine::StateMachine>()) return g;
  return nullptr;
}

GameObject* FindShown(GameObject* go, const std::string& name) {
  if (!OnScreen(go) || go->GetComponent<TutorialRoot>()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (GameObject* hit = FindShown(c.get(), name)) return hit;
  return nullptr;
}

// A shown object of the scenes' interface by name, outside every tutorial.
GameObject* SceneObject(const std::string& name) {
  for (auto* s : engine::World::Current().LoadedScenes())
    for (auto* root : s->RootObjects())
      if (GameObject* hit = FindShown(root, name)) return hit;
  return nullptr;
}

template <class T>
T* Shown() {
  T* c = engine::World::Current().FindObjectOfType<T>();
  return c && OnScreen(c->gameObject()) ? c : nullptr;
}

GameObject* Get(const engine::Ref<GameObject>& r) { return OnScreen(r.Get()) ? r.Get() : nullptr; }

GameObject* TopBarLevelButton() {
  auto* bar = Shown<TopBarController>();
  return bar ? FindShown(bar->gameObject(), "BtnLevel") : nullptr;
}

// Keeps a part of a step (a tap spot, a frame) over a thing of the scene's interface as it
// moves, and keeps the dialogs clear of it. With `hideWithout` the part hides while the thing
// is not shown; otherwise it stays where it was.
class OverTarget : public engine::Component {
 public:
  engine::Ref<GameObject> part;
  Finder find;
  bool hideWithout = false;

  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place() {
    GameObject* p = part.Get();
    if (!p || !find) return;
    GameObject* target = find();
    if (!OnScreen(target)) {
      if (hideWithout && p->ActiveSelf()) p->SetActive(false);
      return;
    }
    if (!p->ActiveSelf()) p->SetActive(true);
    // The target's screen point in the world of the canvas the part draws in (screen pixels
    // for an overlay canvas, the camera's world for a camera canvas).
    const Vec2 at = engine::EventSystem::ScreenPointOf(target);
    engine::Canvas* root = nullptr;
    for (GameObject* g = p; g; g = g->Parent())
      if (auto* c = g->GetComponent<engine::Canvas>()) root = c;
    engine::Vec3 want{at.x, at.y, 0};
    if (engine::Camera* cam = root ? root->RenderCamera() : nullptr) want = cam->ScreenToWorldPoint(at);
    const Vec2 now = engine::EventSystem::ScreenPointOf(p);
    if (std::abs(now.x - at.x) + std::abs(now.y - at.y) > 0.5f) p->SetWorldPosition({want.x, want.y, p->WorldPosition().z});
    PointTutorialAt(StepOf(gameObject()), target);
  }
};

GameObject* Over(GameObject* step, GameObject* part, Finder find, bool hideWithout = false) {
  auto* o = step->AddComponent<OverTarget>();
  o->part = part;
  o->find = std::move(find);
  o->hideWithout = hideWithout;
  return part;
}

// Lays a popup under the tutorial's layer while its step is on, so the step's dimmer, dialog
// and tap spots show over it; what the popup lifts for the tutorial stays above. A tutorial
// cloned into a camera canvas sorts among the screen's popups meanwhile, or every popup would
// cover it.
class PanelUnderTutorial : public engine::Component {
 public:
  Finder find;  // an object of the popup

  void OnEnable() override { Lower(); }
  void LateUpdate() override { Lower(); }
  void OnDisable() override { Restore(); }
  void OnDestroy() override { Restore(); }

 private:
  void Lower() {
    if (canvas_ || !find) return;
    GameObject* go = find();
    engine::Canvas* root = nullptr;
    for (GameObject* g = go; g; g = g->Parent())
      if (auto* c = g->GetComponent<engine::Canvas>()) root = c;
    if (!root || root->sortingOrder < TutorialTemplates::kSortingOrder) return;
    canvas_ = root;
    kept_ = root->sortingOrder;
    root->sortingOrder = TutorialTemplates::kSortingOrder - 1;
    if (!root->RenderCamera())
      if (auto* tut = gameObject()->GetComponentInParent<TutorialRoot>())
        if (auto* own = tut->gameObject()->GetComponent<engine::Canvas>();
            own && own->rootCanvas() != own && own->rootCanvas()->RenderCamera() && !own->sortWithOverlays) {
          own->sortWithOverlays = true;
          raised_ = own;
        }
    GetWorld().TouchTree();
  }
  void Restore() {
    if (auto* c = canvas_.Get()) {
      c->sortingOrder = kept_;
      GetWorld().TouchTree();
    }
    if (auto* own = raised_.Get()) {
      own->sortWithOverlays = false;
      GetWorld().TouchTree();
    }
    canvas_ = nullptr;
    raised_ = nullptr;
  }
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::Canvas> raised_;
  int kept_ = 0;
};

void UnderTutorial(GameObject* step, Finder find) { step->AddComponent<PanelUnderTutorial>()->find = std::move(find); }

void Funnel(GameObject* step, int priority, const std::string& key) {
  auto* f = step->AddComponent<TrackingFunnel>();
  f->priority = priority;
  f->key = key;
}

// The restaurant's first room, where the first pieces stand (world units).
const engine::Vec3 kRoundTable{-2, -1.2f, 0};

struct SayOpts {
  bool pause = true;
  float delayPause = 0;  // game seconds: lets a merge or a drop finish its animation first
  int dialog = TutorialTemplates::kBottomDialog;
  bool tapAnywhere = true;
  float delay = 0.2f;
};

// A one-speaker step with the chef's portrait.
GreetingTutorialState* Say(GameObject* step, const std::string& key, SayOpts o = {}) {
  auto* g = step->AddComponent<GreetingTutorialState>();
  g->key = key;
  g->npcImage = kPortrait;
  g->dialogType = o.dialog;
  g->shouldPauseGame = o.pause;
  g->delayPauseGame = o.delayPause;
  g->delay = o.delay;
  if (o.tapAnywhere) {
    engine::Ref<GreetingTutorialState> ref(g);
    GameObject* dim = Dimmer(step, [ref] {
      if (ref) ref->OnClickChangeState();
    }, true);
    dim->SetActive(false);
    g->childs.emplace_back(dim);
  }
  return g;
}

// Says what a step that waits for the player wants done, each time the step comes on (the
// time scale stays the step's own business).
class StepDialog : public engine::Component {
 public:
  std::string key;
  int dialogType = TutorialTemplates::kBottomDialog;

  void OnEnable() override {
    if (auto* bus = MessageManager::Instance())
      bus->SendMessage(Message::Make(PimMessageType::TutorialDialog, dialogType, engine::Localization::Text(key),
                                     std::string(kPortrait)));
  }
};

void Tell(GameObject* step, const std::string& key) { step->AddComponent<StepDialog>()->key = key; }

// The last step: every view hides and the tutorial removes itself.
void End(Tut& t, const std::string& funnelKey = "", int funnelPriority = 0) {
  GameObject* step = Step(t, "End");
  auto* hide = step->AddComponent<HideTutorialDialog>();
  hide->funnelKey = funnelKey;
  hide->funnelPriority = funnelPriority;
  auto* d = step->AddComponent<DelayDestroy>();
  d->Go = t.root;
  d->DelayMilisec = 300;
}

template <class T>
std::function<void()> Call(T* c, void (T::*fn)()) {
  engine::Ref<T> ref(c);
  return [ref, fn] {
    if (T* p = ref.Get()) (p->*fn)();
  };
}

// A tap on the forwarder's button, then the step finishes.
template <class T>
std::function<void()> CallThenFinish(T* c, void (T::*fn)(), GreetingTutorialState* g) {
  engine::Ref<T> ref(c);
  engine::Ref<GreetingTutorialState> step(g);
  return [ref, fn, step] {
    if (T* p = ref.Get()) (p->*fn)();
    if (auto* s = step.Get()) s->OnClickChangeState();
  };
}

// A tap spot with a bobbing arrow, kept over a button of the scene's interface.
GameObject* SpotOver(GameObject* step, const std::string& name, Vec2 size, Finder find, std::function<void()> fn,
                     bool hideWithout = false) {
  GameObject* spot = Box(step, name, size, {0, 0});
  Img(spot, "", {1, 0.92f, 0.45f, 0.3f}, true);
  Bind(spot, std::move(fn));
  Arrow(spot, size);
  return Over(step, spot, std::move(find), hideWithout);
}

// A dimmer under a step's tap spots: a tap on it goes on only while none of them is shown
// (their target is not on screen).
void DimmerUnlessSpots(GameObject* step, GreetingTutorialState* g, std::vector<GameObject*> spots) {
  std::vector<engine::Ref<GameObject>> refs(spots.begin(), spots.end());
  GameObject* dim = Dimmer(step, [step = engine::Ref<GreetingTutorialState>(g), refs] {
    for (auto& r : refs)
      if (OnScreen(r.Get())) return;
    if (auto* st = step.Get()) st->OnClickChangeState();
  });
  dim->SetAsFirstSibling();
}

// ---------------------------------------------------------------- merge scene

// Merge two wheat, then two flour sacks, tap the mill for more, serve the first order.
void First313(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Welcome");
    Say(s, "tut_3_1_3_welcome");
    Funnel(s, 6, "lv1_board");
  }
  {
    GameObject* s = Step(t, "MergeWheat");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "101_1_1";
    m->handTutorial = Hand(s);
    Tell(s, "tut_3_1_3_merge_wheat");
    Funnel(s, 7, "lv1_merge1");
  }
  Say(Step(t, "MergeAgainSay"), "tut_3_1_3_merge_again", {.delayPause = 0.8f});
  {
    GameObject* s = Step(t, "MergeFlour");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "101_1_2";
    m->handTutorial = Hand(s);
    Tell(s, "tut_3_1_3_merge_flour");
    Funnel(s, 8, "lv1_merge2");
  }
  Say(Step(t, "ProducerSay"), "tut_3_1_3_producer", {.delayPause = 0.8f});
  {
    GameObject* s = Step(t, "TapMill");
    auto* p = s->AddComponent<MergeSpawnEventListener>();
    p->itemId = "21_2_1";
    p->spawnId = "101_1_1";
    p->numberRequired = 2;
    p->focusFrame = Frame(s);
    p->iteractBtn = Hotspot(s, "TapProducer", {84, 84}, Call(p, &MergeSpawnEventListener::OnClickItem));
    Tell(s, "tut_3_1_3_tap_mill");
    Funnel(s, 9, "lv1_producer");
  }
  {
    GameObject* s = Step(t, "Serve");
    Funnel(s, 10, "lv1_serve");
    auto* g = Say(s, "tut_3_1_3_serve", {.pause = true, .delayPause = 0.8f, .tapAnywhere = false});
    auto* serve = s->AddComponent<InstructionServeTutorial>();
    GameObject* b = Btn(s, "BtnServe", {180, 64}, {150, -265}, "tut_btn_serve",
                        CallThenFinish(serve, &InstructionServeTutorial::OnBtnGoClick, g));
    b->SetActive(false);
    g->childs.emplace_back(b);
    // Over the first order card's own serve button, where the strip shows one.
    Over(s, b, [] {
      auto* strip = TryInstance<NewTaskUIController>();
      if (!strip) return static_cast<GameObject*>(nullptr);
      for (auto& c : strip->taskItemControllers)
        if (NewTaskUIItemController* card = c.Get()) return Get(card->BtnFinish);
      return static_cast<GameObject*>(nullptr);
    });
  }
  End(t);
}

// A dialog, then a marker on the item that one tap selects and uses.
void ItemTutorial(GameObject& go, const std::string& itemId, const std::string& key, bool chest = false) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Item");
  auto* g = Say(s, key, {.pause = true, .dialog = TutorialTemplates::kBottomDialog, .tapAnywhere = false});
  auto* tap = s->AddComponent<TapHereTutorial>();
  tap->ItemID = itemId;
  engine::Ref<TapHereTutorial> ref(tap);
  engine::Ref<GreetingTutorialState> step(g);
  GameObject* spot = Hotspot(s, "TapItem", {84, 84}, [ref, step] {
    if (auto* p = ref.Get()) {
      p->OnClickOnItem();
      p->ResetIgnoreLoopTutorial();
    }
    if (auto* st = step.Get()) st->OnClickChangeState();
  });
  GameObject* hand = Hand(spot);
  hand->SetActive(true);
  tap->tfResetPosition = {spot};
  // Without the item on the board there is nothing to tap: a tap anywhere goes on.
  GameObject* dim = Dimmer(s, [ref, step] {
    if (ref && !ref->it)
      if (auto* st = step.Get()) st->OnClickChangeState();
  });
  dim->SetAsFirstSibling();
  // A used item may pay through a reward popup: the tutorial waits for it.
  Step(t, "WaitReward")->AddComponent<WaitPanelDiscoveryTutorial>();
  if (chest) {
    // The tap selected the chest: the item panel's Open starts it.
    GameObject* c = Step(t, "OpenChest");
    auto* cg = Say(c, "tut_item_open_chest", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* info = c->AddComponent<ItemInformationTutorial>();
    GameObject* open = SpotOver(c, "BtnOpenChest", {170, 64}, [] {
      auto* ui = TryInstance<UIController>();
      InfoDetailController* panel = ui ? ui->InfoDetailController.Get() : nullptr;
      return panel ? Get(panel->BtnOpenChest) : nullptr;
    }, CallThenFinish(info, &ItemInformationTutorial::OnClickOpenChest, cg), true);
    DimmerUnlessSpots(c, cg, {open});
  }
  End(t);
}

// A tap target over the reward-queue widget.
GameObject* QueueSpot(GameObject* step, std::function<void()> fn) {
  GameObject* spot = Box(step, "TapQueue", {100, 100}, {200, -415});
  Img(spot, "", {1, 1, 1, 0.01f}, true);
  Bind(spot, std::move(fn));
  Hand(spot)->SetActive(true);
  return spot;
}

// Two rewards out of the queue, then the fridge: tap it for milk and merge the milk.
void Queue11100000(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Queue");
    Say(s, "tut_11100000", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* q = s->AddComponent<QueueItemTutorial>();
    QueueSpot(s, Call(q, &QueueItemTutorial::OnClickQueueItem));
  }
  {
    GameObject* s = Step(t, "QueueFridge");
    Say(s, "tut_11100000_fridge",
        {.pause = true, .delayPause = 0.8f, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* q = s->AddComponent<QueueItemTutorial>();
    QueueSpot(s, Call(q, &QueueItemTutorial::OnClickQueueItem2));
  }
  {
    // The first tap on the fridge selects it and goes on to the drops; a tap elsewhere goes on too.
    GameObject* s = Step(t, "FridgeSay");
    auto* g = Say(s, "tut_11100000_tap_fridge", {.delayPause = 0.8f});
    auto* f = s->AddComponent<MergeItemFocusTutorial>();
    f->itemId = "1_2_4";
    f->focusFrame = Frame(s);
    f->iteractBtn = Hotspot(s, "TapFocus", {84, 84}, CallThenFinish(static_cast<ItemFocusBase*>(f), &ItemFocusBase::OnClickItem, g));
  }
  {
    GameObject* s = Step(t, "TapFridge");
    auto* p = s->AddComponent<MergeSpawnEventListener>();
    p->itemId = "1_2_4";
    p->spawnId = "1_1_1";
    p->numberRequired = 2;
    p->focusFrame = Frame(s);
    p->iteractBtn = Hotspot(s, "TapProducer", {84, 84}, Call(p, &MergeSpawnEventListener::OnClickItem));
    Tell(s, "tut_11100000_fridge_drops");
  }
  Say(Step(t, "MilkSay"), "tut_11100000_merge_milk", {.delayPause = 0.8f});
  {
    GameObject* s = Step(t, "MergeMilk");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "1_1_1";
    m->handTutorial = Hand(s);
    Tell(s, "tut_11100000_merge_milk_drag");
  }
  End(t, "lv2_itemqueue", 23);
}

void Inventory20000000(GameObject& go) {
  Tut t = MakeRoot(go);
  Say(Step(t, "Full"), "tut_20000000_full");
  {
    GameObject* s = Step(t, "Drop");
    s->AddComponent<DropInventoryTutorial>()->handTutorial = Hand(s);
    Tell(s, "tut_20000000_drop");
  }
  {
    GameObject* s = Step(t, "Done");
    auto* g = Say(s, "tut_20000000_done", {.delayPause = 0.8f, .tapAnywhere = false});
    auto* m = s->AddComponent<MergeGamePlayTutorial>();
    GameObject* spot = SpotOver(s, "BtnInventory", {96, 96}, [] {
      GamePlayController* board = GamePlayController::instance.Get();
      return board ? Get(board->BtnInventory) : nullptr;
    }, CallThenFinish(m, &MergeGamePlayTutorial::OnClickInventoryBtn, g), true);
    DimmerUnlessSpots(s, g, {spot});
  }
  End(t);
}

void InventoryPickUp(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Open");
    auto* g = Say(s, "tut_inventory_open", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* inv = s->AddComponent<GetItemFromInventoryTutorial>();
    inv->isGetItemFromInventoryTutorial = true;
    GameObject* spot = Box(s, "TapInventory", {96, 96}, {-200, -415});
    Img(spot, "", {1, 1, 1, 0.01f}, true);
    Bind(spot, Call(inv, &GetItemFromInventoryTutorial::OnBtnInventoryClick));
    Hand(spot)->SetActive(true);
    inv->tranforms = {spot};
    (void)g;
  }
  {
    GameObject* s = Step(t, "Take");
    auto* g = Say(s, "tut_inventory_take", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* inv = s->AddComponent<GetItemFromInventoryTutorial>();
    GameObject* b = Btn(s, "BtnTake", {200, 64}, {0, -200}, "tut_btn_take", Call(inv, &GetItemFromInventoryTutorial::OnItemClick));
    b->SetActive(false);
    g->childs.emplace_back(b);
  }
  End(t);
}

void ShopTut(GameObject& go) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Shop");
  auto* g = Say(s, "tut_shop", {.pause = true, .dialog = TutorialTemplates::kBottomDialog, .tapAnywhere = false});
  auto* shop = s->AddComponent<ShopTutorial>();
  GameObject* b = Btn(s, "BtnShop", {180, 64}, {150, -265}, "tut_btn_shop", CallThenFinish(shop, &ShopTutorial::OnClickBtnShop, g));
  b->SetActive(false);
  g->childs.emplace_back(b);
  End(t);
}

// The event's own item waits at the head of the reward queue: one tap takes it out, one tap on
// the marker then collects it (no queue widget or no item: the steps go on).
void CollectItemSteps(Tut& t) {
  {
    GameObject* s = Step(t, "QueueEventItem");
    Say(s, "tut_event_collect_queue", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* q = s->AddComponent<QueueItemTutorial>();
    QueueSpot(s, Call(q, &QueueItemTutorial::OnClickQueueItem2));
  }
  GameObject* c = Step(t, "CollectItem");
  auto* cg = Say(c, "tut_event_collect_item", {.pause = true, .delayPause = 0.6f, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
  auto* tap = c->AddComponent<EventTapHereTutorial>();
  tap->ItemID = "2001_4_1";
  engine::Ref<EventTapHereTutorial> ref(tap);
  engine::Ref<GreetingTutorialState> st(cg);
  GameObject* item = Hotspot(c, "TapItem", {84, 84}, [ref, st] {
    if (auto* p = ref.Get()) {
      p->OnClickOnItem();
      p->ResetIgnoreLoopTutorial();
    }
    if (auto* x = st.Get()) x->OnClickChangeState();
  });
  Hand(item)->SetActive(true);
  tap->tfResetPosition = {item};
}

template <class Marker>
void EventTut(GameObject& go, const std::string& key, bool collectItem = false) {
  Tut t = MakeRoot(go);
  if (collectItem) CollectItemSteps(t);
  GameObject* s = Step(t, "Event");
  auto* g = Say(s, key, {.pause = true, .dialog = TutorialTemplates::kBottomDialog, .tapAnywhere = false});
  auto* m = s->AddComponent<Marker>();
  GameObject* spot = Hotspot(s, "TapEvent", {90, 90}, CallThenFinish<EventButtonMarker>(m, &EventButtonMarker::OnClick, g));
  Hand(spot)->SetActive(true);
  m->tfResetPosition = {spot};
  // No event button on the strip: a tap anywhere goes on.
  GameObject* dim = Dimmer(s, [step = engine::Ref<GreetingTutorialState>(g), spot = engine::Ref<GameObject>(spot)] {
    if (spot && !spot->ActiveSelf())
      if (auto* st = step.Get()) st->OnClickChangeState();
  });
  dim->SetAsFirstSibling();
  End(t);
}

void DoubleBubble(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Select");
    auto* g = Say(s, "tut_bubble_select", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* b = s->AddComponent<BreakDoubleBubbleTutorial>();
    b->ItemID = "209_4_1";
    auto* f = s->AddComponent<BubbleItemFocusTutorial>();
    f->focusFrame = Frame(s);
    GameObject* spot = Hotspot(s, "TapBubble", {84, 84}, CallThenFinish(static_cast<ItemFocusBase*>(f), &ItemFocusBase::OnClickItem, g));
    Hand(spot)->SetActive(true);
    f->iteractBtn = spot;
    b->tfResetPosition = {spot};
  }
  {
    GameObject* s = Step(t, "Open");
    auto* g = Say(s, "tut_bubble_open", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* b = s->AddComponent<BreakDoubleBubbleTutorial>();
    b->ItemID = "209_4_1";
    // The item panel's break-bubble tap marks its own flag and unlocks once; the bubble
    // tutorial then finishes as its unlock button would.
    auto* info = s->AddComponent<ItemInformationTutorial>();
    engine::Ref<ItemInformationTutorial> infoRef(info);
    engine::Ref<BreakDoubleBubbleTutorial> bubble(b);
    GameObject* btn = Btn(s, "BtnOpen", {180, 64}, {95, -330}, "tut_btn_open", [infoRef, bubble] {
      if (auto* i = infoRef.Get()) i->OnClickBreakBubble();
      if (auto* p = bubble.Get()) p->AfterUnlock();
    });
    btn->SetActive(false);
    g->childs.emplace_back(btn);
  }
  End(t);
}

void Recharge(GameObject& go) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Recharge");
  auto* g = Say(s, "tut_recharge", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
  auto* r = s->AddComponent<RechargeTutorial>();
  GameObject* b = Btn(s, "BtnRecharge", {180, 64}, {95, -330}, "tut_btn_recharge", Call(r, &RechargeTutorial::OnClickBtnRecharge));
  b->SetActive(false);
  g->childs.emplace_back(b);
  End(t);
}

// Puts the guided tap over the buy-energy panel's gem button; without a panel the step ends.
class PointAtEnergyGemOffer : public engine::Component {
 public:
  engine::Ref<GameObject> spot;
  engine::Ref<GreetingTutorialState> step;

  void Start() override {
    GameObject* target = nullptr;
    if (auto* panel = GetWorld().FindObjectOfType<BuyEnergyController>()) target = Deep(panel->gameObject(), "BtnGem");
    GameObject* s = spot.Get();
    if (!target || !s) {
      if (auto* g = step.Get()) g->OnClickChangeState();
      return;
    }
    s->SetWorldPosition(target->WorldPosition());
    s->SetActive(true);
  }

 private:
  static GameObject* Deep(GameObject* go, const std::string& name) {
    if (go->name == name) return go;
    for (auto& c : go->Children())
      if (auto* hit = Deep(c.get(), name)) return hit;
    return nullptr;
  }
};

// The guided first energy purchase: over the buy-energy panel, only its gem button can be
// tapped, and the tap buys through the panel.
void FirstBuyEnergy(GameObject& go) {
  Tut t = MakeRoot(go);
  go.GetComponent<engine::Canvas>()->sortingOrder = TutorialTemplates::kOverPanelsSortingOrder;
  GameObject* s = Step(t, "GemOffer");
  auto* g = Say(s, "tut_first_buy_energy", {.pause = true, .dialog = TutorialTemplates::kBottomDialog, .tapAnywhere = false});
  GameObject* blocker = Full(s, "Blocker");
  Img(blocker, "", {0, 0, 0, 0.35f}, true);
  blocker->SetActive(false);
  g->childs.emplace_back(blocker);
  auto* r = s->AddComponent<RechargeTutorial>();
  GameObject* spot = Hotspot(s, "TapGem", {150, 60}, Call(r, &RechargeTutorial::OnClickBtnRechargeGem));
  GameObject* hand = Hand(spot);
  hand->GetComponent<engine::RectTransform>()->SetAnchoredPosition({48, -22});  // the price stays readable
  hand->SetActive(true);
  auto* point = s->AddComponent<PointAtEnergyGemOffer>();
  point->spot = spot;
  point->step = g;
  End(t);
}

void OrderInfo(GameObject& go) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "OrderInfo");
  auto* g = Say(s, "tut_order_info", {.pause = true, .dialog = TutorialTemplates::kBottomDialog, .tapAnywhere = false});
  auto* o = s->AddComponent<ShowOrderInfoController>();
  GameObject* b = Btn(s, "BtnOrder", {200, 64}, {0, -230}, "tut_btn_look", CallThenFinish(o, &ShowOrderInfoController::OnShowOrderClick, g));
  b->SetActive(false);
  g->childs.emplace_back(b);
  {
    // The item-chain panel the order opened comes first: the task button is pointed at once
    // the player has closed it (time runs, so it can close).
    GameObject* l = Step(t, "OrderList");
    auto* lg = Say(l, "tut_order_list", {.pause = false, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* m = l->AddComponent<MergeGamePlayTutorial>();
    GameObject* spot = SpotOver(l, "BtnTask", {96, 96}, []() -> GameObject* {
      if (Shown<ListItemInfoPanelController>()) return nullptr;
      auto* state = Shown<GamePlayState>();
      return state ? Get(state->taskBtn) : nullptr;
    }, CallThenFinish(m, &MergeGamePlayTutorial::OnClickTaskBtn, lg), true);
    DimmerUnlessSpots(l, lg, {spot});
  }
  End(t);
}

// A dialog of one step and nothing else.
void Talk(GameObject& go, const std::string& key, int dialog = TutorialTemplates::kBottomDialog) {
  Tut t = MakeRoot(go);
  Say(Step(t, "Talk"), key, {.pause = true, .dialog = dialog});
  End(t);
}

void DailyMissions(GameObject& go) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Missions");
  auto* g = Say(s, "tut_daily_missions", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
  auto* d = s->AddComponent<DailyMissionTutorial>();
  GameObject* b = Btn(s, "BtnMissions", {200, 64}, {0, 0}, "tut_btn_look", CallThenFinish(d, &DailyMissionTutorial::OnClickDailyBtn, g));
  b->SetActive(false);
  g->childs.emplace_back(b);
  End(t);
}

// ---------------------------------------------------------------- hub

GameObject* LevelPanelObject() {
  auto* p = Shown<PanelLevelController>();
  return p ? p->gameObject() : nullptr;
}

GameObject* LevelPanelPlay() {
  auto* p = Shown<PanelLevelController>();
  return p ? Get(p->GoBtnPlay) : nullptr;
}

GameObject* LevelPanelLevelUp() {
  auto* p = Shown<PanelLevelController>();
  return p ? Get(p->goLevelUpNoAds) : nullptr;
}

// The first visit of the restaurant: the greeting (the camera on the chef), the round table
// that waits for its order, the level button, and Play on the level panel.
void Hub10000000(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Welcome");
    auto* c = s->AddComponent<ConversationTutorialState>();
    c->dialogType = TutorialTemplates::kTopDialog + 10;
    c->key = "tut_10000000_welcome";
    c->NPC1Status = 1;
    c->npcImage1 = kPortrait;
    c->NPC2Status = 0;
    c->npcImage2 = kPortrait2;
    c->delay = 0.2f;
    engine::Ref<ConversationTutorialState> ref(c);
    GameObject* dim = Dimmer(s, [ref] {
      if (ref) ref->OnClickChangeState();
    });
    dim->SetActive(false);
    c->childs.emplace_back(dim);
    // While the greeting shows, the camera stays on the chef.
    GameObject* rig = s->GetWorld().CreateObject("CharacterCamera", s);
    auto* vcam = rig->AddComponent<engine::VirtualCamera>();
    vcam->priority = 20;
    vcam->orthographicSize = 8;
    vcam->SetEnabled(false);
    rig->AddComponent<CharacterVirtualCameraAssign>();
    Funnel(s, 2, "lv1_welcome");
  }
  {
    // Camera and chef go to the round table; its order bubble lights up over the dimmer.
    GameObject* s = Step(t, "Counter");
    s->AddComponent<FocusFurnitureTutorial>()->funitureId = 112;
    auto* focus = s->AddComponent<SendMessageTutorialFocus>();
    focus->location = TutorialLocationFocus::Task112;
    focus->check = true;
    focus->delay = 0.3f;
    // The pause waits for the camera's glide.
    Say(s, "tut_10000000_counter", {.delayPause = 2, .dialog = TutorialTemplates::kTopDialog});
    Funnel(s, 3, "lv1_counter");
  }
  {
    GameObject* s = Step(t, "OpenLevel");
    auto* off = s->AddComponent<SendMessageTutorialFocus>();
    off->location = TutorialLocationFocus::Task112;
    off->check = false;
    auto* g = Say(s, "tut_10000000_level", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* task = s->AddComponent<InstructionTaskTutorial>();
    task->targetPos = kRoundTable;
    GameObject* spot = SpotOver(s, "BtnLevel", {96, 96}, TopBarLevelButton,
                                CallThenFinish(task, &InstructionTaskTutorial::OnClickTaskBtn, g));
    spot->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-180, 420});
    GameObject* dim = Full(s, "Dim");
    Img(dim, "", {0, 0, 0, 0.35f}, true);
    dim->SetAsFirstSibling();
    Funnel(s, 4, "lv1_open_level");
  }
  {
    // The level panel lies under the tutorial; its Play button is lifted above it. Time runs:
    // the tap on Play loads the board.
    GameObject* s = Step(t, "LevelPlay");
    UnderTutorial(s, LevelPanelObject);
    auto* lift = s->AddComponent<SendMessageTutorialFocus>();
    lift->location = TutorialLocationFocus::PanelLevelPlay;
    lift->check = true;
    lift->delay = 0.2f;
    auto* g = Say(s, "tut_10000000_play", {.pause = false, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* m = s->AddComponent<MainMenuTutorial>();
    m->TutorialStep = 1;
    // Without the level panel the hub's own Play is pointed at (the tutorial's spot plays).
    GameObject* play = SpotOver(s, "BtnPlay", {220, 100}, [] {
      GameObject* p = LevelPanelPlay();
      return p ? p : SceneObject("BtnPlay");
    }, CallThenFinish(m, &MainMenuTutorial::OnClickPlayBtn, g));
    play->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -390});
    GameObject* dim = Full(s, "Dim");
    Img(dim, "", {0, 0, 0, 0.35f}, true);
    dim->SetAsFirstSibling();
    Funnel(s, 5, "lv1_play");
  }
  End(t);
}

void TaskList12000000(GameObject& go) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Finish");
  auto* g = Say(s, "tut_12000000", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
  auto* p = s->AddComponent<TaskPanelTutorial>();
  p->taskId = "1_4_1";
  GameObject* b = Btn(s, "BtnFinish", {200, 64}, {0, -300}, "tut_btn_finish", CallThenFinish(p, &TaskPanelTutorial::OnClickFinishTask, g));
  b->SetActive(false);
  g->childs.emplace_back(b);
  End(t);
}

TaskDetailPanel* DetailPanel() { return Shown<TaskDetailPanel>(); }

GameObject* DetailPanelObject() {
  auto* d = DetailPanel();
  return d ? d->gameObject() : nullptr;
}

// The detail of the level's first order: what it asks and pays, then its claim (or, while it
// is not ready, Play to cook it).
void Detail0_1_1_1(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Detail");
    UnderTutorial(s, DetailPanelObject);
    Say(s, "tut_0_1_1_1", {.dialog = TutorialTemplates::kTopDialog});
  }
  {
    GameObject* s = Step(t, "Claim");
    UnderTutorial(s, DetailPanelObject);
    auto* g = Say(s, "tut_0_1_1_1_claim", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* claim = s->AddComponent<TaskPanelTutorial>();
    claim->taskId = "0_1_1";
    auto* play = s->AddComponent<MainMenuTutorial>();
    play->TutorialStep = 2;
    GameObject* c = SpotOver(s, "BtnClaim", {220, 70}, [] {
      auto* d = DetailPanel();
      return d ? Get(d->claimBtn) : nullptr;
    }, CallThenFinish(claim, &TaskPanelTutorial::OnTaskDetailClickFinish, g), true);
    GameObject* p = SpotOver(s, "BtnPlay", {220, 70}, [] {
      auto* d = DetailPanel();
      return d ? Get(d->playBtn) : nullptr;
    }, CallThenFinish(play, &MainMenuTutorial::OnClickPlayBtn, g), true);
    DimmerUnlessSpots(s, g, {c, p});
  }
  End(t);
}

// After the order that opens the Decorate button: decoration mode, the round table's renovate
// bubble, and one of its looks shown.
void Decorate13000000(GameObject& go) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Decorate");
    UnderTutorial(s, DetailPanelObject);  // the claimed order's detail is on its way out
    auto* g = Say(s, "tut_13000000", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* m = s->AddComponent<MainMenuTutorial>();
    GameObject* spot = SpotOver(s, "BtnDecoration", {112, 88}, [] {
      auto* hub = Shown<MainMenuState>();
      return hub ? Get(hub->decorationBtn) : nullptr;
    }, CallThenFinish(m, &MainMenuTutorial::OnClickDecorationBtn, g), true);
    DimmerUnlessSpots(s, g, {spot});
  }
  {
    GameObject* s = Step(t, "Renovate");
    s->AddComponent<FocusFurnitureTutorial>()->funitureId = 112;
    auto* g = Say(s, "tut_13000000_renovate",
                  {.pause = true, .delayPause = 1.2f, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* r = s->AddComponent<RenovateBtnTutorial>();
    r->furnitureId = 112;
    engine::Ref<RenovateBtnTutorial> ref(r);
    GameObject* spot = SpotOver(s, "BtnRenovate", {90, 90}, [ref]() -> GameObject* {
      if (!ref) return nullptr;
      for (auto& d : ref->decorationItems)
        if (DecorationItem* item = d.Get(); item && item->id == ref->furnitureId) return Get(item->decorationBubble);
      return nullptr;
    }, CallThenFinish(r, &RenovateBtnTutorial::OnClickRenovate, g), true);
    DimmerUnlessSpots(s, g, {spot});
  }
  {
    GameObject* s = Step(t, "Skin");
    auto* g = Say(s, "tut_13000000_skin", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* d = s->AddComponent<DecorationSkinTutorial>();
    d->furnitureId = 112;
    d->skin = 2;
    GameObject* b = Btn(s, "BtnTryLook", {220, 64}, {0, 120}, "tut_btn_try_look", CallThenFinish(d, &DecorationSkinTutorial::OnClickSkin, g));
    b->SetActive(false);
    g->childs.emplace_back(b);
  }
  End(t);
}

// The level button, then the level panel's level-up (shown when the level's orders are done).
template <class Opener, class Closer>
void LevelFollowUp(GameObject& go, const std::string& key, void (Opener::*open)(), void (Closer::*up)()) {
  Tut t = MakeRoot(go);
  {
    GameObject* s = Step(t, "Level");
    UnderTutorial(s, DetailPanelObject);
    auto* g = Say(s, key, {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* o = s->AddComponent<Opener>();
    GameObject* spot = SpotOver(s, "BtnLevel", {96, 96}, TopBarLevelButton, CallThenFinish(o, open, g), true);
    DimmerUnlessSpots(s, g, {spot});
  }
  {
    GameObject* s = Step(t, "LevelUp");
    UnderTutorial(s, LevelPanelObject);
    // Time runs: the panel's level-up view plays in before its button shows.
    auto* g = Say(s, key + "_level_up", {.pause = false, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* c = s->AddComponent<Closer>();
    GameObject* spot = SpotOver(s, "BtnLevelUp", {240, 64}, LevelPanelLevelUp, CallThenFinish(c, up, g), true);
    DimmerUnlessSpots(s, g, {spot});
  }
  End(t);
}

// A story page; the skip button goes to the end.
Tut StoryPages(GameObject& go, const std::string& key, const std::string& skipText) {
  Tut t = MakeRoot(go);
  GameObject* s = Step(t, "Story");
  GameObject* page = Full(s, "Page");
  Img(page, "", {0.1f, 0.08f, 0.12f, 0.92f}, true);
  auto* text = Txt(page, "Text", {460, 600}, {0, 40}, engine::Localization::Text(key), 28);
  text->color = {1, 1, 1, 1};
  auto* reveal = text->gameObject()->AddComponent<VertexRevealAnimation>();
  reveal->m_TextComponent = text;
  reveal->FadeSpeed = 24;  // a step a frame: a page reads in about two seconds
  auto* story = s->AddComponent<StoryState>();
  story->DisplayText = reveal;
  Bind(page, Call(story, &StoryState::OnClickChangeState));
  Txt(page, "Hint", {400, 40}, {0, -400}, engine::Localization::Text("tut_tap_to_continue"), 20)->color = {1, 1, 1, 0.8f};
  auto* skip = s->AddComponent<BtnSkipController>();
  skip->StateMachine = t.machine;
  skip->TextSkip = skipText;
  GameObject* b = Btn(s, "BtnSkip", {120, 56}, {190, 420}, "tut_btn_skip", Call(skip, &BtnSkipController::OnBtnSkipClick));
  (void)b;
  return t;
}

// The end step's index, for the skip button.
void SkipToEnd(Tut& t) {
  if (auto* skip = t.states->GetComponentInChildren<BtnSkipController>(true))
    skip->goToStateIndex = static_cast<int>(t.states->ChildCount()) - 1;
}

// Story 2 (the round table is built), then the camera and the chef at the table.
void Story2(GameObject& go) {
  Tut t = StoryPages(go, "story_2", "Story_2");
  {
    GameObject* s = Step(t, "Table");
    s->AddComponent<SetTargetCamera>()->targetPos = kRoundTable;
    s->AddComponent<SetCharacterTargetTutorial>()->characterTarget = kRoundTable + engine::Vec3{0.9f, -0.6f, 0};
    Say(s, "tut_story_2_table", {.pause = false, .dialog = TutorialTemplates::kTopDialog});
  }
  End(t);
  SkipToEnd(t);
}

// The second room opens: after the story, the chef shows where the current order waits.
void StoryOpenRes2(GameObject& go) {
  Tut t = StoryPages(go, "story_open_res2", "Story_OpenRes2");
  {
    GameObject* s = Step(t, "Room");
    s->AddComponent<ShowRes2Tutorial>();
    Say(s, "tut_story_open_res2_room", {.pause = false, .dialog = TutorialTemplates::kTopDialog});
  }
  End(t);
  SkipToEnd(t);
}

// The achievement panel's first opening: its missions, then its reward strip.
void Achievement(GameObject& go) {
  Tut t = MakeRoot(go);
  auto panel = [] {
    auto* p = Shown<EventAchievementPanelController>();
    return p ? p->gameObject() : nullptr;
  };
  {
    GameObject* s = Step(t, "Missions");
    UnderTutorial(s, panel);
    Say(s, "tut_event_achievement_missions", {.dialog = TutorialTemplates::kBottomDialog});
    Over(s, Frame(s), [] {
      auto* p = Shown<EventAchievementPanelController>();
      return p ? Get(p->tfMissions) : nullptr;
    }, true);
  }
  {
    GameObject* s = Step(t, "Rewards");
    UnderTutorial(s, panel);
    Say(s, "tut_event_achievement_rewards", {.dialog = TutorialTemplates::kBottomDialog});
    Over(s, Frame(s), [] {
      auto* p = Shown<EventAchievementPanelController>();
      return p ? Get(p->tfStrip) : nullptr;
    }, true);
  }
  End(t);
}

}  // namespace

void TutorialTemplates::Register(engine::Catalogue& c) {
  // Merge scene.
  c.RegisterTemplate("Tutorial/3_1_3", First313);
  c.RegisterTemplate("Tutorial/11100000", Queue11100000);
  c.RegisterTemplate("Tutorial/20000000", Inventory20000000);
  c.RegisterTemplate("Tutorial/GetItemFromInventoryTutorial", InventoryPickUp);
  c.RegisterTemplate("Tutorial/ShopTutorial", ShopTut);
  c.RegisterTemplate("Tutorial/901_10_1", [](GameObject& g) { ItemTutorial(g, "901_10_1", "tut_901_10_1"); });
  c.RegisterTemplate("Tutorial/board2", [](GameObject& g) { Talk(g, "tut_board2"); });
  c.RegisterTemplate("Tutorial/EventCollect", [](GameObject& g) { EventTut<EventCollectTutorial>(g, "tut_event_collect", true); });
  c.RegisterTemplate("Tutorial/EventLeaderboard",
                     [](GameObject& g) { EventTut<EventLeaderboardTutorial>(g, "tut_event_leaderboard"); });
  c.RegisterTemplate("Tutorial/EventRush", [](GameObject& g) { EventTut<EventRushTutorial>(g, "tut_event_rush"); });
  c.RegisterTemplate("Tutorial/DoubBubble", DoubleBubble);
  c.RegisterTemplate("Tutorial/Recharge", Recharge);
  c.RegisterTemplate("FirstBuyEnergyTutorial", FirstBuyEnergy);
  c.RegisterTemplate("Tutorial/TutShowOrderInfo", OrderInfo);
  c.RegisterTemplate("Tutorial/DailyTask", [](GameObject& g) { Talk(g, "tut_daily_task_2", kTopDialog); });
  c.RegisterTemplate("Tutorial/DailyMission", DailyMissions);
  struct ItemTut {
    const char* address;
    const char* item;
  };
  for (ItemTut it : {ItemTut{"Tutorial/204_4_1", "204_4_3"}, ItemTut{"Tutorial/202_4_5", "202_4_5"},
                     ItemTut{"Tutorial/206_4_4", "206_4_4"}, ItemTut{"Tutorial/207_7_1", "207_7_1"},
                     ItemTut{"Tutorial/107_6_1", "107_6_1"}, ItemTut{"Tutorial/209_4_5", "209_4_5"},
                     ItemTut{"Tutorial/23_6_1", "23_6_1"}, ItemTut{"Tutorial/27_4_1", "27_4_1"}}) {
    std::string item = it.item;
    const bool chest = item == "23_6_1" || item == "107_6_1";  // closed chests: opened from the item panel
    c.RegisterTemplate(it.address, [item, chest](GameObject& g) { ItemTutorial(g, item, "tut_item_" + item, chest); });
  }
  // Hub and task panels.
  c.RegisterTemplate("Tutorial10000000", Hub10000000);
  c.RegisterTemplate("Tutorial12000000", TaskList12000000);
  c.RegisterTemplate("Tutorial0_1_1_1", Detail0_1_1_1);
  c.RegisterTemplate("Tutorial13000000", Decorate13000000);
  c.RegisterTemplate("Tutorial15000000", [](GameObject& g) {
    LevelFollowUp(g, "tut_15000000", &InstructionFinishLevelTutorial::OnBtnFinishLevelClick, &PanelLevelTutorial::OnBtnLevelUpClick);
  });
  c.RegisterTemplate("Tutorial17000000", [](GameObject& g) {
    LevelFollowUp(g, "tut_17000000", &TopBarTutorial::OnClickLevelBtn, &InstructionFinishLevelTutorial::OnBtnFinishLevel2Click);
  });
  // The dice board's furniture: from the skin panel of its first piece, and when a piece is built.
  c.RegisterTemplate("TutDecorationEvent1001", [](GameObject& g) { Talk(g, "tut_decor_event_1001", kTopDialog); });
  c.RegisterTemplate("TutDecorationEvent1001_2", [](GameObject& g) { Talk(g, "tut_decor_event_1001_2", kTopDialog); });
  c.RegisterTemplate("Story_2", Story2);
  c.RegisterTemplate("Story_OpenRes2", StoryOpenRes2);
  c.RegisterTemplate(kAchievementTutorial, Achievement);
}
