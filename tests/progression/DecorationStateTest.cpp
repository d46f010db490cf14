#include <gtest/gtest.h>

#include "foundation/DecorationState.h"

namespace {

TEST(DecorationState, SkinsFromPricesAndApplying) {
  DecorationState s(112, {0, 0, 300, 500});
  EXPECT_EQ(s.skins, (std::vector<int>{0, 0, -1, -1}));
  EXPECT_EQ(s.Skin(), 0);
  EXPECT_FALSE(s.CanApplySkin(0));
  EXPECT_TRUE(s.CanApplySkin(1));
  EXPECT_FALSE(s.CanApplySkin(2));
  EXPECT_FALSE(s.CanApplySkin(9));

  s.SetSkin(1);
  EXPECT_EQ(s.Skin(), 1);
  // Applying a locked skin acquires it; the old one stays owned.
  s.SetSkin(3);
  EXPECT_EQ(s.skins, (std::vector<int>{0, 0, -1, 1}));
  EXPECT_EQ(s.Skin(), 3);
  EXPECT_TRUE(s.CanApplySkin(3));

  // A skin index outside the row changes nothing.
  s.SetSkin(4);
  s.SetSkin(-1);
  EXPECT_EQ(s.Skin(), 3);
}

}  // namespace
