// The hand-drawn campus rows: where the idle-room columns fall, which
// status characters draw a used period, and the parcel step's row height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campus/DeliveryInfoCell.h"
#include "campus/IdleRoomCell.h"

namespace campus_views_test {

// The first column stays at 72 and the gap fits (width - 72) / 4 without its fraction: 375 gives
// 75.75, cut to 75, and 323 gives 62.75, cut to 62, the same as for 320.
TEST(IdleRoomCellTest, ColumnsFollowTheWidthWithTheGapCutTowardZero) {
  struct Case {
    CGFloat width;
    std::vector<CGFloat> starts;
  };
  for (const auto& c : std::vector<Case>{
           {320, {72, 134, 196, 258}}, {375, {72, 147, 222, 297}}, {323, {72, 134, 196, 258}}}) {
    SCOPED_TRACE(c.width);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(IdleRoomCell::columnX(c.width, i), c.starts[i]) << i;
  }
}

TEST(IdleRoomCellTest, DigitsOneToNineAndYesOrTrueLettersMarkAPeriodUsed) {
  for (const char* used : {"1", "5", "9", "Y", "y", "T", "t"}) {
    EXPECT_TRUE(IdleRoomCell::isUsedState(used)) << used;
  }
  // The state must be exactly one character, so "11" is idle although "1" is used; 0, blanks and
  // other letters are idle too.
  for (const char* idle : {"0", "N", "n", "x", "F", " ", "", "11", "占"}) {
    EXPECT_FALSE(IdleRoomCell::isUsedState(idle)) << idle;
  }
}

// The fraction is dropped before adding: 35.8 becomes 35, plus 44 is 79. Heights above 1000 count
// as 1000, hence 1044.
TEST(DeliveryInfoCellTest, TheRowIsTheMeasuredMessageWithoutItsFractionPlus44) {
  EXPECT_EQ(DeliveryInfoCell::heightForMessageHeight(35.8), 79);
  EXPECT_EQ(DeliveryInfoCell::heightForMessageHeight(18), 62);
  EXPECT_EQ(DeliveryInfoCell::heightForMessageHeight(5000), 1044) << "at most 1000 measured";
}

}  // namespace campus_views_test
