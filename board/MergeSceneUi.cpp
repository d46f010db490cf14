/*
 * Builds the merge scene's widgets in code: nodes go under a canvas or a template root, get their
 * components and are handed to controller fields. The helpers at the top fix the common look, so
 * the public builders mostly supply sizes, positions and captions. Clicks reach a controller
 * through an engine::Ref captured in the listener. Positions are offsets from the parent's centre,
 * and siblings made later draw over earlier ones, so the order of creation matters.
 * RegisterTemplates has to run before a cell or queue widget is instantiated by name.
 */
#include "board/MergeSceneUi.h"

#include <string>

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/InventoryHolder.h"
#include "board/InventoryItemBuySlotController.h"
#include "board/InventoryItemController.h"
#include "board/InventoryPanelController.h"
#include "board/ItemInQueueController.h"
#include "board/ItemVisuals.h"
#include "devtools/CheatTemplates.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/DisplayItem.h"
#include "shell/ShellScenes.h"
#include "shell/UIController.h"

using engine::GameObject;

namespace {
constexpr float kCell = 84;

using engine::widgets::Node;

// Returns the image so that a caller can clear raycastTarget in the same statement, as decorative
// pieces do to let taps reach what lies beneath them.
engine::Image* Fill(GameObject* go, engine::Color c) {
  auto* img = ItemVisuals::Get(go);
  img->color = c;
  return img;
}

// The text starts bold and dark for the pale panels; callers that put it on a coloured button or
// badge recolour it to white through the returned pointer.
engine::Text* Label(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at,
                    const std::string& text, int fontSize) {
  GameObject* go = Node(name, parent, size, at);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->color = {0.3f, 0.15f, 0.2f, 1};
  return t;
}

// A small round mark in a corner of its parent (hidden).
GameObject* Mark(GameObject* parent, const std::string& name, const std::string& sprite, engine::Vec2 at) {
  GameObject* go = Node(name, parent, {26, 26}, at);
  ItemVisuals::SetSprite(go, sprite);
  // The mark covers a corner of its parent, so its image must not catch the taps meant for the
  // parent.
  ItemVisuals::SetRaycastTarget(go, false);
  go->SetActive(false);
  return go;
}

// Shared start of the inventory cell templates. The root arrives without a RectTransform, so that
// is added and sized before the rest. T needs an Icon field that takes a GameObject. The icon is
// 84 - 12 = 72 units wide, which leaves a 6-unit border of the back colour on each side.
template <class T>
T* CellBase(GameObject& go, engine::Color back) {
  auto* rt = go.AddComponent<engine::RectTransform>();
  rt->sizeDelta = {kCell, kCell};
  Fill(&go, back);
  auto* cell = go.AddComponent<T>();
  GameObject* icon = Node("Icon", &go, {kCell - 12, kCell - 12}, {0, 0});
  ItemVisuals::SetRaycastTarget(icon, false);
  // DisplayItem is given the icon's own image, so the picture and the raycast setting above belong
  // to the same object.
  icon->AddComponent<DisplayItem>()->image = ItemVisuals::Get(icon);
  cell->Icon = icon;
  return cell;
}

// An occupied cell. Children are added in drawing order: the cobweb covers the icon, the grey mask
// dims both, and the new tag comes last so that the mask doesn't dim it. The three overlays start
// hidden.
void BuildItemCell(GameObject& go) {
  auto* cell = CellBase<InventoryItemController>(go, {0.98f, 0.93f, 0.84f, 1});
  GameObject* web = Node("Cobweb", &go, {kCell - 12, kCell - 12}, {0, 0});
  ItemVisuals::SetSprite(web, "fx_cobweb");
  ItemVisuals::SetRaycastTarget(web, false);
  web->SetActive(false);
  cell->Cobweeb = web;
  GameObject* mask = Node("Mask", &go, {kCell, kCell}, {0, 0});
  Fill(mask, {0.2f, 0.2f, 0.2f, 0.55f})->raycastTarget = false;
  mask->SetActive(false);
  cell->mask = mask;
  // The centre is 84 / 2 - 12 = 30 from the middle; with a half width of 13 the mark reaches 43,
  // one unit past the cell's edge at 42.
  cell->newTag = Mark(&go, "NewTag", "mark_new", {kCell / 2 - 12, kCell / 2 - 12});
}

// Uses the same controller type as an occupied cell but leaves Cobweeb and mask unset, so code
// that handles both kinds must test those fields first.
void BuildEmptyCell(GameObject& go) {
  auto* cell = CellBase<InventoryItemController>(go, {0.9f, 0.84f, 0.74f, 1});
  cell->Icon->SetActive(false);
  cell->newTag = Mark(&go, "NewTag", "mark_new", {kCell / 2 - 12, kCell / 2 - 12});
}

// This cell has its own controller type. The gem and the price share one row, 28 units below the
// centre, and the price text stays empty until something fills txtCost.
void BuildBuySlotCell(GameObject& go) {
  auto* cell = CellBase<InventoryItemBuySlotController>(go, {0.75f, 0.9f, 0.8f, 1});
  ItemVisuals::SetSprite(cell->Icon.Get(), "btn_buy_slot");
  // A slot is bought with gems: the price carries the gem picture.
  GameObject* gem = Node("CostIcon", &go, {22, 22}, {-kCell / 2 + 18, -kCell / 2 + 14});
  ItemVisuals::SetSprite(gem, "icon_Gem");
  ItemVisuals::SetRaycastTarget(gem, false);
  cell->txtCost = Label(&go, "Cost", {kCell - 30, 26}, {12, -kCell / 2 + 14}, "", 20);
}

void BuildQueueWidget(GameObject& go) {
  auto* rt = go.AddComponent<engine::RectTransform>();
  rt->sizeDelta = {96, 96};
  Fill(&go, {1, 0.95f, 0.8f, 1});
  auto* w = go.AddComponent<ItemInQueueController>();
  GameObject* icon = Node("Icon", &go, {84, 84}, {0, 0});
  ItemVisuals::SetRaycastTarget(icon, false);
  icon->AddComponent<DisplayItem>()->image = ItemVisuals::Get(icon);
  w->Icon = icon;
  // The icon doubles as the animated object, so an animation on it leaves the back and the badge
  // still.
  w->anim = icon;
  // The badge sits on the top right corner: centre 38 plus half width 17 gives 55, which is 7 past
  // the widget's edge at 48. The number is its child, so hiding the badge hides the number too.
  GameObject* badge = Node("Notification", &go, {34, 34}, {38, 38});
  Fill(badge, {0.85f, 0.2f, 0.25f, 1})->raycastTarget = false;
  badge->SetActive(false);
  w->notification = badge;
  w->txtNumber = Label(badge, "Number", {34, 34}, {0, 0}, "", 20);
  w->txtNumber->color = {1, 1, 1, 1};
  GameObject* hand = Node("Hand", &go, {56, 56}, {30, -30});
  ItemVisuals::SetSprite(hand, "hand_tutorial");
  ItemVisuals::SetRaycastTarget(hand, false);
  hand->SetActive(false);
  w->goHand = hand;
}

engine::Button* ButtonOn(GameObject* go) { return go->AddComponent<engine::Button>(); }
}  // namespace

void MergeSceneUi::RegisterTemplates(engine::Catalogue& catalogue) {
  // This instance exists just to read the default template names, which keeps the registered keys
  // equal to the defaults of InventoryPanelController's fields.
  InventoryPanelController defaults;
  catalogue.RegisterTemplate(defaults.pfItemInventory, BuildItemCell);
  catalogue.RegisterTemplate(defaults.pfItemInventoryEmpty, BuildEmptyCell);
  catalogue.RegisterTemplate(defaults.pfItemInventoryBuySlot, BuildBuySlotCell);
  catalogue.RegisterTemplate(GamePlayController::kInQueueTemplate, BuildQueueWidget);
}

// Makes two sibling trees on the canvas, the button and the panel, and links them both ways: the
// holder on the button gets the panel's controller, and the controller gets the button. Both trees
// are left inactive, so the returned holder sits on a hidden object.
InventoryHolder* MergeSceneUi::BuildInventory(GameObject* canvas, GamePlayController* board) {
  GameObject* btn = Node("BtnInventory", canvas, {88, 88}, {-200, -415});
  ItemVisuals::SetSprite(btn, "btn_inventory");
  auto* holder = btn->AddComponent<InventoryHolder>();
  holder->txtSlot = Label(btn, "TxtSlot", {88, 28}, {0, -32}, "", 22);
  holder->txtSlot->color = {1, 1, 1, 1};
  holder->newTag = Mark(btn, "NewTag", "mark_new", {34, 34});
  GameObject* effect = Node("Effect", btn, {104, 104}, {0, 0});
  Fill(effect, {1, 1, 0.6f, 0.45f})->raycastTarget = false;
  effect->SetActive(false);
  holder->effect = effect;
  btn->SetActive(false);
  // A null board is accepted; the button is then built but not recorded on any board.
  if (board) board->BtnInventory = btn;

  GameObject* panel = Node("InventoryPanel", canvas, {500, 560}, {0, 0});
  Fill(panel, {0.99f, 0.96f, 0.9f, 1});
  auto* anim = panel->AddComponent<engine::Animator>();
  // An empty, non-looping clip of half a second: playing Disappear moves nothing by itself but
  // gives the animator a state with that name and length.
  engine::AnimatorState gone;
  gone.name = "Disappear";
  gone.clip = engine::AnimationClip::Empty("Disappear", 0.5f, false);
  anim->AddState(gone);
  auto* ipc = panel->AddComponent<InventoryPanelController>();
  ipc->animator = panel;
  ipc->BtnInventory = btn;
  Label(panel, "Title", {300, 50}, {0, 245}, "Inventory", 34);
  GameObject* content = Node("TaskContent", panel, {460, 400}, {0, 10});
  auto* grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {kCell, kCell};
  grid->spacing = {8, 8};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Five columns take 5 * 84 + 4 * 8 = 452 units of the 460 available. Four rows take 4 * 84 + 3 *
  // 8 = 360 of the 400 in height; a fifth would need 452. Check both sums when changing kCell or
  // the spacing.
  grid->constraintCount = 5;
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  ipc->TaskContent = content;
  // The grid object fills both roles, so moving or hiding it through one field affects the other.
  ipc->scroll = content;
  GameObject* mini = Node("MiniPack", panel, {300, 72}, {-80, -240});
  mini->SetActive(false);
  ipc->miniPack = mini;
  GameObject* close = Node("BtnClose", panel, {120, 56}, {150, -240});
  Fill(close, {0.85f, 0.45f, 0.4f, 1});
  Label(close, "Text", {120, 56}, {0, 0}, "Close", 24)->color = {1, 1, 1, 1};
  // The listener holds a Ref and tests it, so a click that arrives after the controller is gone
  // does nothing instead of using a dead pointer.
  engine::Ref<InventoryPanelController> ref(ipc);
  ButtonOn(close)->onClick.AddListener([ref] {
    if (ref) ref->OnHide();
  });
  panel->SetActive(false);
  holder->ipc = ipc;
  return holder;
}

GameObject* MergeSceneUi::BuildQueueAnchor(GameObject* canvas, GamePlayController* board) {
  // Mirrors the inventory button at x -200. The info panel between them spans -145 to 145, while
  // this anchor starts at 200 - 48 = 152 and the button ends at -200 + 44 = -156, so the three
  // don't overlap.
  GameObject* anchor = Node("InQueue", canvas, {96, 96}, {200, -415});
  anchor->SetActive(false);
  if (board) board->tfInQueue = anchor;
  return anchor;
}

// The state must not be null: unlike the board in the other builders, it is written to without a
// test. Calling this twice on one state would append a second pair of backgrounds.
void MergeSceneUi::BuildStateUi(GameObject* canvas, GamePlayState* state) {
  for (int i = 0; i < 2; ++i) {
    GameObject* bg = canvas->GetWorld().CreateObject("Background" + std::to_string(i), canvas);
    bg->AddComponent<engine::RectTransform>()->Stretch();
    Fill(bg, i == 0 ? engine::Color{0.96f, 0.86f, 0.7f, 1} : engine::Color{0.78f, 0.88f, 0.93f, 1})->raycastTarget = false;
    // Moving each background to the front of the sibling list puts it behind what the canvas
    // already holds. Background 1 therefore ends up behind background 0, while the state's list
    // keeps them in index order.
    bg->SetAsFirstSibling();
    bg->SetActive(false);
    state->Background.emplace_back(bg);
  }
  engine::Ref<GamePlayState> ref(state);
  GameObject* menu = Node("BtnMenu", canvas, {110, 60}, {-200, 400});
  Fill(menu, {0.55f, 0.35f, 0.45f, 1});
  Label(menu, "Text", {110, 60}, {0, 0}, "Home", 24)->color = {1, 1, 1, 1};
  ButtonOn(menu)->onClick.AddListener([ref] {
    if (ref) ref->OnClickMenuBtn();
  });
  GameObject* task = Node("BtnTask", canvas, {110, 60}, {200, 400});
  Fill(task, {0.45f, 0.55f, 0.35f, 1});
  Label(task, "Text", {110, 60}, {0, 0}, "Orders", 24)->color = {1, 1, 1, 1};
  ButtonOn(task)->onClick.AddListener([ref] {
    if (ref) ref->OnClickTaskBtn();
  });
  state->taskBtn = task;
  // As a child of the task button, the badge moves and hides with it, and the count inside hides
  // with the badge.
  GameObject* badge = Node("TaskNotification", task, {34, 34}, {50, 26});
  Fill(badge, {0.85f, 0.2f, 0.25f, 1})->raycastTarget = false;
  badge->SetActive(false);
  state->taskNotification = badge;
  state->totalTask = Label(badge, "TotalTask", {34, 34}, {0, 0}, "0", 20);
  state->totalTask->color = {1, 1, 1, 1};
  state->cheat = CheatTemplates::BuildCheatBar(canvas);
  // Made after the buttons so that it is drawn over them; with raycasts off, the control it points
  // at can still be tapped.
  GameObject* hand = Node("HandTutorial", canvas, {64, 64}, {0, 0});
  ItemVisuals::SetSprite(hand, "hand_tutorial");
  ItemVisuals::SetRaycastTarget(hand, false);
  hand->SetActive(false);
  state->handTutorial = hand;
  // The live-ops achievement toast, when the live-ops templates are registered.
  if (canvas->GetWorld().GetCatalogue().HasTemplate("Liveops/FloatNotification"))
    canvas->GetWorld().Instantiate("Liveops/FloatNotification", canvas);
}

// Returns the strip, not its layer, so toggling the result leaves the layer's canvas active. The
// layer is a sibling of the scene's canvas, so hiding that canvas doesn't hide the toast.
GameObject* MergeSceneUi::BuildToast(GameObject* canvas) {
  // The toast has a screen canvas of its own beside the scene's canvas, drawn above every panel
  // and popup (the one whose tap raised it among them) and under the purchase overlay, the
  // store sheet and an ad on screen.
  GameObject* layer = engine::World::Current().CreateObject("NotificationCanvas", canvas->Parent());
  layer->AddComponent<engine::RectTransform>()->Stretch();
  layer->AddComponent<engine::Canvas>()->sortingOrder = kToastSortingOrder;
  // Fixes the units for the strip below: on a 960-high screen the top edge is at 480, and the
  // strip's top is at 330 + 32 = 362.
  layer->AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(*layer);
  GameObject* toast = Node("Notification", layer, {440, 64}, {0, 330});
  Fill(toast, {0.2f, 0.15f, 0.2f, 0.85f})->raycastTarget = false;
  Label(toast, "Text", {420, 56}, {0, 0}, "", 24)->color = {1, 1, 1, 1};
  toast->SetActive(false);
  return toast;
}

// Text groups and buttons are separate children of the root, so hiding Info or UndoSell leaves the
// buttons as they are; each button has to be switched by itself. Both ui and board may be null
// here: the board is just stored, and ui is tested before use.
InfoDetailController* MergeSceneUi::BuildInfoPanel(GameObject* canvas, UIController* ui, GamePlayController* board) {
  GameObject* root = Node("InfoDetail", canvas, {290, 104}, {0, -425});
  Fill(root, {0.99f, 0.95f, 0.86f, 0.97f});
  auto* p = root->AddComponent<InfoDetailController>();
  p->BoardController = board;
  engine::Ref<InfoDetailController> ref(p);
  GameObject* intro = Node("IntroduceText", root, {280, 96}, {0, 0});
  Label(intro, "Text", {280, 96}, {0, 0}, "Tap an item to see what it does", 20);
  p->IntroduceText = intro;
  GameObject* info = Node("Info", root, {290, 104}, {0, 0});
  p->Info = info;
  p->txtInfoName = Label(info, "txtInfoName", {190, 30}, {-45, 34}, "", 20);
  p->txtInfoDes = Label(info, "txtInfoDes", {200, 66}, {-45, -16}, "", 16);
  GameObject* undo = Node("UndoSell", root, {190, 64}, {-45, -14});
  Label(undo, "Text", {190, 64}, {0, 0}, "Sold", 18);
  p->UndoSell = undo;
  // Every button sits in the right column; the panel shows one or two at a time.
  auto button = [&](const char* name, engine::Vec2 at, engine::Color c, const char* caption,
                    void (InfoDetailController::*op)()) {
    GameObject* b = Node(name, root, {80, 33}, at);
    Fill(b, c);
    Label(b, "Caption", {80, 33}, {0, 0}, caption, 16)->color = {1, 1, 1, 1};
    // The handler outlives this call, so it copies the Ref and the method pointer. The builder
    // lambda around it captures by reference, which is fine because it is used just within this
    // function.
    ButtonOn(b)->onClick.AddListener([ref, op] {
      if (auto* panel = ref.Get()) (panel->*op)();
    });
    b->SetActive(false);
    return b;
  };
  // The "i" button heads the column, the two action rows sit below it.
  const engine::Vec2 top{100, -1}, bottom{100, -35};
  const engine::Color green{0.35f, 0.65f, 0.35f, 1}, blue{0.3f, 0.5f, 0.8f, 1}, gold{0.85f, 0.6f, 0.2f, 1};
  // Buttons given the same slot lie exactly on top of each other, so no two of them should be
  // visible together. The slots are 34 apart and a button is 33 high, leaving a gap of 1; the
  // lower one ends at -35 - 16.5 = -51.5, just inside the panel's edge at -52.
  p->BtnSell = button("BtnSell", bottom, gold, "Sell", &InfoDetailController::OnBtnSellClick);
  p->BtnSell2 = button("BtnSell2", bottom, gold, "Sell", &InfoDetailController::OnBtnSellClick);
  // Goes to the confirming handler directly, the one BtnSellConfirm uses, whereas BtnSell and
  // BtnSell2 go through OnBtnSellClick.
  p->BtnRemove = button("BtnRemove", bottom, gold, "Remove", &InfoDetailController::OnBtnConfirmSellClick);
  p->BtnSellConfirm = button("BtnSellConfirm", bottom, gold, "Sell", &InfoDetailController::OnBtnConfirmSellClick);
  p->BtnUndo = button("BtnUndo", bottom, gold, "Undo", &InfoDetailController::OnBtnUndoSellClick);
  p->btnRechargeOrSpeedUp =
      button("btnRechargeOrSpeedUp", bottom, green, "", &InfoDetailController::OnClickBtnRechargeOrBtnSpeedUp);
  p->btnRechargeAds = button("btnRechargeAds", top, blue, "Ad", &InfoDetailController::OnBtnSpeedAdsClick);
  // Both waiting buttons, this one and btnUnlockWaitBubbleAds, call OnUserClosedAds.
  p->btnWaitRechargeAds = button("btnWaitRechargeAds", top, blue, "Wait", &InfoDetailController::OnUserClosedAds);
  p->btnUnlock = button("btnUnlock", bottom, green, "", &InfoDetailController::OnBtnUnlockClick);
  p->btnUnlockBubbleAds = button("btnUnlockBubbleAds", top, blue, "Ad", &InfoDetailController::OnBtnUnlockBubbleAdsClick);
  p->btnUnlockWaitBubbleAds = button("btnUnlockWaitBubbleAds", top, blue, "", &InfoDetailController::OnUserClosedAds);
  p->btnUnlockLuckyGifGem = button("btnUnlockLuckyGifGem", bottom, green, "", &InfoDetailController::OnBtnUnlockClick);
  p->BtnAdsUnlockLuckyGift = button("BtnAdsUnlockLuckyGift", top, blue, "", &InfoDetailController::OnClickUnlockLuckyGift);
  p->BtnOpenChest = button("BtnOpenChest", bottom, green, "Open", &InfoDetailController::OnBtnBtnOpenChestClick);
  p->BtnUseType4 = button("BtnUseType4", top, green, "Use", &InfoDetailController::OnBtnUseType4Click);
  p->BtnInfoDetail = button("BtnInfoDetail", {124, 34}, blue, "i", &InfoDetailController::OnBtnInfoClick);
  // Shrinks the helper's 80 by 33 size. At 28 wide the right edge is 124 + 14 = 138, inside the
  // panel's 145; at 80 it would reach 164.
  p->BtnInfoDetail->GetComponent<engine::RectTransform>()->sizeDelta = {28, 28};
  // Adds a second, smaller text line as a child of a button, so it appears and hides with that
  // button. An offset of -9 puts it under the centre and 8 above it, for buttons that show a title
  // and a cost.
  auto caption = [](GameObject* b, const char* name, engine::Vec2 at) {
    return Label(b, name, {80, 16}, at, "", 13);
  };
  p->txtSellPreice = caption(p->BtnSell.Get(), "txtSellPreice", {0, -9});
  p->txtSellPreice1 = caption(p->BtnSell2.Get(), "txtSellPreice1", {0, -9});
  p->txtSpeedUpCost = caption(p->btnRechargeOrSpeedUp.Get(), "txtSpeedUpCost", {0, -9});
  p->txtBtnSpeedUpTitle = caption(p->btnRechargeOrSpeedUp.Get(), "txtBtnSpeedUpTitle", {0, 8});
  p->txtUnlockCost = caption(p->btnUnlock.Get(), "txtUnlockCost", {0, -9});
  p->txtbtnUnlockCooldown = caption(p->btnUnlock.Get(), "txtbtnUnlockCooldown", {0, 8});
  p->bubbleAdsCountDownText = caption(p->btnUnlockBubbleAds.Get(), "bubbleAdsCountDownText", {0, -9});
  p->txtOpenTime = caption(p->BtnOpenChest.Get(), "txtOpenTime", {0, -9});
  // Centred, because this button and the next were made with an empty caption.
  p->txtUnlockLuckyGiftCost = caption(p->btnUnlockLuckyGifGem.Get(), "txtUnlockLuckyGiftCost", {0, 0});
  p->txtAdsUnlockLuckyGiftCountDown =
      caption(p->BtnAdsUnlockLuckyGift.Get(), "txtAdsUnlockLuckyGiftCountDown", {0, 0});
  // With these two groups hidden, the introduction is the one part of the panel left visible on
  // its pale back.
  undo->SetActive(false);
  info->SetActive(false);
  if (ui) ui->InfoDetailController = p;
  return p;
}
