/*
 * Builds the object trees for the order cards, the daily-order popup, the missions panel, the
 * order strip and the missions button. Register gives the catalogue one builder function per
 * template name; a builder receives a bare object, adds graphics and a controller, and stores the
 * child objects in the controller's fields, through which the controller later fills and switches
 * them. BuildStrip registers the templates if needed and then lays out the scrolling strip that
 * holds the cards. Click handlers keep a Ref to their controller and test it at each click, so a
 * click that comes after the controller is gone does nothing.
 */
#include "progression/OrderTemplates.h"

#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "liveops/EventTaskButtons.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/DailyMissionUIItem.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailytaskUIController.h"
#include "progression/InfoDailyTaskController.h"
#include "progression/NewTaskUIController.h"
#include "shell/DisplayItem.h"

using engine::GameObject;

namespace {

using engine::widgets::NodeAt;
using engine::widgets::OnClick;
using engine::widgets::Paint;
using engine::widgets::Picture;
using engine::widgets::Words;

// An item cell: icon, a tick (sub-object) and a small text.
DisplayItem* Cell(GameObject& parent, const std::string& name, engine::Vec3 at, bool tappable) {
  GameObject* go = NodeAt(name, parent, {44, 44}, at);
  auto* d = go->AddComponent<DisplayItem>();
  d->image = Picture(go, "icon_none", tappable);
  // FillCard looks for this Button on the wanted-item cells to attach its listener; reward and
  // token cells are built without one and do not react to taps.
  if (tappable) go->AddComponent<engine::Button>();
  GameObject* tick = NodeAt("Tick", *go, {18, 18}, {16, -16, 0});
  Picture(tick, "ui_tick");
  // Starts hidden, so a fresh cell does not look fulfilled before the first readiness check.
  tick->SetActive(false);
  d->SubObject = tick;
  d->txtText = Words(NodeAt("Text", *go, {44, 16}, {0, -26, 0}), "", 14);
  return d;
}

// Shared by main and daily cards. The card component must already exist with IsDailyTask set,
// because the background colour is chosen from it here.
void BuildCard(GameObject& go, NewTaskUIItemController* card) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {150, 210};
  Paint(&go, card->IsDailyTask ? engine::Color{0.98f, 0.90f, 0.72f, 1} : engine::Color{1, 0.97f, 0.90f, 1});
  // The figure sits at its fixed place in the customer's own (larger) units.
  GameObject* stage = NodeAt("CustomerStage", go, {0, 0}, {0, 105, 0});
  // At a quarter scale the figure's offset of -320 becomes -80 on the card, so it stands at 105 -
  // 80 = 25, and its 160 units are drawn as 40.
  stage->localScale = {0.25f, 0.25f, 1};
  GameObject* figure = NodeAt("Customer", *stage, {160, 160}, {0, -320, 0});
  Picture(figure, "customer");
  card->customer = figure->AddComponent<engine::SkeletonAnimation>();
  // The cells stand at x -54, -18, 18 and 54. Their number is also the limit up to which FillCard
  // can show wanted items.
  for (int i = 0; i < OrderTemplates::kRequireCells; ++i)
    card->TaskRequireItems.emplace_back(
        Cell(go, "Require" + std::to_string(i), {-54.0f + 36.0f * i, 75, 0}, /*tappable=*/true));
  for (int i = 0; i < OrderTemplates::kRewardCells; ++i) {
    // The holder is what gets hidden and shown, while the cell inside stays active: FillCard
    // switches the cell's parent. A cell placed straight on the card would make it switch the
    // whole card. Holders stand at x -51, -17, 17 and 51.
    GameObject* holder = NodeAt("Reward" + std::to_string(i), go, {30, 30}, {-51.0f + 34.0f * i, -28, 0});
    card->TaskRewardItems.emplace_back(Cell(*holder, "Cell", {0, 0, 0}, false));
    holder->SetActive(false);
  }
  // Uses the same holder pattern as the rewards, since the token is also switched through its
  // parent.
  GameObject* token = NodeAt("Token", go, {40, 40}, {55, 90, 0});
  card->EventToken = Cell(*token, "Cell", {0, 0, 0}, false);
  token->SetActive(false);
  GameObject* finish = NodeAt("BtnFinish", go, {110, 40}, {0, -78, 0});
  Paint(finish, {0.35f, 0.70f, 0.35f, 1}, true);
  Words(NodeAt("Label", *finish, {110, 40}, {0, 0, 0}), "Serve", 20)->color = {1, 1, 1, 1};
  engine::Ref<NewTaskUIItemController> self(card);
  OnClick(finish, [self] {
    if (auto* c = self.Get()) c->OnBtnFinishClick();
  });
  // FillCard and the readiness checks show it once the order can be served.
  finish->SetActive(false);
  card->BtnFinish = finish;
  GameObject* fast = NodeAt("BtnFastFinish", go, {30, 30}, {60, -70, 0});
  Picture(fast, "btn_fast_finish", true);
  OnClick(fast, [self] {
    if (auto* c = self.Get()) c->OnBtnFastFinishClick();
  });
  // Stays hidden unless SetUpData finds cheats active.
  fast->SetActive(false);
  card->BtnFastFinish = fast;
  // The place of the badge on a card that is not ready. PlaceDiceBadge writes the same -74 and 58,
  // so a change here needs one there. Being 40 wide it spans x -94 to -54 and hangs over the
  // card's left edge at -75.
  GameObject* dice = NodeAt("TagDice", go, {40, 30}, {-74, 58, 0});
  Picture(dice, "tag_dice");
  card->tagDice = dice->AddComponent<TagDiceController>();
  // The number on a dark pill under the die: white alone was lost on the card.
  GameObject* pill = NodeAt("AmountPill", *dice, {34, 18}, {0, -16, 0});
  Paint(pill, {0.22f, 0.16f, 0.12f, 0.9f});
  auto* count = Words(NodeAt("Amount", *pill, {34, 18}, {0, 0, 0}), "", 14);
  count->bold = true;
  count->color = {1, 1, 1, 1};
  card->tagDice->txtAmount = count;
  // FillCard decides whether the badge shows, once it knows if the dice event runs.
  dice->SetActive(false);
}

void BuildMainCard(GameObject& go) { BuildCard(go, go.AddComponent<NewTaskUIItemController>()); }

void BuildDailyCard(GameObject& go) {
  // The daily controller is added first and passed to BuildCard as a kind of order card, so both
  // cards share one layout and the daily one gets its extras afterwards.
  auto* card = go.AddComponent<DailytaskUIController>();
  BuildCard(go, card);
  // The card's top edge is at y 105; the clock covers 106 to 130 and so sits just above it.
  GameObject* clock = NodeAt("Clock", go, {110, 24}, {0, 118, 0});
  Paint(clock, {0.95f, 0.55f, 0.30f, 1});
  auto* fill = Picture(NodeAt("Progress", *clock, {110, 6}, {0, -12, 0}), "daily_clock_fill");
  fill->type = engine::Image::Type::Filled;
  // Empty at the start, so no progress shows before the controller sets it.
  fill->fillAmount = 0;
  card->imgProgressTimeCOuntDown = fill;
  card->txtTimeCountDown = Words(NodeAt("Countdown", *clock, {110, 24}, {0, 0, 0}), "", 16);
  card->Clock = clock;
  GameObject* info = NodeAt("BtnInfo", go, {28, 28}, {60, 90, 0});
  Picture(info, "btn_info", true);
  engine::Ref<DailytaskUIController> self(card);
  OnClick(info, [self] {
    if (auto* c = self.Get()) c->OnBtnInfoClick();
  });
}

void BuildInfoDailyTask(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {420, 360};
  Paint(&go, {0.98f, 0.94f, 0.86f, 1}, true);
  auto* info = go.AddComponent<InfoDailyTaskController>();
  Words(NodeAt("Text", go, {380, 260}, {0, 30, 0}), "Daily orders: serve them before their time runs out.", 22);
  GameObject* close = NodeAt("BtnClose", go, {120, 44}, {0, -140, 0});
  Picture(close, "btn_close", true);
  engine::Ref<InfoDailyTaskController> self(info);
  OnClick(close, [self] {
    if (auto* c = self.Get()) c->OnHide();
  });
}

void BuildMissionPanel(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {500, 820};
  Paint(&go, {0.98f, 0.94f, 0.86f, 1}, true);
  auto* panel = go.AddComponent<DailyMissionPanelController>();
  // One Ref serves the five chest buttons and the close button, as each handler copies it.
  engine::Ref<DailyMissionPanelController> self(panel);
  panel->txtTimeCOuntDown = Words(NodeAt("Countdown", go, {200, 30}, {0, 370, 0}), "", 20);
  panel->txtTimeCOuntDown->color = {0.2f, 0.2f, 0.2f, 1};
  GameObject* bar = NodeAt("Bar", go, {400, 16}, {0, 330, 0});
  auto* fill = Picture(bar, "mission_bar");
  fill->type = engine::Image::Type::Filled;
  panel->imgBar = fill;
  // The chests stand 80 apart, from x -160 to 160. The three lists are filled in step, so index a
  // in each belongs to milestone a + 1; adding to one without the others would break that match.
  for (int a = 0; a < 5; ++a) {
    engine::Vec3 at{-160.0f + 80.0f * a, 290, 0};
    GameObject* chest = NodeAt("Chest" + std::to_string(a + 1), go, {50, 50}, at);
    Picture(chest, "mission_chest_" + std::to_string(a + 1));
    GameObject* tick = NodeAt("Tick", *chest, {20, 20}, {15, -15, 0});
    Picture(tick, "ui_tick");
    tick->SetActive(false);
    // The claimable chest lies at exactly the same spot as the closed one and is made after it, so
    // that it covers it when shown.
    GameObject* claim = NodeAt("ChestClaim" + std::to_string(a + 1), go, {50, 50}, at);
    Picture(claim, "mission_chest_open_" + std::to_string(a + 1), true);
    // Milestone ids start at 1: the first chest passes 1 and the last 5.
    const int id = a + 1;
    OnClick(claim, [self, id] {
      if (auto* p = self.Get()) p->OnMilestoneRewardClick(id);
    });
    claim->SetActive(false);
    panel->List1.emplace_back(chest);
    panel->ListTick.emplace_back(tick);
    panel->ListCanClaim.emplace_back(claim);
  }
  GameObject* rows = NodeAt("Rows", go, {460, 600}, {0, -40, 0});
  // The layout places the rows, which is why they are created at zero. A row takes 56 plus 4 of
  // spacing, so ten rows need 596 of the 600 units available.
  auto* layout = rows->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 4;
  // The rows are made once, from the missions known when the panel is built; each keeps its
  // mission's ID.
  for (const auto& data : DailyMissionsController::Datas()) {
    GameObject* row = NodeAt("Mission" + std::to_string(data.ID), *rows, {460, 56}, {0, 0, 0});
    Paint(row, {1, 1, 1, 1});
    auto* item = row->AddComponent<DailyMissionUIItem>();
    item->ID = data.ID;
    item->imgIcon = Picture(NodeAt("Icon", *row, {44, 44}, {-200, 0, 0}), "mission_" + std::to_string(data.ID));
    // Name and count keep left of the reward (x 62..128) and the button (x 135..225).
    GameObject* infoArea = NodeAt("Info", *row, {220, 56}, {-62, 0, 0});
    // Spans x -172 to 48, between the icon, which ends at -178, and the reward icon, which starts
    // at 62.
    item->goInfo = infoArea;
    item->txtName = Words(NodeAt("Name", *infoArea, {220, 24}, {0, 12, 0}), "", 18);
    item->txtCount = Words(NodeAt("Count", *infoArea, {220, 20}, {0, -12, 0}), "", 16);
    item->txtName->color = item->txtCount->color = {0.2f, 0.2f, 0.2f, 1};
    item->txtName->wrap = false;  // a long name shrinks on its line
    GameObject* claimed = NodeAt("Claimed", *row, {120, 40}, {150, 0, 0});
    Picture(claimed, "mission_claimed");
    item->goClaimed = claimed;
    item->txtReward = Words(NodeAt("Reward", *row, {44, 24}, {106, 14, 0}), "", 16);
    item->txtReward->color = {0.2f, 0.2f, 0.2f, 1};
    // The three currency icons share one spot, so a row has to show one at a time or they would
    // lie on top of each other.
    item->iconEnergy = NodeAt("IconEnergy", *row, {20, 20}, {72, 14, 0});
    Picture(item->iconEnergy.Get(), "icon_Energy");
    item->iconGem = NodeAt("IconGem", *row, {20, 20}, {72, 14, 0});
    Picture(item->iconGem.Get(), "icon_Gem");
    item->iconCash = NodeAt("IconCash", *row, {20, 20}, {72, 14, 0});
    Picture(item->iconCash.Get(), "icon_Coin");
    // Made anew for each row, so that a button reaches its own mission and not the last one built.
    engine::Ref<DailyMissionUIItem> rowRef(item);
    GameObject* claim = NodeAt("BtnClaim", *row, {90, 36}, {180, -8, 0});
    Picture(claim, "btn_claim", true);
    engine::widgets::Label(claim, "txt_claim", {80, 28}, {0, 0}, 18);
    OnClick(claim, [rowRef] {
      if (auto* r = rowRef.Get()) r->OnBtnClaimClick();
    });
    item->btnClaim = claim;
    // Has the same place and size as the claim button, so the two are alternatives and must not be
    // shown together.
    GameObject* find = NodeAt("BtnFind", *row, {90, 36}, {180, -8, 0});
    Picture(find, "btn_find", true);
    OnClick(find, [rowRef] {
      if (auto* r = rowRef.Get()) r->OnBtnFindClick();
    });
    item->btnFind = find;
    panel->DailyMissionUIItems.emplace_back(item);
  }
  // Fills the panel's top right corner: it reaches x 250 and y 410, the edges of the 500 by 820
  // panel.
  GameObject* close = NodeAt("BtnClose", go, {60, 60}, {220, 380, 0});
  Picture(close, "btn_close", true);
  OnClick(close, [self] {
    if (auto* p = self.Get()) p->OnHide();
  });
  // Just an empty area along the bottom edge, from y -410 to -338; nothing is put into it here.
  panel->miniPack = NodeAt("MiniPack", go, {300, 72}, {0, -374, 0});
}

}  // namespace

// The strings are the keys under which the catalogue finds the builders, so code that creates
// these objects must use the same names.
void OrderTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate("TaskItem", BuildMainCard);
  catalogue.RegisterTemplate("DailyTaskItem", BuildDailyCard);
  catalogue.RegisterTemplate("InfoDailyTask", BuildInfoDailyTask);
  catalogue.RegisterTemplate("DailyMissionPanel", BuildMissionPanel);
}

NewTaskUIController* OrderTemplates::BuildStrip(GameObject* canvas) {
  auto& world = canvas->GetWorld();
  // One name stands for all four, since Register adds them together. A second strip in the same
  // world therefore does not register them again.
  if (!world.GetCatalogue().HasTemplate("TaskItem")) Register(world.GetCatalogue());
  GameObject* go = world.CreateObject("OrderStrip", canvas);
  auto* rt = go->AddComponent<engine::RectTransform>();
  // Between the menu and task buttons, above the board; the cards are drawn at 0.8.
  rt->anchorMin = {0.5f, 1};
  // Both anchors are the same point at the top centre, so sizeDelta is the strip's full size; with
  // the pivot on its top edge, position 0 makes it hang from the canvas's upper border.
  rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 1};
  // Two whole cards wide (each 150 at 0.8, with the layout's spacing and padding): a card
  // at rest is never cut at an edge.
  rt->sizeDelta = {259, 176};
  rt->SetAnchoredPosition({0, 0});
  auto* strip = go->AddComponent<NewTaskUIController>();
  go->AddComponent<engine::RectMask2D>();
  auto* scroll = go->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  strip->scrollRect = scroll;
  GameObject* content = world.CreateObject("TaskContainer", go);
  auto* crt = content->AddComponent<engine::RectTransform>();
  // Anchored along the left edge over the strip's full height, so a sizeDelta height of 0 means as
  // tall as the strip. The left pivot keeps the first card in place when the width changes.
  crt->anchorMin = {0, 0};
  crt->anchorMax = {0, 1};
  crt->pivot = {0, 0.5f};
  crt->sizeDelta = {280, 0};
  // A card of 150 by 210 is drawn as 120 by 168, which fits the strip's height of 176. Left
  // padding, two cards, the gap between them and one more gap make 8 + 150 + 8 + 150 + 8 = 324, or
  // about 259 on the strip.
  content->localScale = {0.8f, 0.8f, 1};
  auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 8;
  layout->fitWidth = true;
  layout->padding.left = 8;
  scroll->content = crt;
  strip->TaskContainer = content;
  // The five event buttons are the content's first children and start at child indices 0 to 4,
  // whereas a card that becomes ready sets its own index to 3. The layout positions them, so they
  // are created at zero. PayEventRewards reads EventRushTask and Event1001Task from the strip as
  // the targets of its reward animations.
  strip->EventCollectTask = NodeAt("EventCollectTask", *content, {120, 210}, {0, 0, 0})->AddComponent<EventCollectTaskController>();
  strip->EventLBTask = NodeAt("EventLBTask", *content, {120, 210}, {0, 0, 0})->AddComponent<EventLeaderboardTaskController>();
  strip->EventRushTask = NodeAt("EventRushTask", *content, {120, 210}, {0, 0, 0})->AddComponent<EventRushTaskController>();
  strip->EventAchievementTask =
      NodeAt("EventAchievementTask", *content, {120, 210}, {0, 0, 0})->AddComponent<EventAchievementTaskController>();
  strip->Event1001Task = NodeAt("Event1001Task", *content, {120, 210}, {0, 0, 0})->AddComponent<Event1001TaskController>();
  // Inside the strip (it clips its children), in place of the served cards.
  GameObject* finishAll = NodeAt("BtnFinishAll", *go, {200, 50}, {0, 0, 0});
  Paint(finishAll, {0.35f, 0.70f, 0.35f, 1}, true);
  Words(NodeAt("Label", *finishAll, {200, 50}, {0, 0, 0}), "Back to the restaurant", 18);
  engine::Ref<NewTaskUIController> self(strip);
  OnClick(finishAll, [self] {
    if (auto* s = self.Get()) s->OnBtnFinishAllTaskCick();
  });
  // Hidden at first, as a new strip has no served cards to replace.
  finishAll->SetActive(false);
  strip->BtnFinishAll = finishAll;
  return strip;
}

GameObject* OrderTemplates::BuildMissionButton(GameObject* parent, bool onTopBar) {
  // Created at its parent's centre point; the caller gets the object back and can move it.
  GameObject* go = NodeAt("BtnDailyMission", *parent, {80, 80}, {0, 0, 0});
  Picture(go, "btn_daily_missions", true);
  auto* btn = go->AddComponent<DailyMissionBtn>();
  btn->IsOnTopBar = onTopBar;
  GameObject* dot = NodeAt("Notification", *go, {22, 22}, {30, 30, 0});
  Paint(dot, {0.9f, 0.2f, 0.2f, 1});
  // The dot starts hidden, so the button announces nothing until its component switches it on.
  dot->SetActive(false);
  btn->goNotification = dot;
  engine::Ref<DailyMissionBtn> self(btn);
  OnClick(go, [self] {
    if (auto* b = self.Get()) b->OnBtnClick();
  });
  return go;
}
