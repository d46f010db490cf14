/*
 * Runs the hub's arrival and checks what it does for the 1001 event: building a furniture piece
 * from the pending list, placing the introduction over the event button, and opening the zone-end
 * panel. Tests put their input into the saved data and into fields of the LiveopsController, then
 * call Arrive, which sends the loading message and steps frames so the hub can react. Results are
 * read from the decoration states, the save on disk and the objects found in the world. The
 * controller has to exist before the hub starts, hence AddBeforeStart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/Event1001Panels.h"
#include "progression/DecorationScene.h"
#include "tests/progression/HubFixture.h"

namespace {

// The hub's arrival builds the furniture bought in the dice board's point shop.
class EventFurnitureBuild : public HubTest {
 protected:
  LiveopsController* lo = nullptr;
  void AddBeforeStart() override {
    HubTest::AddBeforeStart();
    lo = world().CreateObject("LiveopsController", world().FindByPath("Boot"))->AddComponent<LiveopsController>();
  }
  // Returns a reference into the live save data, so assigning to it replaces the list the hub will
  // read.
  std::vector<int>& Pending() { return Data().LiveopsData.Event1001.ListPendingDecoration; }
  // One arrival in the hub that raises no level.
  void Arrive() {
    state->Handle(Message(PimMessageType::OnLoadingCompleted));
    for (int i = 0; i < 10; ++i) hw.Step(1);
  }
  void SetUp() override {
    HubTest::SetUp();
    SetLevelRow(1, {}, "1_112_1", {"t_open"});
  }
  // Gives -1 for an id without a decoration state, which keeps it apart from skin 0, the unbuilt
  // look.
  int SkinOf(int id) {
    auto* s = deco->GetDecorationState(id);
    return s ? s->Skin() : -1;
  }
};

// One arrival builds at most one piece. With {1102, 1103} pending and 1103 waiting, 1103 is built
// and {1102} stays for later, so the waiting id wins over list order. Id 9999 has no state: it is
// passed over and kept.
TEST_F(EventFurnitureBuild, TheArrivalBuildsTheWaitingPieceAndDropsItFromThePendingListInTheSameSave) {
  struct Case {
    const char* what;
    std::vector<int> pending;
    int waiting;  // the piece bought in this run, 0 none
    int built;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"bought before a restart", {1102}, 0, 1102, {}},
      {"bought in this run", {1102, 1103}, 1103, 1103, {1102}},
      {"a piece without a state waits", {9999, 1202}, 0, 1202, {9999}},
      {"only a piece without a state", {9999}, 0, 0, {9999}},
      {"set without a pending entry", {}, 1104, 1104, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the four pieces back to skin 0, since the case before may have built one; the second
    // case expects 1102 at 0 after the first built it.
    for (int id : {1102, 1103, 1104, 1202}) deco->UnlockDecoration(id);
    Pending() = c.pending;
    lo->Event1001DecorationID = c.waiting;
    Arrive();
    EXPECT_EQ(lo->Event1001DecorationID, 0);
    for (int id : {1102, 1103, 1104, 1202}) EXPECT_EQ(SkinOf(id), id == c.built ? 1 : 0) << id;
    EXPECT_EQ(Pending(), c.left);
    auto disk = OnDisk();
    ASSERT_NE(disk, nullptr);
    // With nothing built there is no piece to look up in the save, so the disk contents are
    // compared only for cases that build.
    if (c.built) {
      const auto saved = Skins(*disk, c.built);
      ASSERT_GE(saved.size(), 2u);
      EXPECT_EQ(saved[1], 1) << "saved built";
      EXPECT_EQ(disk->LiveopsData.Event1001.ListPendingDecoration, c.left) << "and no longer pending, same save";
    }
  }
}

// In the skins list 0 means owned, 1 applied and -1 locked. Setting index 2 to 0 stands for the
// purchase; unlocking the piece afresh would turn it back to -1.
TEST_F(EventFurnitureBuild, ABuiltPieceIsNotBuiltAgain) {
  Pending() = {1101};
  Arrive();
  ASSERT_EQ(SkinOf(1101), 1);
  // The player buys its second look for gold; a later arrival must not lock it again.
  deco->GetDecorationState(1101)->skins[2] = 0;
  Arrive();
  EXPECT_EQ(deco->GetDecorationState(1101)->skins, (std::vector<int>{0, 1, 0, -1}));
}

TEST_F(EventFurnitureBuild, TheHubsIntroductionOfTheDiceBoardSitsOnItsDiceButton) {
  Event1001Panels::Register(world().GetCatalogue());
  auto* button = world().CreateObject("BtnEvent1001", state->gameObject());
  // An offset from the hub's own position, so highlights left at the template's place would miss
  // the button.
  button->localPosition = {3.5f, -2, 0};
  state->goBtnEvent1001 = button;
  Data().LiveopsData.Event1001.Zone = 1;
  lo->IsInEvent1001 = true;
  ASSERT_TRUE(state->CheckEvent1001Tutorial(false));
  hw.Step(3);
  auto* tut = world().FindObjectOfType<Event1001BtnTutorial>();
  ASSERT_NE(tut, nullptr);
  ASSERT_EQ(tut->tfFocus.size(), 2u);
  for (auto& f : tut->tfFocus) {
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->WorldPosition().x, button->WorldPosition().x, 1e-4);
    EXPECT_NEAR(f->WorldPosition().y, button->WorldPosition().y, 1e-4);
  }
  // Without a hub the highlights stay where the template put them.
  world().Destroy(state->gameObject());
  hw.Step(1);
  auto* alone = world().Instantiate(Event1001BtnTutorial::kTemplate)->GetComponent<Event1001BtnTutorial>();
  hw.Step(3);
  EXPECT_NEAR(alone->tfFocus[0]->WorldPosition().x, alone->gameObject()->WorldPosition().x, 1e-4);
}

TEST_F(EventFurnitureBuild, TheArrivalAfterAZoneEndShowsItsPointsAndEnergyAndTheCloseRunsTheDiceIntroduction) {
  Event1001Panels::Register(world().GetCatalogue());
  int tours = 0;
  // The introduction's template is a counter here, so tours tells how many times it was cloned.
  world().GetCatalogue().RegisterTemplate(state->pfTutBtnEvent1001, [&](engine::GameObject&) { ++tours; });
  Data().Level = 8;
  dc->FirstCheckOpen = false;
  Data().LiveopsData.Event1001.Zone = 2;
  Data().LiveopsData.Event1001.Step = 0;
  lo->IsInEvent1001 = true;
  lo->event1001EndPoint = 2500;
  Arrive();
  auto* panel = world().FindObjectOfType<Event1001EndPanelController>();
  ASSERT_NE(panel, nullptr);
  // 2500 points go with an energy text containing 25. The later 73000 go with 500, not 730, so the
  // energy does not keep growing with the points.
  EXPECT_NE(panel->txtPoint->text.find("2500"), std::string::npos);
  EXPECT_NE(panel->txtEnergy->text.find("25"), std::string::npos);
  // The points are cleared once shown, so another arrival does not open the panel for them again.
  EXPECT_EQ(lo->event1001EndPoint, 0);
  EXPECT_EQ(tours, 0) << "the introduction waits for the panel";
  ASSERT_TRUE(engine::EventSystem::current().Click(panel->gameObject()->Find("Frame/BtnClaim")));
  hw.Advance(1.0);
  EXPECT_EQ(world().FindObjectOfType<Event1001EndPanelController>(), nullptr);
  EXPECT_EQ(tours, 1) << "the continuation the hub passed runs on close";
  // The last zone's end: the panel opens with its points and nothing follows it.
  Data().LiveopsData.Event1001.Zone = 6;
  lo->IsInEvent1001 = false;
  lo->event1001EndPoint = 73000;
  Arrive();
  panel = world().FindObjectOfType<Event1001EndPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->txtPoint->text.find("73000"), std::string::npos);
  EXPECT_NE(panel->txtEnergy->text.find("500"), std::string::npos);
}

}  // namespace
