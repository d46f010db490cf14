#include "board/MergeScene.h"

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoPanelTemplates.h"
#include "board/MergeSceneUi.h"
#include "devtools/CheatTemplates.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ResourceHelper.h"
#include "progression/NewTaskUIController.h"
#include "progression/CharacterGift.h"
#include "progression/OrderTemplates.h"
#include "progression/PanelLevelController.h"
#include "shell/TopBarLayout.h"
#include "shop/HourglassCanvas.h"
#include "shop/OfferButtons.h"
#include "shop/RelaxCorner.h"
#include "shell/UIController.h"
#include "shell/InteractionWidgets.h"
#include "shell/SafeArea.h"
#include "shell/ShellScenes.h"

namespace {
// Moves a piece laid out on the 540 x 960 canvas into the safe band, hung from the band's top
// (edge 1) or bottom (edge 0): on a phone it keeps its place, elsewhere it keeps clear of
// cut-outs and the extra height of tall screens.
void HangInSafeArea(engine::GameObject* band, engine::GameObject* piece, float edge) {
  auto* rt = piece ? piece->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return;
  const engine::Vec2 at = rt->anchoredPosition();
  const float shift = (rt->anchorMin.y - edge) * 960;
  rt->anchorMin.y = rt->anchorMax.y = edge;
  piece->SetParent(band);
  rt->SetAnchoredPosition({at.x, at.y + shift});
}

void BuildMergeScene(engine::Scene&) {
  auto& world = engine::World::Current();
  auto* root = world.CreateObject("MergeScene");
  auto* resources = root->AddComponent<ResourceHelper>();
  resources->SDACustomer = {"customer_1", "customer_2", "customer_3", "customer_4"};
  resources->SDACustomerDaily = {"customer_daily_1", "customer_daily_2"};
  auto* canvas = world.CreateObject("MergeCanvas", root);
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(*canvas);
  auto* board = BoardTemplates::BuildBoard<GamePlayController>(canvas);
  // Seven columns fill the reference width with a small margin.
  const float fit = 520.0f / (BoardController::MaxY * BoardTemplates::kCellSize);
  board->gameObject()->localScale = {fit, fit, 1};
  board->gameObject()->localPosition = {0, -30, 0};
  board->goGamePlay = canvas;
  resources->pfInQueueItem = GamePlayController::kInQueueTemplate;
  auto* ui = root->AddComponent<UIController>();
  ui->tfInQueue = MergeSceneUi::BuildQueueAnchor(canvas, board);
  ui->IsInGameplay = true;
  MergeSceneUi::BuildInventory(canvas, board);
  auto* state = world.CreateObject("GamePlayState", root)->AddComponent<GamePlayState>();
  MergeSceneUi::BuildStateUi(canvas, state);
  resources->GamePlayState = state;
  board->NewTaskUIController = OrderTemplates::BuildStrip(canvas);
  // The strip's finish-all button leads back to the restaurant, where the level is raised.
  if (auto* strip = board->NewTaskUIController.Get(); strip && strip->BtnFinishAll)
    if (auto* button = strip->BtnFinishAll->GetComponent<engine::Button>()) {
      engine::Ref<GamePlayState> ref(state);
      button->onClick.AddListener([ref] {
        if (ref) ref->OnClickMenuBtn();
      });
    }
  // The missions button and the lucky gift stand in the gap left of the orders, between the
  // menu button and the board (the relax corner has the one on the right), so neither covers
  // a cell.
  engine::GameObject* missions = OrderTemplates::BuildMissionButton(canvas, false);
  missions->localPosition = {-236, 342, 0};
  missions->localScale = {0.7f, 0.7f, 1};
  MergeSceneUi::BuildInfoPanel(canvas, ui, board);
  IngameLuckyGift::BuildBubble(canvas, {-176, 342})->gameObject()->localScale = {0.66f, 0.66f, 1};
  // The board's offers: the relax corner, between the board's top and the orders button (the
  // pack icon here only places panels).
  OfferButtons::Build(canvas, true).relaxCorner->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({236, 342});
  TopBarLayout::Build(canvas, TopBarLayout::Style::Split);
  // The rows above and below the board keep to the screen's safe area, as the top bar does;
  // the band is drawn where the inventory button was, under the panels built after it.
  if (auto* inventory = canvas->Find("BtnInventory")) {
    auto* band = world.CreateObject("SafeRows", canvas);
    band->AddComponent<engine::RectTransform>()->Stretch();
    band->AddComponent<SafeArea>();
    band->SetSiblingIndex(inventory->SiblingIndex());
    for (const char* top : {"BtnMenu", "BtnTask"}) HangInSafeArea(band, canvas->Find(top), 1);
    HangInSafeArea(band, board->NewTaskUIController ? board->NewTaskUIController->gameObject() : nullptr, 1);
    for (const char* bottom : {"BtnInventory", "InQueue", "InfoDetail"}) HangInSafeArea(band, canvas->Find(bottom), 0);
  }
  // The hourglass popup waits in the scene until something shows it.
  if (world.GetCatalogue().HasTemplate(HourglassCanvas::kTemplate)) {
    board->HourglassCanvas = world.Instantiate(HourglassCanvas::kTemplate, root);
    board->HourglassCanvas->SetActive(false);
  }
  // Once the board has settled, its effects count the items on it again.
  auto* recount = root->AddComponent<DelaySendMessage>();
  recount->delay = 0.5f;
  recount->pimMessageType = PimMessageType::OnItemOnBoardChange;
  // Last: the toast is drawn above the panels.
  ui->goNotification = MergeSceneUi::BuildToast(canvas);
}
}  // namespace

void MergeScene::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterScene(kName, BuildMergeScene);
  OrderTemplates::Register(catalogue);
  PanelLevelController::Register(catalogue);
  MergeSceneUi::RegisterTemplates(catalogue);
  InfoPanelTemplates::Register(catalogue);
  CheatTemplates::Register(catalogue);
}
