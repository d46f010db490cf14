// A ranking token used on the board adds its points to the ranking score, which saturates at the
// top of int instead of wrapping.
#include <climits>

#include "foundation/ResourceHelper.h"
#include "foundation/SaveFile.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "engine/Files.h"
#include "tests/board/MergeBoardFixture.h"

namespace {

TEST_F(MergeBoardTest, ARankingTokenUsedNearTheTopOfTheScoreSaturates) {
  world().CreateObject("APIController")->AddComponent<APIController>();
  hw.Step(1);
  auto* rh = TryInstance<ResourceHelper>();
  ASSERT_NE(rh, nullptr);
  const int points = ResourceHelper::GetAmount(rh->LBTokenItem, 2);
  ASSERT_GT(points, 0);
  struct Case {
    int before;
    long long after;
  } cases[] = {{10, 10LL + points}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
  int x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    g->LiveopsData.LBPoint = c.before;
    ItemController* token = Put("5001_4_2", x++, 0);
    auto record = token->GetIngameItemData();
    Settle();
    token->OnPointerClick();
    token->OnPointerClick();  // the second tap uses it
    Settle();
    for (const auto& r : g->IIDOnBoard) ASSERT_NE(r, record) << "the token was not used";
    EXPECT_EQ(g->LiveopsData.LBPoint, c.after);
    dc->FlushSaves();
    auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->LiveopsData.LBPoint, c.after);
  }
}

}  // namespace
