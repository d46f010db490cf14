/*
 * Holds the popups and tutorial overlays of the dice board, both their behaviour and the builders
 * that make their objects. Register ties each builder to a template name and has to run before a
 * template is instantiated by that name. A builder adds the component, stores the texts and
 * objects it will change, and gives buttons handlers that hold weak-style references, looked up at
 * each tap. Panels read the event data afresh when they update and announce changes with
 * OnDataChange, which the buy panel also listens to. The two panels that close with a delay use
 * closing_ to ignore further taps.
 */
#include "liveops/dice/Event1001Panels.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/DiceUi.h"
#include "liveops/dice/Event1001Rewards.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "shell/UIController.h"
#include "shop/ShopPanelController.h"

using engine::GameObject;

// ---------------------------------------------------------------- buy dice

void BuyDicePanelController::Start() {
  UpdateTextResource();
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    // Remembered so that OnDestroy unsubscribes only if this panel did subscribe.
    subscribed_ = true;
  }
  UpdateBuyBtn();
}

void BuyDicePanelController::OnDestroy() {
  // May run twice, from OnClickClose and again when the object goes; the flag turns the second run
  // into nothing.
  if (subscribed_)
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
  subscribed_ = false;
}

void BuyDicePanelController::UpdateTextResource() {
  auto* dc = TryInstance<DataController>();
  auto* d = Event1001Controller::Data();
  // With either source missing, both texts keep what they show.
  if (!dc || !d) return;
  if (auto* t = txtDice.Get()) t->text = std::to_string(d->GetDiceAmount(EEvent1001Dice::White));
  if (auto* t = txtGem.Get()) t->text = std::to_string(dc->Gem());
}

void BuyDicePanelController::UpdateBuyBtn() {
  auto* d = Event1001Controller::Data();
  int bought = d ? d->BuyDiceByGem : 0;
  // The two buttons share one place, and these opposite conditions leave just one of them visible.
  // With a limit of 3, the third purchase swaps to the sold-out one and the counter reads 3/3.
  if (goBtnsBuy.size() > 0 && goBtnsBuy[0]) goBtnsBuy[0]->SetActive(bought < Limited);
  if (goBtnsBuy.size() > 1 && goBtnsBuy[1]) goBtnsBuy[1]->SetActive(bought >= Limited);
  if (auto* t = txtRemain.Get()) t->text = std::to_string(bought) + "/" + std::to_string(Limited);
}

bool BuyDicePanelController::OnClickBuy() {
  auto* dc = TryInstance<DataController>();
  auto* d = Event1001Controller::Data();
  // The limit is checked here too, so the count cannot pass it even if this is called while the
  // buy button is hidden.
  if (!dc || !d || d->BuyDiceByGem >= Limited) return false;
  // Too few gems leads to the shop, and nothing is spent or counted. Having exactly the cost is
  // enough.
  if (dc->Gem() < Cost) {
    OnClickOpenShop("");
    return false;
  }
  Event1001Rewards::SpendGems(Cost, "event_1001_dice");
  // The price is also the number of dice: one gem a die, so 120 gems give 120 dice. The builder
  // writes both figures as fixed text, which has to be changed along with Cost.
  d->AddDice(EEvent1001Dice::White, Cost);
  d->BuyDiceByGem += 1;
  UpdateBuyBtn();
  if (auto* t = txtGem.Get()) t->text = std::to_string(dc->Gem());
  // Dice and count are changed before the save is asked for, and the save comes before the flying
  // reward starts, so it does not depend on that effect ending.
  dc->SaveData(false);
  auto* ctl = TryInstance<Event1001Controller>();
  if (auto* ui = TryInstance<UIController>()) {
    GameObject* from = goBtnsBuy.empty() ? nullptr : goBtnsBuy[0].Get();
    // The dice fly from the buy button to the board's dice counter; either end may be null when
    // its object is not there.
    GameObject* to = ctl && ctl->txtDice ? ctl->txtDice->gameObject() : nullptr;
    // The gem text was updated above, but the dice text waits for the message sent from this
    // callback, so the number changes when the effect reports back.
    ui->SpawnItemRewardPool("1001_1_1", Cost, ctl ? ctl->gameObject() : ui->gameObject(), from, to, [] {
      if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
    });
  } else if (auto* bus = MessageManager::Instance()) {
    // With no UI controller there is no effect to wait for, so listeners are told at once.
    bus->SendMessage(Message(PimMessageType::OnDataChange));
  }
  return true;
}

void BuyDicePanelController::OnClickOpenShop(const std::string& focusRegion) {
  auto* dc = TryInstance<DataController>();
  // The shop stays shut up to level 4 and opens from level 5, so at a low level a purchase without
  // enough gems simply does nothing.
  if (!dc || dc->Level() <= 4) return;
  engine::Prefs::SetInt("should_show_top_notification", 0);
  ShopPanelController::Spawn(focusRegion);
}

void BuyDicePanelController::OnClickPlay() {
  if (auto* lc = TryInstance<LiveopsController>()) lc->OnClickBack1001Btn("Merge");
}

void BuyDicePanelController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  // The object lives on for half a second after the tap. Unsubscribing now keeps messages in that
  // time from reaching a closing panel.
  OnDestroy();
  GetWorld().Destroy(gameObject(), 0.5);
}

// ---------------------------------------------------------------- chest

void Chest1001RewardAnimController::Start() { StartRoutine(Play()); }

// Plays three animations in turn: the start at once, the idle after 0.67 seconds and the opening
// after 1.17. The skeleton is looked up again after each wait, because it may have been destroyed
// in the meantime.
engine::Routine Chest1001RewardAnimController::Play() {
  auto* sg = sgChest.Get();
  if (!sg) co_return;
  sg->SetAnimation(0, "start", false);
  co_await engine::WaitForSeconds(0.67);
  if (auto* s = sgChest.Get()) s->SetAnimation(0, "start_idle", false);
  co_await engine::WaitForSeconds(0.5);
  if (auto* s = sgChest.Get()) s->SetAnimation(0, "open", false);
}

// ---------------------------------------------------------------- end panel

Event1001EndPanelController* Event1001EndPanelController::Spawn(int point, std::function<void()> callBack) {
  auto& w = engine::World::Current();
  if (!w.GetCatalogue().HasTemplate(kTemplate)) {
    engine::Log::Error(std::string("no template ") + kTemplate);
    // The callback still runs when the panel cannot be shown, so whatever waits for it to close
    // can go on.
    if (callBack) callBack();
    return nullptr;
  }
  auto* go = w.Instantiate(kTemplate);
  auto* panel = go ? go->GetComponent<Event1001EndPanelController>() : nullptr;
  if (panel) panel->Init(point, std::move(callBack));
  return panel;
}

void Event1001EndPanelController::Init(int point, std::function<void()> cb) {
  if (auto* t = txtPoint.Get()) t->text = std::to_string(point);
  // Worked out by the same function that PayZoneEnd uses, so the panel shows the amount paid for
  // these points. Showing it pays nothing.
  if (auto* t = txtEnergy.Get()) t->text = std::to_string(Event1001Rewards::ZoneEndEnergy(point));
  callBack = std::move(cb);
}

void Event1001EndPanelController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  // The animator sits on the frame below this object, hence the search in the children. Its
  // closing state takes 0.3 seconds and fits into the 0.5 before the object is destroyed.
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  engine::Ref<Event1001EndPanelController> self(this);
  Invoke([self] {
    auto* p = self.Get();
    if (!p) return;
    // Taken out of the panel before the panel is destroyed and called last, so it does not depend
    // on the panel's memory and may open another screen.
    auto cb = std::move(p->callBack);
    p->GetWorld().Destroy(p->gameObject());
    if (cb) cb();
  }, 0.5f);
}

// ---------------------------------------------------------------- tutorials

void Event1001Tutorial::OnClickRoll() {
  if (auto* c = TryInstance<Event1001Controller>()) c->OnClickRoll();
}

void Event1001Tutorial::OnClickShopBtn() {
  if (auto* c = TryInstance<Event1001Controller>()) c->OnClickShopBtn();
}

bool Event1001Tutorial::OnFreeDice() {
  auto* dc = TryInstance<DataController>();
  auto* d = Event1001Controller::Data();
  // The zone of the last gift is stored, not a plain yes or no, so the gift comes back when the
  // zone number changes.
  if (!dc || !d || d->TutorialDiceZone == d->Zone) return false;
  d->TutorialDiceZone = d->Zone;
  d->AddDice(EEvent1001Dice::White, 20);
  dc->SaveData(false);
  Pack pack;
  // This is the amount as the reward panel shows it. The dice themselves were added above, so the
  // two figures must stay equal.
  pack.Items.push_back(KeyValue("1001_1_1", "20"));
  RewardPanelController::Spawn(pack, false);
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  return true;
}

void Event1001WaitRollTutorial::OnEnable() { StartRoutine(Wait()); }

engine::Routine Event1001WaitRollTutorial::Wait() {
  // The step before this one starts the roll and moves on at once, so a short pause comes before
  // the first look at IsRolling; if it were still false, the step would end immediately. Real time
  // keeps the pause the same at any time scale.
  co_await engine::WaitForSecondsRealtime(0.2);
  while (true) {
    auto* c = TryInstance<Event1001Controller>();
    // A missing controller ends the wait too, otherwise the tutorial would stay on this step for
    // good.
    if (!c || !c->IsRolling) break;
    co_await engine::NextFrame();
  }
  Next();
}

void Event1001BtnTutorial::Start() { StartRoutine(Place()); }

engine::Routine Event1001BtnTutorial::Place() {
  co_await engine::NextFrame();
  // The hub sets this function, so it may be empty, or give null when there is no button. The
  // highlights then stay where the builder put them.
  GameObject* button = HubButton ? HubButton() : nullptr;
  if (!button) co_return;
  for (auto& f : tfFocus)
    if (auto* g = f.Get()) g->SetWorldPosition(button->WorldPosition());
}

void Event1001BtnTutorial::OnClickEvent1001Btn() {
  if (auto* lc = TryInstance<LiveopsController>()) lc->OnClickEvent1001Btn();
}

// ---------------------------------------------------------------- templates

namespace {

// Lays a 540 by 960 canvas at its own sorting order. A dim above 0 also adds a dark panel that
// catches taps, so they don't reach what lies below; with 0 there is no such panel and the screen
// beneath stays usable.
GameObject* Overlay(GameObject& go, int order, float dim) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {540, 960};
  auto* canvas = go.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
  if (dim > 0) DiceUi::Panel(&go, {0, 0, 0, dim}, true);
  return &go;
}

void BuildBuyDice(GameObject& go) {
  Overlay(go, 20, 0.55f);
  auto* panel = go.AddComponent<BuyDicePanelController>();
  auto* frame = DiceUi::Child(&go, "Frame", {440, 420});
  DiceUi::Panel(frame, {0.98f, 0.9f, 0.75f, 1}, true);
  DiceUi::Txt(DiceUi::Child(frame, "Title", {400, 40}, {0, 170, 0}), "More dice", 30)->bold = true;
  panel->txtDice = DiceUi::Txt(DiceUi::Child(frame, "Dice", {200, 30}, {-90, 120, 0}), "", 22);
  panel->txtGem = DiceUi::Txt(DiceUi::Child(frame, "Gem", {200, 30}, {90, 120, 0}), "", 22);
  DiceUi::Img(DiceUi::Child(frame, "DiceIcon", {32, 32}, {-140, 120, 0}), "1001_1_1");
  DiceUi::Img(DiceUi::Child(frame, "GemIcon", {32, 32}, {40, 120, 0}), "icon_gem");
  DiceUi::Img(DiceUi::Child(frame, "Icon", {110, 110}, {0, 30, 0}), "1001_1_1");
  DiceUi::Txt(DiceUi::Child(frame, "Offer", {400, 30}, {0, -40, 0}), "120 white dice", 22);
  panel->txtRemain = DiceUi::Txt(DiceUi::Child(frame, "Remain", {200, 26}, {0, -75, 0}), "", 18);
  // The handlers hold this reference instead of the bare pointer, so a tap that comes after the
  // panel is gone does nothing.
  engine::Ref<BuyDicePanelController> ref(panel);
  auto* buy = DiceUi::Btn(frame, "BtnBuy", {200, 54}, {0, -120, 0}, "120", {0.35f, 0.72f, 0.35f, 1}, [ref] {
    if (auto* p = ref.Get()) p->OnClickBuy();
  });
  // Moved left of centre to make room for the gem icon on the right.
  buy->Find("Label")->localPosition = {-16, 0, 0};
  DiceUi::Img(DiceUi::Child(buy, "Gem", {36, 36}, {36, 0, 0}), "icon_gem");
  // Lies exactly over the buy button and has no handler. UpdateBuyBtn decides which of the two is
  // seen, and goBtnsBuy must keep this order: buy first, sold out second.
  auto* sold = DiceUi::Btn(frame, "BtnSoldOut", {200, 54}, {0, -120, 0}, "Sold out", {0.6f, 0.6f, 0.6f, 1}, nullptr);
  panel->goBtnsBuy = {buy, sold};
  DiceUi::Btn(frame, "BtnPlay", {200, 44}, {0, -178, 0}, "Earn dice: play", {0.3f, 0.55f, 0.85f, 1}, [ref] {
    if (auto* p = ref.Get()) p->OnClickPlay();
  });
  DiceUi::Btn(frame, "Close", {54, 54}, {190, 190, 0}, "X", {0.85f, 0.35f, 0.3f, 1}, [ref] {
    if (auto* p = ref.Get()) p->OnClickClose();
  });
}

// Opened over the hub: a root of its own, full screen and scaled as the hub's popups, above the
// top bar.
void BuildEndPanel(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = go.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 650;
  go.AddComponent<engine::CanvasScaler>()->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(go);
  DiceUi::Panel(&go, {0, 0, 0, 0.55f}, true);
  auto* panel = go.AddComponent<Event1001EndPanelController>();
  auto* frame = DiceUi::Child(&go, "Frame", {420, 340});
  DiceUi::Panel(frame, {0.98f, 0.9f, 0.75f, 1}, true);
  auto* anim = frame->AddComponent<engine::Animator>();
  anim->AddState("Appear", 0.25f);
  anim->AddState("Disappear", 0.3f);
  DiceUi::Txt(DiceUi::Child(frame, "Title", {400, 40}, {0, 130, 0}), "Zone complete!", 30)->bold = true;
  // The zone's points, then the energy they paid, each beside its icon.
  DiceUi::Img(DiceUi::Child(frame, "PointIcon", {60, 60}, {-60, 60, 0}), "icon_Point_1001");
  panel->txtPoint = DiceUi::Txt(DiceUi::Child(frame, "Points", {120, 34}, {40, 60, 0}), "", 26);
  DiceUi::Img(DiceUi::Child(frame, "Icon", {60, 60}, {-60, -15, 0}), "icon_energy");
  panel->txtEnergy = DiceUi::Txt(DiceUi::Child(frame, "Energy", {120, 34}, {40, -15, 0}), "", 26);
  engine::Ref<Event1001EndPanelController> ref(panel);
  DiceUi::Btn(frame, "BtnClaim", {200, 54}, {0, -110, 0}, "OK", {0.35f, 0.72f, 0.35f, 1}, [ref] {
    if (auto* p = ref.Get()) p->OnClickClose();
  });
}

// The first-visit overlay: welcome with the free dice, roll, wait for the roll, the shop.
void BuildTutorial(GameObject& go) {
  // Order 25 puts the tutorial above the buy panel at 20, and a dim of 0 leaves the board beneath
  // open to taps outside the boxes.
  Overlay(go, 25, 0);
  auto* tut = go.AddComponent<Event1001Tutorial>();
  engine::Ref<Event1001Tutorial> ref(tut);
  auto* machineGo = DiceUi::Child(&go, "Steps", {540, 960});
  auto* machine = machineGo->AddComponent<engine::StateMachine>();
  engine::Ref<engine::StateMachine> m(machine);
  engine::Ref<GameObject> self(&go);
  // Makes one step: a full-size object under the state machine with a text box near the bottom. An
  // empty button text makes no button, so such a step has to move on by itself.
  auto box = [&](const std::string& name, const std::string& text, const std::string& button, std::function<void()> fn) {
    auto* step = DiceUi::Child(machineGo, name, {540, 960});
    auto* b = DiceUi::Child(step, "Box", {440, 150}, {0, -330, 0});
    DiceUi::Panel(b, {1, 1, 1, 0.95f}, true);
    DiceUi::Txt(DiceUi::Child(b, "Text", {420, 70}, {0, 30, 0}), text, 20);
    if (!button.empty()) DiceUi::Btn(b, "Btn", {180, 44}, {0, -40, 0}, button, {0.35f, 0.72f, 0.35f, 1}, std::move(fn));
    return step;
  };
  // The result of the gift is not looked at, so the tutorial goes on even when this zone's dice
  // were already given.
  box("Welcome", "Welcome to the dice board! Here are free dice.", "Free dice", [ref, m] {
    if (auto* t = ref.Get()) t->OnFreeDice();
    if (auto* sm = m.Get()) sm->Next();
  });
  box("Roll", "Roll the dice to move around the board.", "Roll", [ref, m] {
    if (auto* t = ref.Get()) t->OnClickRoll();
    if (auto* sm = m.Get()) sm->Next();
  });
  // Has no button: the added state calls Next once the roll has ended.
  box("Wait", "", "", nullptr)->AddComponent<Event1001WaitRollTutorial>();
  // The last step destroys the whole overlay, with the state machine and all steps in it, so there
  // is no Next here.
  box("Shop", "Points buy furniture and rewards in the shop.", "Got it", [self] {
    if (auto* g = self.Get()) engine::World::Current().Destroy(g);
  });
}

void BuildHand(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {60, 60};
  DiceUi::Img(&go, "hand_tutorial");
}

void BuildArrow(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {300, 60};
  DiceUi::Panel(&go, {1, 1, 1, 0.9f});
  DiceUi::Txt(DiceUi::Child(&go, "Text", {300, 60}), "\xE2\xAC\x87 Switch dice here", 22);
}

void BuildTooltip(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {300, 50};
  DiceUi::Panel(&go, {1, 1, 0.9f, 0.95f});
  DiceUi::Txt(DiceUi::Child(&go, "Text", {290, 50}), "", 20);
}

void BuildDiceInfo(GameObject& go) {
  go.AddComponent<engine::RectTransform>()->sizeDelta = {320, 60};
  DiceUi::Panel(&go, {1, 1, 1, 0.92f});
  DiceUi::Txt(DiceUi::Child(&go, "Text", {310, 60}), "", 18);
}

// The hub's introduction of the dice board: a ring and a pointing hand on the hub's dice
// button (a tap there opens the board); a tap anywhere else puts the introduction away.
void BuildHubButtonTutorial(GameObject& go) {
  auto* rt = go.AddComponent<engine::RectTransform>();
  rt->Stretch();
  auto* canvas = go.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 105;  // above the hub's states, under its top bar
  auto* tut = go.AddComponent<Event1001BtnTutorial>();
  engine::Ref<Event1001BtnTutorial> ref(tut);
  engine::Ref<GameObject> self(&go);
  auto* shade = DiceUi::Child(&go, "Shade", {540, 960});
  shade->GetComponent<engine::RectTransform>()->Stretch();
  // The shade takes taps over the full screen. It is made first, so the box and the ring are later
  // siblings and lie over it.
  DiceUi::Panel(shade, {0, 0, 0, 0.45f}, true);
  shade->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* g = self.Get()) engine::World::Current().Destroy(g);
  });
  auto* box = DiceUi::Child(&go, "Box", {420, 110}, {0, 120, 0});
  // Takes no taps itself, so a tap on the message falls through to the shade and closes the
  // introduction as well.
  DiceUi::Panel(box, {1, 1, 1, 0.95f});
  DiceUi::Txt(DiceUi::Child(box, "Text", {400, 100}), "The dice board is open! Tap its button to roll for furniture.", 22);
  auto* ring = DiceUi::Child(&go, "Ring", {104, 104});
  // Must take taps, or they would go to the shade below and close the introduction instead of
  // opening the board.
  DiceUi::Img(ring, "fx_finger_hold", true);
  ring->AddComponent<engine::Button>()->onClick.AddListener([ref] {
    if (auto* t = ref.Get()) t->OnClickEvent1001Btn();
  });
  auto* hand = DiceUi::Child(&go, "Hand", {10, 10});
  // The picture hangs off a small anchor, down and to the left. Place moves the anchor onto the
  // button, and the offset keeps the finger beside it.
  DiceUi::Img(DiceUi::Child(hand, "Finger", {64, 64}, {-46, -60, 0}), "hand_tutorial");
  tut->tfFocus = {ring, hand};
}

}  // namespace

namespace Event1001Panels {

void Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(BuyDicePanelController::kTemplate, BuildBuyDice);
  catalogue.RegisterTemplate(Event1001EndPanelController::kTemplate, BuildEndPanel);
  catalogue.RegisterTemplate("Event1001Tutorial", BuildTutorial);
  catalogue.RegisterTemplate("Event1001Hand", BuildHand);
  catalogue.RegisterTemplate("Event1001Arrow", BuildArrow);
  catalogue.RegisterTemplate("Event1001Tooltip", BuildTooltip);
  catalogue.RegisterTemplate("Event1001DiceInfo", BuildDiceInfo);
  catalogue.RegisterTemplate(Event1001BtnTutorial::kTemplate, BuildHubButtonTutorial);
  // The chest panel: the game's reward panel with the chest opening on it.
  catalogue.RegisterTemplate("Chest1001RewardPanel", [](GameObject& go) {
    // The reward panel's template is looked up when a chest panel is built, not at registration,
    // so the two may be registered in either order. Without it only the chest is built.
    if (const auto* base = engine::World::Current().GetCatalogue().FindTemplate(RewardPanelController::kTemplate))
      base->build(go);
    auto* chest = DiceUi::Child(&go, "Chest", {160, 160}, {0, 330, 0});
    DiceUi::Img(chest, "chest_1001");
    // The component sits on the panel's root while the skeleton is on the chest below it, so it
    // has to be handed over through sgChest.
    auto* anim = go.AddComponent<Chest1001RewardAnimController>();
    // Drawn as "chest_1001/<animation>".
    auto* skeleton = chest->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonName = "chest_1001";
    anim->sgChest = skeleton;
  });
}

}  // namespace Event1001Panels
