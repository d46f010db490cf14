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

GameObject* Child(GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec3 at) {
  GameObject* go = parent.GetWorld().CreateObject(name, &parent);
  go->AddComponent<engine::RectTransform>()->sizeDelta = size;
  go->localPosition = at;
  return go;
}

engine::Image* Fill(GameObject* go, Color c, bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* Txt(GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 size,
                  engine::Vec3 at, int fontSize, Color color = kInk) {
  auto* t = Child(parent, name, size, at)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

// A coloured button with a label; `action` runs on a click while `self` lives.
template <class T, class F>
GameObject* Btn(GameObject& parent, const std::string& name, const std::string& label, engine::Vec2 size,
                engine::Vec3 at, Color c, T* owner, F action) {
  GameObject* go = Child(parent, name, size, at);
  Fill(go, c, true);
  Txt(*go, "Label", label, size, {0, 0, 0}, 24, {1, 1, 1, 1});
  engine::Ref<T> self(owner);
  go->AddComponent<engine::Button>()->onClick.AddListener([self, action] {
    if (auto* p = self.Get()) (p->*action)();
  });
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
  Fill(dim, {0, 0, 0, 0.55f}, true);
}

engine::AnimatorState ScaleState(const char* name, float length, engine::Vec3 from, engine::Vec3 to) {
  engine::AnimatorState st;
  st.name = name;
  st.clip = engine::AnimationClip::Scale(name, length, from, to);
  return st;
}

GameObject* Row(GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec3 at, float spacing) {
  GameObject* go = Child(parent, name, size, at);
  auto* layout = go->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = spacing;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  return go;
}

// An item cell: icon, tick and a text under it; tappable cells carry a button.
void BuildCell(GameObject& go, engine::Vec2 size, bool tappable, int fontSize) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = size;
  auto* d = go.AddComponent<DisplayItem>();
  auto* icon = Child(go, "Icon", size, {0, 8, 0})->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  d->image = icon;
  if (tappable) {
    Fill(&go, {1, 1, 1, 0.01f}, true);
    go.AddComponent<engine::Button>();
  }
  GameObject* tick = Child(go, "Tick", {22, 22}, {size.x / 2 - 8, -size.y / 2 + 14, 0});
  tick->AddComponent<engine::Image>()->sprite = "ui_tick";
  tick->SetActive(false);
  d->SubObject = tick;
  GameObject* textHolder = Child(go, "TextHolder", {size.x + 40, 22}, {0, -size.y / 2 - 4, 0});
  d->txtText = Txt(*textHolder, "Text", "", {size.x + 40, 22}, {0, 0, 0}, fontSize);
}

void BuildConditionCell(GameObject& go) { BuildCell(go, {64, 64}, true, 18); }
void BuildRewardCell(GameObject& go) { BuildCell(go, {64, 64}, true, 15); }
void BuildLevelRewardCell(GameObject& go) { BuildCell(go, {72, 72}, false, 15); }

void BuildMilestoneDot(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {34, 34};
  auto* dot = go.AddComponent<MileStoneItemController>();
  auto part = [&](const char* name, const char* sprite, Color c) {
    GameObject* p = Child(go, name, {30, 30}, {0, 0, 0});
    auto* img = Fill(p, c);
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
  auto* animator = go.AddComponent<engine::Animator>();
  animator->AddState(ScaleState("Appear", 0.25f, {0.8f, 0.8f, 1}, {1, 1, 1}));
  animator->AddState(ScaleState("Disappear", 0.3f, {1, 1, 1}, {0.8f, 0.8f, 1}));
  animator->SetDefaultState("Appear");
  panel->animator = animator;

  GameObject* level = Child(go, "Level", {480, 680}, {0, 0, 0});
  Fill(level, kWindow, true);
  panel->goLevel = level;
  GameObject* icon = Child(*level, "Icon", {96, 96}, {0, 260, 0});
  panel->imgLevelIcon = Fill(icon, {1, 1, 1, 1});
  panel->txtLevelName = Txt(*level, "LevelName", "", {420, 40}, {0, 185, 0}, 30);
  Btn(*level, "BtnClose", "X", {52, 52}, {205, 305, 0}, kOrange, panel, &PanelLevelController::OnHide);

  GameObject* strip = Child(*level, "MilestoneStrip", {440, 70}, {0, 120, 0});
  Fill(strip, {1, 0.9f, 0.75f, 1});
  panel->GoMilestoneReward = strip;
  Txt(*strip, "DayLabel", "Day", {60, 24}, {-185, 12, 0}, 18);
  panel->txtDay = Txt(*strip, "Day", "", {60, 30}, {-185, -14, 0}, 26);
  GameObject* dots = Row(*strip, "Dots", {230, 40}, {-25, 0, 0}, 8);
  panel->mlContain = dots;
  panel->BtnMilestonReward =
      Btn(*strip, "BtnClaim", "Claim", {100, 48}, {160, 0, 0}, kGreen, panel, &PanelLevelController::OnBtnClaimMilestoneClick);
  GameObject* grey = Child(*strip, "BtnClaimGray", {100, 48}, {160, 0, 0});
  Fill(grey, kGrey);
  Txt(*grey, "Label", "Claim", {100, 48}, {0, 0, 0}, 24, {1, 1, 1, 1});
  panel->GrayBtnMilestonReward = grey;

  GameObject* titleHolder = Child(*level, "MilestoneTitle", {420, 40}, {0, 50, 0});
  panel->txtMilestoneTitle = Txt(*titleHolder, "Text", "", {420, 40}, {0, 0, 0}, 28);
  titleHolder->SetActive(false);

  GameObject* info = Child(*level, "LevelInfo", {440, 120}, {0, 40, 0});
  panel->GoLevelInfo = info;
  panel->txtLevelTitle = Txt(*info, "LevelTitle", "", {300, 36}, {0, 30, 0}, 28);
  GameObject* bar = Child(*info, "Bar", {360, 28}, {0, -20, 0});
  Fill(bar, {0.85f, 0.78f, 0.70f, 1});
  GameObject* fill = Child(*bar, "Fill", {360, 28}, {0, 0, 0});
  auto* frt = fill->GetComponent<engine::RectTransform>();
  frt->anchorMin = {0, 0.5f};
  frt->anchorMax = {0, 0.5f};
  frt->pivot = {0, 0.5f};
  frt->SetAnchoredPosition({0, 0});
  panel->imgProgressBar = Fill(fill, kGreen);
  panel->txtEXP = Txt(*bar, "Exp", "", {200, 28}, {0, 0, 0}, 20, {1, 1, 1, 1});
  GameObject* badge = Child(*info, "Badge", {44, 44}, {-205, -20, 0});
  Fill(badge, kOrange);
  panel->txtLevel = Txt(*badge, "Level", "", {44, 44}, {0, 0, 0}, 24, {1, 1, 1, 1});
  info->SetActive(false);

  panel->Contain = Row(*level, "Rewards", {440, 110}, {0, -80, 0}, 44);

  GameObject* milestone = Child(*level, "MilestoneView", {440, 80}, {0, -200, 0});
  panel->GoMileStone = milestone;
  Btn(*milestone, "BtnClaimX2", "Claim x2 (ad)", {240, 60}, {0, 0, 0}, kOrange, panel,
      &PanelLevelController::OnBtnClaimMilestoneX2Click);
  milestone->SetActive(false);
  panel->GoBtnPlay = Btn(*level, "BtnPlay", "Play", {200, 64}, {0, -280, 0}, kGreen, panel,
                         &PanelLevelController::OnBtnPlayMergeClick);

  GameObject* up = Child(go, "LevelUp", {480, 760}, {0, 0, 0});
  Fill(up, kWindow, true);
  panel->goLevelUp = up;
  GameObject* figure = Child(*up, "Figure", {160, 160}, {0, 200, 0});
  Fill(figure, {1, 1, 1, 1});
  auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonName = "level_up";
  skeleton->startingAnimation = "appear";
  skeleton->startingLoop = false;
  skeleton->SetAnimationDuration("appear", 3.33f);
  panel->levelUpFigure = skeleton;
  GameObject* banner = Child(*up, "Banner", {360, 70}, {0, 330, 0});
  Fill(banner, {0.85f, 0.35f, 0.35f, 1});
  Txt(*banner, "Text", "LEVEL UP!", {360, 70}, {0, 0, 0}, 40, {1, 1, 1, 1});
  GameObject* star = Child(*up, "Star", {110, 110}, {0, 90, 0});
  Fill(star, {0.98f, 0.78f, 0.25f, 1});
  panel->txtLevelUp = Txt(*star, "Level", "", {110, 110}, {0, 0, 0}, 52, {1, 1, 1, 1});
  // The ribbons slide out from behind the star, in units of half size.
  GameObject* ribbons = Child(*up, "Ribbons", {0, 0}, {0, 90, 0});
  ribbons->localScale = {0.5f, 0.5f, 1};
  ribbons->SetSiblingIndex(1);
  GameObject* left = Child(*ribbons, "RibbonLeft", {150, 60}, {0, 0, 0});
  Fill(left, {0.85f, 0.35f, 0.35f, 1});
  GameObject* right = Child(*ribbons, "RibbonRight", {150, 60}, {0, 0, 0});
  Fill(right, {0.85f, 0.35f, 0.35f, 1});
  for (GameObject* part : {banner, star, left, right}) {
    panel->goTitleLevelUps.emplace_back(part);
    if (part != star) part->SetActive(part != banner);
  }
  panel->tfContainLevelUp = Row(*up, "Rewards", {440, 110}, {0, -40, 0}, 44);
  GameObject* buttons = Child(*up, "Buttons", {0, 0}, {0, 300, 0});
  panel->goLevelUpAds = Btn(*buttons, "BtnLevelUpX2", "Level up x2 (ad)", {280, 64}, {0, -560, 0}, kOrange, panel,
                            &PanelLevelController::OnBtnLevelUpx2Click);
  panel->goLevelUpNoAds = Btn(*buttons, "BtnLevelUp", "Level up", {240, 64}, {0, -650, 0}, kGreen, panel,
                              &PanelLevelController::OnBtnLevelUpClick);
  panel->goLevelUpAds->SetActive(false);
  panel->goLevelUpNoAds->SetActive(false);
  up->SetActive(false);
  (void)world;
}

void BuildTaskRow(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {460, 130};
  Fill(&go, {1, 1, 1, 1});
  auto* row = go.AddComponent<TaskItemController>();
  row->taskTitle = Txt(go, "Title", "", {300, 30}, {-70, 44, 0}, 22);
  row->taskTitle->alignment = engine::TextAnchor::MiddleLeft;
  GameObject* items = Child(go, "Type1", {320, 90}, {-60, -14, 0});
  row->goType1 = items;
  GameObject* content = Row(*items, "Content", {320, 90}, {0, 0, 0}, 14);
  content->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment = engine::TextAnchor::MiddleLeft;
  row->Content = content;
  GameObject* levelKind = Child(go, "Type4_5", {320, 90}, {-60, -14, 0});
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
  GameObject* window = Child(go, "Window", {500, 780}, {0, 0, 0});
  Fill(window, kWindow, true);
  Txt(*window, "Title", "Tasks", {300, 50}, {0, 350, 0}, 36);
  Btn(*window, "BtnClose", "X", {52, 52}, {215, 355, 0}, kOrange, panel, &TaskPanelController::OnHide);
  GameObject* view = Child(*window, "Scroll", {470, 680}, {0, -30, 0});
  view->AddComponent<engine::RectMask2D>();
  Fill(view, {1, 1, 1, 0.01f}, true);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = Child(*view, "TaskContent", {470, 0}, {0, 0, 0});
  auto* crt = content->GetComponent<engine::RectTransform>();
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
  PanelRoot(go, 410);
  auto* panel = go.AddComponent<TaskDetailPanel>();
  GameObject* window = Child(go, "Window", {480, 560}, {0, 0, 0});
  Fill(window, kWindow, true);
  auto* animator = window->AddComponent<engine::Animator>();
  animator->AddState(ScaleState("Appear", 0.25f, {0.8f, 0.8f, 1}, {1, 1, 1}));
  animator->AddState(ScaleState("Disappear", 0.3f, {1, 1, 1}, {0.8f, 0.8f, 1}));
  animator->SetDefaultState("Appear");
  Txt(*window, "Wants", "Wanted", {300, 32}, {0, 235, 0}, 24);
  panel->conditions = Row(*window, "Conditions", {440, 110}, {0, 150, 0}, 18);
  GameObject* levelCondition = Child(*window, "LevelCondition", {300, 60}, {0, 150, 0});
  Txt(*levelCondition, "Label", "Reach level", {200, 40}, {-40, 0, 0}, 24);
  panel->unlockDescription = Txt(*levelCondition, "Level", "", {60, 40}, {90, 0, 0}, 32);
  levelCondition->SetActive(false);
  panel->levelCondition = levelCondition;
  Txt(*window, "Pays", "Rewards", {300, 32}, {0, 55, 0}, 24);
  panel->rewards = Row(*window, "Rewards", {440, 110}, {0, -30, 0}, 44);
  panel->claimBtn = Btn(*window, "BtnClaim", "Claim", {220, 64}, {0, -200, 0}, kGreen, panel, &TaskDetailPanel::OnClickClaim);
  panel->playBtn = Btn(*window, "BtnPlay", "Play", {180, 64}, {-100, -200, 0}, kOrange, panel, &TaskDetailPanel::OnClickPlay);
  panel->closeBtn = Btn(*window, "BtnClose", "Close", {180, 64}, {100, -200, 0}, kGrey, panel, &TaskDetailPanel::OnClickClose);
  // Claimed items fly down toward the hub's play button.
  panel->itemInQueuePosition = Child(go, "ItemInQueuePosition", {10, 10}, {0, -420, 0});
}

}  // namespace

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

void PanelLevelController::Register(engine::Catalogue& catalogue) { ProgressionPanels::Register(catalogue); }
