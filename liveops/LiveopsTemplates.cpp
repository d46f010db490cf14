/*
 * Builds the live-ops popups, panels, list cells and small tags in code, and registers a builder
 * for them under the template names that the rest of the game opens. A panel builder is handed a
 * root object, puts the controller on it, lays out the widgets in a popup window below it and
 * stores pointers to the parts in the controller's fields. Only the starting state is set here:
 * texts left blank and objects made inactive are for the controllers to fill and show. Cells
 * without a controller expose their parts through the hierarchy alone. Register has to run before
 * any of these names is opened.
 */
#include "liveops/LiveopsTemplates.h"

#include <functional>
#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "liveops/EventAchievementPanelController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/EventCollectThemeController.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/EventRushThemeController.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/FloatNotificationController.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/LiveopsController.h"
#include "liveops/RewardTooltipController.h"
#include "shell/ShellScenes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::widgets::Box;
using engine::widgets::Call;
using engine::widgets::kInk;
using engine::widgets::Label;
using engine::widgets::Node;

// Used as the colour of picture boxes, so that a sprite shows in its own colours instead of being
// tinted.
const Color kWhite{1, 1, 1, 1};
using engine::widgets::kButton;
const Color kClose{0.85f, 0.35f, 0.3f, 1};

// Narrows the shared widget helper to what these layouts vary, with its last argument fixed at 24.
// Callers that pass an empty key get a button without a caption and add their own label or icon to
// it.
GameObject* Btn(const std::string& name, GameObject* parent, const std::string& key, Vec2 size, Vec2 pos,
                std::function<void()> onClick, Color color = kButton) {
  return engine::widgets::Btn(name, parent, key, size, pos, std::move(onClick), color, 24);
}

// Sorting orders are layered: main panels take the default 650, intros, notices and end panels
// pass 700 to lie above an open panel, and the reward tooltip uses 800 to lie above both. A new
// popup has to pick its number with these three in mind.
GameObject* Popup(GameObject& root, Vec2 size, int sortingOrder = 650) {
  return ShellScenes::PopupWindow(root, size, sortingOrder);
}

// The "X" is written straight into the label's text and both text keys stay empty, so the caption
// does not go through the localized strings.
GameObject* CloseBtn(GameObject* popup, Vec2 pos, std::function<void()> onClick) {
  auto* b = Btn("BtnClose", popup, "", {56, 56}, pos, std::move(onClick), kClose);
  Label(b, "", {50, 50}, {0, 0}, 28, kWhite)->text = "X";
  return b;
}

// ---- themes ----

// The four theme objects "Theme0".."Theme3" (sprite prefix + index), hidden until the theme
// controller shows the one of the week.
std::vector<engine::Ref<GameObject>> Themes(GameObject* parent, const std::string& prefix, Vec2 size, Vec2 pos) {
  // The position in the returned list equals the sprite's number: with the prefix
  // "event_rush_theme_", entry 2 is the object "Theme2" showing "event_rush_theme_2". All four lie
  // on the same spot, which is why they start inactive, and they take no raycasts so that they
  // cannot swallow taps meant for the popup.
  std::vector<engine::Ref<GameObject>> out;
  for (int i = 0; i < 4; ++i) {
    auto* img = Box("Theme" + std::to_string(i), parent, size, pos, kWhite, prefix + std::to_string(i));
    img->raycastTarget = false;
    img->gameObject()->SetActive(false);
    out.emplace_back(img->gameObject());
  }
  return out;
}

// The collect event's theme emblem, and its character when given.
EventCollectThemeController* CollectTheme(GameObject& root, GameObject* popup, Vec2 pos,
                                          engine::SkeletonAnimation* character = nullptr) {
  // The controller goes on the template's root while the emblems hang under the popup window. The
  // character stays null for the intro and the end notice, which have no figure; only the collect
  // panel passes one.
  auto* theme = root.AddComponent<EventCollectThemeController>();
  theme->themes = Themes(popup, "event_collect_theme_", {72, 72}, pos);
  theme->character = character;
  return theme;
}

void RushTheme(GameObject& root, GameObject* popup, Vec2 pos) {
  root.AddComponent<EventRushThemeController>()->themes = Themes(popup, "event_rush_theme_", {72, 72}, pos);
}

// An event figure drawn by its skeleton ("<skeleton>/<skin>_<animation>").
engine::SkeletonAnimation* Character(GameObject* parent, const std::string& skeleton, Vec2 size, Vec2 pos) {
  // The image and the skeleton component share one object, and raycasts are off so that the figure
  // does not catch taps.
  auto* img = Box("Character", parent, size, pos, kWhite);
  img->raycastTarget = false;
  auto* anim = img->gameObject()->AddComponent<engine::SkeletonAnimation>();
  anim->skeletonName = skeleton;
  anim->startingAnimation = "idle";
  return anim;
}

// ---- intro, teaser and end notices ----

GameObject* BuildIntro(GameObject& root, const std::string& titleKey, const std::string& textKey) {
  // The window is returned so that a caller can add a theme emblem to it. The clock's text starts
  // blank and is reached through txtTime; the OK button and the X both end in the controller's
  // OnHide, so there is a single way out.
  auto* popup = Popup(root, {440, 420}, 700);
  auto* intro = root.AddComponent<EventIntroPanelController>();
  Label(popup, titleKey, {400, 60}, {0, 160}, 36);
  Label(popup, textKey, {400, 120}, {0, 50}, 24);
  auto* clock = Box("Clock", popup, {300, 60}, {0, -50}, {0.95f, 0.85f, 0.7f, 1});
  intro->txtTime = Label(clock->gameObject(), "", {280, 50}, {0, 0}, 30);
  Btn("BtnOk", popup, "txt_ok", {220, 70}, {0, -150}, Call(intro, &EventIntroPanelController::OnHide));
  CloseBtn(popup, {190, 180}, Call(intro, &EventIntroPanelController::OnHide));
  return popup;
}

// Unlike the intro, a notice has no controller of its own: the closing logic is the small lambda
// below, and nothing in the window changes after it is built.
GameObject* BuildNotice(GameObject& root, const std::string& titleKey, const std::string& textKey) {
  auto* popup = Popup(root, {420, 320}, 700);
  Label(popup, titleKey, {380, 60}, {0, 110}, 34);
  Label(popup, textKey, {380, 110}, {0, 10}, 24);
  // The button's callback outlives this function, so it keeps a Ref and asks it for the object on
  // each press. If the root is already gone, Get gives null and the press does nothing.
  engine::Ref<GameObject> self(&root);
  auto close = [self] {
    if (auto* r = self.Get()) {
      if (auto* a = r->GetComponentInChildren<engine::Animator>(true)) a->Play("Disappear");
      // The half-second delay leaves time for the "Disappear" animation to be seen. The root is
      // destroyed even when no animator was found.
      engine::World::Current().Destroy(r, 0.5f);
    }
  };
  Btn("BtnOk", popup, "txt_ok", {200, 64}, {0, -105}, close);
  return popup;
}

// ---- collect ----

void BuildRewardIcon(GameObject& root) {
  // The image and the button sit on the root itself, and no controller records the parts, so code
  // that fills an icon has to find them on the root and in the child "Label".
  root.AddComponent<engine::RectTransform>()->sizeDelta = {96, 96};
  auto* img = root.AddComponent<engine::Image>();
  img->color = kWhite;
  root.AddComponent<engine::Button>();
  // The caption touches the icon's lower edge: the icon reaches down to -48, and a 36-high label
  // centred on -66 spans -84 to -48.
  auto* label = Node("Label", &root, {60, 36}, {0, -66});
  auto* t = label->AddComponent<engine::Text>();
  t->fontSize = 30;
  t->color = kInk;
}

// A bar growing from its left end: a back and a fill whose width is the value.
GameObject* LeftBar(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, Color fill) {
  // The fill starts at the back's left edge with zero width, and its pivot is moved to that edge,
  // so raising the width extends it to the right only. For a 200-wide bar the fill begins at x
  // -100, and a width of 50 covers -100 to -50. The fill is returned, not the back, since its
  // width is what the owner changes.
  auto* back = Box(name + "Back", parent, size, pos, {0.82f, 0.76f, 0.7f, 1});
  back->raycastTarget = false;
  auto* f = Box(name, back->gameObject(), {0, size.y}, {-size.x / 2, 0}, fill);
  f->raycastTarget = false;
  f->gameObject()->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
  return f->gameObject();
}

void BuildCollectPanel(GameObject& root) {
  auto* popup = Popup(root, {500, 700});
  auto* p = root.AddComponent<EventCollectPanelController>();
  Label(popup, "txt_event_collect_title", {440, 60}, {0, 310}, 36);
  p->txtTime = Label(popup, "", {300, 40}, {0, 265}, 24);
  // The track and the points bar are laid out at twice the popup's scale.
  auto* track = Node("Track", popup, {EventCollectPanelController::kTrackWidth, 160}, {0, 160});
  // Everything under the track is given in track units and shrunk together: the 40-high bar
  // appears 22 high. Its width comes from the controller's constant, so the layout and the
  // controller's own calculations share one number.
  track->localScale = {0.55f, 0.55f, 1};
  p->trackBar = LeftBar(track, "TrackBar", {EventCollectPanelController::kTrackWidth, 40}, {0, 30},
                        {0.95f, 0.6f, 0.3f, 1});
  // A zero-size anchor for the rewards, 50 track units left of the bar's start, which is 27.5
  // units in the popup.
  p->tfRewards = Node("Rewards", track, {0, 0}, {-EventCollectPanelController::kTrackWidth / 2 - 50, -40});
  p->imgCurrentReward = Box("CurrentReward", popup, {110, 110}, {0, 20}, kWhite);
  auto* points = Node("Points", popup, {EventCollectPanelController::kPointsWidth, 60}, {0, -70});
  points->localScale = {0.7f, 0.7f, 1};
  p->pointsBar = LeftBar(points, "PointsBar", {EventCollectPanelController::kPointsWidth, 50}, {0, 0},
                         {0.4f, 0.75f, 0.35f, 1});
  p->txtPoint = Label(points, "", {400, 50}, {0, 0}, 32);
  p->character = Character(popup, "event_collect", {110, 110}, {-170, 20});
  // Needs the character created on the line before, because the theme controller is given that
  // pointer.
  CollectTheme(root, popup, {-200, 310}, p->character.Get());
  auto* effect = Box("Effect", popup, {160, 160}, {0, 20}, {1, 0.9f, 0.4f, 0.5f});
  effect->raycastTarget = false;
  effect->gameObject()->SetActive(false);
  p->effect = effect->gameObject();
  // Play and claim occupy the same spot. Claim is made inactive below, so the panel opens with
  // play showing, and whoever shows one must hide the other.
  p->btnPlay = Btn("BtnPlay", popup, "", {220, 70}, {0, -200}, Call(p, &EventCollectPanelController::OnClickPlay));
  p->txtPlay = Label(p->btnPlay.Get(), "txt_play", {200, 60}, {0, 0}, 26);
  p->btnClaim = Btn("BtnClaim", popup, "txt_claim", {220, 70}, {0, -200}, [] {});
  p->btnClaim.Get()->SetActive(false);
  CloseBtn(popup, {220, 320}, Call(p, &EventCollectPanelController::OnHide));
  // A fully transparent sheet, larger than the window and attached to the root, with raycasts left
  // on. While active it catches taps over the whole panel, so it stays inactive until the
  // controller needs input held back.
  auto* blocker = Box("Blocker", &root, {2000, 3000}, {0, 0}, {0, 0, 0, 0});
  blocker->gameObject()->SetActive(false);
  p->blocker = blocker->gameObject();
}

// ---- achievement ----

void BuildAchievementMission(GameObject& root) {
  root.AddComponent<engine::RectTransform>()->sizeDelta = {440, 64};
  root.AddComponent<engine::Image>()->color = {1, 1, 1, 0.8f};
  auto* e = root.AddComponent<EventAchievementElementController>();
  e->txtName = Label(&root, "", {260, 30}, {-70, 15}, 20);
  e->txtReward = Label(&root, "", {60, 30}, {180, 15}, 20);
  auto* progress = Box("Progress", &root, {200, 20}, {-100, -18}, {0.82f, 0.76f, 0.7f, 1});
  e->goProgress = progress->gameObject();
  e->fill = Box("Fill", progress->gameObject(), {0, 20}, {0, 0}, {0.4f, 0.75f, 0.35f, 1})->gameObject();
  e->txtCount = Label(progress->gameObject(), "", {200, 20}, {0, 0}, 16);
  // The claim button and the claimed mark share one position, and neither is hidden here. What a
  // row shows is therefore decided by its element controller, not by this layout.
  e->btnClaim = Btn("BtnClaim", &root, "txt_claim", {110, 44}, {150, -14}, Call(e, &EventAchievementElementController::OnBtnClaimClick));
  e->goClaimed = Box("Claimed", &root, {40, 40}, {150, -14}, {0.35f, 0.72f, 0.4f, 1})->gameObject();
}

void BuildAchievementMarker(GameObject& root) {
  // Markers sit in the threshold strip (twice the popup's scale), left-anchored in it, and keep
  // their own size.
  auto* rt = root.AddComponent<engine::RectTransform>();
  rt->sizeDelta = {70, 90};
  // Anchored to the left middle of its parent, so a marker's x is a distance from the start of the
  // strip's content, the same origin from which the progress bar grows.
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  // Cancels the strip's half scale: 2 times 0.5 is 1, so a 70 by 90 marker keeps that size in the
  // popup. Changing the strip's scale means changing this too.
  root.localScale = {2, 2, 1};
  auto* m = root.AddComponent<EventAchievementRewardController>();
  m->icon = Box("Icon", &root, {56, 56}, {0, 10}, kWhite);
  m->txtThreshold = Label(&root, "", {70, 24}, {0, -36}, 16);
  m->txtAmount = Label(&root, "", {60, 22}, {0, -12}, 16);
  m->goTick = Box("Tick", &root, {30, 30}, {20, 30}, {0.35f, 0.72f, 0.4f, 1})->gameObject();
  m->btnClaim = Btn("BtnClaim", &root, "txt_claim", {70, 30}, {0, 50}, Call(m, &EventAchievementRewardController::OnClick));
}

void BuildAchievementPanel(GameObject& root) {
  auto* popup = Popup(root, {500, 880});
  auto* p = root.AddComponent<EventAchievementPanelController>();
  Label(popup, "txt_event_achievement_title", {440, 60}, {0, 400}, 36);
  p->txtTime = Label(popup, "", {300, 40}, {0, 360}, 24);
  // The threshold strip is laid out at twice the popup's scale: a window over a long content
  // that moves left as thresholds are claimed, with the last threshold's marker fixed at its end.
  auto* strip = Node("Strip", popup, {820, 400}, {-20, 250});
  // At half scale the 820-wide window covers 410 popup units, while the 1700-wide content is 850
  // long. The mask below cuts off what lies outside the window.
  strip->localScale = {0.5f, 0.5f, 1};
  strip->AddComponent<engine::RectMask2D>();
  auto* content = Node("Content", strip, {1700, 300}, {0, 0});
  auto* crt = content->GetComponent<engine::RectTransform>();
  // With both anchor and pivot on the left edge, the content's x is the offset of its left end
  // from the window's left end. It starts at -85, and lower values scroll it further left.
  crt->anchorMin = crt->anchorMax = {0, 0.5f};
  crt->pivot = {0, 0.5f};
  crt->SetAnchoredPosition({-85, -79.13f});
  p->tfStrip = content;
  p->progressBar = LeftBar(content, "ProgressBar", {1700, 50}, {0, 0}, {0.95f, 0.6f, 0.3f, 1});
  auto* points = Node("Points", popup, {746, 50}, {0, 140});
  points->localScale = {0.5f, 0.5f, 1};
  p->pointsBar = LeftBar(points, "PointsBar", {746, 50}, {0, 0}, {0.4f, 0.75f, 0.35f, 1});
  p->txtPoints = Label(popup, "", {300, 30}, {0, 140}, 20);
  // The last marker stands beside the window, over the content's far end.
  auto* last = engine::World::Current().CreateObject("LastMarker", popup);
  BuildAchievementMarker(*last);
  // Must follow the build call, which sets the scale and left anchors meant for markers inside the
  // strip. This marker hangs directly in the popup, so the scale goes back to 1 and the anchors to
  // the centre, from which 212, 201 is measured. It spans x 177 to 247, beside the strip that ends
  // at 185.
  last->localScale = {1, 1, 1};
  auto* lrt = last->GetComponent<engine::RectTransform>();
  lrt->anchorMin = lrt->anchorMax = {0.5f, 0.5f};
  lrt->SetAnchoredPosition({212, 201});
  p->lastMarker = last;
  auto* list = Node("Missions", popup, {440, 548}, {0, -154});
  p->tfMissions = list;
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  // Eight rows of 64 with seven gaps of 4 take 540 of the list's 548 units. A ninth row, or taller
  // rows, would overflow it.
  layout->spacing = 4;  // eight rows fit the list
  // Mission IDs count from 1 while the elements list counts from 0, so the row with ID 3 is
  // elements[2].
  for (int id = 1; id <= 8; ++id) {
    auto* row = engine::World::Current().CreateObject("Mission" + std::to_string(id), list);
    BuildAchievementMission(*row);
    auto* e = row->GetComponent<EventAchievementElementController>();
    e->ID = id;
    p->elements.emplace_back(e);
  }
  CloseBtn(popup, {220, 410}, Call(p, &EventAchievementPanelController::OnHide));
  p->cheatBlock = Btn("BtnCheat", popup, "", {80, 40}, {-200, 410}, Call(p, &EventAchievementPanelController::OnCheat));
}

// ---- ranking ----

// A row of the list (rank, picture, name, score, gift), or a podium place: the same parts
// stacked in a narrow card.
void BuildLeaderboardCell(GameObject& root, bool podium = false) {
  // A podium card has to fit three abreast, so its parts are stacked, while a list row spreads
  // them from left to right. The same controller fields are filled either way, and the controller
  // can treat both alike.
  const Vec2 size = podium ? Vec2{140, 120} : Vec2{440, 86};
  root.AddComponent<engine::RectTransform>()->sizeDelta = size;
  root.AddComponent<engine::Image>()->color = {1, 1, 1, 0.85f};
  auto* c = root.AddComponent<LeaderboardElementController>();
  c->goOwn = Box("Own", &root, size, {0, 0}, {1, 0.85f, 0.5f, 0.6f})->gameObject();
  if (podium) {
    c->txtRank = Label(&root, "", {40, 30}, {-50, 42}, 22);
    c->imgAvatar = Box("Avatar", &root, {56, 56}, {0, 24}, kWhite);
    c->txtName = Label(&root, "", {132, 26}, {0, -22}, 18);
    c->txtScore = Label(&root, "", {100, 24}, {0, -46}, 18);
  } else {
    c->txtRank = Label(&root, "", {50, 40}, {-190, 0}, 26);
    c->imgAvatar = Box("Avatar", &root, {60, 60}, {-130, 0}, kWhite);
    c->txtName = Label(&root, "", {180, 36}, {-10, 0}, 22);
    c->txtScore = Label(&root, "", {80, 36}, {110, 0}, 22);
  }
  const float gift = podium ? 36 : 56;
  // The button's own image is transparent, and only the gift icon inside is seen. The icons take
  // no raycasts, so a tap on one reaches the button.
  c->btnGift = Btn("BtnGift", &root, "", {gift, gift}, podium ? Vec2{48, 42} : Vec2{185, 0},
                   Call(c, &LeaderboardElementController::OnClickGiftBtn), {1, 1, 1, 0});
  static const char* kGifts[] = {"icon_gift_1", "icon_gift_2", "icon_gift_3", "icon_gift_4", "icon_gift_5"};
  // Each name serves as both object name and sprite name. The five icons lie on top of each other
  // and all start active, so the controller has to pick one; giftIcons[0] is "icon_gift_1".
  for (const char* g : kGifts) {
    auto* icon = Box(g, c->btnGift.Get(), {gift - 6, gift - 6}, {0, 0}, kWhite, g);
    icon->raycastTarget = false;
    c->giftIcons.emplace_back(icon->gameObject());
  }
}

void BuildLeaderboardPanel(GameObject& root) {
  auto* popup = Popup(root, {500, 900});
  auto* p = root.AddComponent<LeaderboardPanelController>();
  p->acScroll = engine::Audio::Clip("sfx_lb_scroll");
  p->acChangeTop = engine::Audio::Clip("sfx_lb_change_top");
  Label(popup, "txt_event_ranking_title", {440, 60}, {0, 410}, 36);
  p->txtTime = Label(popup, "", {300, 40}, {0, 370}, 24);
  p->loading = Label(popup, "txt_loading", {300, 60}, {0, 0}, 30)->gameObject();
  auto* contents = Node("Contents", popup, {480, 760}, {0, -40});
  p->contents = contents;
  // Listed by place, not from left to right: first in the middle, second at the left, third at the
  // right, with the last two 16 units lower. Cards are 140 wide and 150 apart, which leaves a gap
  // of 10. The podium list keeps this order, so podium[0] is first place.
  const float podiumX[] = {0, -150, 150};
  for (int i = 0; i < 3; ++i) {
    auto* cell = Node("Podium" + std::to_string(i + 1), contents, {140, 120}, {podiumX[i], 300 - (i > 0 ? 16.f : 0.f)});
    BuildLeaderboardCell(*cell, true);
    p->podium.emplace_back(cell->GetComponent<LeaderboardElementController>());
  }
  p->tfList = Node("List", contents, {440, 600}, {0, 180});
  // Loops over the addresses of the three controller fields so that one body can build a row and
  // store it in the right field. Only the top row sits at y 190; the bottom and moving rows start
  // at -300. All begin inactive.
  for (auto* pinned : {&p->pinnedTop, &p->pinnedBottom, &p->movingRow}) {
    auto* cell = Node("OwnRow", contents, {440, 86}, {0, pinned == &p->pinnedTop ? 190.f : -300.f});
    BuildLeaderboardCell(*cell);
    *pinned = cell->GetComponent<LeaderboardElementController>();
    cell->SetActive(false);
  }
  auto* blocker = Box("Blocker", &root, {2000, 3000}, {0, 0}, {0, 0, 0, 0});
  blocker->gameObject()->SetActive(false);
  p->blocker = blocker->gameObject();
  CloseBtn(popup, {220, 420}, Call(p, &LeaderboardPanelController::OnClose));
  auto* cheat = Node("Cheat", popup, {300, 40}, {0, -430});
  p->ifScore = Label(cheat, "", {120, 36}, {-60, 0}, 20);
  Btn("BtnCheat", cheat, "", {100, 36}, {80, 0}, Call(p, &LeaderboardPanelController::OnCheat));
  p->cheatBlock = cheat;
  // The score text and its button are children of this one node, so hiding or showing it handles
  // both together.
  cheat->SetActive(false);
}

// Used by both end panels. The chest is not stored in a field of either panel controller, so the
// link between them is the hierarchy alone.
void BuildChest(GameObject* parent, Vec2 pos) {
  auto* chest = Box("Chest", parent, {120, 120}, pos, kWhite, "icon_300_1_1");
  chest->gameObject()->AddComponent<ChestRewardAnimController>();
}

void BuildLeaderboardEndPanel(GameObject& root) {
  // Opened at 700, above an ordinary panel. The place, description and name are left blank for the
  // controller to fill.
  auto* popup = Popup(root, {460, 560}, 700);
  auto* p = root.AddComponent<LeaderboardEndPanelController>();
  Label(popup, "txt_event_ranking_title", {400, 60}, {0, 240}, 34);
  p->txtTop = Label(popup, "", {120, 60}, {0, 170}, 44);
  p->txtDescription = Label(popup, "", {400, 80}, {0, 90}, 22);
  p->imgAvatar = Box("Avatar", popup, {70, 70}, {-120, 10}, kWhite);
  p->txtName = Label(popup, "", {200, 40}, {30, 10}, 24);
  BuildChest(popup, {0, -100});
  Btn("BtnClaim", popup, "txt_claim", {220, 70}, {0, -220}, Call(p, &LeaderboardEndPanelController::OnClickClaim));
}

// ---- race ----

// One racer's lane: the racer and the road behind it rise from the start line, `length` units
// for the 1000 points; the lane is drawn at kLaneScale so five stand side by side.
constexpr float kLaneScale = 0.62f;
void BuildLane(GameObject* parent, const std::string& name, float x, EventRushLaneController*& out) {
  auto* lane = Node(name, parent, {150, 620}, {x, -40});
  // Lanes are 150 wide in their own units and 93 after scaling. With centres 98 apart, five of
  // them leave gaps of 5.
  lane->localScale = {kLaneScale, kLaneScale, 1};
  auto* l = lane->AddComponent<EventRushLaneController>();
  // The start line is the origin for road and racer, so a racer's y inside it is the distance
  // covered, in unscaled lane units.
  auto* start = Node("Start", lane, {150, 10}, {0, -250});
  auto* road = Box("Road", start, {142, 50}, {0, -25}, {0.85f, 0.8f, 0.7f, 1});
  // The pivot at the bottom centre makes the road lengthen upwards when its height changes,
  // instead of growing both ways.
  road->gameObject()->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
  l->road = road->gameObject();
  // Picture, name, score, medals and gift are children of the racer, so moving this one node
  // carries them all along the lane.
  auto* racer = Node("Racer", start, {90, 120}, {0, 0});
  l->racer = racer;
  l->imgAvatar = Box("Avatar", racer, {70, 70}, {0, 20}, kWhite);
  l->txtName = Label(racer, "", {140, 26}, {0, -30}, 20);
  l->txtScore = Label(racer, "", {80, 26}, {0, 70}, 22);
  // One medal for each possible place among five racers, all hidden at first; medals[0] is
  // "icon_medal_1".
  for (int i = 1; i <= 5; ++i) {
    auto* medal = Box("Medal" + std::to_string(i), racer, {30, 30}, {35, 45}, kWhite, "icon_medal_" + std::to_string(i));
    medal->gameObject()->SetActive(false);
    l->medals.emplace_back(medal->gameObject());
  }
  l->btnGift = Btn("BtnGift", racer, "", {40, 40}, {-40, 45}, Call(l, &EventRushLaneController::OnClickGiftBtn),
                   {1, 1, 1, 0});
  // The result comes back through the reference parameter, so callers need a plain pointer
  // variable to receive it.
  out = l;
}

void BuildRushPanel(GameObject& root, const std::string& themeKey) {
  // themeKey is the text key of the title label; the emblem comes from RushTheme and does not
  // depend on it.
  auto* popup = Popup(root, {520, 880});
  auto* p = root.AddComponent<EventRushPanelController>();
  RushTheme(root, popup, {-210, 400});
  Label(popup, themeKey, {440, 60}, {0, 400}, 36);
  p->txtTime = Label(popup, "", {300, 40}, {0, 360}, 24);
  p->loading = Label(popup, "txt_loading", {300, 60}, {0, 0}, 30)->gameObject();
  auto* contents = Node("Contents", popup, {500, 700}, {0, -20});
  p->contents = contents;
  // The finish line where a racer of 1000 points stands (the lanes' start line plus their
  // scaled length), its number above it.
  const float finish = -40 + (-250 + 474) * kLaneScale;
  // Worked out, the line is at 98.88: the start line at -250 plus 474 is 224, times 0.62 is
  // 138.88, less the lane's own offset of 40. The -40 and -250 repeat numbers used in BuildLane,
  // so moving a lane or its start line there must be matched here.
  Box("FinishLine", contents, {490, 4}, {0, finish}, {0.3f, 0.25f, 0.2f, 1});
  p->txtTargets.emplace_back(Label(contents, "", {200, 30}, {0, finish + 70}, 24));
  // One variable receives each lane in turn, so its value is copied to the controller before the
  // next call overwrites it.
  EventRushLaneController* lane = nullptr;
  BuildLane(contents, "MyLane", -196, lane);
  p->myLane = lane;
  for (int i = 0; i < 4; ++i) {
    // The player's lane is at -196 and the rivals follow at -98, 0, 98 and 196. rivalLanes
    // therefore runs from left to right.
    BuildLane(contents, "Lane" + std::to_string(i + 1), -98 + i * 98.f, lane);
    p->rivalLanes.emplace_back(lane);
  }
  p->btnPlay = Btn("BtnPlay", popup, "txt_play", {220, 70}, {0, -390}, Call(p, &EventRushPanelController::OnClickPlay));
  p->btnClaim = Btn("BtnClaim", popup, "txt_claim", {220, 70}, {0, -390}, Call(p, &EventRushPanelController::OnClickClaim));
  p->btnClaim.Get()->SetActive(false);
  CloseBtn(popup, {230, 410}, Call(p, &EventRushPanelController::OnClose));
}

void BuildRushEndPanel(GameObject& root) {
  auto* popup = Popup(root, {460, 560}, 700);
  auto* p = root.AddComponent<EventRushEndPanelController>();
  RushTheme(root, popup, {-180, 240});
  Label(popup, "txt_event_rush_title", {400, 60}, {0, 240}, 34);
  p->txtTop = Label(popup, "", {120, 60}, {0, 170}, 44);
  p->txtDescription = Label(popup, "", {400, 80}, {0, 90}, 22);
  p->imgAvatar = Box("Avatar", popup, {70, 70}, {-120, 10}, kWhite);
  p->txtName = Label(popup, "", {200, 40}, {30, 10}, 24);
  BuildChest(popup, {0, -100});
  Btn("BtnClaim", popup, "txt_claim", {220, 70}, {0, -220}, Call(p, &EventRushEndPanelController::OnClickClaim));
}

// ---- tooltip ----

void BuildTooltip(GameObject& root) {
  root.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root.AddComponent<engine::Canvas>();
  // The tooltip has its own canvas with its own sorting, so it appears above the popups regardless
  // of where it is placed in the tree.
  canvas->overrideSorting = true;
  canvas->sortingOrder = 800;
  auto* t = root.AddComponent<RewardTooltipController>();
  auto* bubble = Box("Bubble", &root, {300, 110}, {0, 0}, {1, 1, 0.95f, 1});
  t->goTooltip = bubble->gameObject();
  auto* content = Node("Content", bubble->gameObject(), {280, 90}, {0, 0});
  // Icons and plain text share the bubble's 280 by 90 inner area. Four 64-wide cells with gaps of
  // 6 take 274 and still fit; a fifth would not.
  content->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 6;
  t->tfContent = content;
  t->txtTooltip = Label(bubble->gameObject(), "", {280, 90}, {0, 0}, 20);
}

// No controller keeps these parts, so code that fills a cell must look up "Icon" and the text in
// the hierarchy, and renaming them here affects it.
void BuildTooltipCell(GameObject& root) {
  root.AddComponent<engine::RectTransform>()->sizeDelta = {64, 80};
  Box("Icon", &root, {56, 56}, {0, 10}, kWhite)->raycastTarget = false;
  Label(&root, "", {64, 22}, {0, -30}, 16);
}

// The achievement toast. Its positions are in a layout twice the canvas's size, so it sits
// under a half-scale anchor.
void BuildFloatNotification(GameObject& root) {
  root.AddComponent<engine::RectTransform>()->sizeDelta = {0, 0};
  root.localScale = {0.5f, 0.5f, 1};
  auto* toast = Box("Toast", &root, {300, 110}, {FloatNotificationController::kRestX, FloatNotificationController::kRestY},
                    {1, 0.97f, 0.9f, 1});
  toast->raycastTarget = false;
  // The toast starts invisible through its alpha but stays active, so its controller can run and
  // fade it in.
  toast->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0;
  // The controller sits on the toast, not on the template's root, so a lookup on the root alone
  // will not find it.
  auto* f = toast->gameObject()->AddComponent<FloatNotificationController>();
  f->icon = Box("Icon", toast->gameObject(), {80, 80}, {-90, 0}, kWhite);
  f->txtProgress = Label(toast->gameObject(), "", {180, 60}, {50, 0}, 40);
  // The tick takes the place of the progress text at the same position, and is hidden until the
  // controller shows it.
  auto* tick = Box("Tick", toast->gameObject(), {60, 60}, {50, 0}, {0.35f, 0.72f, 0.4f, 1});
  tick->gameObject()->SetActive(false);
  f->goTick = tick->gameObject();
}

void BuildTagDice(GameObject& root) {
  root.AddComponent<engine::RectTransform>()->sizeDelta = {70, 30};
  root.AddComponent<engine::Image>()->color = {1, 1, 1, 0.9f};
  auto* tag = root.AddComponent<TagDiceController>();
  tag->txtAmount = Label(&root, "", {66, 26}, {0, 0}, 16);
}

}  // namespace

// Pairs each name with the function that builds it. A builder receives only the root, so those
// needing further arguments, such as text keys, are wrapped in lambdas. The names passed here must
// match the ones used for opening exactly, which the shared constants ensure and the plain string
// names do not.
void LiveopsTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(LiveopsTemplates::CollectPanel, BuildCollectPanel);
  catalogue.RegisterTemplate(LiveopsTemplates::CollectIntro,
                             [](GameObject& r) {
                               // BuildIntro is an argument of CollectTheme, so the window is
                               // complete before the emblem is added to it.
                               CollectTheme(r, BuildIntro(r, "txt_event_collect_title", "txt_event_collect_intro"),
                                            {-170, 160});
                             });
  catalogue.RegisterTemplate(LiveopsTemplates::CollectEnd,
                             [](GameObject& r) {
                               CollectTheme(r, BuildNotice(r, "txt_event_collect_title", "txt_event_collect_end"),
                                            {-165, 110});
                             });
  catalogue.RegisterTemplate(LiveopsTemplates::AchievementPanel, BuildAchievementPanel);
  catalogue.RegisterTemplate(LiveopsTemplates::AchievementIntro, [](GameObject& r) {
    BuildIntro(r, "txt_event_achievement_title", "txt_event_achievement_intro");
  });
  catalogue.RegisterTemplate(LiveopsTemplates::AchievementEnd, [](GameObject& r) {
    BuildNotice(r, "txt_event_achievement_title", "txt_event_achievement_end");
  });
  catalogue.RegisterTemplate(LiveopsTemplates::LBPanel, BuildLeaderboardPanel);
  catalogue.RegisterTemplate(LiveopsTemplates::LBEndPanel, BuildLeaderboardEndPanel);
  catalogue.RegisterTemplate(LiveopsTemplates::LBIntro,
                             [](GameObject& r) { BuildIntro(r, "txt_event_ranking_title", "txt_event_ranking_intro"); });
  // The teaser is the same intro window with a "coming soon" text, so it has the clock and the
  // same controller.
  catalogue.RegisterTemplate(LiveopsTemplates::LBTeaser,
                             [](GameObject& r) { BuildIntro(r, "txt_event_ranking_title", "txt_event_coming_soon"); });
  catalogue.RegisterTemplate(LiveopsTemplates::RushPanel,
                             [](GameObject& r) { BuildRushPanel(r, "txt_event_rush_title"); });
  // Builds exactly the same layout as RushPanel, under a second name.
  catalogue.RegisterTemplate(LiveopsTemplates::RushPanel1,
                             [](GameObject& r) { BuildRushPanel(r, "txt_event_rush_title"); });
  catalogue.RegisterTemplate(LiveopsTemplates::RushIntro,
                             [](GameObject& r) {
                               RushTheme(r, BuildIntro(r, "txt_event_rush_title", "txt_event_rush_intro"), {-170, 160});
                             });
  catalogue.RegisterTemplate(LiveopsTemplates::RushTeaser,
                             [](GameObject& r) {
                               RushTheme(r, BuildIntro(r, "txt_event_rush_title", "txt_event_coming_soon"), {-170, 160});
                             });
  catalogue.RegisterTemplate(LiveopsTemplates::RushEnd,
                             [](GameObject& r) {
                               RushTheme(r, BuildNotice(r, "txt_event_rush_title", "txt_event_rush_end"), {-165, 110});
                             });
  catalogue.RegisterTemplate(LiveopsTemplates::RushEndPanel, BuildRushEndPanel);
  catalogue.RegisterTemplate("Liveops/RewardIcon", BuildRewardIcon);
  catalogue.RegisterTemplate("Liveops/AchievementMission", BuildAchievementMission);
  catalogue.RegisterTemplate("Liveops/AchievementMarker", BuildAchievementMarker);
  // Wrapped because a default argument is not part of a function's type: the builder takes two
  // parameters, and the lambda supplies the list-row form.
  catalogue.RegisterTemplate("Liveops/LeaderboardCell", [](GameObject& r) { BuildLeaderboardCell(r); });
  catalogue.RegisterTemplate(RewardTooltipController::kTemplate, BuildTooltip);
  catalogue.RegisterTemplate("Liveops/RewardTooltipCell", BuildTooltipCell);
  catalogue.RegisterTemplate(LiveopsTemplates::TagDice, BuildTagDice);
  catalogue.RegisterTemplate(LiveopsTemplates::FloatNotification, BuildFloatNotification);
}
