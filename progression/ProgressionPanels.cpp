/*
 * Builds the object trees of the level, task and task detail panels in code, together with the
 * rows, cells and dots they are filled with. Each Build function receives an empty root, adds the
 * controller and the nodes, and stores the nodes in the controller's fields; the controllers later
 * fill and switch them through those fields alone. Parts that depend on the player's state often
 * share one place and start hidden. Register ties each builder to the template name under which
 * the controllers instantiate it, so it has to run before a panel is opened.
 */
#include "progression/ProgressionPanels.h"

#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "progression/PanelLevelController.h"
#include "progression/TaskPanelController.h"
#include "shell/DisplayItem.h"
#include "shell/ShellScenes.h"

using engine::Color;
using engine::GameObject;

namespace {

const Color kWindow{0.99f, 0.95f, 0.87f, 1};
const Color kInk{0.30f, 0.16f, 0.22f, 1};
const Color kGreen{0.35f, 0.70f, 0.35f, 1};
const Color kOrange{0.95f, 0.60f, 0.30f, 1};
const Color kGrey{0.70f, 0.70f, 0.70f, 1};

using engine::widgets::NodeAt;
using engine::widgets::Paint;

// A fixed text on its own node.
engine::Text* Txt(GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 size,
                  engine::Vec3 at, int fontSize, Color color = kInk) {
  auto* t = engine::widgets::Words(NodeAt(name, parent, size, at), text, fontSize);
  t->color = color;
  return t;
}

// A coloured button with a fixed label; `action` runs on a click while `owner` lives.
template <class T>
GameObject* Btn(GameObject& parent, const std::string& name, const std::string& label, engine::Vec2 size,
                engine::Vec3 at, Color c, T* owner, void (T::*action)()) {
  GameObject* go = NodeAt(name, parent, size, at);
  Paint(go, c, true);
  Txt(*go, "Label", label, size, {0, 0, 0}, 24, {1, 1, 1, 1});
  engine::widgets::OnClick(go, engine::widgets::Call(owner, action));
  return go;
}

// A root canvas above the scene's own, dimming what lies under it.
void PanelRoot(GameObject& go, int sortingOrder) {
  go.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = go.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(go);
  GameObject* dim = go.GetWorld().CreateObject("Dim", &go);
  dim->AddComponent<engine::RectTransform>()->Stretch();
  Paint(dim, {0, 0, 0, 0.55f}, true);
}

// The state and its clip share one name, and that name is what the controllers pass to Play:
// renaming "Disappear" here means changing OnHide too.
engine::AnimatorState ScaleState(const char* name, float length, engine::Vec3 from, engine::Vec3 to) {
  engine::AnimatorState st;
  st.name = name;
  st.clip = engine::AnimationClip::Scale(name, length, from, to);
  return st;
}

// The width given here is also the limit that FitRewardRow works against in the level panel, where
// the spacing is only a starting value that it replaces.
GameObject* Row(GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec3 at, float spacing) {
  GameObject* go = NodeAt(name, parent, size, at);
  auto* layout = go->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = spacing;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  return go;
}

// An item cell: icon, tick and a text under it; tappable cells carry a button.
void BuildCell(GameObject& go, engine::Vec2 size, bool tappable, int fontSize) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = size;
  auto* d = go.AddComponent<DisplayItem>();
  auto* icon = NodeAt("Icon", go, size, {0, 8, 0})->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  d->image = icon;
  if (tappable) {
    // The icon ignores raycasts, so the root needs a graphic of its own for the button to be hit;
    // an alpha of 0.01 makes it practically invisible.
    Paint(&go, {1, 1, 1, 0.01f}, true);
    go.AddComponent<engine::Button>();
  }
  GameObject* tick = NodeAt("Tick", go, {22, 22}, {size.x / 2 - 8, -size.y / 2 + 14, 0});
  tick->AddComponent<engine::Image>()->sprite = "ui_tick";
  tick->SetActive(false);
  d->SubObject = tick;
  GameObject* textHolder = NodeAt("TextHolder", go, {size.x + 40, 22}, {0, -size.y / 2 - 4, 0});
  d->txtText = Txt(*textHolder, "Text", "", {size.x + 40, 22}, {0, 0, 0}, fontSize);
}

void BuildConditionCell(GameObject& go) { BuildCell(go, {64, 64}, true, 18); }
void BuildRewardCell(GameObject& go) { BuildCell(go, {64, 64}, true, 15); }
// Used for both the level rewards and the level-up rewards. The width of 72 is what FitRewardRow
// adds up for each cell.
void BuildLevelRewardCell(GameObject& go) { BuildCell(go, {72, 72}, false, 15); }

void BuildMilestoneDot(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {34, 34};
  auto* dot = go.AddComponent<MileStoneItemController>();
  // The three marks lie on the same spot and all start hidden; MileStoneItemController::SetUpData
  // then turns on the one that fits the status.
  auto part = [&](const char* name, const char* sprite, Color c) {
    GameObject* p = NodeAt(name, go, {30, 30}, {0, 0, 0});
    auto* img = Paint(p, c);
    img->sprite = sprite;
    p->SetActive(false);
    return p;
  };
  dot->GoTick = part("Tick", "ui_tick", kGreen);
  dot->GoCurrent = part("Current", "milestone_current", {0.98f, 0.78f, 0.25f, 1});
  dot->GoLock = part("Lock", "milestone_lock", kGrey);
}

void BuildLevelPanel(GameObject& go) {
  PanelRoot(go, 400);
  auto& world = go.GetWorld();
  auto* panel = go.AddComponent<PanelLevelController>();
  // The animator sits on the root, so both windows and the dimming scale together. "Appear" is the
  // default state.
  auto* animator = go.AddComponent<engine::Animator>();
  animator->AddState(ScaleState("Appear", 0.25f, {0.8f, 0.8f, 1}, {1, 1, 1}));
  animator->AddState(ScaleState("Disappear", 0.3f, {1, 1, 1}, {0.8f, 0.8f, 1}));
  animator->SetDefaultState("Appear");
  panel->animator = animator;

  GameObject* level = NodeAt("Level", go, {480, 680}, {0, 0, 0});
  Paint(level, kWindow, true);
  panel->goLevel = level;
  GameObject* icon = NodeAt("Icon", *level, {96, 96}, {0, 260, 0});
  panel->imgLevelIcon = Paint(icon, {1, 1, 1, 1});
  panel->txtLevelName = Txt(*level, "LevelName", "", {420, 40}, {0, 185, 0}, 30);
  Btn(*level, "BtnClose", "X", {52, 52}, {205, 305, 0}, kOrange, panel, &PanelLevelController::OnHide);

  GameObject* strip = NodeAt("MilestoneStrip", *level, {440, 70}, {0, 120, 0});
  Paint(strip, {1, 0.9f, 0.75f, 1});
  panel->GoMilestoneReward = strip;
  Txt(*strip, "DayLabel", "Day", {60, 24}, {-185, 12, 0}, 18);
  panel->txtDay = Txt(*strip, "Day", "", {60, 30}, {-185, -14, 0}, 26);
  // Five dots of 34 with gaps of 8 take 202 and fit into 230; six would take 244, which is why
  // SetUpMilestoneStrip changes the layout above five.
  GameObject* dots = Row(*strip, "Dots", {230, 40}, {-25, 0, 0}, 8);
  panel->mlContain = dots;
  panel->BtnMilestonReward =
      Btn(*strip, "BtnClaim", "Claim", {100, 48}, {160, 0, 0}, kGreen, panel, &PanelLevelController::OnBtnClaimMilestoneClick);
  // Lies exactly where the claim button is and has no click handler. SetUpMilestoneStrip shows one
  // of the two, so an early tap does nothing.
  GameObject* grey = NodeAt("BtnClaimGray", *strip, {100, 48}, {160, 0, 0});
  Paint(grey, kGrey);
  Txt(*grey, "Label", "Claim", {100, 48}, {0, 0, 0}, 24, {1, 1, 1, 1});
  panel->GrayBtnMilestonReward = grey;

  // The text needs this holder as its direct parent, because the controller shows and hides the
  // title through Parent(). Placed straight under "Level", hiding it would take the whole window
  // along.
  GameObject* titleHolder = NodeAt("MilestoneTitle", *level, {420, 40}, {0, 50, 0});
  panel->txtMilestoneTitle = Txt(*titleHolder, "Text", "", {420, 40}, {0, 0, 0}, 28);
  titleHolder->SetActive(false);

  // Overlaps the milestone title above, which works because each view shows only one of the two.
  GameObject* info = NodeAt("LevelInfo", *level, {440, 120}, {0, 40, 0});
  panel->GoLevelInfo = info;
  panel->txtLevelTitle = Txt(*info, "LevelTitle", "", {300, 36}, {0, 30, 0}, 28);
  GameObject* bar = NodeAt("Bar", *info, {360, 28}, {0, -20, 0});
  Paint(bar, {0.85f, 0.78f, 0.70f, 1});
  // The width of 360 is what Start measures as full progress. With both anchors on the left edge
  // sizeDelta.x is the real width, and the left pivot keeps that edge in place, so the bar
  // shortens from the right.
  GameObject* fill = NodeAt("Fill", *bar, {360, 28}, {0, 0, 0});
  auto* frt = fill->GetComponent<engine::RectTransform>();
  frt->anchorMin = {0, 0.5f};
  frt->anchorMax = {0, 0.5f};
  frt->pivot = {0, 0.5f};
  frt->SetAnchoredPosition({0, 0});
  panel->imgProgressBar = Paint(fill, kGreen);
  // Hangs on the bar and not on the fill, so it stays centred while the fill changes width, and as
  // the later child it is drawn over it.
  panel->txtEXP = Txt(*bar, "Exp", "", {200, 28}, {0, 0, 0}, 20, {1, 1, 1, 1});
  GameObject* badge = NodeAt("Badge", *info, {44, 44}, {-205, -20, 0});
  Paint(badge, kOrange);
  panel->txtLevel = Txt(*badge, "Level", "", {44, 44}, {0, 0, 0}, 24, {1, 1, 1, 1});
  info->SetActive(false);

  panel->Contain = Row(*level, "Rewards", {440, 110}, {0, -80, 0}, 44);

  GameObject* milestone = NodeAt("MilestoneView", *level, {440, 80}, {0, -200, 0});
  panel->GoMileStone = milestone;
  Btn(*milestone, "BtnClaimX2", "Claim x2 (ad)", {240, 60}, {0, 0, 0}, kOrange, panel,
      &PanelLevelController::OnBtnClaimMilestoneX2Click);
  milestone->SetActive(false);
  panel->GoBtnPlay = Btn(*level, "BtnPlay", "Play", {200, 64}, {0, -280, 0}, kGreen, panel,
                         &PanelLevelController::OnBtnPlayMergeClick);

  GameObject* up = NodeAt("LevelUp", go, {480, 760}, {0, 0, 0});
  Paint(up, kWindow, true);
  panel->goLevelUp = up;
  GameObject* figure = NodeAt("Figure", *up, {160, 160}, {0, 200, 0});
  Paint(figure, {1, 1, 1, 1});
  auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonName = "level_up";
  skeleton->startingAnimation = "appear";
  skeleton->startingLoop = false;
  // LevelUpRoutine passes the same 3.33 when it queues "idle" after this animation, so the two
  // numbers have to change together.
  skeleton->SetAnimationDuration("appear", 3.33f);
  panel->levelUpFigure = skeleton;
  GameObject* banner = NodeAt("Banner", *up, {360, 70}, {0, 330, 0});
  Paint(banner, {0.85f, 0.35f, 0.35f, 1});
  Txt(*banner, "Text", "LEVEL UP!", {360, 70}, {0, 0, 0}, 40, {1, 1, 1, 1});
  GameObject* star = NodeAt("Star", *up, {110, 110}, {0, 90, 0});
  Paint(star, {0.98f, 0.78f, 0.25f, 1});
  panel->txtLevelUp = Txt(*star, "Level", "", {110, 110}, {0, 0, 0}, 52, {1, 1, 1, 1});
  // The ribbons slide out from behind the star, in units of half size.
  GameObject* ribbons = NodeAt("Ribbons", *up, {0, 0}, {0, 90, 0});
  ribbons->localScale = {0.5f, 0.5f, 1};
  // Index 1 comes right after the figure and before the banner and the star, so both are drawn
  // over the ribbons. At half scale a ribbon measures 75 by 30 and disappears behind the star of
  // 110.
  ribbons->SetSiblingIndex(1);
  GameObject* left = NodeAt("RibbonLeft", *ribbons, {150, 60}, {0, 0, 0});
  Paint(left, {0.85f, 0.35f, 0.35f, 1});
  GameObject* right = NodeAt("RibbonRight", *ribbons, {150, 60}, {0, 0, 0});
  Paint(right, {0.85f, 0.35f, 0.35f, 1});
  // LevelUpRoutine addresses these parts by index, so this order must stay. The banner starts
  // hidden, while the star and the ribbons stay active.
  for (GameObject* part : {banner, star, left, right}) {
    panel->goTitleLevelUps.emplace_back(part);
    if (part != star) part->SetActive(part != banner);
  }
  panel->tfContainLevelUp = Row(*up, "Rewards", {440, 110}, {0, -40, 0}, 44);
  // The holder stands at 300, so the buttons at -560 and -650 end up at -260 and -350 in the
  // window. LevelUpRoutine sets positions in the same local units.
  GameObject* buttons = NodeAt("Buttons", *up, {0, 0}, {0, 300, 0});
  panel->goLevelUpAds = Btn(*buttons, "BtnLevelUpX2", "Level up x2 (ad)", {280, 64}, {0, -560, 0}, kOrange, panel,
                            &PanelLevelController::OnBtnLevelUpx2Click);
  panel->goLevelUpNoAds = Btn(*buttons, "BtnLevelUp", "Level up", {240, 64}, {0, -650, 0}, kGreen, panel,
                              &PanelLevelController::OnBtnLevelUpClick);
  panel->goLevelUpAds->SetActive(false);
  panel->goLevelUpNoAds->SetActive(false);
  // Hidden until LevelUpRoutine swaps it with the "Level" window.
  up->SetActive(false);
  (void)world;
}

// Two kinds of condition share one area, item cells in "Type1" and a level number in "Type4_5",
// and two buttons share another. The row starts with the item cells and "Go" showing, and the
// controller switches from there.
void BuildTaskRow(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {460, 130};
  Paint(&go, {1, 1, 1, 1});
  auto* row = go.AddComponent<TaskItemController>();
  row->taskTitle = Txt(go, "Title", "", {300, 30}, {-70, 44, 0}, 22);
  row->taskTitle->alignment = engine::TextAnchor::MiddleLeft;
  GameObject* items = NodeAt("Type1", go, {320, 90}, {-60, -14, 0});
  row->goType1 = items;
  GameObject* content = Row(*items, "Content", {320, 90}, {0, 0, 0}, 14);
  content->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment = engine::TextAnchor::MiddleLeft;
  row->Content = content;
  GameObject* levelKind = NodeAt("Type4_5", go, {320, 90}, {-60, -14, 0});
  row->goType4_5 = levelKind;
  Txt(*levelKind, "Label", "Reach level", {200, 40}, {-40, 0, 0}, 22);
  row->txtTaskDes = Txt(*levelKind, "Level", "", {60, 40}, {90, 0, 0}, 30);
  levelKind->SetActive(false);
  row->BtnFinish = Btn(go, "BtnFinish", "Finish", {110, 52}, {165, -10, 0}, kGreen, row, &TaskItemController::OnBtnFinishClick);
  row->BtnGo = Btn(go, "BtnGo", "Go", {110, 52}, {165, -10, 0}, kOrange, row, &TaskItemController::OnBtnGoClick);
  row->BtnFinish->SetActive(false);
}

void BuildTaskPanel(GameObject& go) {
  PanelRoot(go, 400);
  auto* panel = go.AddComponent<TaskPanelController>();
  auto* animator = go.AddComponent<engine::Animator>();
  animator->AddState(ScaleState("Appear", 0.25f, {0.8f, 0.8f, 1}, {1, 1, 1}));
  animator->AddState(ScaleState("Disappear", 0.3f, {1, 1, 1}, {0.8f, 0.8f, 1}));
  animator->SetDefaultState("Appear");
  panel->animator = animator;
  GameObject* window = NodeAt("Window", go, {500, 780}, {0, 0, 0});
  Paint(window, kWindow, true);
  Txt(*window, "Title", "Tasks", {300, 50}, {0, 350, 0}, 36);
  Btn(*window, "BtnClose", "X", {52, 52}, {215, 355, 0}, kOrange, panel, &TaskPanelController::OnHide);
  GameObject* view = NodeAt("Scroll", *window, {470, 680}, {0, -30, 0});
  // The mask cuts off rows that are scrolled out of the view, and the nearly invisible paint below
  // gives drags between the rows something to hit.
  view->AddComponent<engine::RectMask2D>();
  Paint(view, {1, 1, 1, 0.01f}, true);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = NodeAt("TaskContent", *view, {470, 0}, {0, 0, 0});
  auto* crt = content->GetComponent<engine::RectTransform>();
  // Anchored and pivoted at its top edge, the content starts at the top of the view and grows
  // downwards. Its height of 0 is left to the layout: five task rows of 130 need 6 + 650 + 4 * 8 =
  // 688, just over the 680 in view.
  crt->anchorMin = {0.5f, 1};
  crt->anchorMax = {0.5f, 1};
  crt->pivot = {0.5f, 1};
  crt->SetAnchoredPosition({0, 0});
  auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 8;
  layout->fitHeight = true;
  layout->padding.top = 6;
  layout->padding.left = 5;
  scroll->content = crt;
  panel->TaskContent = content;
}

void BuildTaskDetail(GameObject& go) {
  // Sorted at 410, above the 400 of the task panel, so the detail covers the list when both are
  // open.
  PanelRoot(go, 410);
  auto* panel = go.AddComponent<TaskDetailPanel>();
  GameObject* window = NodeAt("Window", go, {480, 560}, {0, 0, 0});
  Paint(window, kWindow, true);
  // Unlike in the other panels the animator sits on the window, so the dimming keeps its full size
  // while the window scales.
  auto* animator = window->AddComponent<engine::Animator>();
  animator->AddState(ScaleState("Appear", 0.25f, {0.8f, 0.8f, 1}, {1, 1, 1}));
  animator->AddState(ScaleState("Disappear", 0.3f, {1, 1, 1}, {0.8f, 0.8f, 1}));
  animator->SetDefaultState("Appear");
  Txt(*window, "Wants", "Wanted", {300, 32}, {0, 235, 0}, 24);
  panel->conditions = Row(*window, "Conditions", {440, 110}, {0, 150, 0}, 18);
  // Takes the same place as the row of conditions and starts hidden, for tasks that ask for a
  // level and not for items.
  GameObject* levelCondition = NodeAt("LevelCondition", *window, {300, 60}, {0, 150, 0});
  Txt(*levelCondition, "Label", "Reach level", {200, 40}, {-40, 0, 0}, 24);
  panel->unlockDescription = Txt(*levelCondition, "Level", "", {60, 40}, {90, 0, 0}, 32);
  levelCondition->SetActive(false);
  panel->levelCondition = levelCondition;
  Txt(*window, "Pays", "Rewards", {300, 32}, {0, 55, 0}, 24);
  panel->rewards = Row(*window, "Rewards", {440, 110}, {0, -30, 0}, 44);
  // Spans -110 to 110 and so overlaps the Play and Close buttons on the same line; it cannot be
  // shown together with them without covering both.
  panel->claimBtn = Btn(*window, "BtnClaim", "Claim", {220, 64}, {0, -200, 0}, kGreen, panel, &TaskDetailPanel::OnClickClaim);
  panel->playBtn = Btn(*window, "BtnPlay", "Play", {180, 64}, {-100, -200, 0}, kOrange, panel, &TaskDetailPanel::OnClickPlay);
  panel->closeBtn = Btn(*window, "BtnClose", "Close", {180, 64}, {100, -200, 0}, kGrey, panel, &TaskDetailPanel::OnClickClose);
  // Claimed items fly down toward the hub's play button.
  panel->itemInQueuePosition = NodeAt("ItemInQueuePosition", go, {10, 10}, {0, -420, 0});
}

}  // namespace

// Two names share BuildLevelRewardCell, so a change to that builder shows in the level view and in
// the level-up view alike.
void ProgressionPanels::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(PanelLevelController::kTemplate, BuildLevelPanel);
  catalogue.RegisterTemplate(PanelLevelController::kMilestoneTemplate, BuildMilestoneDot);
  catalogue.RegisterTemplate(PanelLevelController::kRewardTemplate, BuildLevelRewardCell);
  catalogue.RegisterTemplate(PanelLevelController::kLevelUpRewardTemplate, BuildLevelRewardCell);
  catalogue.RegisterTemplate(TaskPanelController::kTemplate, BuildTaskPanel);
  catalogue.RegisterTemplate(TaskPanelController::kRowTemplate, BuildTaskRow);
  catalogue.RegisterTemplate(TaskPanelController::kCellTemplate, BuildConditionCell);
  catalogue.RegisterTemplate(TaskDetailPanel::kRewardCellTemplate, BuildRewardCell);
  catalogue.RegisterTemplate(TaskDetailPanel::kTemplate, BuildTaskDetail);
}

// Registers the task panels too, not just the level panel, so one call to either function is
// enough.
void PanelLevelController::Register(engine::Catalogue& catalogue) { ProgressionPanels::Register(catalogue); }
