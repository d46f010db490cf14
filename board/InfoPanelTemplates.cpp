/*
 * Builds UI node trees in code, one builder function per template. Register pairs each builder
 * with a template key in the catalogue; a builder takes a root object, adds layout, pictures,
 * texts and a controller component, and then stores the created nodes in the controller's public
 * fields, which is how the controller reaches them. Texts and icons that depend on data start out
 * empty for the controllers to fill. Click handlers hold weak references, so a tap after the
 * controller is gone does nothing.
 */
#include "board/InfoPanelTemplates.h"

#include <string>

#include "board/DiscoveryRewardsPanel.h"
#include "board/ListItemInfoItemController.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/DisplayItem.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"

using engine::GameObject;

namespace {

constexpr engine::Color kInk{0.3f, 0.15f, 0.2f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

using engine::widgets::Node;
using engine::widgets::OnClick;
using engine::widgets::Paint;
using engine::widgets::Picture;

// A bold fixed text on its own node.
engine::Text* Label(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at,
                    const std::string& text, int fontSize, engine::Color color = kInk) {
  // Bold is forced here for all callers; one that wants regular weight has to clear the flag on
  // the returned text, as the discovery description does.
  engine::Text* t = engine::widgets::Words(Node(name, parent, size, at), text, fontSize);
  t->bold = true;
  t->color = color;
  return t;
}

// A full-screen popup root: its own canvas above the scene, a dimmed backdrop that catches
// taps, and a "Disappear" state for the close.
void PopupRoot(GameObject& go, int sortingOrder) {
  go.AddComponent<engine::RectTransform>()->Stretch();
  go.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = go.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(go);
  // The clip is empty, so this state moves nothing by itself; it gives the close a state of this
  // name to play.
  engine::AnimatorState gone;
  gone.name = "Disappear";
  gone.clip = engine::AnimationClip::Empty("Disappear", 0.5f, false);
  go.AddComponent<engine::Animator>()->AddState(gone);
  // The backdrop is created before the caller adds its frame, which makes the frame a later
  // sibling that draws over the dimming and gets the taps first.
  GameObject* dim = go.GetWorld().CreateObject("Dim", &go);
  dim->AddComponent<engine::RectTransform>()->Stretch();
  Paint(dim, {0, 0, 0, 0.55f}, true);
}

// A caption that follows the current language.
engine::Text* Caption(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at,
                      const std::string& key, int fontSize, engine::Color color = kInk) {
  // The label starts with empty text because LocalizedText supplies the words from the key; text
  // written here directly would not follow a language change.
  engine::Text* t = Label(parent, name, size, at, "", fontSize, color);
  t->gameObject()->AddComponent<engine::LocalizedText>()->SetKey(key);
  return t;
}

// ---------------------------------------------------------------- item-chain panel

void BuildChainPanel(GameObject& go) {
  // Sorting order 400 lies below the 500 of the discovery popup, so the popup covers this panel
  // when both are open.
  PopupRoot(go, 400);
  auto* p = go.AddComponent<ListItemInfoPanelController>();
  engine::Ref<ListItemInfoPanelController> self(p);
  GameObject* frame = Node("Frame", &go, {520, 880}, {0, 0});
  Paint(frame, {0.99f, 0.95f, 0.86f, 1}, true);
  p->txtTitle = Label(frame, "Title", {400, 56}, {0, 400}, "", 34);

  GameObject* chainView = Node("Chain", frame, {480, 400}, {0, 165});
  GameObject* content = Node("TaskContent", chainView, {480, 400}, {0, 0});
  // Four columns of 108 with three gaps of 10 take 462 of the 480 units, and three rows take 3 *
  // 124 + 2 * 8 = 388 of 400. The cell size equals the root size in BuildChainLevel; change the
  // two together.
  auto* grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {108, 124};
  grid->spacing = {10, 8};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 4;
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  p->TaskContent = content;

  p->SourceTitle = Caption(frame, "SourceTitle", {400, 30}, {0, -62}, "txt_Item_Chain_Made_By", 22)->gameObject();
  GameObject* source = Node("Source", frame, {480, 200}, {0, -178});
  // Seven columns need 7 * 62 + 6 * 4 = 458 of 480 units, and two rows need 198 of 200. The cells
  // match the root size in BuildChainSource.
  auto* sgrid = source->AddComponent<engine::GridLayoutGroup>();
  sgrid->cellSize = {62, 96};
  sgrid->spacing = {4, 6};
  sgrid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  sgrid->constraintCount = 7;
  sgrid->childAlignment = engine::TextAnchor::UpperCenter;
  p->Source = source;

  GameObject* drops = Node("Drops", frame, {480, 150}, {0, -320});
  Caption(drops, "Title", {400, 28}, {0, 60}, "txt_Item_Chain_Contains", 22);
  GameObject* dropContent = Node("TaskContentType6", drops, {480, 110}, {0, -20});
  // Five columns need 5 * 84 + 4 * 6 = 444 of 480 units. One row of 84 fits the height of 110,
  // while two would need 174.
  auto* dgrid = dropContent->AddComponent<engine::GridLayoutGroup>();
  dgrid->cellSize = {84, 84};
  dgrid->spacing = {6, 6};
  dgrid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  dgrid->constraintCount = 5;
  dgrid->childAlignment = engine::TextAnchor::UpperCenter;
  p->TaskContentType6 = dropContent;

  // Sits at the same position as Drops, so it starts hidden; showing one of them calls for hiding
  // the other.
  GameObject* more = Node("MoreInfo", frame, {460, 110}, {0, -320});
  p->txtMoreInfo = Label(more, "txtMoreInfo", {460, 100}, {0, 0}, "", 22);
  more->SetActive(false);

  GameObject* close = Node("BtnClose", frame, {60, 60}, {225, 405});
  Paint(close, {0.85f, 0.45f, 0.4f, 1}, true);
  Label(close, "X", {60, 60}, {0, 0}, "X", 30, kWhite);
  OnClick(close, [self] {
    if (auto* panel = self.Get()) panel->OnHide();
  });
}

// Builds one level of the chain. DisplayItem draws the icon, background and label, while the entry
// controller keeps the arrow, the two buy buttons and the "+1" node so that it can switch them.
void BuildChainLevel(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {108, 124};
  auto* e = go.AddComponent<ListItemInfoItemController>();
  engine::Ref<ListItemInfoItemController> self(e);
  // Created before the background and larger than it, 100 against 92 on the same centre, so when
  // switched on it shows as a rim 4 units wide.
  GameObject* marker = Node("Marker", &go, {100, 100}, {0, 12});
  Paint(marker, {1, 0.75f, 0.2f, 0.9f});
  marker->SetActive(false);
  GameObject* back = Node("Background", &go, {92, 92}, {0, 12});
  auto* bg = Paint(back, {0.96f, 0.88f, 0.72f, 1});
  GameObject* icon = Node("Icon", &go, {80, 80}, {0, 12});
  auto* display = go.AddComponent<DisplayItem>();
  display->image = Picture(icon, "");
  display->backGround = bg;
  display->SubObject = marker;
  display->txtText = Label(&go, "Label", {92, 22}, {0, -22}, "", 16);
  e->display = display;
  // The arrow is centred in the gap to the next column: half a cell, 54, plus half the grid
  // spacing, 5, gives x = 59.
  e->goNext = Label(&go, "Next", {20, 30}, {59, 12}, ">", 24)->gameObject();

  // Both buy buttons share this recipe; the cost text is handed back through the reference
  // parameter. The helper captures locals by reference and must run only during the build, whereas
  // the click handler copies self and op because it outlives this function.
  auto buyButton = [&](const char* name, const char* currency, engine::Color c, engine::Ref<engine::Text>& text,
                       void (ListItemInfoItemController::*op)()) {
    // Both buttons use this same spot and start hidden, so one at most should be shown. The height
    // of 28 around y = -48 ends at -62, exactly the lower edge of the 124-unit cell.
    GameObject* b = Node(name, &go, {96, 28}, {0, -48});
    Paint(b, c, true);
    Picture(Node("Currency", b, {22, 22}, {-32, 0}), currency);
    text = Label(b, "Cost", {60, 26}, {12, 0}, "", 18, kWhite);
    OnClick(b, [self, op] {
      if (auto* entry = self.Get()) (entry->*op)();
    });
    b->SetActive(false);
    return b;
  };
  e->BuyWithGemBtn = buyButton("BuyWithGemBtn", "icon_Gem", {0.35f, 0.55f, 0.85f, 1}, e->costGemText,
                               &ListItemInfoItemController::OnBuyOnGemClick);
  e->BuyWithCashBtn = buyButton("BuyWithCashBtn", "icon_Coin", {0.85f, 0.6f, 0.2f, 1}, e->costCashText,
                                &ListItemInfoItemController::OnBuyOnCashClick);
  GameObject* up = Node("AddItemUp", &go, {60, 30}, {0, 0});
  Label(up, "Text", {60, 30}, {0, 0}, "+1", 24, {0.2f, 0.6f, 0.25f, 1});
  up->SetActive(false);
  e->addIntemUp = up;
}

// Builds one producer entry. Unlike a chain level it has no background or marker, so those
// DisplayItem fields stay unset.
void BuildChainSource(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {62, 96};
  auto* s = go.AddComponent<ListItemInfoSourceController>();
  GameObject* icon = Node("Icon", &go, {54, 54}, {0, 20});
  auto* display = go.AddComponent<DisplayItem>();
  display->image = Picture(icon, "");
  display->txtText = Label(&go, "Level", {62, 18}, {0, -14}, "", 14);
  s->display = display;
  GameObject* find = Node("BtnFind", &go, {58, 22}, {0, -36});
  Paint(find, {0.35f, 0.65f, 0.35f, 1}, true);
  Caption(find, "Text", {58, 22}, {0, 0}, "txt_Item_Chain_Find", 14, kWhite);
  // The Button component is added without a click handler here; the controller gets the whole node
  // through btnFind, hidden at first.
  find->AddComponent<engine::Button>();
  find->SetActive(false);
  s->btnFind = find;
}

// ---------------------------------------------------------------- discovery popup

void BuildDiscoveryPopup(GameObject& go) {
  // Two controllers share this root: RewardPanelController owns the reward rows and the closing,
  // DiscoveryRewardsPanel the icon and texts of the item.
  PopupRoot(go, 500);
  auto* reward = go.AddComponent<RewardPanelController>();
  auto* d = go.AddComponent<DiscoveryRewardsPanel>();
  GameObject* frame = Node("Frame", &go, {480, 640}, {0, 0});
  Paint(frame, {0.99f, 0.95f, 0.86f, 1}, true);
  Caption(frame, "Title", {420, 56}, {0, 270}, "txt_Discovery_Title", 32);
  GameObject* icon = Node("Icon", frame, {150, 150}, {0, 150});
  d->imgIcon = Picture(icon, "");
  d->txtItemName = Label(frame, "txtItemName", {420, 44}, {0, 50}, "", 30);
  d->txtItemDes = Label(frame, "txtItemDes", {420, 70}, {0, -5}, "", 20);
  d->txtItemDes->bold = false;
  // Rows step down by 125 units, giving y = -100, -225 and -350, which leaves 5 units between rows
  // 120 high. They are pushed from top to bottom, so index 0 is the upper row.
  for (int row = 0; row < 3; ++row) {
    GameObject* r = Node("Row" + std::to_string(row), frame, {440, 120}, {0, -100.f - 125.f * static_cast<float>(row)});
    reward->rewardParents.push_back(r);
  }
  reward->Is1Row = true;
  GameObject* claim = Node("BtnClaim", frame, {220, 70}, {0, -270});
  Paint(claim, {0.3f, 0.7f, 0.35f, 1}, true);
  Caption(claim, "Text", {200, 60}, {0, 0}, "txt_Discovery_Claim", 32, kWhite);
  // The claim button closes through the reward controller, not through DiscoveryRewardsPanel.
  engine::Ref<RewardPanelController> ref(reward);
  OnClick(claim, [ref] {
    if (auto* p = ref.Get()) p->OnClickClose();
  });
}

}  // namespace

// The keys are the controllers' own kTemplate constants, so a builder and the code that asks for
// its template cannot drift apart in spelling.
void InfoPanelTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(ListItemInfoPanelController::kTemplate, BuildChainPanel);
  catalogue.RegisterTemplate(ListItemInfoItemController::kTemplate, BuildChainLevel);
  catalogue.RegisterTemplate(ListItemInfoSourceController::kTemplate, BuildChainSource);
  catalogue.RegisterTemplate(DiscoveryRewardsPanel::kTemplate, BuildDiscoveryPopup);
}
