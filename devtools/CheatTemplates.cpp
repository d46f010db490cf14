/*
 * Builds the tester tools' widget trees in code and registers the panel builders under the
 * template names their controllers declare. Small helpers make filled boxes, labels, buttons and
 * input fields; the builders place them and store the results in the controller's public
 * references. Each builder adds its controller first, because button callbacks and field
 * references need it. The panels share one root layout with dimmed backdrop and animator, while
 * the cheat bar is built straight under a given canvas and left hidden.
 */
#include "devtools/CheatTemplates.h"

#include <functional>
#include <string>

#include "devtools/CheatBoardPanelController.h"
#include "devtools/CheatController.h"
#include "devtools/CheatDataPanelController.h"
#include "devtools/Event1001CheatPanelController.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/ShellScenes.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::widgets::Node;

namespace {

constexpr Color kInk{0.15f, 0.15f, 0.2f, 1};
constexpr Color kPanel{0.92f, 0.93f, 0.96f, 1};
constexpr Color kButton{0.55f, 0.6f, 0.7f, 1};


engine::Image* Fill(GameObject* go, Color c) {
  auto* img = go->AddComponent<engine::Image>();
  img->color = c;
  return img;
}

// Returns the text component so that callers can store it or adjust its colour and hit testing.
engine::Text* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, const std::string& text, int font = 20) {
  auto* t = Node(name, parent, size, at)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = font;
  t->color = kInk;
  return t;
}

// The caption child is named "Text", and builders that need to change a caption later look it up
// by that name, so renaming it breaks them.
GameObject* Btn(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, const std::string& text,
                std::function<void()> onClick) {
  GameObject* go = Node(name, parent, size, at);
  Fill(go, kButton);
  go->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  // The caption covers the whole button, so it is kept out of hit testing and leaves the press to
  // the button's own image.
  Label(go, "Text", size, {0, 0}, text, 18)->raycastTarget = false;
  return go;
}

// Stacks two labels of the field's size, a grey hint and the typed text, and hands both to the
// InputField. Neither takes pointer hits, which leaves them to the white box behind.
engine::InputField* Field(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, const std::string& hint) {
  GameObject* go = Node(name, parent, size, at);
  Fill(go, {1, 1, 1, 1});
  auto* f = go->AddComponent<engine::InputField>();
  auto* ph = Label(go, "Placeholder", size, {0, 0}, hint, 18);
  ph->color = {0.55f, 0.55f, 0.6f, 1};
  ph->raycastTarget = false;
  f->placeholder = ph;
  auto* typed = Label(go, "Text", size, {0, 0}, "", 18);
  typed->raycastTarget = false;
  f->textComponent = typed;
  return f;
}

template <class T>
std::function<void()> Call(T* c, void (T::*fn)()) {
  // The callback keeps a Ref instead of the raw pointer, so a press arriving after the component
  // has gone finds null and does nothing.
  engine::Ref<T> ref(c);
  return [ref, fn] {
    if (T* p = ref.Get()) (p->*fn)();
  };
}

// A full-screen root canvas above the board with a centred panel that appears and disappears.
GameObject* PanelRoot(GameObject& root, Vec2 size) {
  root.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root.AddComponent<engine::Canvas>();
  // The panel sorts by its own order of 900 rather than by its place in the hierarchy.
  canvas->overrideSorting = true;
  canvas->sortingOrder = 900;
  auto* scaler = root.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  // Fitting comes after the canvas and its scaler have been added to the root.
  ShellScenes::FitCanvas(root);
  // The translucent black fill spans the stretched root, dimming what lies behind the panel.
  Fill(&root, {0, 0, 0, 0.45f});
  GameObject* panel = Node("Panel", &root, size, {0, 0});
  Fill(panel, kPanel);
  // The animator sits on the inner panel, not the root, so controllers on the root must search
  // their children for it. They play states by name, so these names must match theirs.
  auto* anim = panel->AddComponent<engine::Animator>();
  anim->AddState("Appear", 0.2f);
  anim->AddState("Disappear", 0.2f);
  return panel;
}

void BuildBoardPanel(GameObject& root) {
  // The controller goes on the root, so destroying its object takes the backdrop and panel along.
  auto* c = root.AddComponent<CheatBoardPanelController>();
  GameObject* p = PanelRoot(root, {420, 330});
  Label(p, "Title", {380, 40}, {0, 135}, "Board cell", 24);
  c->ifID = Field(p, "IfID", {240, 44}, {-60, 80}, "item id");
  c->goBtnStatus = Btn(p, "DdStatus", {240, 44}, {-60, 25}, "", Call(c, &CheatBoardPanelController::OnClickStatus));
  // The button starts with an empty caption; the controller gets the label itself so it can write
  // the status there.
  c->ddStatusLabel = c->goBtnStatus->Find("Text")->GetComponent<engine::Text>();
  Label(p, "LabelX", {40, 40}, {110, 80}, "X");
  // X and Y are plain labels despite their names' prefix, so they show the cell position but
  // cannot be typed into.
  c->ifX = Label(p, "IfX", {60, 40}, {160, 80}, "");
  Label(p, "LabelY", {40, 40}, {110, 25}, "Y");
  c->ifY = Label(p, "IfY", {60, 40}, {160, 25}, "");
  // Add and Delete share one spot and size, so only one should be active at a time. Delete is
  // hidden below, which makes Add the initial choice.
  c->goBtnAdd = Btn(p, "BtnAdd", {160, 50}, {-90, -50}, "Add", Call(c, &CheatBoardPanelController::OnClickAdd));
  c->goBtnRemove = Btn(p, "BtnRemove", {160, 50}, {-90, -50}, "Delete", Call(c, &CheatBoardPanelController::OnClickDelete));
  c->goBtnRemove->SetActive(false);
  Btn(p, "BtnClose", {160, 50}, {90, -50}, "Close", Call(c, &CheatBoardPanelController::OnClickClose));
}

void BuildDataPanel(GameObject& root) {
  auto* c = root.AddComponent<CheatDataPanelController>();
  GameObject* p = PanelRoot(root, {460, 560});
  Label(p, "Title", {420, 40}, {0, 250}, "Save data", 24);
  c->ifQueueItemID = Field(p, "IfQueueItemID", {200, 44}, {-110, 195}, "queue item id");
  Btn(p, "BtnAddInQueue", {90, 44}, {50, 195}, "Push", Call(c, &CheatDataPanelController::OnClickAddItemInQueue));
  Btn(p, "BtnRemoveInQueue", {90, 44}, {160, 195}, "Pop", Call(c, &CheatDataPanelController::OnClickRemoveItemInQueue));
  Label(p, "LabelLast", {200, 36}, {-110, 150}, "last in queue:");
  // This text is only a starting value; the controller's Start replaces it from the board's queue.
  c->txtLastItemInQueue = Label(p, "TxtLastItemInQueue", {200, 36}, {100, 150}, "null");
  Btn(p, "BtnClearBoard", {400, 44}, {0, 100}, "Clear the board", Call(c, &CheatDataPanelController::OnClickClearBoard));
  c->ifTaskID = Field(p, "IfTaskID", {400, 44}, {0, 45}, "task id");
  c->ifTaskComplete = Field(p, "IfTaskComplete", {400, 44}, {0, -5}, "items, comma separated");
  c->ifTaskRewards = Field(p, "IfTaskRewards", {400, 44}, {0, -55}, "rewards, comma separated");
  Btn(p, "BtnAddTask", {400, 44}, {0, -105}, "Add the task", Call(c, &CheatDataPanelController::OnClickAddTask));
  c->ifEXP = Field(p, "IfEXP", {400, 44}, {0, -160}, "experience");
  Btn(p, "BtnSetAndSave", {190, 50}, {-105, -230}, "Save", Call(c, &CheatDataPanelController::OnClickSetAndSave));
  Btn(p, "BtnClose", {190, 50}, {105, -230}, "Close", Call(c, &CheatDataPanelController::OnClickClose));
}

// The dice board's tester panel: a labelled row per field.
void BuildDicePanel(GameObject& root) {
  auto* c = root.AddComponent<Event1001CheatPanelController>();
  GameObject* p = PanelRoot(root, {460, 640});
  Label(p, "Title", {420, 40}, {0, 285}, "Dice board", 24);
  // Makes a named row with its caption on the left and returns the row, so the input can be added
  // as a sibling. Taking positions as centres, the caption spans -210 to -60 and a 250-wide input
  // at 75 spans -50 to 200, inside the 420-wide row.
  auto row = [&](const std::string& name, float y, const std::string& label) {
    GameObject* r = Node(name, p, {420, 46}, {0, y});
    Label(r, "Label", {150, 40}, {-135, 0}, label, 18);
    return r;
  };
  GameObject* kind = row("RowDiceType", 230, "Dice kind");
  GameObject* dd = Btn(kind, "DdDiceType", {250, 44}, {75, 0}, "", Call(c, &Event1001CheatPanelController::OnClickDiceType));
  c->ddDiceTypeLabel = dd->Find("Text")->GetComponent<engine::Text>();
  // The pointer to member lets one loop create each input and store it in the matching controller
  // field.
  struct FieldRow {
    const char* name;
    const char* label;
    engine::Ref<engine::InputField> Event1001CheatPanelController::*field;
  };
  const FieldRow rows[] = {{"RowAmount", "Amount", &Event1001CheatPanelController::ifAmount},
                           {"RowRoll1", "First face", &Event1001CheatPanelController::ifRoll1},
                           {"RowRoll2", "Second face", &Event1001CheatPanelController::ifRoll2},
                           {"RowLevel", "Level", &Event1001CheatPanelController::ifLevel},
                           {"RowPoint", "Points", &Event1001CheatPanelController::ifPoint},
                           {"RowStep", "Step", &Event1001CheatPanelController::ifStep}};
  // The kind row is at 230 and each later row is 55 lower: 175, 120, 65, 10, -45, -100. One more
  // row would land at -155 and overlap the mode buttons at -170.
  float y = 175;
  for (const auto& r : rows) {
    GameObject* go = row(r.name, y, r.label);
    // Adding 3 skips the "Row" prefix, so "RowRoll1" gives "IfRoll1". Every name in the table must
    // therefore start with those three letters.
    auto* f = Field(go, std::string("If") + (r.name + 3), {250, 44}, {75, 0}, "");
    f->contentType = engine::InputField::ContentType::IntegerNumber;
    c->*r.field = f;
    // For the two face inputs the whole row is kept as well, so caption and input can be reached
    // together.
    if (r.field == &Event1001CheatPanelController::ifRoll1) c->goRowRoll1 = go;
    if (r.field == &Event1001CheatPanelController::ifRoll2) c->goRowRoll2 = go;
    y -= 55;
  }
  // Call accepts only methods without arguments, so the mode buttons capture their own Ref and
  // pass the wanted state.
  engine::Ref<Event1001CheatPanelController> ref(c);
  // The two mode buttons overlap, and each asks for the opposite of what it shows: "off" passes
  // true and "on" passes false. Hiding "on" below makes the panel start as off.
  c->goGDModeOff = Btn(p, "BtnGDModeOff", {400, 46}, {0, -170}, "Designer mode: off", [ref] {
    if (auto* x = ref.Get()) x->OnClickGDMode(true);
  });
  c->goGDModeOn = Btn(p, "BtnGDModeOn", {400, 46}, {0, -170}, "Designer mode: on", [ref] {
    if (auto* x = ref.Get()) x->OnClickGDMode(false);
  });
  c->goGDModeOn->SetActive(false);
  Btn(p, "BtnOK", {190, 50}, {-105, -250}, "OK", Call(c, &Event1001CheatPanelController::OnClickOK));
  Btn(p, "BtnClose", {190, 50}, {105, -250}, "Close", Call(c, &Event1001CheatPanelController::OnClickClose));
}

}  // namespace

GameObject* CheatTemplates::BuildCheatBar(GameObject* canvas) {
  GameObject* bar = Node("BtnCheat", canvas, {520, 44}, {0, 400});
  Fill(bar, {0.3f, 0.3f, 0.3f, 0.85f});
  auto* cc = bar->AddComponent<CheatController>();
  cc->inputField = Field(bar, "InputField", {170, 36}, {-165, 0}, "item id");
  Btn(bar, "BtnAdd", {70, 36}, {-35, 0}, "Add", Call(cc, &CheatController::OnBtnAddClick));
  // This button is put together by hand because it needs two captions in one place, where Btn
  // makes a single one.
  GameObject* edit = Node("BtnEdit", bar, {110, 36}, {60, 0});
  Fill(edit, kButton);
  edit->AddComponent<engine::Button>()->onClick.AddListener(Call(cc, &CheatController::OnClickBoardCheat));
  auto* off = Label(edit, "EditOff", {110, 36}, {0, 0}, "Edit: off", 18);
  off->raycastTarget = false;
  auto* on = Label(edit, "EditOn", {110, 36}, {0, 0}, "Edit: on", 18);
  on->raycastTarget = false;
  cc->goBtnEditOff = off->gameObject();
  cc->goBtnEditOn = on->gameObject();
  // Matches the controller's initial IsEdit of false; later toggles swap the two captions.
  on->gameObject()->SetActive(false);
  Btn(bar, "BtnData", {90, 36}, {175, 0}, "Data", Call(cc, &CheatController::OnClickCheatData));
  // Hidden last, once the controller and its references are wired.
  bar->SetActive(false);
  return bar;
}

// Panels are later instantiated by these names, so the strings in CheatController, such as
// pfCheatDataPanel, must stay equal to the kTemplate values.
void CheatTemplates::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(CheatBoardPanelController::kTemplate, BuildBoardPanel);
  catalogue.RegisterTemplate(CheatDataPanelController::kTemplate, BuildDataPanel);
  catalogue.RegisterTemplate(Event1001CheatPanelController::kTemplate, BuildDicePanel);
}
