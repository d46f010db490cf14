/*
 * Builds the shell's scenes, templates and popup roots in code, one object and component at a
 * time. Register gives the catalogue a builder function for each scene and template key, while the
 * remaining ShellScenes functions work directly on live objects for their callers. Builders first
 * create the visible parts, then hand pointers to them to the controller that drives them, so a
 * part left unassigned is one the controller cannot reach. All canvases here are laid out at 540 x
 * 960, and all but the loading curtain get their screen fit from FitCanvas.
 */
#include "shell/ShellScenes.h"

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/AnimationWidgets.h"
#include "shell/CanvasFit.h"
#include "shell/InteractionWidgets.h"
#include "shell/CurveMove.h"
#include "shell/RenderAids.h"
#include "shell/DisplayItem.h"
#include "shell/FlyEffects.h"
#include "shell/LoadingSceneController.h"
#include "shell/RewardPanelController.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "shell/SceneController.h"
#include "shell/ShellPanels.h"

namespace {

// Stretch makes the rect fill its parent, so the colour covers whatever area the parent has. The
// object is returned so that a caller can hang more on it, as BuildLoadCanvas does.
engine::GameObject* Panel(const char* name, engine::GameObject* parent, engine::Color color) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  go->AddComponent<engine::RectTransform>()->Stretch();
  go->AddComponent<engine::Image>()->color = color;
  return go;
}

void BuildLoadingScene(engine::Scene&) {
  auto* canvas = engine::World::Current().CreateObject("LoadingCanvas");
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 900;
  canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  // The curtain covers the screen with its label in the middle: any match fits it.
  canvas->AddComponent<CanvasDynamicAdjust>();
  auto* curtain = Panel("Curtain", canvas, {0.45f, 0.2f, 0.35f, 1});
  // Without art the animation has nothing to draw: it sits on an object of its own.
  auto* skeleton = engine::World::Current().CreateObject("Skeleton", curtain);
  skeleton->AddComponent<engine::RectTransform>()->Stretch();
  auto* anim = skeleton->AddComponent<engine::SkeletonAnimation>();
  anim->skeletonName = "curtain";
  anim->startingAnimation = "close";
  anim->startingLoop = false;
  // Unscaled time keeps the curtain moving while the game's time scale is zero; otherwise a paused
  // game would freeze it half closed.
  anim->unscaledTime = true;
  // The names must match the ones used to play the animation: "close" is also the starting
  // animation above. Opening takes twice as long as closing.
  anim->SetAnimationDuration("close", 0.4f);
  anim->SetAnimationDuration("open", 0.8f);
  auto* label = engine::World::Current().CreateObject("Text", curtain);
  label->AddComponent<engine::RectTransform>()->sizeDelta = {400, 80};
  auto* text = label->AddComponent<engine::Text>();
  text->text = "Loading...";
  text->fontSize = 40;
  text->color = {1, 1, 1, 1};
  auto* dots = label->AddComponent<TextAnimation>();
  dots->ShowText = "Loading";
  dots->Time = 0.25f;
  dots->OnShowAtStart = true;
  canvas->AddComponent<LoadingSceneController>()->loadingAnimation = anim;
}

void BuildResetScene(engine::Scene&) {
  auto* root = engine::World::Current().CreateObject("Reset");
  root->AddComponent<AutoLoadScene>();  // on to the hub through the plain road
}

// A world-space item icon.
void BuildItemProp(engine::GameObject& go) {
  auto* prop = go.AddComponent<ItemProp>();
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  r->size = {0.8f, 0.8f};
  r->sortingOrder = 50;
  prop->icon = r;
}

// The interface's flying reward icon.
void BuildItemDoneTask(engine::GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {72, 72};
  auto* img = go.AddComponent<engine::Image>();
  // The icon flies over live buttons, so it must not catch the taps meant for them.
  img->raycastTarget = false;
  go.AddComponent<DisplayItem>()->image = img;
  go.AddComponent<CurveMove>();
  go.AddComponent<ItemDoneTaskController>();
}

// Returns the text rather than its object, so callers go through gameObject() to place it. The
// colour stays at the component's default unless the caller sets it.
engine::Text* AddText(engine::GameObject* parent, const char* name, const char* text, engine::Vec2 size, int fontSize) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  go->AddComponent<engine::RectTransform>()->sizeDelta = size;
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

// The reward popup: three rows of cells and a claim button.
void BuildRewardPanel(engine::GameObject& go) {
  auto& world = engine::World::Current();
  go.AddComponent<engine::Canvas>()->sortingOrder = 500;
  go.AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(go);
  // It grows in, then its animator rests until the close plays "Disappear".
  auto* anim = go.AddComponent<engine::Animator>();
  // States are linked by name: Appear grows the panel from 85% to full size in 0.25 s, then its
  // next field leads to "Shown". Renaming one state means changing the strings that refer to it as
  // well.
  engine::AnimatorState appear;
  appear.name = "Appear";
  appear.clip = engine::AnimationClip::Scale("Appear", 0.25f, {0.85f, 0.85f, 1}, {1, 1, 1});
  appear.next = "Shown";
  anim->AddState(appear);
  engine::AnimatorState shown;
  shown.name = "Shown";
  shown.tag = "Disable";
  // An empty looping clip gives the animator a state to rest in that changes nothing on the panel.
  shown.clip = engine::AnimationClip::Empty("Shown", 1, true);
  shown.behaviours.push_back(std::make_shared<AutoDisableAnimator>());
  anim->AddState(shown);
  anim->AddState("Disappear", 0.3f);
  anim->SetDefaultState("Appear");
  auto* panel = go.AddComponent<RewardPanelController>();
  Panel("Dim", &go, {0, 0, 0, 0.6f});
  AddText(&go, "Title", "Rewards", {400, 80}, 48)->gameObject()->localPosition = {0, 260, 0};
  // Rows are 130 high and 140 apart, which leaves a gap of 10: their y positions are 130, -10 and
  // -150. They go into rewardParents from top to bottom, so the index there is the row number.
  for (int row = 0; row < 3; ++row) {
    auto* r = world.CreateObject("Row" + std::to_string(row), &go);
    r->AddComponent<engine::RectTransform>()->sizeDelta = {460, 130};
    r->localPosition = {0, 130.f - 140.f * static_cast<float>(row), 0};
    panel->rewardParents.push_back(r);
  }
  auto* claim = world.CreateObject("BtnClaim", &go);
  claim->AddComponent<engine::RectTransform>()->sizeDelta = {220, 80};
  claim->localPosition = {0, -320, 0};
  claim->AddComponent<engine::Image>()->color = {0.3f, 0.7f, 0.35f, 1};
  // The listener holds a Ref instead of the raw pointer, so a click that arrives after the panel
  // is gone finds null and does nothing.
  engine::Ref<RewardPanelController> ref(panel);
  claim->AddComponent<engine::Button>()->onClick.AddListener([ref] {
    if (auto* p = ref.Get()) p->OnClickClose();
  });
  // A tap meant for the button underneath does not claim at once.
  claim->AddComponent<DelayClickBtn>()->delay = 1;
  AddText(claim, "Text", "Claim", {200, 70}, 36);
}

// One reward cell: glow, icon and amount.
void BuildRewardElement(engine::GameObject& go) {
  auto& world = engine::World::Current();
  go.AddComponent<engine::RectTransform>()->sizeDelta = {120, 120};
  auto* cell = go.AddComponent<RewardElement>();
  // The glow is made before the icon so that it lies behind it. At 130 units against the icon's 96
  // it shows as a rim all round.
  auto* glow = world.CreateObject("Glow", &go);
  glow->AddComponent<engine::RectTransform>()->sizeDelta = {130, 130};
  glow->AddComponent<engine::Image>()->color = {1, 0.95f, 0.6f, 0.5f};
  glow->AddComponent<Rotate>();  // the shine turns behind the reward
  cell->effect = glow;
  auto* icon = world.CreateObject("Icon", &go);
  icon->AddComponent<engine::RectTransform>()->sizeDelta = {96, 96};
  cell->rewardIcon = icon->AddComponent<engine::Image>();
  // The amount on a dark pill: white figures stay readable over gold and pale pictures.
  auto* pill = world.CreateObject("AmountBack", &go);
  pill->AddComponent<engine::RectTransform>()->sizeDelta = {84, 34};
  pill->localPosition = {0, -50, 0};
  pill->AddComponent<engine::Image>()->color = {0.3f, 0.16f, 0.22f, 0.9f};
  // The amount starts empty and shares the pill's position, so the two must be moved together. Its
  // box is wider than the pill, 120 against 84.
  auto* amount = AddText(&go, "Amount", "", {120, 36}, 26);
  amount->gameObject()->localPosition = {0, -50, 0};
  amount->color = {1, 1, 1, 1};
  cell->rewardAmount = amount;
}

}  // namespace

// The keys are constants owned by the classes that use them, so the name registered here and the
// name asked for elsewhere cannot drift apart. The popups of ShellPanels are registered through
// the same call.
void ShellScenes::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterScene(SceneController::kLoadingScene, BuildLoadingScene);
  catalogue.RegisterScene(SceneController::kResetScene, BuildResetScene);
  catalogue.RegisterTemplate(ItemProp::kTemplate, BuildItemProp);
  catalogue.RegisterTemplate(ItemDoneTaskController::kTemplate, BuildItemDoneTask);
  catalogue.RegisterTemplate(RewardPanelController::kTemplate, BuildRewardPanel);
  catalogue.RegisterTemplate(RewardElement::kTemplate, BuildRewardElement);
  ShellPanels::Register(catalogue);
}

engine::GameObject* ShellScenes::MakeCanvas(const char* name, int sortingOrder, engine::GameObject* parent) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  go->AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  // This must follow the CanvasScaler line, because FitCanvas looks the scaler up on the object
  // and skips the match setting when it finds none.
  FitCanvas(*go);
  return go;
}

// Call it once for each canvas, after the scaler is added: every call adds another
// ForceCanvasRatio. A match of 0 scales by width alone, and the ratio component deals with screens
// wider than its reference.
void ShellScenes::FitCanvas(engine::GameObject& canvas) {
  if (auto* scaler = canvas.GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = 0;
  // Our canvases are laid out at 540 x 960, half the size the wide reference is given for.
  canvas.AddComponent<ForceCanvasRatio>()->wideReference = {545, 975};
}

void ShellScenes::PopupRoot(engine::GameObject& root, int sortingOrder, float dim) {
  root.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root.AddComponent<engine::Canvas>();
  // Without the override, a popup placed under another canvas would be sorted with that canvas and
  // its own order would have no effect.
  canvas->overrideSorting = true;
  canvas->sortingOrder = sortingOrder;
  auto* scaler = root.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  FitCanvas(root);
  root.AddComponent<engine::Image>()->color = {0, 0, 0, dim};
}

// The animator sits on the window, so its states leave the backdrop alone. The caller gets the
// window, a child of root; removing the whole popup means destroying root, not the returned
// object.
engine::GameObject* ShellScenes::PopupWindow(engine::GameObject& root, engine::Vec2 size, int sortingOrder) {
  PopupRoot(root, sortingOrder);
  auto* window = engine::widgets::Box("Popup", &root, size, {0, 0}, {1, 0.95f, 0.86f, 1})->gameObject();
  auto* anim = window->AddComponent<engine::Animator>();
  anim->AddState("Appear", 0.25f);
  anim->AddState("Disappear", 0.3f);
  return window;
}

engine::GameObject* ShellScenes::BuildLoadCanvas(SceneController& loader) {
  auto& world = engine::World::Current();
  // Order 1000 puts this canvas above the curtain's 900. As a child of the loader's object it goes
  // away together with the loader.
  auto* canvas = MakeCanvas("LoadCanvas", 1000, loader.gameObject());
  Panel("Background", canvas, {0.96f, 0.78f, 0.55f, 1})->AddComponent<AutoFitImage>();
  auto* title = world.CreateObject("Title", canvas);
  auto* rt = title->AddComponent<engine::RectTransform>();
  rt->sizeDelta = {460, 120};
  rt->SetAnchoredPosition({0, 120});
  auto* text = title->AddComponent<engine::Text>();
  text->text = "Plumvale";
  text->fontSize = 72;
  text->bold = true;
  text->color = {0.45f, 0.2f, 0.35f, 1};
  auto* frame = world.CreateObject("BarFrame", canvas);
  auto* frt = frame->AddComponent<engine::RectTransform>();
  frt->sizeDelta = {408, 32};
  frt->SetAnchoredPosition({0, -300});
  frame->AddComponent<engine::Image>()->color = {0.45f, 0.2f, 0.35f, 0.35f};
  auto* bar = world.CreateObject("ProgressBar", frame);
  auto* brt = bar->AddComponent<engine::RectTransform>();
  // Anchors and pivot are on the left middle, so changing the width makes the bar grow to the
  // right while its left end stays put. The full width is 400 x 24 inside a 408 x 32 frame, and
  // the x offset of 4 leaves the same border of 4 on all sides.
  brt->anchorMin = {0, 0.5f};
  brt->anchorMax = {0, 0.5f};
  brt->pivot = {0, 0.5f};
  brt->sizeDelta = {400, 24};
  brt->SetAnchoredPosition({4, 0});
  bar->AddComponent<engine::Image>()->color = {0.45f, 0.2f, 0.35f, 1};
  // The version under the bar.
  auto* version = AddText(canvas, "Version", "", {300, 30}, 20);
  version->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -345});
  version->color = {0.45f, 0.2f, 0.35f, 0.8f};
  version->gameObject()->AddComponent<VersionText>();
  // The loader receives the bar's rect, not its image, so progress can be shown through the width.
  loader.loadCanvas = canvas;
  loader.progressBar = brt;
  return canvas;
}
