// A new player's first minutes, played through the tutorials' own buttons in the real scenes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "board/IItem.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "platform/Analytics.h"
#include "engine/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "progression/CharacterAI.h"
#include "progression/DecorationItem.h"
#include "progression/MainMenuState.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/PanelLevelController.h"
#include "progression/TaskPanelController.h"
#include "progression/CameraFurnitureFocus.h"
#include "services/LoginPanelController.h"
#include "shop/PackController.h"
#include "shell/TopBarController.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "shell/RewardPanelController.h"
#include "shell/RateUsController.h"
#include "shell/SceneController.h"
#include "shell/tutorial/TutorialListeners.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/VeskEventTap.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

bool Has(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The sorting order of the canvas a component draws in (its outermost canvas).
int LayerOf(engine::Component* c) {
  int order = -1;
  for (engine::GameObject* g = c ? c->gameObject() : nullptr; g; g = g->Parent())
    if (auto* canvas = g->GetComponent<engine::Canvas>()) order = canvas->sortingOrder;
  return order;
}

class FirstRun : public HeadlessTest {
 protected:
  SceneArrivals arrivals;

  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    arrivals.Listen();
  }
  void TearDown() override {
    arrivals.Stop();
  }
  void WaitForArrival(int n) {
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, n);
    hw.Step(5);
  }
  engine::EventSystem& Events() { return engine::EventSystem::current(); }

  // The running tutorial's current step (null without a tutorial).
  engine::GameObject* CurrentStep() {
    for (auto* root : world().FindObjectsOfType<TutorialRoot>())
      if (auto* m = root->gameObject()->GetComponentInChildren<engine::StateMachine>()) return m->CurrentState();
    return nullptr;
  }
  std::string StepName() {
    engine::GameObject* s = CurrentStep();
    return s ? s->name : "";
  }
  // Waits (real time) until the tutorial is on the named step.
  bool WaitForStep(const std::string& name, double seconds = 5) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (StepName() == name) return true;
      CloseRewardPopups();
      hw.Advance(0.1);
    }
    return StepName() == name;
  }
  // A tap on a visible button of the current step, through the event system.
  void TapStepButton(const std::string& name) {
    engine::GameObject* step = CurrentStep();
    ASSERT_NE(step, nullptr);
    engine::GameObject* btn = step->Find(name);
    ASSERT_NE(btn, nullptr) << name;
    ASSERT_TRUE(btn->ActiveInHierarchy()) << name;
    Events().Click(engine::EventSystem::ScreenPointOf(btn));
    hw.Step(1);
  }
  // Discovery rewards open a popup; the player closes it.
  void CloseRewardPopups() {
    for (auto* p : world().FindObjectsOfType<RewardPanelController>())
      if (!p->isClose) p->OnClickClose();
  }
  // Drags the item of one cell onto another through the event system.
  void DragCells(IHolder* from, IHolder* to) {
    ASSERT_TRUE(from && to);
    engine::Vec2 a = engine::EventSystem::ScreenPointOf(from->GetTransform());
    engine::Vec2 b = engine::EventSystem::ScreenPointOf(to->GetTransform());
    Events().PointerDown(a);
    for (int i = 1; i <= 20; ++i) {
      Events().PointerMove(a + (b - a) * (i / 20.0f));
      hw.Step(1);
    }
    Events().PointerUp(b);
    hw.Step(2);
  }
  void MergeTheDemonstratedPair() {
    auto* step = CurrentStep();
    ASSERT_NE(step, nullptr);
    auto* m = step->GetComponent<MergeEventListenerTutorial>();
    ASSERT_NE(m, nullptr);
    hw.Step(2);
    ASSERT_GE(m->activeHolders.size(), 2u) << step->name;
    DragCells(m->activeHolders[0].Get(), m->activeHolders[1].Get());
  }
  // The hub's first tutorial by its own buttons, up to the level panel's Play.
  void PlayTheHubTutorial() {
    ASSERT_TRUE(WaitForStep("Welcome"));
    TapStepButton("TapToContinue");
    ASSERT_TRUE(WaitForStep("Counter"));
    hw.Advance(1.5);
    TapStepButton("TapToContinue");
    ASSERT_TRUE(WaitForStep("OpenLevel"));
    hw.Step(2);
    TapStepButton("BtnLevel");
    ASSERT_TRUE(WaitForStep("LevelPlay"));
    hw.Advance(0.5);
    auto* panel = world().FindObjectOfType<PanelLevelController>();
    ASSERT_NE(panel, nullptr);
    Events().Click(engine::EventSystem::ScreenPointOf(panel->GoBtnPlay.Get()));
  }
  DecorationItem* HubPiece(int id) {
    for (auto* d : world().FindObjectsOfType<DecorationItem>())
      if (d->id == id) return d;
    return nullptr;
  }
  // The sorting orders of a piece's order bubble.
  static std::vector<int> BubbleOrders(DecorationItem* d) {
    std::vector<int> out;
    if (d && d->taskBubble)
      for (auto* r : d->taskBubble->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        out.push_back(r->sortingOrder);
    return out;
  }
  void ExpectCameraOn(engine::Vec3 p) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 at = cam->gameObject()->WorldPosition();
    EXPECT_NEAR(at.x, p.x, 0.05);
    EXPECT_NEAR(at.y, p.y, 0.05);
  }
  // A tutorial dialog shows the key's text.
  void ExpectDialog(const std::string& key) {
    std::vector<std::string> shown;
    for (auto* v : world().FindObjectsOfType<TutorialDialogView>())
      if (v->dialogPanel && v->dialogPanel->ActiveInHierarchy() && !v->Hiding()) shown.push_back(v->dialog->text);
    EXPECT_EQ(shown, std::vector<std::string>{engine::Localization::Text(key)}) << key;
  }
  // The current step's tap spot lies over `target`, and no shown dialog covers it.
  void ExpectPointsAt(const std::string& spotName, engine::GameObject* target) {
    ASSERT_NE(target, nullptr);
    engine::GameObject* spot = CurrentStep() ? CurrentStep()->Find(spotName) : nullptr;
    ASSERT_NE(spot, nullptr) << spotName;
    ASSERT_TRUE(spot->ActiveInHierarchy()) << spotName;
    const engine::Vec2 a = engine::EventSystem::ScreenPointOf(spot), b = engine::EventSystem::ScreenPointOf(target);
    EXPECT_NEAR(a.x, b.x, 1.5) << spotName;
    EXPECT_NEAR(a.y, b.y, 1.5) << spotName;
    const engine::Rect r = engine::EventSystem::ScreenRectOf(target);
    for (auto* v : world().FindObjectsOfType<TutorialDialogView>()) {
      if (v->dialogPanel && v->dialogPanel->ActiveInHierarchy() && !v->Hiding()) {
        EXPECT_FALSE(engine::EventSystem::ScreenRectOf(v->dialogPanel.Get()).Overlaps(r)) << "a dialog covers " << spotName;
      }
    }
  }
  // The arrow of the current step's tap spot lies on screen, points at the spot and draws:
  // the frame differs where it is when it is hidden.
  void ExpectArrowDrawn(const std::string& spotName) {
    engine::GameObject* spot = CurrentStep() ? CurrentStep()->Find(spotName) : nullptr;
    ASSERT_NE(spot, nullptr) << spotName;
    engine::GameObject* arrow = spot->Find("Arrow");
    ASSERT_TRUE(arrow && arrow->ActiveInHierarchy()) << spotName;
    const engine::Rect a = engine::EventSystem::ScreenRectOf(arrow), t = engine::EventSystem::ScreenRectOf(spot);
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.xMax() <= w && a.yMax() <= h) << spotName << "'s arrow is off screen";
    const bool below = a.y + a.height / 2 < t.y;
    EXPECT_TRUE(below || a.y > t.y + t.height / 2) << spotName << "'s arrow sits on its spot";
    EXPECT_EQ(arrow->localRotation, below ? 180.f : 0.f) << spotName << "'s arrow points at its spot";
    for (auto* v : world().FindObjectsOfType<TutorialDialogView>())
      if (v->dialogPanel && v->dialogPanel->ActiveInHierarchy() && !v->Hiding())
        EXPECT_FALSE(engine::EventSystem::ScreenRectOf(v->dialogPanel.Get()).Overlaps(a)) << "a dialog covers " << spotName << "'s arrow";
    auto pixels = [&] {
      SDL_Surface* surf = engine::Renderer::RenderToSurface(world(), engine::Screen::Width(), engine::Screen::Height());
      std::vector<Uint32> out;
      if (!surf) return out;
      SDL_LockSurface(surf);
      for (int y = std::max(0, static_cast<int>(h - a.yMax())); y < std::min(surf->h, static_cast<int>(h - a.y)); ++y)
        for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(surf->w, static_cast<int>(a.xMax())); ++x)
          out.push_back(reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch)[x]);
      SDL_UnlockSurface(surf);
      SDL_FreeSurface(surf);
      return out;
    };
    const auto shown = pixels();
    arrow->Child(0)->SetActive(false);
    const auto hidden = pixels();
    arrow->Child(0)->SetActive(true);
    ASSERT_FALSE(shown.empty());
    size_t differ = 0;
    for (size_t i = 0; i < shown.size() && i < hidden.size(); ++i) differ += shown[i] != hidden[i];
    EXPECT_GT(differ, shown.size() / 10) << spotName << "'s arrow draws nothing";
  }
  // As drawn: every part of the popup (but what it lifts for the tutorial) under the step's
  // dimmer, the shown dialog over the dimmer, the lifted part over the dialog; the dialog
  // leaves the lifted part in sight.
  void ExpectPanelUnderTheDimmer(engine::GameObject* popup, const std::string& dimName, engine::GameObject* lifted) {
    engine::GameObject* dialog = nullptr;
    for (auto* v : world().FindObjectsOfType<TutorialDialogView>())
      if (v->dialogPanel && v->dialogPanel->ActiveInHierarchy() && !v->Hiding()) dialog = v->dialogPanel.Get();
    ASSERT_NE(dialog, nullptr);
    engine::GameObject* dim = CurrentStep()->Find(dimName);
    ASSERT_TRUE(dim && dim->ActiveInHierarchy()) << dimName;
    auto under = [](engine::GameObject* g, engine::GameObject* top) {
      for (; top && g; g = g->Parent())
        if (g == top) return true;
      return false;
    };
    const auto items = engine::BuildDrawList(world());
    int popupLast = -1, dimAt = -1, textLast = -1, liftedFirst = -1;
    std::string lastPart;
    for (size_t i = 0; i < items.size(); ++i) {
      engine::GameObject* g = items[i].object;
      const int at = static_cast<int>(i);
      if (under(g, lifted)) {
        if (liftedFirst < 0) liftedFirst = at;
      } else if (under(g, popup)) {
        popupLast = at;
        lastPart = g->name + " of " + (g->Parent() ? g->Parent()->name : "");
      }
      if (g == dim) dimAt = at;
      if (under(g, dialog)) textLast = at;
    }
    ASSERT_GE(popupLast, 0);
    EXPECT_LT(popupLast, dimAt) << "the popup's " << lastPart << " draws over the tutorial's dimmer";
    EXPECT_LT(dimAt, textLast) << "the dialog draws over the dimmer";
    if (!lifted) return;
    EXPECT_GT(liftedFirst, textLast) << "the lifted " << lifted->name << " draws over the tutorial";
    EXPECT_FALSE(engine::EventSystem::ScreenRectOf(dialog).Overlaps(engine::EventSystem::ScreenRectOf(lifted)))
        << "the dialog leaves " << lifted->name << " in sight";
  }
  void ClearTutorials() {
    for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().DestroyImmediate(root->gameObject());
    world().SetTimeScale(1);
  }
  // The hub's own level-ups up to `level`: each level's orders counted served, then the check
  // the hub runs on arrival (levels, furniture and rewards as a player gets them).
  void RaiseLevelsTo(int level) {
    auto* dc = DataController::Instance();
    ClearTutorials();
    for (const char* id : {"3_1_3", "Story_2"}) dc->AddDoneTutorial(id);
    auto* hub = world().FindObjectOfType<MainMenuState>(true);
    ASSERT_NE(hub, nullptr);
    while (dc->Level() < level) {
      auto row = dc->GetPlayerLevelData(dc->Level());
      ASSERT_NE(row, nullptr);
      for (const auto& id : row->TaskRequire)
        if (!dc->IsDoneTask(id)) {
          auto task = dc->GetCurrentTaskData(id);
          ASSERT_NE(task, nullptr) << id;
          dc->OnFinishTask(*task);
        }
      bool done = false;
      hub->CheckFinishAllTask([&](bool) { done = true; });
      for (int i = 0; i < 60 && !done; ++i) hw.Step(1, 0.1);
      ASSERT_TRUE(done);
    }
    hw.Advance(1);
    ClearTutorials();
    // The starter pack offered at level 4: the player closes it.
    ClosePackOffers();
    // A built piece with more looks opens its skin panel: the player closes it.
    for (int i = 0; i < 3; ++i)
      if (auto* skins = DecorationSkinPanel::Find(); skins && skins->gameObject()->ActiveInHierarchy()) {
        skins->OnClickCloseBtn();
        hw.Advance(1);
      }
    hw.Advance(1);
  }
  // Home with the first level served: the arrival completes the level and tells the story.
  void ArriveWithTheFirstLevelServed() {
    WaitForArrival(1);
    ClearTutorials();
    DataController::Instance()->AddDoneTutorial("3_1_3");
    Serve({"1_1_1", "1_1_2", "1_1_3"});
    SceneController::Instance()->LoadScene("Decoration", true, true);
    WaitForArrival(2);
    ASSERT_TRUE(WaitForStep("Story"));
    EXPECT_EQ(DataController::Instance()->Level(), 2);
  }
  // Orders served: these tasks of the current level counted done.
  void Serve(std::initializer_list<const char*> ids) {
    auto* dc = DataController::Instance();
    for (const char* id : ids) {
      auto task = dc->GetCurrentTaskData(id);
      ASSERT_NE(task, nullptr) << id;
      dc->OnFinishTask(*task);
    }
  }
  // A plain item on the saved board (the hub shows none), on a free spot.
  void PutOnBoard(const std::string& id) {
    auto& list = DataController::Instance()->GetGameData()->IIDOnBoard;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 7; ++y) {
        bool used = false;
        for (auto& r : list) used = used || r->Point == Point(x, y);
        if (used) continue;
        list.push_back(std::make_shared<IngameItemData>(id, Point(x, y)));
        return;
      }
  }
  static engine::GameObject* FindIn(engine::GameObject* g, const std::string& name) {
    if (!g->ActiveInHierarchy()) return nullptr;
    if (g->name == name) return g;
    for (auto& c : g->Children())
      if (auto* hit = FindIn(c.get(), name)) return hit;
    return nullptr;
  }
  engine::GameObject* Named(const std::string& name) {
    std::function<engine::GameObject*(engine::GameObject*)> find = [&](engine::GameObject* g) -> engine::GameObject* {
      if (!g->ActiveInHierarchy() || g->GetComponent<TutorialRoot>()) return nullptr;
      if (g->name == name) return g;
      for (auto& c : g->Children())
        if (auto* hit = find(c.get())) return hit;
      return nullptr;
    };
    for (auto* sc : world().LoadedScenes())
      for (auto* root : sc->RootObjects())
        if (auto* hit = find(root)) return hit;
    return nullptr;
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    Events().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Step(1);
  }
  // The hub's task list, then the finish button of the task's row: the detail opens.
  // A pack offer the hub opened on its own (the starter pack from level 4): the player closes it.
  void ClosePackOffers() {
    for (auto* pack : world().FindObjectsOfType<PackController>()) pack->OnClickClose();
    hw.Advance(1);
    // Closing the first offer opens the sign-in panel.
    for (auto* login : world().FindObjectsOfType<LoginPanelController>()) login->OnClickClose();
    hw.Advance(1);
  }
  TaskDetailPanel* OpenDetailFromTheHub(const std::string& taskId) {
    ClosePackOffers();
    Tap(Named("BtnTask"));
    hw.Advance(0.5);
    auto* list = world().FindObjectOfType<TaskPanelController>();
    EXPECT_NE(list, nullptr);
    TaskItemController* row = list ? list->GetTaskItemController(taskId) : nullptr;
    EXPECT_NE(row, nullptr) << taskId;
    if (!row) return nullptr;
    EXPECT_TRUE(row->BtnFinish && row->BtnFinish->ActiveInHierarchy()) << taskId << " is ready";
    Tap(row->BtnFinish.Get());
    for (int i = 0; i < 40 && !world().FindObjectOfType<TaskDetailPanel>(); ++i) hw.Advance(0.1);
    hw.Advance(0.3);
    return world().FindObjectOfType<TaskDetailPanel>();
  }
  std::shared_ptr<GameData> OnDisk() {
    auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
    return raw ? SaveFile::Decode(*raw, DataController::Instance()->KEY) : nullptr;
  }
};


TEST_F(FirstRun, TheTutorialsLeadANewPlayerFromTheHubToTheFirstServedOrder) {
  VeskEventTap tap(world());
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  ASSERT_NE(dc, nullptr);
  // The restaurant greets the player and holds the game still; the camera is on the chef.
  ASSERT_EQ(StepName(), "Welcome");
  EXPECT_EQ(world().timeScale(), 0);
  auto* chef = world().FindObjectOfType<CharacterAI>();
  ASSERT_NE(chef, nullptr);
  hw.Step(2);
  ExpectCameraOn(chef->gameObject()->WorldPosition());
  DecorationItem* table = HubPiece(112);
  ASSERT_NE(table, nullptr);
  const std::vector<int> bubble = BubbleOrders(table);
  ASSERT_FALSE(bubble.empty());
  TapStepButton("TapToContinue");

  // The round table: the camera goes there and its order bubble shows over the dimmer.
  ASSERT_TRUE(WaitForStep("Counter"));
  hw.Advance(2.5);
  EXPECT_EQ(world().timeScale(), 0) << "the step pauses once the camera is there";
  for (size_t i = 0; i < bubble.size(); ++i) EXPECT_EQ(BubbleOrders(table)[i], bubble[i] + 200) << i;
  ExpectDialog("tut_10000000_counter");
  TapStepButton("TapToContinue");

  // The level button: the tap spot lies over it, the dialog does not.
  ASSERT_TRUE(WaitForStep("OpenLevel"));
  hw.Step(3);
  EXPECT_EQ(BubbleOrders(table), bubble) << "the bubble is back in its place";
  auto* bar = world().FindObjectOfType<TopBarController>();
  ASSERT_NE(bar, nullptr);
  engine::GameObject* levelBtn = bar->gameObject()->Find("BtnLevel");
  ExpectPointsAt("BtnLevel", levelBtn);
  ExpectArrowDrawn("BtnLevel");
  TapStepButton("BtnLevel");
  hw.Advance(0.5);
  auto* panel = world().FindObjectOfType<PanelLevelController>();
  ASSERT_NE(panel, nullptr) << "the level panel opened";

  // The level panel lies under the tutorial and its Play is lifted above it; time runs.
  ASSERT_TRUE(WaitForStep("LevelPlay"));
  hw.Advance(0.5);
  EXPECT_EQ(world().timeScale(), 1);
  engine::Canvas* lifted = panel->GoBtnPlay->GetComponent<engine::Canvas>();
  ASSERT_NE(lifted, nullptr);
  EXPECT_TRUE(lifted->overrideSorting);
  EXPECT_EQ(lifted->sortingOrder, 220);
  EXPECT_LT(LayerOf(panel), TutorialTemplates::kSortingOrder);
  ExpectDialog("tut_10000000_play");
  ExpectPointsAt("BtnPlay", panel->GoBtnPlay.Get());
  ExpectArrowDrawn("BtnPlay");
  // As drawn: the whole panel, then the tutorial's dimmer, then its dialog, then the lifted
  // Play (the tutorial lies in the hub's camera canvas, the panel on the screen).
  ExpectPanelUnderTheDimmer(panel->gameObject(), "Dim", panel->GoBtnPlay.Get());
  {
    // The level's five rewards stand inside their row, apart from each other.
    const engine::Rect row = engine::EventSystem::ScreenRectOf(panel->Contain.Get());
    float lastRight = row.x - 1;
    int cells = 0;
    for (const auto& child : panel->Contain->Children()) {
      if (child->IsDestroying()) continue;
      const engine::Rect c = engine::EventSystem::ScreenRectOf(child.get());
      EXPECT_GE(c.x, row.x - 0.5f) << child->name << " sticks out of the panel on the left";
      EXPECT_LE(c.x + c.width, row.x + row.width + 0.5f) << child->name << " sticks out on the right";
      EXPECT_GE(c.x, lastRight - 0.5f) << child->name << " overlaps the cell before it";
      lastRight = c.x + c.width;
      ++cells;
    }
    EXPECT_EQ(cells, 5);
  }
  {
    // A tap on the panel beside Play meets the tutorial, not the panel.
    const engine::Rect r = engine::EventSystem::ScreenRectOf(panel->GoBtnPlay.Get());
    engine::GameObject* beside = Events().Raycast(engine::Vec2{r.x - 40, r.y + r.height / 2});
    EXPECT_TRUE(beside && beside->GetComponentInParent<TutorialRoot>()) << (beside ? beside->name : "nothing");
  }
  // The player's tap reaches the panel's own Play, above the tutorial.
  const engine::Vec2 at = engine::EventSystem::ScreenPointOf(panel->GoBtnPlay.Get());
  engine::GameObject* hit = Events().Raycast(at);
  while (hit && hit != panel->GoBtnPlay.Get()) hit = hit->Parent();
  EXPECT_EQ(hit, panel->GoBtnPlay.Get());
  Events().Click(at);
  WaitForArrival(2);
  ASSERT_NE(world().GetSceneByName("Merge"), nullptr);
  EXPECT_EQ(world().FindObjectsOfType<TutorialRoot>().size(), 1u) << "the hub's tutorial went with its scene";

  // On the board: two merges shown by the hand, then the producer, then the order.
  ASSERT_TRUE(WaitForStep("Welcome"));
  TapStepButton("TapToContinue");
  // Each step that waits for the player says what it wants, not what the step before said.
  ASSERT_TRUE(WaitForStep("MergeWheat"));
  EXPECT_EQ(world().timeScale(), 1);
  ExpectDialog("tut_3_1_3_merge_wheat");
  MergeTheDemonstratedPair();
  ASSERT_TRUE(WaitForStep("MergeAgainSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("MergeFlour"));
  ExpectDialog("tut_3_1_3_merge_flour");
  MergeTheDemonstratedPair();
  ASSERT_TRUE(WaitForStep("ProducerSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("TapMill"));
  hw.Step(2);
  ExpectDialog("tut_3_1_3_tap_mill");
  int energy = dc->Energy();
  for (int i = 0; i < 8 && StepName() == "TapMill"; ++i) {
    TapStepButton("TapProducer");
    hw.Advance(0.3);
  }
  ASSERT_TRUE(WaitForStep("Serve"));
  EXPECT_LT(dc->Energy(), energy) << "the taps reached the real producer";
  hw.Advance(1);  // the drop lands before the step pauses the game
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_FALSE(dc->IsDoneTask("1_1_1"));
  TapStepButton("BtnServe");
  hw.Advance(2);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(world().timeScale(), 1);
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "the tutorial removed itself";

  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_TRUE(Has(disk->Tutorials, "10000000"));
  EXPECT_TRUE(Has(disk->Tutorials, "3_1_3"));
  EXPECT_TRUE(Has(disk->DoneTasks, "1_1_1"));

  // Each step reported its funnel step once, in order; the level button its guide step.
  std::vector<std::string> funnels;
  for (const auto& e : tap.Named("funnel_log")) funnels.push_back(VeskEventTap::Param(e, "actionName"));
  EXPECT_EQ(funnels, (std::vector<std::string>{"lv0_open_game", "lv1_welcome", "lv1_counter", "lv1_open_level", "lv1_play",
                                               "lv1_board", "lv1_merge1", "lv1_merge2", "lv1_producer", "lv1_serve"}));
  std::vector<std::string> guides;
  for (auto& e : AnalyticsEventsNamed("UserGuideByStep")) guides.push_back(e["params"]["source_user_guide"]);
  EXPECT_TRUE(Has(guides, "2_click_renovate"));
}

// The player drags before, while and after the hand's step sets itself up: every drag that
// makes the demonstrated result ends the step, and nothing breaks in between.
TEST_F(FirstRun, AMergeStartedWhileTheDemonstrationSetsUpStillCounts) {
  WaitForArrival(1);
  PlayTheHubTutorial();
  WaitForArrival(2);
  ASSERT_TRUE(WaitForStep("Welcome"));
  TapStepButton("TapToContinue");
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  for (int frames : {0, 3, 6, 9, 12, 15}) {
    SCOPED_TRACE(frames);
    hw.Step(frames);
    if (StepName() != "Welcome" && StepName() != "MergeWheat") break;
    // The player's own drag through the event system, whatever the tutorial is doing.
    DragCells(board->GetItemHolder(Point(5, 3)), board->GetItemHolder(Point(5, 4)));
    hw.Advance(0.5);
    if (StepName() == "MergeAgainSay") break;
  }
  ASSERT_TRUE(WaitForStep("MergeAgainSay"));
  for (int i = 0; i < 63; ++i) {
    IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
    EXPECT_EQ(cell->GetTransform()->GetComponent<engine::Canvas>(), nullptr) << "cell " << i << " stays lifted";
  }
}

// Level 1 served and raised in the hub: its rewards wait in the queue, and the second level's
// first board visit takes them out, taps the fridge among them and merges its milk.
TEST_F(FirstRun, TheSecondLevelOpensWithTheQueueTheFridgeAndItsMilk) {
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  ASSERT_NE(dc, nullptr);
  for (auto* root : world().FindObjectsOfType<TutorialRoot>()) world().DestroyImmediate(root->gameObject());
  world().SetTimeScale(1);
  for (const char* id : {"3_1_3", "Story_2"}) dc->AddDoneTutorial(id);
  auto row = dc->GetPlayerLevelData(1);
  ASSERT_NE(row, nullptr);
  for (const auto& id : row->TaskRequire) {
    auto task = dc->GetCurrentTaskData(id);
    ASSERT_NE(task, nullptr) << id;
    dc->OnFinishTask(*task);
  }
  auto* hub = world().FindObjectOfType<MainMenuState>(true);
  ASSERT_NE(hub, nullptr);
  bool done = false, raised = false;
  hub->CheckFinishAllTask([&](bool r) {
    done = true;
    raised = r;
  });
  for (int i = 0; i < 60 && !done; ++i) hw.Step(1, 0.1);
  ASSERT_TRUE(done && raised);
  ASSERT_EQ(dc->Level(), 2);
  std::vector<std::string> queued;
  for (auto& rec : dc->GetGameData()->ListItemInQueue) queued.push_back(rec->ID);
  ASSERT_GE(queued.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.begin() + 3),
            (std::vector<std::string>{"4_1_1", "1_1_2", "1_2_4"}));
  std::filesystem::remove(platform::Analytics::FilePath());
  auto* sc = world().FindObjectOfType<SceneController>(true);
  ASSERT_NE(sc, nullptr);
  sc->LoadScene("Merge", true, true);
  WaitForArrival(2);

  ASSERT_TRUE(WaitForStep("Queue"));
  EXPECT_TRUE(dc->IsDoneTutorial("11100000"));
  TapStepButton("TapQueue");
  hw.Advance(0.3);
  TapStepButton("TapQueue");
  ASSERT_TRUE(WaitForStep("QueueFridge"));
  TapStepButton("TapQueue");
  ASSERT_TRUE(WaitForStep("FridgeSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("TapFridge"));
  hw.Step(2);
  ExpectDialog("tut_11100000_fridge_drops");
  for (int i = 0; i < 10 && StepName() == "TapFridge"; ++i) {
    TapStepButton("TapProducer");
    hw.Advance(0.3);
  }
  ASSERT_TRUE(WaitForStep("MilkSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("MergeMilk"));
  ExpectDialog("tut_11100000_merge_milk_drag");
  MergeTheDemonstratedPair();
  for (int i = 0; i < 30 && world().FindObjectOfType<TutorialRoot>(); ++i) {
    CloseRewardPopups();
    hw.Advance(0.2);
  }
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "the tutorial removed itself";
  EXPECT_EQ(world().timeScale(), 1);

  std::vector<std::string> guides;
  for (auto& e : AnalyticsEventsNamed("UserGuideByStep")) guides.push_back(e["params"]["source_user_guide"]);
  EXPECT_TRUE(Has(guides, "4_tap_fridge"));
  EXPECT_TRUE(Has(guides, "3_merge_1stItem"));
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  std::vector<std::string> onBoard;
  for (auto& rec : dc->GetGameData()->IIDOnBoard) onBoard.push_back(rec->ID);
  for (const char* id : {"4_1_1", "1_2_4"}) EXPECT_TRUE(Has(onBoard, id)) << id;
  EXPECT_GE(std::count(onBoard.begin(), onBoard.end(), "1_1_2"), 2) << "the queued butter and the merged milk";
}


// The round table's story: its skip button ends it at once and logs the skip.
TEST_F(FirstRun, TheRoundTablesStorySkipsToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(ArriveWithTheFirstLevelServed());
  TapStepButton("BtnSkip");
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "the skip went to the end";
  std::vector<std::string> skips;
  for (auto& e : AnalyticsEventsNamed("SkipStory")) skips.push_back(e["params"]["value"]);
  EXPECT_EQ(skips, std::vector<std::string>{"Story_2"});
  EXPECT_EQ(world().timeScale(), 1);
}

// Read through, the story leads to the table: the camera glides there and the chef walks there.
TEST_F(FirstRun, TheRoundTablesStoryReadThroughShowsTheTable) {
  ASSERT_NO_FATAL_FAILURE(ArriveWithTheFirstLevelServed());
  auto* chef = world().FindObjectOfType<CharacterAI>();
  ASSERT_NE(chef, nullptr);
  const engine::Vec3 table{-2, -1.2f, 0};
  const engine::Vec3 spot = table + engine::Vec3{0.9f, -0.6f, 0};
  const float before = (chef->gameObject()->WorldPosition() - spot).Length();
  TapStepButton("Page");  // the reveal completes
  TapStepButton("Page");
  ASSERT_TRUE(WaitForStep("Table"));
  ExpectDialog("tut_story_2_table");
  hw.Advance(4);
  auto* focus = world().FindObjectOfType<CameraFurnitureFocus>();
  ASSERT_NE(focus, nullptr);
  ExpectCameraOn(focus->Confined(table));
  EXPECT_LT((chef->gameObject()->WorldPosition() - spot).Length(), before) << "the chef walked to the table";
  EXPECT_EQ(world().timeScale(), 1);
}

// The detail of the second level's first order: the panel lies under the tutorial, whose claim
// spot lies over the panel's claim button and claims it.
TEST_F(FirstRun, TheFirstOrdersDetailPointsAtItsClaim) {
  WaitForArrival(1);
  RaiseLevelsTo(2);
  auto* dc = DataController::Instance();
  PutOnBoard("101_1_3");
  ASSERT_TRUE(dc->IsCompleteTask("0_1_1"));
  TaskDetailPanel* detail = OpenDetailFromTheHub("0_1_1");
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(WaitForStep("Detail"));
  EXPECT_TRUE(dc->IsDoneTutorial("0_1_1_1"));
  EXPECT_LT(LayerOf(detail), TutorialTemplates::kSortingOrder);
  ExpectDialog("tut_0_1_1_1");
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("Claim"));
  hw.Step(2);
  ExpectPointsAt("BtnClaim", detail->claimBtn.Get());
  EXPECT_EQ(CurrentStep()->Find("BtnPlay")->ActiveSelf(), false) << "a ready order offers no Play";
  TapStepButton("BtnClaim");
  hw.Advance(2);
  EXPECT_TRUE(dc->IsDoneTask("0_1_1"));
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// After the order that opens decorating: the Decorate button, the round table's renovate
// bubble and one of its looks, each reached through the tutorial's spots.
TEST_F(FirstRun, TheDecorateFollowUpLeadsToTheRoundTablesLooks) {
  WaitForArrival(1);
  RaiseLevelsTo(3);
  auto* dc = DataController::Instance();
  PutOnBoard("101_1_4");
  TaskDetailPanel* detail = OpenDetailFromTheHub("0_2_1");
  ASSERT_NE(detail, nullptr);
  Tap(detail->claimBtn.Get());
  ASSERT_TRUE(WaitForStep("Decorate"));
  EXPECT_TRUE(dc->IsDoneTutorial("13000000"));
  auto* hub = world().FindObjectOfType<MainMenuState>();
  ASSERT_NE(hub, nullptr);
  hw.Step(2);
  ExpectPointsAt("BtnDecoration", hub->decorationBtn.Get());
  TapStepButton("BtnDecoration");
  ASSERT_TRUE(WaitForStep("Renovate"));
  hw.Advance(2.5);
  DecorationItem* table = HubPiece(112);
  ASSERT_NE(table, nullptr);
  ExpectPointsAt("BtnRenovate", table->decorationBubble.Get());
  TapStepButton("BtnRenovate");
  ASSERT_TRUE(WaitForStep("Skin"));
  hw.Advance(0.5);
  EXPECT_NE(DecorationSkinPanel::Find(), nullptr) << "the table's skin panel opened";
  TapStepButton("BtnTryLook");
  hw.Advance(1.5);
  EXPECT_EQ(table->skin, 2) << "the look is shown";
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
}

// Level 4's gift order is ready when the task list opens: its tutorial pauses the game and
// asks for Finish, which the player can tap over the list.
TEST_F(FirstRun, TheTaskListsFinishTutorialCanBeTappedAndTheGameGoesOn) {
  WaitForArrival(1);
  RaiseLevelsTo(4);
  auto* dc = DataController::Instance();
  ASSERT_EQ(dc->Level(), 4);
  Serve({"0_3_4"});  // the gift order opens once this one is served
  ASSERT_TRUE(dc->IsCompleteTask("1_4_1"));
  // The level-up's popups come one at a time (a rating, the starter pack, the sign-in): the
  // player closes each.
  for (int i = 0; i < 4; ++i) {
    for (auto* rate : world().FindObjectsOfType<RateUsController>()) rate->OnClickClose();
    hw.Advance(1);
    ClosePackOffers();
  }
  Tap(Named("BtnTask"));
  ASSERT_TRUE(WaitForStep("Finish"));
  engine::GameObject* btn = nullptr;
  for (int i = 0; i < 50 && !(btn && btn->ActiveInHierarchy()); ++i) {
    hw.Step(1, 0.1);
    if (auto* step = CurrentStep()) btn = step->Find("BtnFinish");
  }
  ASSERT_TRUE(btn && btn->ActiveInHierarchy());
  EXPECT_EQ(world().timeScale(), 0) << "the step pauses the game";
  auto* list = world().FindObjectOfType<TaskPanelController>();
  ASSERT_NE(list, nullptr);
  EXPECT_LT(LayerOf(list), TutorialTemplates::kSortingOrder);
  TapStepButton("BtnFinish");
  hw.Advance(2);
  EXPECT_TRUE(dc->IsDoneTask("1_4_1") || world().FindObjectOfType<TaskDetailPanel>()) << "the gift order goes on";
  EXPECT_NE(StepName(), "Finish");
  EXPECT_EQ(world().timeScale(), 1);
}

// The level follow-ups: the level button, then the level panel's level-up, which the last
// order of the level made ready; the arrival raises the level.
TEST_F(FirstRun, TheLevelFollowUpsOpenTheLevelPanelAndItsLevelUp) {
  struct Case {
    int level;
    const char* task;
    const char* item;
    const char* flag;
  };
  WaitForArrival(1);
  for (const Case& c : {Case{5, "0_1_9", "105_1_4", "15000000"}, Case{6, "0_1_13", "107_1_3", "17000000"}}) {
    SCOPED_TRACE(c.flag);
    RaiseLevelsTo(c.level);
    auto* dc = DataController::Instance();
    ASSERT_EQ(dc->Level(), c.level);
    auto row = dc->GetPlayerLevelData(c.level);
    for (const auto& id : row->TaskRequire)
      if (id != c.task) Serve({id.c_str()});
    PutOnBoard(c.item);
    // Day milestones the quick level-ups made claimable are claimed first, as the level
    // panel offers them before anything else.
    for (int i = 0; i < 10; ++i) {
      world().FindObjectOfType<TopBarController>()->OnClickLevelBtn();
      hw.Advance(1);
      auto* p = world().FindObjectOfType<PanelLevelController>();
      ASSERT_NE(p, nullptr);
      const bool milestone = p->canClaim;
      if (milestone) p->OnBtnClaimMilestoneClick(); else p->OnHide();
      hw.Advance(2);
      for (auto* r : world().FindObjectsOfType<RewardPanelController>()) r->OnClickClose();
      hw.Advance(2);
      if (!milestone) break;
    }
    TaskDetailPanel* detail = OpenDetailFromTheHub(c.task);
    ASSERT_NE(detail, nullptr);
    Tap(detail->claimBtn.Get());
    ASSERT_TRUE(WaitForStep("Level"));
    EXPECT_TRUE(dc->IsDoneTutorial(c.flag));
    hw.Step(2);
    auto* bar = world().FindObjectOfType<TopBarController>();
    ASSERT_NE(bar, nullptr);
    ExpectPointsAt("BtnLevel", bar->gameObject()->Find("BtnLevel"));
    TapStepButton("BtnLevel");
    ASSERT_TRUE(WaitForStep("LevelUp"));
    hw.Advance(6);
    EXPECT_EQ(world().timeScale(), 1);
    auto* panel = world().FindObjectOfType<PanelLevelController>();
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(LayerOf(panel), TutorialTemplates::kSortingOrder);
    ExpectPointsAt("BtnLevelUp", panel->goLevelUpNoAds.Get());
    ExpectPanelUnderTheDimmer(panel->gameObject(), "TapToContinue", nullptr);
    const int arrivalsBefore = arrivals.count;
    TapStepButton("BtnLevelUp");
    WaitForArrival(arrivalsBefore + 1);
    EXPECT_EQ(dc->Level(), c.level + 1);
    hw.Advance(1);
    // (The arrival at level 6 may start the daily missions' own tutorial.)
    EXPECT_NE(StepName(), "LevelUp") << "the follow-up went with the hub it was in";
  }
}

}  // namespace

namespace {

// The second room opens with the story of furniture 109's skin panel; read through, its room
// step brings the camera to the piece whose order waits (its order bubble).
TEST_F(FirstRun, TheSecondRoomsStoryEndsOnTheWaitingOrder) {
  WaitForArrival(1);
  RaiseLevelsTo(10);
  auto* dc = DataController::Instance();
  ASSERT_EQ(dc->Level(), 10);
  // Closing the new piece's look panel started the story.
  ASSERT_TRUE(WaitForStep("Story"));
  EXPECT_TRUE(dc->IsDoneTutorial("Story_OpenRes2"));
  // The player looked elsewhere while reading.
  auto* focus = world().FindObjectOfType<CameraFurnitureFocus>();
  ASSERT_NE(focus, nullptr);
  DecorationItem* waiting = nullptr;
  for (auto* d : world().FindObjectsOfType<DecorationItem>())
    if (d->taskBubble && d->taskBubble->gameObject()->ActiveInHierarchy()) waiting = d;
  ASSERT_NE(waiting, nullptr) << "a piece shows the current order";
  const engine::Vec3 order = focus->Confined(waiting->taskBubble->gameObject()->WorldPosition());
  engine::Vec3 away = focus->Confined(order + engine::Vec3{30, 30, 0});
  if ((away - order).Length() < 1) away = focus->Confined(order - engine::Vec3{30, 30, 0});
  ASSERT_GT((away - order).Length(), 1);
  focus->FocusImmediately(away);
  hw.Step(2);
  ExpectCameraOn(away);
  // A tap completes the reveal, if it is still on; the next one turns the page.
  for (int i = 0; i < 2 && StepName() == "Story"; ++i) {
    TapStepButton("Page");
    hw.Advance(0.3);
  }
  ASSERT_TRUE(WaitForStep("Room"));
  hw.Advance(1.5);
  ExpectDialog("tut_story_open_res2_room");
  ExpectCameraOn(order);
  EXPECT_EQ(world().timeScale(), 1);
  hw.Advance(3);
  EXPECT_EQ(StepName(), "Room") << "the room step waits for the player's tap";
  TapStepButton("TapToContinue");
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
}

}  // namespace
