/*
 * Puts one interface before a one-die and a two-dice roller and builds the table they share. A
 * throw first hides the other roller and starts its own from the callback of that hiding, so the
 * two sets do not roll together. Build creates the colliders, dice and throw targets in code and
 * leaves both rollers inactive until a throw needs them. The camera part picks a field of view
 * from the screen's aspect ratio.
 */
#include "liveops/dice/DiceController.h"

#include "engine/ui/Screen.h"
#include "liveops/dice/DiceUi.h"

using engine::GameObject;
using engine::Vec3;

void DiceController::Roll(int desiredFace, float force, std::function<void()> onComplete) {
  auto* one = diceRoller.Get();
  // Without this roller the call ends here and onComplete is not called.
  if (!one) return;
  engine::Ref<DiceRoller> ref(one);
  // Copied now because the throw may start later; a change of kind during the hiding does not
  // affect it.
  int look = kind;
  auto go = [ref, look, desiredFace, force, cb = std::move(onComplete)]() mutable {
    if (auto* r = ref.Get()) {
      r->gameObject()->SetActive(true);
      r->SetType(look);
      r->Roll(desiredFace, force, std::move(cb));
    }
  };
  // HideDice calls back at once if the pair is inactive, otherwise after 0.26 s. That delay is why
  // the closure holds a Ref and not a plain pointer.
  if (auto* two = dice2Roller.Get())
    two->HideDice(std::move(go));
  else
    go();
}

void DiceController::Roll(int desiredFace, int desiredFace1, float force, std::function<void()> onComplete) {
  auto* two = dice2Roller.Get();
  if (!two) return;
  engine::Ref<Dice2Roller> ref(two);
  int look = kind;
  auto go = [ref, look, desiredFace, desiredFace1, force, cb = std::move(onComplete)]() mutable {
    if (auto* r = ref.Get()) {
      r->gameObject()->SetActive(true);
      r->SetType(look);
      r->Roll(desiredFace, desiredFace1, force, std::move(cb));
    }
  };
  if (auto* one = diceRoller.Get())
    one->HideDice(std::move(go));
  else
    go();
}

// Hiding an active roller also drops its pending onComplete, so a throw cut short this way does
// not report back.
void DiceController::HideAllDice() {
  if (auto* r = diceRoller.Get()) r->HideDice(nullptr);
  if (auto* r = dice2Roller.Get()) r->HideDice(nullptr);
}

namespace {

// Tints for kinds 1 to 4, stored at index kind - 1.
const engine::Color kLooks[4] = {{0.97f, 0.97f, 0.95f, 1}, {1.0f, 0.85f, 0.25f, 1}, {0.92f, 0.3f, 0.3f, 1},
                                 {0.4f, 0.8f, 0.4f, 1}};

void StaticBox(GameObject* parent, const std::string& name, Vec3 center, Vec3 size) {
  auto* go = parent->GetWorld().CreateObject(name, parent);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->center = center;
  box->size = size;
}

engine::BoxCollider* Trigger(GameObject* parent, const std::string& name, Vec3 center, Vec3 size) {
  auto* go = parent->GetWorld().CreateObject(name, parent);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->center = center;
  box->size = size;
  // A trigger does not block the dice; these boxes only supply the points that a throw aims at.
  box->isTrigger = true;
  return box;
}

// One die: a body with its box, a 2D view, a model with a look per kind and a face glyph.
void Die(DiceThrower* roller, GameObject* parent, const std::string& name, Vec3 origin) {
  GameObject* body = DiceUi::Child(parent, name, {DiceController::kDieView, DiceController::kDieView});
  auto* box = body->AddComponent<engine::BoxCollider>();
  box->size = {1, 1, 1};
  box->friction = 0.5f;
  box->restitution = 0.25f;
  auto* rb = body->AddComponent<engine::Rigidbody>();
  // This pose becomes the die's start position when Setup reads it, so Setup has to run after the
  // dice are made.
  rb->SetPose(origin, {});
  GameObject* modelGo = DiceUi::Child(body, "Model", {DiceController::kDieView, DiceController::kDieView});
  auto* model = modelGo->AddComponent<DiceModel>();
  std::vector<engine::Ref<GameObject>> looks;
  for (int k = 0; k < 4; ++k) {
    GameObject* look = DiceUi::Child(modelGo, "Type" + std::to_string(k + 1), {DiceController::kDieView, DiceController::kDieView});
    DiceUi::Img(look, "dice_body")->color = kLooks[k];
    // The first look is on at the start, which matches the default kind of 1.
    look->SetActive(k == 0);
    looks.push_back(look);
  }
  GameObject* face = DiceUi::Child(modelGo, "Face", {DiceController::kDieView, DiceController::kDieView});
  DiceUi::Txt(face, "", 33, {0.1f, 0.1f, 0.1f, 1});
  auto* view = body->AddComponent<DiceView>();
  view->body = rb;
  view->model = model;
  view->face = face;
  // The four lists run in parallel: index i must mean the same die in each, so push to all of them
  // or none.
  roller->boxCollider.push_back(box);
  roller->rigids.push_back(rb);
  roller->tfDice.push_back(model);
  roller->goTypes.push_back(std::move(looks));
}

}  // namespace

DiceController* DiceController::Build(GameObject* parent, GameObject** wall) {
  auto& w = parent->GetWorld();
  GameObject* root = DiceUi::Child(parent, "DiceController", {0, 0});
  auto* front = root->AddComponent<DiceController>();
  // The table: a floor, four walls, and the extra wall for strong throws.
  GameObject* table = w.CreateObject("Table", root);
  // The floor's top lies at y = 0, so a unit die rests with its centre at 0.5. The walls' inner
  // faces leave a space from -5 to 5 in x and -6 to 6 in z.
  StaticBox(table, "Floor", {0, -0.5f, 0}, {20, 1, 20});
  StaticBox(table, "WallLeft", {-5.5f, 4, 0}, {1, 10, 14});
  StaticBox(table, "WallRight", {5.5f, 4, 0}, {1, 10, 14});
  StaticBox(table, "WallTop", {0, 4, -6.5f}, {14, 10, 1});
  StaticBox(table, "WallBottom", {0, 4, 6.5f}, {14, 10, 1});
  GameObject* extra = w.CreateObject("DiceWall", table);
  auto* box = extra->AddComponent<engine::BoxCollider>();
  // Its near face is at z = -4, two units in front of the top wall's, so switching it on shortens
  // the table for the dice.
  box->center = {0, 4, -4.5f};
  box->size = {14, 10, 1};
  extra->SetActive(false);
  if (wall) *wall = extra;

  GameObject* oneGo = DiceUi::Child(root, "DiceRoller", {0, 0});
  auto* one = oneGo->AddComponent<DiceRoller>();
  Die(one, oneGo, "Dice", {0, 1.5f, 4.5f});
  // Throw targets are matched to dice by index. The die starts at z = 4.5 and the target is
  // centred on z = -1, so throws run towards negative z, up the screen.
  one->throwVector.push_back(Trigger(oneGo, "ThrowBox", {0, 1, -1}, {3, 2, 3}));
  one->Setup();
  oneGo->SetActive(false);

  GameObject* twoGo = DiceUi::Child(root, "Dice2Roller", {0, 0});
  auto* two = twoGo->AddComponent<Dice2Roller>();
  Die(two, twoGo, "Dice0", {-1.2f, 1.5f, 4.5f});
  Die(two, twoGo, "Dice1", {1.2f, 1.5f, 4.5f});
  two->throwVector.push_back(Trigger(twoGo, "ThrowBox0", {-1.5f, 1, -1}, {3, 2, 3}));
  two->throwVector.push_back(Trigger(twoGo, "ThrowBox1", {1.5f, 1, -1}, {3, 2, 3}));
  two->Setup();
  twoGo->SetActive(false);

  front->diceRoller = one;
  front->dice2Roller = two;
  return front;
}

// Narrower screens get a wider view: 1080x2400 gives 0.45 - 0.01 = 0.44 and so 72, 1080x2160 gives
// 0.49 and so 68, and 1080x1920 gives about 0.55 and keeps the current value. A height of zero or
// less also keeps it, which avoids the division.
float DiceCameraController::FieldOfViewFor(int width, int height, float current) {
  if (height <= 0) return current;
  float a = static_cast<float>(width) / static_cast<float>(height) - 0.01f;
  if (a <= 0.45f) return 72;
  if (a <= 0.5f) return 68;
  return current;
}

void DiceCameraController::Start() {
  fieldOfView = FieldOfViewFor(engine::Screen::Width(), engine::Screen::Height(), fieldOfView);
}
