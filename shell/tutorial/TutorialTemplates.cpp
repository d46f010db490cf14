#include "shell/tutorial/TutorialTemplates.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/AnimationWidgets.h"
#include "shell/VertexRevealAnimation.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialForwarders.h"
#include "shell/tutorial/TutorialListeners.h"
#include "shell/tutorial/TutorialParts.h"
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

GameObject* Arrow(GameObject* parent, Vec2 at) {
  GameObject* holder = Box(parent, "Arrow", {48, 48}, at);
  auto* arrow = holder->AddComponent<ArrowController>();
  arrow->targetY = 18;
  arrow->duration = 0.6f;
  Img(Box(holder, "Tip", {48, 48}, {0, 0}), "arrow_tutorial");
  return holder;
}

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

// ---------------------------------------------------------------- merge scene

// Merge two wheat, then two flour sacks, tap the mill for more, serve the first order.
void First313(GameObject& go) {
  Tut t = MakeRoot(go);
  Say(Step(t, "Welcome"), "tut_3_1_3_welcome");
  {
    GameObject* s = Step(t, "MergeWheat");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "101_1_1";
    m->handTutorial = Hand(s);
  }
  Say(Step(t, "MergeAgainSay"), "tut_3_1_3_merge_again", {.delayPause = 0.8f});
  {
    GameObject* s = Step(t, "MergeFlour");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "101_1_2";
    m->handTutorial = Hand(s);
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
  }
  {
    GameObject* s = Step(t, "Serve");
    auto* g = Say(s, "tut_3_1_3_serve", {.pause = true, .delayPause = 0.8f, .tapAnywhere = false});
    auto* serve = s->AddComponent<InstructionServeTutorial>();
    GameObject* b = Btn(s, "BtnServe", {180, 64}, {150, -265}, "tut_btn_serve",
                        CallThenFinish(serve, &InstructionServeTutorial::OnBtnGoClick, g));
    b->SetActive(false);
    g->childs.emplace_back(b);
  }
  End(t);
}

// A dialog, then a marker on the item that one tap selects and uses.
void ItemTutorial(GameObject& go, const std::string& itemId, const std::string& key) {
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
  }
  Say(Step(t, "MilkSay"), "tut_11100000_merge_milk", {.delayPause = 0.8f});
  {
    GameObject* s = Step(t, "MergeMilk");
    auto* m = s->AddComponent<MergeEventListenerTutorial>();
    m->itemId = "1_1_1";
    m->handTutorial = Hand(s);
  }
  End(t, "lv2_itemqueue", 23);
}

void Inventory20000000(GameObject& go) {
  Tut t = MakeRoot(go);
  Say(Step(t, "Full"), "tut_20000000_full");
  {
    GameObject* s = Step(t, "Drop");
    s->AddComponent<DropInventoryTutorial>()->handTutorial = Hand(s);
  }
  Say(Step(t, "Done"), "tut_20000000_done", {.delayPause = 0.8f});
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

template <class Marker>
void EventTut(GameObject& go, const std::string& key) {
  Tut t = MakeRoot(go);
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
    GameObject* spot = Hotspot(s, "TapBubble", {84, 84}, CallThenFinish(b, &BreakDoubleBubbleTutorial::OnSelectBubleClick, g));
    Hand(spot)->SetActive(true);
    b->tfResetPosition = {spot};
  }
  {
    GameObject* s = Step(t, "Open");
    auto* g = Say(s, "tut_bubble_open", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* b = s->AddComponent<BreakDoubleBubbleTutorial>();
    b->ItemID = "209_4_1";
    GameObject* btn = Btn(s, "BtnOpen", {180, 64}, {95, -330}, "tut_btn_open", Call(b, &BreakDoubleBubbleTutorial::OnBtnUnlockBubleClick));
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
  }
  {
    GameObject* s = Step(t, "Play");
    auto* g = Say(s, "tut_10000000_play", {.pause = true, .dialog = TutorialTemplates::kTopDialog, .tapAnywhere = false});
    auto* m = s->AddComponent<MainMenuTutorial>();
    m->TutorialStep = 1;
    GameObject* play = Box(s, "BtnPlay", {220, 100}, {0, 70});
    auto* rt = play->GetComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->SetAnchoredPosition({0, 70});
    Img(play, "", {1, 0.92f, 0.45f, 0.3f}, true);
    Bind(play, CallThenFinish(m, &MainMenuTutorial::OnClickPlayBtn, g));
    Arrow(play, {0, 90});
    play->SetActive(false);
    g->childs.emplace_back(play);
    // Everything but the play button is dimmed and held.
    GameObject* dim = Full(s, "Dim");
    Img(dim, "", {0, 0, 0, 0.35f}, true);
    dim->SetAsFirstSibling();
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

void Story(GameObject& go, const std::string& key) {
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
  c.RegisterTemplate("Tutorial/EventCollect", [](GameObject& g) { EventTut<EventCollectTutorial>(g, "tut_event_collect"); });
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
    c.RegisterTemplate(it.address, [item](GameObject& g) { ItemTutorial(g, item, "tut_item_" + item); });
  }
  // Hub and task panels.
  c.RegisterTemplate("Tutorial10000000", Hub10000000);
  c.RegisterTemplate("Tutorial12000000", TaskList12000000);
  c.RegisterTemplate("Tutorial0_1_1_1", [](GameObject& g) { Talk(g, "tut_0_1_1_1", kTopDialog); });
  c.RegisterTemplate("Tutorial13000000", [](GameObject& g) { Talk(g, "tut_13000000", kTopDialog); });
  c.RegisterTemplate("Tutorial15000000", [](GameObject& g) { Talk(g, "tut_15000000", kTopDialog); });
  c.RegisterTemplate("Tutorial17000000", [](GameObject& g) { Talk(g, "tut_17000000", kTopDialog); });
  // The dice board's furniture: from the skin panel of its first piece, and when a piece is built.
  c.RegisterTemplate("TutDecorationEvent1001", [](GameObject& g) { Talk(g, "tut_decor_event_1001", kTopDialog); });
  c.RegisterTemplate("TutDecorationEvent1001_2", [](GameObject& g) { Talk(g, "tut_decor_event_1001_2", kTopDialog); });
  c.RegisterTemplate("Story_2", [](GameObject& g) { Story(g, "story_2"); });
  c.RegisterTemplate("Story_OpenRes2", [](GameObject& g) { Story(g, "story_open_res2"); });
}
