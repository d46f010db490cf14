/*
 * Builds the dice-board screen in code: the board ring with its dice table, the top bar, the
 * tester tools, the bottom roll controls and the rules panel. Event1001Controller sits on the
 * root, and the builder fills its fields with the widgets it will later show, hide or relabel.
 * Buttons hold no logic of their own, since each press goes back to that controller through a
 * checked Ref. Creation order matters, because later siblings lie above earlier ones. Register
 * hands the builder to the catalogue along with the shop and panel templates.
 */
#include "liveops/dice/Event1001Scene.h"

#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "foundation/ResourceHelper.h"
#include "liveops/Event1001Controller.h"
#include "liveops/dice/DiceController.h"
#include "liveops/dice/DiceUi.h"
#include "liveops/dice/Event1001BoardController.h"
#include "liveops/dice/Event1001Panels.h"
#include "liveops/dice/Event1001ShopController.h"
#include "liveops/dice/Event1001Widgets.h"
#include "shell/UIController.h"
#include "shell/AnimationWidgets.h"
#include "shell/ShellScenes.h"

using engine::Color;
using engine::GameObject;

namespace {

// Indexed by kind minus one, in the order the rules text names them: white, yellow, red, green.
// The icon "1001_1_3" therefore takes entry 2, the red one.
const Color kDiceColours[4] = {{0.97f, 0.97f, 0.95f, 1}, {1.0f, 0.85f, 0.25f, 1}, {0.92f, 0.3f, 0.3f, 1},
                               {0.4f, 0.8f, 0.4f, 1}};

// Four dice icons, one per kind, the first shown.
std::vector<engine::Ref<GameObject>> KindIcons(GameObject* parent, float size) {
  // Index k of the result holds kind k + 1, and callers switch kinds by toggling these objects, so
  // the order must stay fixed.
  std::vector<engine::Ref<GameObject>> out;
  for (int k = 0; k < 4; ++k) {
    auto* g = DiceUi::Child(parent, "Dice" + std::to_string(k + 1), {size, size});
    DiceUi::Img(g, "1001_1_" + std::to_string(k + 1))->color = kDiceColours[k];
    g->SetActive(k == 0);
    out.push_back(g);
  }
  return out;
}

// The scene argument is not used: objects are created through the current World. The controller is
// added before the widgets so that its fields can be filled as each one is made.
void BuildEvent1001Scene(engine::Scene&) {
  auto& w = engine::World::Current();
  auto* root = w.CreateObject("Event1001Scene");
  root->AddComponent<ResourceHelper>();
  auto* canvas = w.CreateObject("Event1001Canvas", root);
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(*canvas);
  // Twice the 540 x 960 reference in both directions, so the colour still reaches the edges when
  // the fitted canvas is wider or taller than the reference.
  DiceUi::Panel(DiceUi::Child(canvas, "Background", {1080, 1920}), {0.55f, 0.78f, 0.62f, 1});

  auto* ctl = root->AddComponent<Event1001Controller>();
  ctl->uiRoot = canvas;
  auto* ui = root->AddComponent<UIController>();
  ui->IsInEvent1001 = true;

  // The board ring with the dice table inside it.
  auto* boardArea = DiceUi::Child(canvas, "BoardArea", {480, 480}, {0, 40, 0});
  auto* board = Event1001BoardController::Build(boardArea, 450);
  ctl->boardEvent1001Controller = board;
  auto* table = DiceUi::Child(boardArea, "DiceTable", {DiceController::kTableView, DiceController::kTableView});
  DiceUi::Panel(table, {0.36f, 0.6f, 0.45f, 1});
  GameObject* wall = nullptr;
  // Build also hands back the wall object through its second argument, and the controller keeps it
  // as goWall.
  auto* dice = DiceController::Build(table, &wall);
  ctl->goWall = wall;
  auto* cam = table->AddComponent<DiceCameraController>();
  (void)dice;
  (void)cam;
  auto* player = DiceUi::Child(boardArea, "Player", {60, 60});
  // The figure rests at height 100 in the token's units (the token is drawn at a quarter).
  player->localScale = {0.25f, 0.25f, 1};
  // Under the token's 0.25 scale the 240-unit figure shows 60 units wide, the token's own size,
  // and the offset of 100 lifts it 25 units.
  auto* figure = DiceUi::Child(player, "Figure", {240, 240}, {0, 100, 0});
  DiceUi::Img(figure, "player_1001");
  ctl->goPlayer = player;

  // Top bar.
  auto* top = DiceUi::Child(canvas, "Top", {540, 120}, {0, 410, 0});
  // The handlers capture this Ref instead of the raw pointer, so a press that arrives after the
  // controller is gone finds null and does nothing.
  engine::Ref<Event1001Controller> c(ctl);
  DiceUi::Btn(top, "BtnClose", {64, 64}, {-225, 10, 0}, "\xE2\x97\x80", {0.85f, 0.35f, 0.3f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickClose();
  });
  ctl->txtTime = DiceUi::Txt(DiceUi::Child(top, "Time", {180, 36}, {0, 30, 0}), "", 24);
  auto* pointBox = DiceUi::Child(top, "Points", {150, 50}, {170, 30, 0});
  DiceUi::Panel(pointBox, {1, 1, 1, 0.85f});
  DiceUi::Img(DiceUi::Child(pointBox, "Icon", {36, 36}, {-52, 0, 0}), "Point_1001");
  ctl->txtPoint = DiceUi::Txt(DiceUi::Child(pointBox, "Text", {100, 40}, {15, 0, 0}), "0", 24);
  ui->TfCoin1001 = pointBox;
  auto* shopBtn = DiceUi::Btn(top, "BtnShop", {120, 44}, {170, -30, 0}, "Shop", {0.95f, 0.6f, 0.2f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickShopBtn();
  });
  ctl->dsaBtnShop = shopBtn->AddComponent<ScalePulseAnimation>();
  auto* level = DiceUi::Btn(top, "BtnLevel", {150, 44}, {0, -20, 0}, "", {0.3f, 0.55f, 0.85f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickLevelBtn();
  });
  ctl->dsaBtnLevel = level->AddComponent<ScalePulseAnimation>();
  // DiceUi::Btn brings its own "Label" child. This button shows two texts of its own, level and
  // bonus, so the default one is hidden to keep it from overlapping them.
  level->Find("Label")->SetActive(false);
  ctl->txtLevel = DiceUi::Txt(DiceUi::Child(level, "Level", {40, 40}, {-50, 0, 0}), "0", 24, {1, 1, 1, 1});
  ctl->txtBonus = DiceUi::Txt(DiceUi::Child(level, "Bonus", {100, 40}, {20, 0, 0}), "", 16, {1, 1, 1, 1});
  DiceUi::Btn(top, "BtnInfo", {50, 50}, {-160, 10, 0}, "?", {0.3f, 0.55f, 0.85f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickInfo(true);
  });

  // Testers only: the tester panel's button above the board and the tally under it.
  auto* tester = DiceUi::Child(canvas, "Tester", {540, 960});
  DiceUi::Btn(tester, "BtnCheat", {110, 40}, {-200, 320, 0}, "Cheat", {0.45f, 0.45f, 0.5f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickCheatBtn();
  });
  auto* log = DiceUi::Child(tester, "Log", {130, 100}, {-200, -275, 0});
  DiceUi::Panel(log, {0, 0, 0, 0.45f});
  ctl->txtLog = DiceUi::Txt(log, "", 13, {1, 1, 1, 1});
  ctl->txtLog->alignment = engine::TextAnchor::MiddleLeft;
  // Hidden by default. The controller gets the common parent, so a single SetActive shows or hides
  // the button and the tally together.
  tester->SetActive(false);
  ctl->goCheat = tester;

  // The blocker during rolls covers the board and the top bar, not the roll controls.
  auto* block = DiceUi::Child(canvas, "Block", {1080, 1920});
  // Alpha 0 keeps the blocker invisible even while active. It has to be created before the bottom
  // bar; moved below it, it would cover the roll button too.
  DiceUi::Panel(block, {0, 0, 0, 0}, true);
  block->SetActive(false);
  ctl->goBlock = block;

  // Bottom bar: the roll button, the current kind, the next kind, buying dice.
  auto* bottom = DiceUi::Child(canvas, "Bottom", {540, 200}, {0, -360, 0});
  auto* roll = DiceUi::Child(bottom, "BtnRoll", {150, 150}, {0, 0, 0});
  DiceUi::Panel(roll, {0.95f, 0.75f, 0.2f, 1}, true);
  // A plain panel with its own pointer handlers instead of DiceUi::Btn, because a tap and a hold
  // can only be told apart by seeing press and release separately.
  auto* button = roll->AddComponent<DiceButtonController>();
  // Only the icons hang under the spinner. The label, count and charge bar are its siblings, so
  // they stay upright while the dice turn. The rotation starts disabled.
  auto* spinner = DiceUi::Child(roll, "Spinner", {110, 110}, {0, 10, 0});
  spinner->AddComponent<Event1001DiceRotate>()->SetEnabled(false);
  ctl->goDices = KindIcons(spinner, 90);
  ctl->tfRoll = spinner;
  DiceUi::Txt(DiceUi::Child(roll, "Label", {150, 30}, {0, -55, 0}), "ROLL", 24, {1, 1, 1, 1})->bold = true;
  ctl->txtDice = DiceUi::Txt(DiceUi::Child(roll, "Count", {80, 30}, {50, 60, 0}), "0", 22);
  auto* bar = DiceUi::Child(roll, "Process", {150, 16}, {0, 88, 0});
  DiceUi::Panel(bar, {0.2f, 0.2f, 0.2f, 0.6f});
  auto* fill = DiceUi::Child(bar, "Fill", {150, 16});
  auto* fillImg = DiceUi::Panel(fill, {0.3f, 0.85f, 0.35f, 1});
  // A horizontal fill lets DiceButtonController draw the charge by writing fillAmount from 0 to 1,
  // without resizing the bar.
  fillImg->type = engine::Image::Type::Filled;
  fillImg->fillMethod = engine::Image::FillMethod::Horizontal;
  fillImg->fillAmount = 0;
  bar->SetActive(false);
  button->goProcess = bar;
  button->imgProcess = fillImg;
  ctl->goBtnRoll = roll;
  auto* autoMark = DiceUi::Child(roll, "AutoPlay", {150, 28}, {0, -88, 0});
  DiceUi::Txt(autoMark, "AUTO", 20, {0.9f, 0.1f, 0.1f, 1})->bold = true;
  autoMark->SetActive(false);
  ctl->goAutoPlay = autoMark;
  auto* tutAuto = DiceUi::Child(bottom, "TutAutoPlay", {260, 24}, {0, -92, 0});
  DiceUi::Txt(tutAuto, "Hold to auto-play", 16, {1, 1, 1, 1});
  ctl->goTutAutoPlay = tutAuto;

  auto* next = DiceUi::Btn(bottom, "BtnNextDice", {100, 100}, {170, 0, 0}, "", {1, 1, 1, 0.85f}, [c] {
    if (auto* p = c.Get()) p->OnClickNextDice();
  });
  ctl->tfNextDice = next;
  ctl->goNextDices = KindIcons(next, 64);
  // KindIcons leaves the first kind visible. The roll button starts on that kind, so the next-dice
  // button has to start one further, on the second.
  ctl->goNextDices[0]->SetActive(false);
  ctl->goNextDices[1]->SetActive(true);
  ctl->txtNextDice = DiceUi::Txt(DiceUi::Child(next, "Count", {80, 26}, {0, -38, 0}), "0", 18);
  auto* badge = DiceUi::Child(next, "Badge", {26, 26}, {40, 40, 0});
  DiceUi::Panel(badge, {0.9f, 0.15f, 0.15f, 1});
  badge->SetActive(false);
  ctl->goNotifNextDice = badge;
  // The roll button comes first and the next-dice button second; code that indexes TfDice depends
  // on this order.
  ui->TfDice = {roll, next};
  DiceUi::Btn(bottom, "BtnBuyDice", {100, 60}, {-170, 0, 0}, "+ Dice", {0.3f, 0.7f, 0.9f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickBuyDice();
  });
  ctl->tfDiceInfo = DiceUi::Child(canvas, "DiceInfo", {320, 60}, {0, -230, 0});

  // The rules panel.
  auto* info = DiceUi::Child(canvas, "InfoPanel", {1080, 1920});
  // Created last, so it lies above the roll controls as well. The "?" button opens it with
  // OnClickInfo(true) and its own OK button closes it with false.
  DiceUi::Panel(info, {0, 0, 0, 0.55f}, true);
  auto* frame = DiceUi::Child(info, "Frame", {460, 520});
  DiceUi::Panel(frame, {0.98f, 0.9f, 0.75f, 1}, true);
  DiceUi::Txt(DiceUi::Child(frame, "Title", {400, 40}, {0, 220, 0}), "How to play", 28)->bold = true;
  DiceUi::Txt(DiceUi::Child(frame, "Text", {420, 360}, {0, 0, 0}),
              "Roll the dice to move around the board and collect points on every cell. Each lap raises the "
              "bonus. White dice cost 10 a roll; yellow moves double; red rolls two dice; green jumps to the "
              "next lucky cell. Spend points in the shop!",
              20);
  DiceUi::Btn(frame, "BtnClose", {160, 48}, {0, -220, 0}, "OK", {0.35f, 0.72f, 0.35f, 1}, [c] {
    if (auto* p = c.Get()) p->OnClickInfo(false);
  });
  info->SetActive(false);
  ctl->infoPanel = info;
}

}  // namespace

namespace Event1001Scene {

// The scene and its screens are registered in one call, so the templates the board opens by name
// are known to the catalogue once the scene is.
void Register(engine::Catalogue& catalogue) {
  catalogue.RegisterScene(kName, BuildEvent1001Scene);
  Event1001ShopController::Register(catalogue);
  Event1001Panels::Register(catalogue);
}

}  // namespace Event1001Scene
