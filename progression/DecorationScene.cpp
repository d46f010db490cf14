/*
 * Builds the restaurant hub in code: the camera, the rooms with their furniture, two walking
 * characters and the hub's user interface, all under one root object. Register puts the scene and
 * its templates into the catalogue, from which furniture later clones its looks by address.
 * BuildDecorationScene calls the builders in a fixed order, because the walker looks up the grid
 * made for the character and the interface looks up the character itself. Layout feeds the
 * furniture, its looks and the walk grid, while EventLayout feeds the event furniture and the
 * camera spots, so moving a row moves what depends on it. Button callbacks hold Refs and test them
 * before use, so a tap after the target is gone does nothing.
 */
#include "progression/DecorationScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/MergeSceneUi.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/input/Input.h"
#include "engine/nav/PathFinder.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CanvasCameraAssign.h"
#include "progression/CharacterAI.h"
#include "progression/CharacterGift.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationItemEvent.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/FunitureAnim.h"
#include "progression/MainMenuState.h"
#include "progression/MenuDecorationState.h"
#include "progression/SkeletonAnimatorController.h"
#include "progression/SkinElement.h"
#include "progression/OrderTemplates.h"
#include "progression/VirtualCameraMovement.h"
#include "progression/VirtualCameraPinchScale.h"
#include "sdk/VeskAdsViews.h"
#include "shop/OfferButtons.h"
#include "shell/AnimationWidgets.h"
#include "shell/AutoSizeObjects.h"
#include "shell/InteractionWidgets.h"
#include "shell/RenderAids.h"
#include "shell/SafeArea.h"
#include "shell/ShellScenes.h"
#include "shell/TopBarController.h"
#include "shell/TopBarLayout.h"
#include "shell/UIController.h"

using engine::GameObject;
using engine::Vec2;

namespace {

// The view is therefore 16 units high. The camera and the virtual camera both start from this
// value, so the picture does not jump in size when the scene opens.
constexpr float kCameraSize = 8;  // half the view's height in world units
// The height 0.6 is the middle between kRoomBottom and kRoomTop: (-5.6 + 6.8) / 2. Change the
// three together.
constexpr engine::Vec3 kCameraHome{0, 0.6f, 0};
// A room around its middle: the floor (9 x 8 at y -1.5) and the wall (4.4 high at 4.6), so
// that a room framed whole has the camera home at its middle.
constexpr float kRoomHalfWidth = 4.5f, kRoomBottom = -5.6f, kRoomTop = 6.8f;

// ---- furniture looks ----

const DecorationScene::Piece* FindPiece(int id) {
  // Returns the first row with the id, so ids in the layout must be unique. The pointer stays
  // valid because the table is a static that is not changed after it is built.
  for (const auto& p : DecorationScene::Layout())
    if (p.id == id) return &p;
  // Callers must expect null: BuildLook falls back to a size of 1.5 by 1.5 and sorting order 0,
  // and BuildRestaurant leaves the steam out.
  return nullptr;
}

// Uses the same three state names as AddBigFuniture, so code that plays a look's states need not
// know which kind it has. Appear leads on to Idle, while Disappear has no next state: the look
// stays shrunk until its owner destroys it.
void AddLookStates(engine::Animator* anim) {
  anim->AddState("Idle", 1, true);
  engine::AnimatorState appear;
  appear.name = "Appear";
  appear.clip = engine::AnimationClip::Scale("Appear", 0.45f, {0.2f, 0.2f, 1}, {1, 1, 1});
  appear.next = "Idle";
  anim->AddState(std::move(appear));
  engine::AnimatorState gone;
  gone.name = "Disappear";
  gone.clip = engine::AnimationClip::Scale("Disappear", 0.3f, {1, 1, 1}, {0.1f, 0.1f, 1});
  anim->AddState(std::move(gone));
  anim->SetDefaultState("Idle");
}

// The animation events of a code-animated look: its animator's states start the parts'
// sequences (the appear on "Appear", the disappear on "Disappear", and for a piece that keeps
// moving, the focus hop every 3 s once it stands in "Idle").
class BigFunitureEvent : public engine::StateMachineBehaviour {
 public:
  // On and Off play the part's appear and disappear once per entry into the state; FocusLoop
  // starts a loop that goes on by itself.
  enum class Call { On, Off, FocusLoop };
  explicit BigFunitureEvent(Call call) : call_(call) {}
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) override {
    // The component is sought on the animator's own object, where AddBigFuniture puts both.
    // Without it the state simply passes with no sequence.
    auto* big = animator.gameObject()->GetComponent<BigFuniture>();
    if (!big) return;
    if (call_ == Call::On) big->PlayAnimOn();
    if (call_ == Call::Off) big->PlayAnimOff();
    // The loop restarts itself: once per look.
    if (call_ == Call::FocusLoop && !looping_) {
      // Idle is entered more than once, as the default state and again after Appear, and a second
      // call would start a second loop. The flag can live here because AddBigFuniture creates a
      // new behaviour for each look.
      looping_ = true;
      big->PlayAnimFocusLoop();
    }
  }

 private:
  Call call_;
  bool looping_ = false;
};

// A built look drawn by one sprite part whose appear and disappear are played by code (the
// clips leave the scale to the part's tweens).
void AddBigFuniture(GameObject& go, engine::Animator* anim, bool keepsMoving) {
  auto* big = go.AddComponent<BigFuniture>();
  big->animator = anim;
  // The part sits on the look object itself, next to the renderer. BigFuniture plays the parts in
  // this list, so a look made of several parts would have to add each of them.
  big->funitureAnims.emplace_back(go.AddComponent<FunitureAnim>());
  anim->AddState("Idle", 1, true);
  if (keepsMoving) anim->FindState("Idle")->behaviours.push_back(std::make_shared<BigFunitureEvent>(BigFunitureEvent::Call::FocusLoop));
  engine::AnimatorState appear;
  appear.name = "Appear";
  // An empty clip moves nothing and gives the state its length: Appear lasts 1.05 s before Idle
  // takes over. A scale clip here would work against the part's own tweens.
  appear.clip = engine::AnimationClip::Empty("Appear", 1.05f);
  appear.next = "Idle";
  appear.behaviours.push_back(std::make_shared<BigFunitureEvent>(BigFunitureEvent::Call::On));
  anim->AddState(std::move(appear));
  engine::AnimatorState gone;
  gone.name = "Disappear";
  // The state lasts 0.8 s, against 0.3 s for the plain looks, so a big piece takes longer to clear
  // its place when the skin changes.
  gone.clip = engine::AnimationClip::Empty("Disappear", 0.8f);
  gone.behaviours.push_back(std::make_shared<BigFunitureEvent>(BigFunitureEvent::Call::Off));
  anim->AddState(std::move(gone));
  anim->SetDefaultState("Idle");
}

// The big pieces standing on the floor; the stove and the round table keep moving.
bool IsBigPiece(const DecorationScene::Piece& p) {
  // The three surfaces are left out by id, wall pieces by their negative order, and small pieces
  // by their shorter side. The round table (1.8 by 1.3, order 4) counts as big; the window (order
  // -10) and the chairs (shorter side 1) do not.
  const bool surface = p.id == 101 || p.id == 102 || p.id == 116;
  return !surface && p.sortingOrder >= 0 && std::min(p.size.x, p.size.y) >= 1.3f;
}
bool KeepsMoving(int id) { return id == 106 || id == 112; }

// Builds the clone for one furniture and skin. Register binds the id and skin, so the object
// arrives empty and everything a look needs must be added here: picture, collider, touch target
// and animator.
void BuildLook(GameObject& go, int id, int skin) {
  const auto* piece = FindPiece(id);
  const Vec2 size = piece ? piece->size : Vec2{1.5f, 1.5f};
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  // The picture's name is the look's address, so a template and its picture share one key.
  r->sprite = DecorationItem::LookAddress(id, skin);
  // The floor, the wallpaper and the rug cover their whole place; every other look is a
  // picture, drawn square so that it is not stretched (its collider keeps the place's size).
  const bool surface = id == 101 || id == 102 || id == 116;
  // The counter's place of 3.2 by 1.3 gives a picture of 1.3 by 1.3, while the floor keeps its
  // full 9 by 8.
  r->size = surface ? size : Vec2{std::min(size.x, size.y), std::min(size.x, size.y)};
  r->sortingOrder = piece ? piece->sortingOrder : 0;
  // The unbuilt look is a faint mark of where the furniture will stand.
  if (skin == 0) r->color = {1, 1, 1, 0.4f};
  auto* box = go.AddComponent<engine::BoxCollider2D>();
  // Takes the size of the place and not of the picture, so the counter can be pressed along its
  // whole 3.2 units.
  box->size = size;
  go.AddComponent<engine::FingerSelectable>();
  auto* anim = go.AddComponent<engine::Animator>();
  if (skin > 0 && piece && IsBigPiece(*piece))
    AddBigFuniture(go, anim, KeepsMoving(id));
  else
    AddLookStates(anim);
}

// The event counterpart of BuildLook. Event pieces have no size of their own: 1.3 by 1.3 and order
// 4 are fixed here, and BuildRestaurant repeats both values when it places their bubbles, so they
// must be changed in both places.
void BuildEventLook(GameObject& go, int id, int skin) {
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  r->sprite = DecorationItemEvent::LookAddress(id, skin);
  r->size = {1.3f, 1.3f};
  r->sortingOrder = 4;
  // The same faint mark as for an unbuilt restaurant piece.
  if (skin == 0) r->color = {1, 1, 1, 0.4f};
  go.AddComponent<engine::BoxCollider2D>()->size = {1.3f, 1.3f};
  go.AddComponent<engine::FingerSelectable>();
  auto* anim = go.AddComponent<engine::Animator>();
  // Every bought event piece is big: it appears by code and hops when renovated.
  if (skin > 0)
    AddBigFuniture(go, anim, false);
  else
    AddLookStates(anim);
}

void BuildFingerHold(GameObject& go) {
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  r->sprite = "fx_finger_hold";
  r->size = {0.9f, 0.9f};
  // Above the furniture looks and the bubbles, which use orders 60 to 65, so the ring is not
  // hidden by what the finger presses.
  r->sortingOrder = 80;
  auto* anim = go.AddComponent<engine::Animator>();
  engine::AnimatorState grow;
  grow.name = "Idle";
  // The ring grows from 0.4 to full size within one second. The state has no next one, so nothing
  // here leads out of it; the mark lasts until its owner removes it.
  grow.clip = engine::AnimationClip::Scale("Idle", 1, {0.4f, 0.4f, 1}, {1, 1, 1});
  anim->AddState(std::move(grow));
  anim->SetDefaultState("Idle");
}

GameObject* UiBox(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

// One cell of the skin panel: the skin's picture (tap: preview), its lock, the frame of the
// previewed skin and the gold buy button with the price.
void BuildSkinCell(GameObject& go) {
  // Builds an empty cell; the picture, price, lock and frame are then driven through the
  // references stored in SkinElement at the end. The texts and pictures that differ from skin to
  // skin are left blank here.
  auto* rt = go.AddComponent<engine::RectTransform>();
  rt->sizeDelta = {112, 150};
  auto* cell = go.AddComponent<SkinElement>();
  // Created before the back, which covers all but a rim: (112 - 104) / 2 leaves 4 units showing on
  // each side. Switching the frame on thus draws a border round the cell.
  GameObject* frame = UiBox(&go, "FocusFrame", {112, 150}, {0, 0});
  frame->AddComponent<engine::Image>()->color = {1, 0.8f, 0.2f, 1};
  frame->SetActive(false);
  GameObject* back = UiBox(&go, "Back", {104, 142}, {0, 0});
  back->AddComponent<engine::Image>()->color = {1, 0.97f, 0.9f, 1};
  GameObject* icon = UiBox(&go, "SkinIcon", {88, 88}, {0, 18});
  auto* img = icon->AddComponent<engine::Image>();
  img->preserveAspect = true;
  // The listeners capture this Ref by value. The panel may drop its cells, and a raw pointer would
  // then dangle.
  engine::Ref<SkinElement> self(cell);
  icon->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
  GameObject* lock = UiBox(&go, "Lock", {30, 30}, {34, 46});
  lock->AddComponent<engine::Image>()->sprite = "icon_lock";
  GameObject* buy = UiBox(&go, "BtnUnlock", {96, 36}, {0, -50});
  auto* buyImg = buy->AddComponent<engine::Image>();
  buyImg->color = {0.98f, 0.74f, 0.25f, 1};
  buy->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->OnBtnBuySkinClick();
  });
  GameObject* coin = UiBox(buy, "Coin", {24, 24}, {-30, 0});
  coin->AddComponent<engine::Image>()->sprite = "icon_coin";
  GameObject* cost = UiBox(buy, "Cost", {64, 32}, {12, 0});
  auto* t = cost->AddComponent<engine::Text>();
  t->fontSize = 20;
  t->bold = true;
  t->color = {0.3f, 0.2f, 0.1f, 1};
  // SkinElement reaches its parts through these fields, not by name, so a part that is replaced
  // above must be stored here again.
  cell->skinIcon = img;
  cell->lockIcon = lock;
  cell->focusFrame = frame;
  cell->btnUnlock = buyImg;
  cell->txtCost = t;
}

// The overlay that blocks touch while the task detail panel loads.
void BuildBlockCanvas(GameObject& go) {
  auto* canvas = go.AddComponent<engine::Canvas>();
  // The hub's own canvases use 100 and 110, so this one lies over both.
  canvas->sortingOrder = 900;
  go.AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(go);
  auto* shade = go.GetWorld().CreateObject("Shade", &go);
  shade->AddComponent<engine::RectTransform>()->Stretch();
  // An alpha of 0.01 cannot be seen, yet the image still covers the screen as a touch target.
  // Removing the image would let taps through.
  shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
}

// ---- the restaurant ----

GameObject* TaskBubble(GameObject* item, const DecorationScene::Piece& p) {
  // Builds the bubble for restaurant and event pieces alike and returns it hidden; the furniture's
  // component decides when it shows. A DecorationItem keeps its Animator, a DecorationItemEvent
  // the object itself.
  GameObject* b = item->GetWorld().CreateObject("TaskBubble", item);
  // Without an offset of its own the bubble floats above the piece: for the counter, 1.3 high,
  // that is 0.65 + 0.45 = 1.1 above its middle. The large surfaces give an offset, since their top
  // edge would be a poor spot.
  const Vec2 at = p.bubble ? *p.bubble : Vec2{0, p.size.y / 2 + 0.45f};
  b->localPosition = {at.x, at.y, 0};
  auto* r = b->AddComponent<engine::SpriteRenderer>();
  r->sprite = "bubble_task";
  r->size = {0.9f, 0.9f};
  r->sortingOrder = 60;
  b->AddComponent<engine::CircleCollider2D>()->radius = 0.45f;
  b->AddComponent<engine::FingerSelectable>();
  auto* anim = b->AddComponent<engine::Animator>();
  engine::AnimatorState idle;
  idle.name = "Idle";
  idle.clip = engine::AnimationClip::Scale("Idle", 1.2f, {1, 1, 1}, {1.08f, 1.08f, 1}, true);
  anim->AddState(std::move(idle));
  engine::AnimatorState delay;
  delay.name = "RandomDelay";
  // None of the states added here leads to RandomDelay or TaskComplete, so they run only when code
  // plays them by name. RandomDelay grows the bubble from nothing and goes on to Idle;
  // TaskComplete has no next state.
  delay.clip = engine::AnimationClip::Scale("RandomDelay", 0.6f, {0, 0, 1}, {1, 1, 1});
  delay.next = "Idle";
  anim->AddState(std::move(delay));
  engine::AnimatorState done;
  done.name = "TaskComplete";
  done.clip = engine::AnimationClip::Scale("TaskComplete", 0.5f, {1, 1, 1}, {1.25f, 1.25f, 1}, true);
  anim->AddState(std::move(done));
  // Bubbles shown together start their pulse out of step.
  engine::AnimatorState wait;
  wait.name = "Wait";
  // The clip loops and does nothing, so the bubble rests here until the behaviour below sends it
  // to Idle after at most 0.6 s. Code that plays Idle directly skips this delay.
  wait.clip = engine::AnimationClip::Empty("Wait", 1, true);
  auto start = std::make_shared<RandomDelayAnimatorState>();
  start->maxDelay = 0.6f;
  start->nextState = "Idle";
  wait.behaviours.push_back(start);
  anim->AddState(std::move(wait));
  anim->SetDefaultState("Wait");
  b->SetActive(false);
  return b;
}

GameObject* RenovateBubble(GameObject* item, const DecorationScene::Piece& p) {
  auto& w = item->GetWorld();
  GameObject* b = w.CreateObject("RenovateBubble", item);
  // Near the upper right corner, apart from the task bubble above the middle. For the counter that
  // is (3.2 / 2 - 0.2, 1.3 / 2) = (1.4, 0.65).
  b->localPosition = {p.size.x / 2 - 0.2f, p.size.y / 2, 0};
  auto* r = b->AddComponent<engine::SpriteRenderer>();
  r->sprite = "bubble_renovate";
  r->size = {0.8f, 0.8f};
  r->sortingOrder = 61;
  b->AddComponent<engine::CircleCollider2D>()->radius = 0.4f;
  b->AddComponent<engine::FingerSelectable>();
  // Children: the brush icon, the owned-skin count, the affordable-skin marker.
  for (const char* name : {"Icon", "Count", "Affordable"}) {
    // The order of the names is relied on: child 1 is taken as the count and child 2 as the marker
    // below, and BuildRestaurant fetches the count's text through child 1 too.
    GameObject* c = w.CreateObject(name, b);
    auto* cr = c->AddComponent<engine::SpriteRenderer>();
    cr->sprite = std::string("bubble_renovate_") + name;
    cr->size = {0.3f, 0.3f};
    cr->sortingOrder = 62;
  }
  // The count ("owned/all" beyond the first look) under the brush.
  GameObject* count = b->Child(1);
  count->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  count->GetComponent<engine::Canvas>()->sortingOrder = 63;
  count->AddComponent<engine::RectTransform>()->sizeDelta = {80, 30};
  count->localPosition = {0, -0.26f, 0};
  // Text is laid out in large units and shrunk to world size: 80 by 30 becomes 0.8 by 0.3, and the
  // font size of 24 becomes 0.24.
  count->localScale = {0.01f, 0.01f, 1};
  auto* countText = count->AddComponent<engine::Text>();
  countText->fontSize = 24;
  countText->bold = true;
  countText->color = {0.35f, 0.2f, 0.1f, 1};
  // The text must not take the touch, which belongs to the bubble's collider.
  countText->raycastTarget = false;
  b->Child(2)->localPosition = {0.3f, 0.3f, 0};
  b->Child(2)->SetActive(false);
  b->SetActive(false);
  return b;
}

// Places furniture, event furniture and decoration. The looks are not made here: each item clones
// its own by address once it runs, so at this point a piece is just a position, an id and two
// hidden bubbles.
void BuildRestaurant(GameObject* root) {
  auto& w = root->GetWorld();
  GameObject* restaurant = w.CreateObject("Restaurant", root);
  for (const auto& p : DecorationScene::Layout()) {
    GameObject* go = w.CreateObject("Furniture_" + std::to_string(p.id), restaurant);
    go->localPosition = {p.at.x, p.at.y, 0};
    auto* item = go->AddComponent<DecorationItem>();
    item->id = p.id;
    item->fingerHoldTemplate = DecorationScene::kFingerHold;
    item->taskBubble = TaskBubble(go, p)->GetComponent<engine::Animator>();
    item->decorationBubble = RenovateBubble(go, p);
    // Child 1 is the count, by the order in which RenovateBubble creates its children.
    item->decorationBubbleText = item->decorationBubble->Child(1)->GetComponent<engine::Text>();
  }
  // The dice event's furniture stands in the passage between the first two rooms, each piece
  // once the furniture table has its row.
  auto* deco = TryInstance<DecorationDataController>();
  for (const auto& e : DecorationScene::EventLayout()) {
    // Without the data controller no event piece is built. If the table has rows for 1101 to 1104
    // alone, just those four stand in the hub, though looks are registered for the rest as well.
    if (!deco || !deco->GetDecorationData(e.id)) continue;
    GameObject* go = w.CreateObject("EventFurniture_" + std::to_string(e.id), restaurant);
    go->localPosition = {e.at.x, e.at.y, 0};
    auto* item = go->AddComponent<DecorationItemEvent>();
    // DecorationItemEvent::Start loads the saved skin by id and hooks the taps to both bubbles, so
    // these fields must be filled before it runs.
    item->id = e.id;
    item->fingerHoldTemplate = DecorationScene::kFingerHold;
    DecorationScene::Piece piece{e.id, "", e.at, {1.3f, 1.3f}, 4};
    GameObject* price = TaskBubble(go, piece);
    price->GetComponent<engine::SpriteRenderer>()->sprite = "bubble_event_price";
    item->taskBubble = price;
    // The price in points, under the bubble's point mark.
    GameObject* label = w.CreateObject("Price", price);
    label->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    // Two above the price bubble's own order of 60, so the number is drawn over the bubble.
    label->GetComponent<engine::Canvas>()->sortingOrder = 62;
    auto* lrt = label->AddComponent<engine::RectTransform>();
    lrt->sizeDelta = {120, 40};
    label->localPosition = {0, -0.42f, 0};
    // Shrinks the 120 by 40 text box to 1.2 by 0.4 world units.
    label->localScale = {0.01f, 0.01f, 1};
    auto* priceText = label->AddComponent<engine::Text>();
    priceText->fontSize = 30;
    priceText->bold = true;
    priceText->color = {0.35f, 0.2f, 0.1f, 1};
    priceText->raycastTarget = false;
    item->taskBubbleText = priceText;
    item->decorationBubble = RenovateBubble(go, piece);
    item->decorationBubbleText = item->decorationBubble->Child(1)->GetComponent<engine::Text>();
  }
  // Steam rises from the stove now and then once it stands (it is built at level 6).
  if (const auto* stove = FindPiece(106)) {
    GameObject* steam = w.CreateObject("StoveSteam", restaurant);
    // Just above the stove's top edge: x is -3.7 + 0.2 = -3.5 and y is 2.9 + 0.8 + 0.3 = 4.
    const engine::Vec3 base{stove->at.x + 0.2f, stove->at.y + stove->size.y / 2 + 0.3f, 0};
    steam->localPosition = base;
    auto* sr = steam->AddComponent<engine::SpriteRenderer>();
    sr->sprite = "fx_steam";
    sr->size = {0.7f, 0.7f};
    sr->sortingOrder = -5;
    // Transparent until the timeline evaluates for the first time, so no still puff is seen before
    // that.
    sr->color = {1, 1, 1, 0};
    auto* timeline = steam->AddComponent<engine::TimelinePlayer>();
    timeline->duration = 2;
    timeline->extrapolationMode = engine::TimelinePlayer::WrapMode::Loop;
    engine::Ref<GameObject> puff(steam);
    timeline->onEvaluate = [puff, base](double t) {
      auto* go = puff.Get();
      auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
      if (!r) return;
      // Runs from 0 to 1 over the timeline's duration of 2 s; the divisor must match that
      // duration. At one second k is 0.5: the puff has risen 0.35 and is at its strongest alpha of
      // 0.85. The sine is about zero at both ends, which hides the jump back when the loop starts
      // again.
      const float k = static_cast<float>(std::clamp(t / 2.0, 0.0, 1.0));
      go->localPosition = {base.x, base.y + 0.7f * k, 0};
      r->color.a = std::sin(3.14159265f * k) * 0.85f;
    };
    auto* gate = steam->AddComponent<InteractiveTimeLine>();
    gate->WithLevel = true;
    gate->Level = 7;
  }
  // Bare boards where the rug will lie, until it is built.
  GameObject* boards = w.CreateObject("FloorPlaceholder", restaurant);
  if (const auto* rug = FindPiece(116)) boards->localPosition = {rug->at.x, rug->at.y, 0};
  auto* br = boards->AddComponent<engine::SpriteRenderer>();
  br->sprite = "ResDeco/placeholder_floor";
  br->size = {3.6f, 1.4f};
  // Between the floor at -21 and the rug at -15. The boards measure 3.6 by 1.4 and the rug's place
  // 4.4 by 2, so they lie inside it.
  br->sortingOrder = -16;
  br->color = {1, 1, 1, 0.6f};
  boards->AddComponent<DecorationItemActive>()->disableWhenUnlockID = 116;
}

// ---- the character ----

void BuildCharacter(GameObject* root) {
  auto& w = root->GetWorld();
  GameObject* gridGo = w.CreateObject("WalkGrid", root);
  // The walkable nodes are filled in at once, so whoever looks the grid up later finds it ready.
  DecorationScene::BuildWalkGrid(*gridGo->AddComponent<engine::GridGraph>());

  GameObject* target = w.CreateObject("CharacterTarget", root);
  target->localPosition = {DecorationScene::kCharacterHome.x, DecorationScene::kCharacterHome.y, 0};
  GameObject* endContent = w.CreateObject("EndContent", root);
  endContent->localPosition = {DecorationScene::kCharacterHome.x, DecorationScene::kCharacterHome.y, 0};

  GameObject* go = w.CreateObject("Character", root);
  // The character starts where its target stands and so has nowhere to walk at first.
  go->localPosition = target->localPosition;
  auto* follower = go->AddComponent<engine::PathFollower>();
  follower->maxSpeed = 3;
  // CharacterAI gets the same target object below. Moving that one object gives the follower its
  // new destination, so the two must not be given different ones.
  go->AddComponent<engine::DestinationSetter>()->target = target;
  GameObject* body = w.CreateObject("Skeleton", go);
  // Lifts the picture so that the object's position lies at the feet: 0.5 up with a height of 1.1
  // puts the lower edge at -0.05. Path and target points are thus floor points.
  body->localPosition = {0, 0.5f, 0};
  auto* r = body->AddComponent<engine::SpriteRenderer>();
  r->sprite = "chef";
  r->size = {1.1f, 1.1f};
  // In front of the walker, who uses 8, and of the floor pieces written out in Layout, which go up
  // to 7.
  r->sortingOrder = 9;
  auto* anim = body->AddComponent<engine::Animator>();
  anim->AddState("Idle", 1, true);
  engine::AnimatorState happy;
  happy.name = "Happy";
  happy.clip = engine::AnimationClip::Scale("Happy", 0.6f, {1, 1, 1}, {1.15f, 1.15f, 1});
  happy.next = "Idle";
  anim->AddState(std::move(happy));
  anim->SetDefaultState("Idle");
  body->AddComponent<MeshVisibleHandle>();
  auto* skeleton = go->AddComponent<SkeletonAnimatorController>();
  skeleton->skeletonAnimator = anim;
  auto* ai = go->AddComponent<CharacterAI>();
  ai->characterAnimator = skeleton;
  ai->target = target;
  ai->tfEndContent = endContent;
  // One follower fills both roles, path and movement.
  ai->pathFollower = follower;
  ai->movementBody = follower;

  // The lucky gift floats over the character's head.
  GameObject* gift = w.CreateObject("GiftPopUp", go);
  gift->localPosition = {0.55f, 1.5f, 0};
  auto* gr = gift->AddComponent<engine::SpriteRenderer>();
  gr->sprite = "bubble_gift";
  gr->size = {0.8f, 0.8f};
  gr->sortingOrder = 63;
  GameObject* icon = w.CreateObject("GiftIcon", gift);
  auto* ir = icon->AddComponent<engine::SpriteRenderer>();
  ir->sprite = "icon_gift";
  ir->size = {0.5f, 0.5f};
  ir->sortingOrder = 64;
  GameObject* dice = w.CreateObject("TagDice", gift);
  dice->localPosition = {0.3f, -0.3f, 0};
  auto* dr = dice->AddComponent<engine::SpriteRenderer>();
  dr->sprite = "icon_1001_1_1";
  dr->size = {0.3f, 0.3f};
  dr->sortingOrder = 65;
  gift->AddComponent<engine::CircleCollider2D>()->radius = 0.4f;
  auto* sel = gift->AddComponent<engine::FingerSelectable>();
  // Sits on the character and not on the popup, so it stays active while the popup is hidden.
  auto* cg = go->AddComponent<CharacterGift>();
  cg->giftPopUp = gift;
  cg->goTagDice = dice;
  engine::Ref<CharacterGift> giftRef(cg);
  sel->onSelected.AddListener([giftRef](engine::Finger&) {
    if (giftRef) giftRef->OnClickFreeGift();
  });
  gift->SetActive(false);
}

// A customer who wanders the first room: idles, picks one of its spots, walks there.
void BuildWalker(GameObject* root) {
  auto& w = root->GetWorld();
  // Found by the name given in BuildCharacter. Without a grid the spots keep the positions written
  // below.
  GameObject* gridGo = root->Find("WalkGrid");
  auto* grid = gridGo ? gridGo->GetComponent<engine::GridGraph>() : nullptr;
  GameObject* spots = w.CreateObject("WalkerSpots", root);
  std::vector<engine::Ref<GameObject>> destinations;
  for (Vec2 at : {Vec2{-3, -3.2f}, Vec2{2.5f, -3.4f}, Vec2{0, 0.2f}, Vec2{-0.5f, -4.6f}}) {
    GameObject* spot = w.CreateObject("Spot", spots);
    engine::Vec3 p{at.x, at.y, 0};
    // On a walkable node, so that the walk can end on it.
    if (grid)
      if (auto node = grid->GetNearest(p)) p = {node->position.x, node->position.y, 0};
    // The start position and the first destination are taken from these spots, so the snapped
    // point has to be stored before the walker is created.
    spot->localPosition = p;
    destinations.emplace_back(spot);
  }
  GameObject* go = w.CreateObject("Walker", root);
  // The walker starts on the first spot and also has it as target, so it stands still until a
  // state picks another one.
  go->localPosition = destinations.front()->localPosition;
  auto* follower = go->AddComponent<engine::PathFollower>();
  follower->maxSpeed = 1.6f;
  auto* setter = go->AddComponent<engine::DestinationSetter>();
  setter->target = destinations.front();
  GameObject* body = w.CreateObject("Skeleton", go);
  body->localPosition = {0, 0.45f, 0};
  auto* r = body->AddComponent<engine::SpriteRenderer>();
  r->sprite = "customer_walker";
  r->size = {0.9f, 0.9f};
  r->sortingOrder = 8;
  auto* anim = body->AddComponent<engine::Animator>();
  anim->AddState("Idle", 1, true);
  anim->SetDefaultState("Idle");
  body->AddComponent<MeshVisibleHandle>();
  auto* skeleton = go->AddComponent<SkeletonAnimatorController>();
  skeleton->skeletonAnimator = anim;

  GameObject* states = w.CreateObject("States", go);
  // The states stay inactive while they are put together. Otherwise the machine could start on
  // children or references that do not exist yet; they are switched on once everything is set.
  states->SetActive(false);
  states->AddComponent<engine::StateMachine>();
  GameObject* idle = w.CreateObject("Idle", states);
  idle->AddComponent<IdleState>();
  auto* pick = w.CreateObject("RandomDestination", states)->AddComponent<RandomDestinationState>();
  // The picking state and the moving state share one DestinationSetter: the first chooses where to
  // go, the second follows the walk through the follower.
  pick->destinations = destinations;
  pick->destinationSetter = setter;
  auto* moving = w.CreateObject("Moving", states)->AddComponent<MovingState>();
  moving->characterAnimator = skeleton;
  moving->destinationSetter = setter;
  moving->movementBody = follower;
  // Closes the circle: after a walk the customer idles again before the next pick.
  moving->nextState = idle;
  states->SetActive(true);
}

void BuildCamera(GameObject* root) {
  auto& w = root->GetWorld();
  // The view opens on the room whose furniture the player's level builds.
  engine::Vec3 home = kCameraHome;
  // Restaurant 0 keeps the camera at x 0, restaurant 1 opens one stride to the right. Without the
  // data controller the view opens on the first room.
  if (auto* deco = TryInstance<DecorationDataController>())
    home.x += DecorationScene::kRoomStride * static_cast<float>(deco->GetActiveRestaurant());
  GameObject* camGo = w.CreateObject("Main Camera", root);
  camGo->tag = "MainCamera";
  // Ten units in front of the restaurant, which lies at z 0.
  camGo->localPosition = {home.x, home.y, -10};
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = kCameraSize;
  // Pieces of one sorting order: the one further back (higher up) is drawn first.
  camGo->AddComponent<CameraSortingAxis>()->renderAxis = {0, 1, 0};
  cam->backgroundColor = {0.93f, 0.86f, 0.76f, 1};

  // One object carries both the focus and the drag component, and the virtual camera follows it.
  // Moving the view therefore means moving this target, not the camera. It starts at the camera's
  // own place, so the scene does not open with a pan.
  GameObject* target = w.CreateObject("CameraTarget", root);
  target->localPosition = home;
  auto* focus = target->AddComponent<CameraFurnitureFocus>();
  focus->speed = 8;
  // The rooms' floors and walls, side by side: a focus never shows the empty space beyond.
  focus->confine = true;
  // Left edge, lower edge, width and height. The left edge is -4.5 and the height 6.8 + 5.6 =
  // 12.4; the width is the distance between the first and last room's middles plus one room of 9.
  focus->bounds = {kCameraHome.x - kRoomHalfWidth, kRoomBottom,
                   (DecorationScene::kRooms - 1) * DecorationScene::kRoomStride + 2 * kRoomHalfWidth,
                   kRoomTop - kRoomBottom};
  // Dragging is allowed while the target is inside the inner area; released outside it, the
  // target goes back onto the outer shape.
  // The areas span every room, side by side.
  const float span = (DecorationScene::kRooms - 1) * DecorationScene::kRoomStride;
  // Half the span to the right of the first room, which is the middle of the whole row. Both areas
  // are centred here.
  const engine::Vec3 middle{kCameraHome.x + span / 2, kCameraHome.y, kCameraHome.z};
  GameObject* inner = w.CreateObject("DragArea", root);
  inner->localPosition = middle;
  auto* innerBox = inner->AddComponent<engine::BoxCollider2D>();
  // Leaving out the span, this area is 9.5 by 14 and the other 6 by 10, so innerBox is the larger
  // of the two in spite of its name.
  innerBox->size = {9.5f + span, 14};  // every furniture and bubble lies inside
  innerBox->raycastTarget = false;
  GameObject* outer = w.CreateObject("ReturnArea", root);
  outer->localPosition = middle;
  auto* outerBox = outer->AddComponent<engine::BoxCollider2D>();
  outerBox->size = {6 + span, 10};
  // Both areas cover the furniture, so they must stay out of touch tests or they would take the
  // taps meant for it.
  outerBox->raycastTarget = false;
  auto* move = target->AddComponent<VirtualCameraMovement>();
  move->virtualCameraTarget = target;
  move->sensitivity = -1;  // the restaurant follows the finger
  move->m_BoundingShapeTarget2D = innerBox;
  move->m_BoundingShape2D = outerBox;

  GameObject* vcamGo = w.CreateObject("VirtualCamera", root);
  auto* vcam = vcamGo->AddComponent<engine::VirtualCamera>();
  vcam->follow = target;
  vcam->orthographicSize = kCameraSize;
  auto* pinch = vcamGo->AddComponent<VirtualCameraPinchScale>();
  pinch->virtualCamera = vcam;
}

GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

engine::Text* Label(GameObject* parent, const std::string& text, Vec2 size, int fontSize,
                    engine::Color color = {1, 1, 1, 1}) {
  // The label sits in the middle of its parent; callers that want it elsewhere move its object
  // afterwards or wrap it in a Box. The Text is returned so that a state can keep it and fill it
  // in later.
  auto* t = Box(parent, "Text", size, {0, 0})->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->color = color;
  return t;
}

template <class F>
GameObject* HubButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 at,
                      engine::Color color, F&& onClick) {
  GameObject* go = Box(parent, name, size, at);
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = color;
  // The listener outlives the builder, so callers must capture Refs or plain values, not
  // references to their locals.
  go->AddComponent<engine::Button>()->onClick.AddListener(std::forward<F>(onClick));
  return go;
}

// Makes a canvas drawn by the scene's camera. The order decides what lies on top: the hub's states
// use 100, the top bar and the toast 110.
GameObject* CameraCanvas(GameObject* root, const std::string& name, int order) {
  GameObject* go = root->GetWorld().CreateObject(name, root);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->sortingOrder = order;
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(*go);
  auto* assign = go->AddComponent<CanvasCameraAssign>();
  // With the camera at z -10 the canvas plane lies at z -5, between the camera and the restaurant
  // at 0.
  assign->planeDistance = 5;
  return go;
}

// The live-ops event buttons down the left side, hidden until an event runs.
void BuildEventButtons(GameObject* stateGo, MainMenuState* state) {
  engine::Ref<MainMenuState> self(state);
  struct EventButton {
    const char* name;
    const char* sprite;
    engine::Ref<GameObject>* button;
    engine::Ref<engine::Text>* time;
    void (MainMenuState::*click)();
  };
  // Each row names a button and the state's fields to fill, so the loop can build them alike. The
  // rows point into the state and are used only inside this function.
  const EventButton buttons[] = {
      {"BtnEventCollect", "btn_event_collect", &state->goBtnEventCollect, &state->txtEventCollectTime,
       &MainMenuState::OnClickEventCollectBtn},
      {"BtnEventLB", "btn_event_ranking", &state->goBtnEventLB, &state->txtEventLBTime,
       &MainMenuState::OnClickEventLBBtn},
      {"BtnEventRush", "btn_event_rush", &state->goBtnEventRush, &state->txtEventRushTime,
       &MainMenuState::OnClickEventRushBtn},
      {"BtnEventAchievement", "btn_event_achievement", &state->goBtnEventAchievement,
       &state->txtEventAchievementTime, &MainMenuState::OnClickEventAchievementBtn},
      {"BtnEvent1001", "btn_event_1001", &state->goBtnEvent1001, &state->txtEvent1001,
       &MainMenuState::OnClickEvent1001Btn},
  };
  // Steps down by 100: 150, 50, -50, -150, -250. The fifth place is also that of the locked 1001
  // button further down, so a new row needs another place for both.
  float y = 150;
  for (const auto& sp : buttons) {
    // Copied out of the row because the table is gone by the time the button is tapped; the lambda
    // keeps the copy.
    auto click = sp.click;
    GameObject* btn = HubButton(stateGo, sp.name, sp.sprite, {76, 76}, {228, y}, {1, 1, 1, 1}, [self, click] {
      if (self) (self.Get()->*click)();
    });
    auto* time = Label(btn, "", {96, 26}, 18, {1, 1, 1, 1});
    time->gameObject()->localPosition = {0, -46, 0};
    *sp.time = time;
    *sp.button = btn;
    btn->SetActive(false);
    y -= 100;
  }
  // Has to follow the loop above, which fills the button fields read here. Rank badges go to the
  // upper left corner, the notification dots below to the upper right, so the rush button can
  // carry both.
  for (auto [btn, top] : {std::pair{state->goBtnEventLB.Get(), &state->txtLBTop},
                          std::pair{state->goBtnEventRush.Get(), &state->txtRushTop}}) {
    GameObject* badge = Box(btn, "TopBadge", {34, 26}, {-30, 30});
    badge->AddComponent<engine::Image>()->color = {0.25f, 0.45f, 0.8f, 1};
    *top = Label(badge, "", {34, 26}, 16);
  }
  for (auto [btn, dot] : {std::pair{state->goBtnEventCollect.Get(), &state->goEventCollectNotif},
                          std::pair{state->goBtnEventRush.Get(), &state->goEventRushNotif},
                          std::pair{state->goBtnEventAchievement.Get(), &state->goEventAchievementNotif}}) {
    GameObject* d = Box(btn, "Notification", {22, 22}, {30, 30});
    d->AddComponent<engine::Image>()->color = {0.9f, 0.2f, 0.2f, 1};
    d->SetActive(false);
    *dot = d;
  }
  GameObject* lock = HubButton(stateGo, "BtnEvent1001Lock", "btn_event_1001", {76, 76}, {228, -250},
                               {1, 1, 1, 1}, [self] {
                                 if (self) self->OnClickEvent1001BtnLock();
                               });
  // Draws the button grey. It shares its place with BtnEvent1001, so the two are meant to be shown
  // in turn, and both start hidden.
  lock->AddComponent<GrayAllImage>()->matGray = "Gray";
  Box(lock, "Lock", {30, 30}, {24, -24})->AddComponent<engine::Image>()->sprite = "icon_lock";
  lock->SetActive(false);
  state->goBtnEvent1001Lock = lock;
  // One camera spot per dice-event zone: where that zone's furniture stands.
  for (int z = 1; z <= 5; ++z) state->listPosEvent1001.push_back(DecorationScene::EventZoneSpot(z));
}

// Decoration mode: every built furniture shows its renovate bubble; Back returns to the hub.
void BuildDecorationMode(GameObject* mainCanvas) {
  // The object's name is the state's key: the machine on MainCanvas selects its states by name, as
  // its defaultState shows. Renaming the object would break that.
  GameObject* stateGo = Box(mainCanvas, MenuDecorationState::kName, {540, 960}, {0, 0});
  stateGo->GetComponent<engine::RectTransform>()->Stretch();
  stateGo->AddComponent<SafeArea>();
  auto* mode = stateGo->AddComponent<MenuDecorationState>();
  engine::Ref<MenuDecorationState> self(mode);
  GameObject* bottom = Box(stateGo, "BottomRegion", {540, 120}, {0, 165});
  auto* brt = bottom->GetComponent<engine::RectTransform>();
  brt->anchorMin = brt->anchorMax = {0.5f, 0};
  // Set again because Box placed the region before its anchors changed; the position now counts
  // from the lower edge of the screen, 165 up.
  brt->SetAnchoredPosition({0, 165});
  mode->bottomRegions.emplace_back(bottom);
  GameObject* hint = Box(bottom, "Hint", {420, 40}, {0, 40});
  Label(hint, "Tap a brush to change a look", {420, 40}, 22, {0.35f, 0.25f, 0.2f, 1});
  GameObject* back = HubButton(bottom, "BtnMenu", "", {180, 76}, {0, -20}, {0.55f, 0.6f, 0.85f, 1}, [self] {
    if (self) self->OnClickMenuBtn();
  });
  Label(back, "Back", {160, 60}, 32);
  stateGo->SetActive(false);
}

// The skin panel: a row of skin cells, Apply and Close.
void BuildSkinPanel(GameObject* mainCanvas) {
  // Another state under MainCanvas, keyed by its object name. The panel component gets references
  // to the parts it changes; the row of skins is still empty here.
  GameObject* stateGo = Box(mainCanvas, DecorationSkinPanel::kName, {540, 960}, {0, 0});
  stateGo->GetComponent<engine::RectTransform>()->Stretch();
  stateGo->AddComponent<SafeArea>();
  auto* panel = stateGo->AddComponent<DecorationSkinPanel>();
  engine::Ref<DecorationSkinPanel> self(panel);
  GameObject* bottom = Box(stateGo, "BottomRegion", {540, 300}, {0, 185});
  auto* brt = bottom->GetComponent<engine::RectTransform>();
  brt->anchorMin = brt->anchorMax = {0.5f, 0};
  brt->SetAnchoredPosition({0, 185});
  bottom->AddComponent<engine::Image>()->color = {0.99f, 0.93f, 0.82f, 0.97f};
  panel->bottomRegions.emplace_back(bottom);
  // The skins scroll sideways between two arrows; opening the panel brings the applied skin
  // into view.
  GameObject* view = Box(bottom, "Scroll", {420, 150}, {0, 40});
  view->AddComponent<engine::RectMask2D>();
  // Nearly invisible, but it gives drags that begin between two cells something to land on.
  view->AddComponent<engine::Image>()->color = {1, 1, 1, 0.01f};
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  // The height of 0 is right: once the anchors span the parent from bottom to top, it means no
  // difference from the parent's height.
  GameObject* content = Box(view, "Content", {420, 0}, {0, 0});
  auto* crt = content->GetComponent<engine::RectTransform>();
  crt->anchorMin = {0, 0};
  crt->anchorMax = {0, 1};
  // Pivot at the left edge, so a wider row grows to the right and the first skin keeps its place.
  crt->pivot = {0, 0.5f};
  crt->SetAnchoredPosition({0, 0});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 12;
  row->fitWidth = true;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  row->padding.left = 6;
  // Room past the last skin, so that the snap can bring any skin to its spot.
  row->padding.right = 180;
  scroll->content = crt;
  panel->content = content;
  auto* arrows = view->AddComponent<ScrollBtnController>();
  arrows->scrollRect = scroll;
  engine::Ref<ScrollBtnController> arrowsRef(arrows);
  // The arrows stand outside the masked view: it ends at -210, and this button reaches from -260
  // to -220.
  GameObject* left = HubButton(bottom, "BtnLeft", "", {40, 80}, {-240, 40}, {0.85f, 0.7f, 0.5f, 1}, [arrowsRef] {
    if (arrowsRef) arrowsRef->OnLeftScroll(0.5f);
  });
  Label(left, "<", {40, 60}, 32);
  GameObject* right = HubButton(bottom, "BtnRight", "", {40, 80}, {240, 40}, {0.85f, 0.7f, 0.5f, 1}, [arrowsRef] {
    if (arrowsRef) arrowsRef->OnRightScroll(0.5f);
  });
  Label(right, ">", {40, 60}, 32);
  auto* snap = view->AddComponent<ScrollSnapController>();
  snap->panel = crt;
  snap->content = crt;
  // The spot that the skins snap to is measured against the view, which stays put while the
  // content moves.
  snap->center = view->GetComponent<engine::RectTransform>();
  engine::Ref<ScrollSnapController> snapRef(snap);
  // The snap is told when a drag begins and ends, so it can tell a finger moving the row from a
  // row at rest.
  scroll->onBeginDrag.AddListener([snapRef] {
    if (snapRef) snapRef->StarDrag();
  });
  scroll->onEndDrag.AddListener([snapRef] {
    if (snapRef) snapRef->EndDrag();
  });
  panel->skinSnap = snap;
  GameObject* apply = HubButton(bottom, "BtnApply", "", {170, 64}, {90, -95}, {0.45f, 0.75f, 0.45f, 1}, [self] {
    if (self) self->OnClickApplyBtn();
  });
  Label(apply, "Apply", {150, 56}, 30);
  panel->applyBtn = apply;
  GameObject* close = HubButton(bottom, "BtnClose", "", {170, 64}, {-90, -95}, {0.85f, 0.5f, 0.45f, 1}, [self] {
    if (self) self->OnClickCloseBtn();
  });
  Label(close, "Close", {150, 56}, 30);
  // Where Apply stands while the previewed skin is locked: its price, or how many coins are missing.
  GameObject* note = Box(bottom, "LockedNote", {200, 64}, {90, -95});
  panel->txtLocked = Label(note, "", {200, 64}, 18, {0.45f, 0.25f, 0.2f, 1});
  // The note lies exactly where Apply stands, so one has to be hidden while the other shows. It is
  // the text object that is switched, not the box around it.
  panel->txtLocked->gameObject()->SetActive(false);
  // The question before coins are spent: over the whole screen, so nothing else is tapped meanwhile.
  GameObject* sheet = Box(stateGo, "ConfirmBuy", {540, 960}, {0, 0});
  sheet->GetComponent<engine::RectTransform>()->Stretch();
  sheet->AddComponent<engine::Image>()->color = {0, 0, 0, 0.45f};
  GameObject* box = Box(sheet, "Box", {420, 230}, {0, 0});
  box->AddComponent<engine::Image>()->color = {0.99f, 0.93f, 0.82f, 1};
  GameObject* question = Box(box, "Question", {380, 100}, {0, 45});
  panel->txtConfirm = Label(question, "", {380, 100}, 24, {0.3f, 0.2f, 0.1f, 1});
  GameObject* yes = HubButton(box, "BtnBuy", "", {160, 64}, {90, -60}, {0.45f, 0.75f, 0.45f, 1}, [self] {
    if (self) self->OnClickConfirmBuy();
  });
  // Looked up once, while the scene is being built.
  Label(yes, engine::Localization::Text("txt_skin_buy"), {150, 56}, 28);
  GameObject* no = HubButton(box, "BtnCancel", "", {160, 64}, {-90, -60}, {0.85f, 0.5f, 0.45f, 1}, [self] {
    if (self) self->OnClickCancelBuy();
  });
  Label(no, engine::Localization::Text("txt_skin_cancel"), {150, 56}, 28);
  panel->confirmBuy = sheet;
  // Stays hidden until the panel asks; its field confirmBuy holds the whole sheet, so hiding that
  // takes the question and both buttons away together.
  sheet->SetActive(false);
  stateGo->SetActive(false);
}

// Wires the main state and then adds the other two states and the top canvas. It needs a finished
// character under the root, since the reward bursts start from it.
void BuildHubUi(GameObject* root, UIController* ui) {
  auto& w = root->GetWorld();
  // The hub's states; only the main state is built.
  GameObject* mainCanvas = CameraCanvas(root, "MainCanvas", 100);
  GameObject* stateGo = Box(mainCanvas, MainMenuState::kName, {540, 960}, {0, 0});
  stateGo->GetComponent<engine::RectTransform>()->Stretch();
  stateGo->AddComponent<SafeArea>();
  auto* state = stateGo->AddComponent<MainMenuState>();
  auto* machine = mainCanvas->AddComponent<engine::StateMachine>();
  // The main state's object is left active, while the decoration mode and the skin panel are built
  // inactive.
  machine->defaultState = MainMenuState::kName;
  engine::Ref<MainMenuState> self(state);

  GameObject* bottom = Box(stateGo, "BottomRegion", {540, 120}, {0, 50});
  bottom->GetComponent<engine::RectTransform>()->anchorMin = {0.5f, 0};
  bottom->GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0};
  bottom->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 50});
  state->bottomRegions.emplace_back(bottom);

  GameObject* play = HubButton(bottom, "BtnPlay", "", {210, 96}, {0, 20}, {0.96f, 0.58f, 0.28f, 1}, [self] {
    if (self) self->OnClickStartBtn();
  });
  Label(play, "Play", {190, 80}, 42);
  play->AddComponent<ScalePulseAnimation>();  // pulses as reward items land on it
  // The play button is also where reward items fly to: the state and the UIController both point
  // at this one object.
  state->itemInQueuePosition = play;
  ui->goBtnPlay = play;
  ui->tfInQueue = play;

  GameObject* tasks = HubButton(bottom, "BtnTask", "", {112, 88}, {-192, 16}, {0.45f, 0.7f, 0.55f, 1}, [self] {
    if (self) self->OnClickTaskBtn();
  });
  // Caption and count share the button, 18 below and 18 above its middle. The count is handed to
  // DecorationBtn.
  Label(tasks, "Tasks", {100, 40}, 24)->gameObject()->localPosition = {0, -18, 0};
  auto* progress = Label(tasks, "", {100, 36}, 22);
  progress->gameObject()->localPosition = {0, 18, 0};
  tasks->AddComponent<DecorationBtn>()->tmp = progress;
  GameObject* dot = Box(tasks, "Notification", {24, 24}, {48, 36});
  dot->AddComponent<engine::Image>()->color = {0.9f, 0.2f, 0.2f, 1};
  dot->SetActive(false);
  state->taskNotification = dot;
  // A child of the dot, so the number disappears together with it.
  state->totalTask = Label(dot, "", {24, 24}, 16);

  GameObject* deco = HubButton(bottom, "BtnDecoration", "", {112, 88}, {192, 16},
                               {0.55f, 0.6f, 0.85f, 1}, [self] {
                                 if (self) self->OnClickDecorationBtn();
                               });
  Label(deco, "Decorate", {108, 40}, 19);
  // Decorating opens with the second level's first order.
  deco->AddComponent<UnlockWithTask>()->taskId = "0_2_1";
  state->decorationBtn = deco;

  HubButton(stateGo, "BtnSetting", "btn_settings", {60, 60}, {236, 368}, {1, 1, 1, 1}, [self] {
    if (self) self->OnClickSettingBtn();
  });
  GameObject* gift = HubButton(stateGo, "BtnFreeGift", "btn_free_gift", {76, 76}, {-228, 250}, {1, 1, 1, 1}, [self] {
    if (self) self->OnClickFreeGiftBtn();
  });
  GameObject* giftDot = Box(gift, "Notification", {22, 22}, {30, 30});
  giftDot->AddComponent<engine::Image>()->color = {0.9f, 0.2f, 0.2f, 1};
  giftDot->SetActive(false);
  gift->SetActive(false);
  state->goBtnFreeGift = gift;
  state->goNotifFreeGift = giftDot;

  // The in-house cross-promotion icon, under the free gift.
  GameObject* adsIcon = VeskAdsIcon::Build(stateGo, {76, 76})->gameObject();
  // Moves the icon from wherever its own builder put it into the left column, 100 below the free
  // gift.
  adsIcon->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-228, 150});
  adsIcon->SetActive(false);
  state->adsIcon = adsIcon;

  GameObject* missions = OrderTemplates::BuildMissionButton(stateGo, false);
  missions->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-228, 350});
  state->DailyMissionBtn = missions->GetComponent<DailyMissionBtn>();

  // The pack, daily pack, relax corner and remove-ads offers, under the cross-promotion icon
  // (the column's top stays at 100).
  OfferButtons offers = OfferButtons::Build(stateGo, false);
  // Placed in the same left column. The returned struct is needed again below, where the top bar
  // takes its starter button, so the offers must be built before the top bar.
  offers.column->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-228, -90});

  // The hint that points at the play button; its first child is the story's arrow.
  GameObject* hint = Box(stateGo, "TutPlay", {72, 72}, {70, -330});
  hint->AddComponent<engine::Image>()->sprite = "hand_tutorial";
  Box(hint, "Arrow", {40, 40}, {-40, 30})->AddComponent<engine::Image>()->sprite = "arrow_tutorial";
  hint->SetActive(false);
  state->goTutPlay = hint;
  // Tall screens have height to spare: the play button and its pointer grow a little.
  auto* sizes = stateGo->AddComponent<AutoSizeObjects>();
  sizes->ListObjects.emplace_back(play);
  // Pairs of a screen ratio and a scale, kept as text. The reference screen of 540 by 960 has a
  // ratio of about 1.78, below the first entry.
  sizes->SizeAlongRaito = {{"2.0", "1.1"}, {"2.2", "1.1"}};
  sizes->ListOverLayObjects.emplace_back(hint);
  // The pointer gets the same table as the play button; with different scales it would no longer
  // point at the right place.
  sizes->OverLaySizeAlongRaito = sizes->SizeAlongRaito;

  // Level-reward bursts start where the character stands.
  if (auto* character = root->GetComponentInChildren<CharacterAI>())
    state->characterPosition = character->gameObject();
  else
    state->characterPosition = Box(stateGo, "CharacterSpot", {10, 10}, {0, 0});

  // These come after the main state's own parts, since the event buttons are added to it and the
  // two other states lie beside it under the same canvas.
  BuildEventButtons(stateGo, state);
  BuildDecorationMode(mainCanvas);
  BuildSkinPanel(mainCanvas);

  // Above the hub's states: the top bar, the toast and the level-up input blocker.
  GameObject* topCanvas = CameraCanvas(root, "TopCanvas", 110);
  TopBarLayout::Build(topCanvas)->goStarterPackIcon = offers.starterButton;
  ui->goNotification = MergeSceneUi::BuildToast(topCanvas);
  // The last child of the upper canvas, so it covers the top bar as well as the hub. Its alpha of
  // 0.01 keeps it unseen while it takes the touches.
  GameObject* blocker = Box(topCanvas, "LevelUpBlocker", {540, 960}, {0, 0});
  blocker->GetComponent<engine::RectTransform>()->Stretch();
  blocker->AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  blocker->SetActive(false);
  state->inputBlocker = blocker;
  (void)w;
}

void BuildDecorationScene(engine::Scene&) {
  auto& world = engine::World::Current();
  GameObject* root = world.CreateObject("DecorationScene");
  // ResourceHelper and UIController go on the root first: furniture asks for the helper when a
  // skin appears, and BuildHubUi receives the controller to fill in.
  root->AddComponent<ResourceHelper>();
  auto* ui = root->AddComponent<UIController>();
  BuildCamera(root);
  BuildRestaurant(root);
  BuildCharacter(root);
  BuildWalker(root);
  BuildHubUi(root, ui);
}

}  // namespace

// Positions are middles in the restaurant's space, and the optional last value moves the task
// bubble. The sorting order does more than drawing: pieces at 0 or above block the walk grid and
// may count as big, negative ones do neither. Choose its sign accordingly when adding a row, and
// give the row an id of its own.
const std::vector<DecorationScene::Piece>& DecorationScene::Layout() {
  // Restaurant 1, back wall to front: the wall and floor first, then what stands on them.
  static const std::vector<Piece> pieces = {
      {102, "wallpaper", {0, 4.6f}, {9, 4.4f}, -20, Vec2{1.2f, 1.4f}},
      {101, "floor tiles", {0, -1.5f}, {9, 8}, -21, Vec2{0, 0.2f}},
      {116, "rug", {0, -2.4f}, {4.4f, 2}, -15, Vec2{0, 0}},
      {104, "window", {-2.6f, 4.9f}, {2.2f, 1.8f}, -10},
      {114, "painting", {2.3f, 5.1f}, {1.6f, 1.3f}, -10},
      {109, "ceiling lamp", {0, 6}, {1.2f, 1.2f}, -5},
      {111, "wall shelf", {0.2f, 3.5f}, {2, 0.9f}, -8},
      {103, "door", {3.8f, 3.7f}, {1.3f, 2.4f}, -9},
      {106, "stove", {-3.7f, 2.9f}, {1.4f, 1.6f}, -6},
      {105, "counter", {-2, 1.6f}, {3.2f, 1.3f}, 0},
      {115, "cash register", {-1.2f, 2.45f}, {0.9f, 0.8f}, 2},
      {112, "round table", {-2, -1.2f}, {1.8f, 1.3f}, 4},
      {113, "chairs", {-3.5f, -1.3f}, {1, 1.4f}, 3},
      {107, "square table", {2, -1.2f}, {1.8f, 1.3f}, 4},
      {108, "armchairs", {3.5f, -1.3f}, {1, 1.4f}, 3},
      {117, "flower vase", {2, -0.3f}, {0.8f, 0.9f}, 6},
      {110, "potted plant", {-3.9f, -4.3f}, {1.2f, 1.8f}, 7},
  // The first room's later pieces, then the kitchen and the terrace beside it.
#include "progression/DecorationLayoutRows.inc"
  };
  return pieces;
}

// The id carries the zone: 1203 belongs to zone 2, by 1203 / 100 - 10. EventZoneSpot depends on
// this, so a new piece must follow the same numbering. These pieces are not in Layout and
// therefore do not block the walk grid.
const std::vector<DecorationScene::EventPiece>& DecorationScene::EventLayout() {
  // In the passages between the rooms and past the last room: each zone's four pieces in a
  // column, the first zone's on the floor between the first two rooms.
  static const std::vector<EventPiece> pieces = {
      {1101, {5, 0.6f}, "fountain"},        {1102, {5, -0.8f}, "piano"},
      {1103, {5, -2.2f}, "oil lamp"},       {1104, {5, -3.6f}, "carousel horse"},
      {1201, {5, 6.2f}, "olive tree"},      {1202, {5, 4.8f}, "kite"},
      {1203, {5, 3.4f}, "carp streamer"},   {1204, {5, 2.0f}, "garden hut"},
      {1301, {15, 0.6f}, "circus tent"},    {1302, {15, -0.8f}, "hand drum"},
      {1303, {15, -2.2f}, "drum kit"},      {1304, {15, -3.6f}, "saxophone"},
      {1401, {15, 6.2f}, "big wheel"},      {1402, {15, 4.8f}, "moon viewing"},
      {1403, {15, 3.4f}, "pinata"},         {1404, {15, 2.0f}, "doll stand"},
      {1501, {25, 0.6f}, "trophy"},         {1502, {25, -0.8f}, "violin"},
      {1503, {25, -2.2f}, "trumpet"},       {1504, {25, -3.6f}, "toy train"},
  };
  return pieces;
}

// The average place of a zone's pieces. Zone 1 has x 5 throughout and y (0.6 - 0.8 - 2.2 - 3.6) /
// 4 = -1.5, so the camera goes to (5, -1.5); zone 2 gives (5, 4.1).
engine::Vec3 DecorationScene::EventZoneSpot(int zone) {
  engine::Vec3 sum{};
  int n = 0;
  for (const auto& e : EventLayout())
    if (e.id / 100 - 10 == zone) {
      sum.x += e.at.x;
      sum.y += e.at.y;
      ++n;
    }
  // A zone without pieces would divide by zero, so the camera's home stands in for it.
  if (n == 0) return kCameraHome;
  return {sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), 0};
}

void DecorationScene::BuildWalkGrid(engine::GridGraph& grid) {
  // The floors of the rooms side by side, from the back edge of the floor to the front.
  const float span = (kRooms - 1) * kRoomStride;
  grid.nodeSize = kWalkNode;
  // One more node than there are steps, because nodes stand on both edges: a length of 2 with a
  // node size of 0.5 would need 5 nodes. The cast drops a last step that does not fit.
  grid.SetSize(static_cast<int>((span + 2 * kFloorHalfWidth) / kWalkNode) + 1,
               static_cast<int>((kFloorTop - kFloorBottom) / kWalkNode) + 1);
  // Puts node (0, 0) at the left front corner of the first floor. It must happen before the origin
  // is read below, or the mask would be worked out for the wrong place.
  grid.gameObject()->localPosition = {-kFloorHalfWidth, kFloorBottom, 0};
  // The walkable places follow from the fixed layout and where the grid stands: kept from
  // the last grid built at the same place.
  struct Mask {
    engine::Vec3 origin;
    int width = -1, depth = -1;
    std::vector<char> walkable;
  };
  // Shared by later calls, so opening the hub again skips the furniture test for every node. The
  // key is the origin and the grid's size, not the layout: if Layout could change while running,
  // the mask would go stale. The width of -1 makes the first call fill it.
  static Mask mask;
  const engine::Vec3 origin = grid.NodePosition(0, 0);
  if (mask.width != grid.width || mask.depth != grid.depth || !(mask.origin == origin)) {
    mask = {origin, grid.width, grid.depth, std::vector<char>(static_cast<size_t>(grid.width * grid.depth), 0)};
    for (int y = 0; y < grid.depth; ++y)
      for (int x = 0; x < grid.width; ++x) {
        const engine::Vec3 p = grid.NodePosition(x, y);
        // Between two rooms' floors there is wall.
        const float room = std::round(p.x / kRoomStride) * kRoomStride;
        // room is the middle of the nearest room, so a node counts as floor if it lies within half
        // a floor's width of it. The small tolerance keeps edge nodes that rounding has pushed
        // slightly outward.
        bool walkable = std::fabs(p.x - room) <= kFloorHalfWidth + 1e-3f;
        // Furniture standing on the floor (drawn above it) blocks its place.
        for (const auto& piece : Layout()) {
          if (!walkable) break;
          // Wall pieces, the floor and the rug have negative orders and can be walked past or
          // over.
          if (piece.sortingOrder < 0) continue;
          // The blocked area is 0.1 smaller on each side, so characters can pass close by. For the
          // round table at (-2, -1.2) the halves are 0.8 and 0.55, which blocks x between -2.8 and
          // -1.2 and y between -1.75 and -0.65.
          const float hx = piece.size.x / 2 - 0.1f, hy = piece.size.y / 2 - 0.1f;
          if (std::fabs(p.x - piece.at.x) < hx && std::fabs(p.y - piece.at.y) < hy) walkable = false;
        }
        // Stored row by row; the loop below must use the same index formula.
        mask.walkable[static_cast<size_t>(y * grid.width + x)] = walkable;
      }
  }
  // Runs on a reused mask too, since the grid passed in is a new one whose nodes still have to be
  // set.
  for (int y = 0; y < grid.depth; ++y)
    for (int x = 0; x < grid.width; ++x) grid.SetWalkable(x, y, mask.walkable[static_cast<size_t>(y * grid.width + x)]);
}

// Has to run before the scene is opened: a look is found by its address, and an address that was
// not registered leaves the furniture without a look. Nothing is built yet; the catalogue keeps
// the functions and calls them when a clone is needed.
void DecorationScene::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterScene(kName, BuildDecorationScene);
  catalogue.RegisterTemplate(kBlockCanvas, BuildBlockCanvas);
  catalogue.RegisterTemplate(kFingerHold, BuildFingerHold);
  catalogue.RegisterTemplate(kSkinElement, BuildSkinCell);
  // Skins run from 0, the unbuilt mark, to kLookSkins - 1. A furniture table that offers a higher
  // skin needs a larger kLookSkins.
  for (const auto& e : EventLayout())
    for (int skin = 0; skin < kLookSkins; ++skin) {
      // The lambda keeps its own copies of id and skin, because it is called long after this loop
      // has ended.
      const int id = e.id;
      catalogue.RegisterTemplate(DecorationItemEvent::LookAddress(id, skin),
                                 [id, skin](GameObject& go) { BuildEventLook(go, id, skin); });
    }
  for (const auto& p : Layout())
    for (int skin = 0; skin < kLookSkins; ++skin) {
      const int id = p.id;
      catalogue.RegisterTemplate(DecorationItem::LookAddress(id, skin),
                                 [id, skin](GameObject& go) { BuildLook(go, id, skin); });
    }
}
