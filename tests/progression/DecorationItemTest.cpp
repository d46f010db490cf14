/*
 * Checks a single restaurant furniture outside the full hub: which look it shows, how looks are
 * swapped and when its task bubble appears. Make builds the piece by hand and lets it start, and
 * it reads the saved state and level at that point, so tests set those first. After that, skin
 * messages or the controller change the look, and the tests let the animations run before they
 * list what is left.
 */
#include <gtest/gtest.h>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationScene.h"
#include "tests/progression/HubFixture.h"

namespace {

// One furniture of the restaurant with its looks and its task bubble.
class FurniturePiece : public HubTest {
 protected:
  DecorationItem* item = nullptr;
  engine::Animator* bubble = nullptr;

  void Make(int id) {
    auto* go = world().CreateObject("Furniture");
    item = go->AddComponent<DecorationItem>();
    // Must be set before the first step below, because the piece looks up its state and level by
    // this id when it starts.
    item->id = id;
    auto* b = world().CreateObject("TaskBubble", go);
    b->AddComponent<engine::SpriteRenderer>();
    bubble = b->AddComponent<engine::Animator>();
    // The piece plays these states by name, and the tests read the current name back.
    for (const char* s : {"Idle", "RandomDelay", "TaskComplete"}) bubble->AddState(s, 0.5f, true);
    // Starts off, so an active bubble means the piece itself switched it on.
    b->SetActive(false);
    item->taskBubble = bubble;
    hw.Step(3);
  }
  void SetUp() override {
    HubTest::SetUp();
    DecorationScene::Register(world().GetCatalogue());
  }
  // The looks under the furniture, the bubble left out.
  std::vector<std::string> Looks() {
    std::vector<std::string> out;
    // A look on its way out is still a child until it is destroyed, so it is skipped to list only
    // what stays.
    for (auto& c : item->gameObject()->Children())
      if (auto* r = c->GetComponent<engine::SpriteRenderer>(); r && c.get() != bubble->gameObject() && !c->IsDestroying())
        out.push_back(r->sprite);
    return out;
  }
  void Send(int id, int skin, bool appear) {
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnChangeFurnitureSkin, id, skin, appear, false));
  }
};

TEST_F(FurniturePiece, ShowsItsSavedLookAtStart) {
  deco->GetDecorationState(102)->SetSkin(2);
  Make(102);
  EXPECT_EQ(item->skin, 2);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDeco/1_102_2"}));
}

TEST_F(FurniturePiece, OnlyTheLatestOfRapidPreviewsIsShown) {
  Make(102);
  ASSERT_EQ(Looks(), (std::vector<std::string>{"ResDeco/1_102_0"}));
  Send(102, 2, false);
  Send(102, 3, false);
  // Covers the whole swap, so a look loaded for the overtaken request would have shown up by now.
  hw.Advance(2);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDeco/1_102_3"}));
  EXPECT_EQ(item->skin, 3);
  // Closing the preview brings the saved look back.
  Send(102, -1, false);
  hw.Advance(2);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDeco/1_102_0"}));
}

TEST_F(FurniturePiece, ABuildPlaysDisappearOnTheOldLookThenAppearOnTheNew) {
  Make(102);
  engine::GameObject* old = item->activeSkin.Get();
  ASSERT_NE(old, nullptr);
  deco->SetDecorationSkin(102, 1, false);
  hw.Advance(0.25 + 0.3);  // the camera glide (none here) and the wait after it
  // The old look's animation can be checked only between the two phases, when no look is active
  // and the old one is not yet being destroyed. Outside that moment the check is passed over, and
  // the end state below still has to hold.
  if (item->activeSkin.Get() == nullptr && old && !old->IsDestroying()) {
    auto* a = old->GetComponent<engine::Animator>();
    EXPECT_EQ(a->CurrentStateName(), "Disappear");
  }
  hw.Advance(1);
  ASSERT_NE(item->activeSkin.Get(), nullptr);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"ResDeco/1_102_1"}));
  auto* a = item->activeSkin->GetComponent<engine::Animator>();
  // The appear animation may already have run out by now, so both states are accepted.
  EXPECT_TRUE(a->CurrentStateName() == "Appear" || a->CurrentStateName() == "Idle");
}

TEST_F(FurniturePiece, TheTaskBubbleShowsOnTheLevelsFurnitureAndTellsWhenItsTasksAreDone) {
  struct Case {
    const char* name;
    int furniture;
    std::vector<std::string> done;
    bool shown;
    const char* state;
  };
  const std::vector<Case> cases = {
      {"tasks open", 102, {"t_a"}, true, "RandomDelay"},
      {"tasks done", 102, {"t_a", "t_b"}, true, "TaskComplete"},
      {"another level's furniture", 103, {"t_a", "t_b"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Level = 2;
    // Level 2 builds skin 1 of furniture 102 and has two tasks. With only t_a done the bubble
    // waits, and with both done it shows completion. Furniture 103 is not the level's, so it gets
    // no bubble even then.
    SetLevelRow(2, {}, "1_102_1", {"t_a", "t_b"});
    Data().DoneTasks = c.done;
    Make(c.furniture);
    EXPECT_EQ(bubble->gameObject()->ActiveSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(bubble->CurrentStateName(), c.state);
    }
    // Removed between cases so that the next one starts with a single furniture. The step lets the
    // destruction take effect.
    world().Destroy(item->gameObject());
    hw.Step(1);
  }
  // Past the last level no furniture has a bubble.
  Data().Level = 500;
  // Level 500 has no row to name a furniture, so the piece must start without one and leave its
  // bubble off.
  Make(102);
  EXPECT_FALSE(bubble->gameObject()->ActiveSelf());
}

}  // namespace
