// Tests of the platform-style list: capacity growth, change counter, bounds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "progress/List.h"

namespace {

struct GrowthCase {
  int adds;
  int capacity;
};

class ListGrowth : public ::testing::TestWithParam<GrowthCase> {};

// An empty list has no capacity, the first add makes it 4, and a full list doubles: 21 adds pass
// through 4, 8 and 16 to 32. Each add raises the version by one.
TEST_P(ListGrowth, CapacityDoublesFromFour) {
  List<int32_t> list;
  for (int i = 0; i < GetParam().adds; ++i) list.Add(i);
  EXPECT_EQ(list.Count(), GetParam().adds);
  EXPECT_EQ(list.Capacity(), GetParam().capacity);
  EXPECT_EQ(list.Version(), GetParam().adds);
}

// The pairs 4 and 5, then 8 and 9, sit on both sides of a growth step.
INSTANTIATE_TEST_SUITE_P(Adds, ListGrowth,
                         ::testing::Values(GrowthCase{0, 0}, GrowthCase{1, 4}, GrowthCase{4, 4}, GrowthCase{5, 8},
                                           GrowthCase{8, 8}, GrowthCase{9, 16}, GrowthCase{21, 32},
                                           GrowthCase{33, 64}));

TEST(List, ClearKeepsCapacityAndCountsAsAChange) {
  List<std::u16string> list{u"a", u"b", u"c", u"d", u"e"};
  ASSERT_EQ(list.Capacity(), 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 8);
  // Five items from the initializer count as five changes, and Clear is the sixth.
  EXPECT_EQ(list.Version(), 6);
  list.Add(u"x");
  EXPECT_EQ(list.Capacity(), 8);
}

TEST(List, SetChangesOneItemAndTheCounter) {
  List<int32_t> list{-1, -1, -1};
  list.Set(1, 0);
  EXPECT_EQ(list[0], -1);
  EXPECT_EQ(list[1], 0);
  EXPECT_EQ(list.Version(), 4);
}

TEST(List, IndexOutsideTheItemsThrows) {
  List<int32_t> list{7};
  // Index 1 equals the count, so it is already outside, even though the capacity has room for it.
  for (int32_t bad : {-1, 1, 4, INT32_MIN}) {
    EXPECT_THROW((void)list[bad], std::out_of_range) << bad;
    EXPECT_THROW(list.Set(bad, 0), std::out_of_range) << bad;
  }
  // A Set that throws leaves the version alone; the 1 is from the initial item.
  EXPECT_EQ(list.Version(), 1);
}

TEST(List, EqualityIsAboutItemsOnly) {
  List<int32_t> grown{1, 2, 3, 4, 5};
  grown.Clear();
  grown.Add(1);
  const List<int32_t> fresh{1};
  EXPECT_EQ(grown, fresh);
  EXPECT_NE(grown.Capacity(), fresh.Capacity());
  EXPECT_NE(grown, (List<int32_t>{2}));
}

TEST(List, FromPartsNeverHasLessCapacityThanItems) {
  // The capacity asked for, 1, is raised to the 3 items, while the version is taken as given.
  const auto list = List<int32_t>::FromParts({1, 2, 3}, 1, 9);
  EXPECT_EQ(list.Capacity(), 3);
  EXPECT_EQ(list.Version(), 9);
  const auto roomy = List<int32_t>::FromParts({1}, 1000, 0);
  EXPECT_EQ(roomy.Capacity(), 1000);
}

}  // namespace
