// Test helper: compares two snapshots value by value and, where it matters, list capacities and counters.
#pragma once

#include <gtest/gtest.h>

#include "progress/SavesValuesData.h"

namespace testing_support {

template <typename Lists>
void ExpectSameListLayout(const Lists& a, const Lists& b, const char* field) {
  for (size_t l = 0; l < a.size(); ++l) {
    EXPECT_EQ(a[l].Capacity(), b[l].Capacity()) << field << "[" << l << "] capacity";
    EXPECT_EQ(a[l].Version(), b[l].Version()) << field << "[" << l << "] version";
  }
}

// Same values, and the same capacities and change counters, so the file would be written alike.
inline void ExpectSameRecord(const SavesValuesData& a, const SavesValuesData& b) {
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.lanindex, b.lanindex);
  EXPECT_EQ(a.coins, b.coins);
  EXPECT_EQ(a.progress_ended_levels, b.progress_ended_levels);
  ExpectSameListLayout(a.extraLetter, b.extraLetter, "extraLetter");
  ExpectSameListLayout(a.randomhint, b.randomhint, "randomhint");
  ExpectSameListLayout(a.saveInt, b.saveInt, "saveInt");
  ExpectSameListLayout(a.bighint, b.bighint, "bighint");
}

}  // namespace testing_support
