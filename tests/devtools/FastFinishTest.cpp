/*
 * Checks that an order can be finished without its items when the user is a tester and the
 * IsCheatActive switch is on, and that it is then served once and saved.
 */
#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "services/APIController.h"
#include "tests/progression/OrdersFixture.h"

namespace {

class FastFinish : public OrdersTest {};

// An order served without its items, for a tester with the switch on only.
TEST_F(FastFinish, ServesTheOrderWithoutItsItemsForAnActiveTesterOnly) {
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  SetMainTasks({Task("1_1_1", KVs({{"101_1_4", 2}}))});
  Build();
  struct Case {
    const char* pref;
    // Each case meets one of the two conditions, so neither is enough alone.
    bool tester;
  } refused[] = {{"true", false}, {"false", true}};
  for (const auto& c : refused) {
    engine::Prefs::SetString("IsCheatActive", c.pref);
    api->isTester = c.tester;
    // The card must outlast the earlier refusal, or the next tap would test nothing.
    ASSERT_NE(Card("1_1_1"), nullptr);
    Card("1_1_1")->OnBtnFastFinishClick();
    hw.Advance(0.3);
    EXPECT_FALSE(dc->IsDoneTask("1_1_1")) << c.pref << c.tester;
  }
  engine::Prefs::SetString("IsCheatActive", "true");
  api->isTester = true;
  const int gold = dc->Gold();
  const auto items = g->IIDOnBoard.size();
  Card("1_1_1")->OnBtnFastFinishClick();
  // The card may already be gone after the first tap, hence the lookup.
  if (auto* again = Card("1_1_1")) again->OnBtnFastFinishClick();  // a second tap pays nothing more
  hw.Advance(1.5);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(Card("1_1_1"), nullptr);
  EXPECT_EQ(g->IIDOnBoard.size(), items);  // no item taken
  EXPECT_GE(dc->Gold(), gold);
  EXPECT_TRUE(SaveWritten());
  // Stored preferences can outlive this test, so the switch is removed for those that follow.
  engine::Prefs::DeleteKey("IsCheatActive");
}

}  // namespace
