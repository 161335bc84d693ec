// A list of up to N values held in place: what fits is kept in order, one
// value too many is refused and marks the list, and clearing forgets both.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/InPlaceList.h"

namespace engine {
namespace {

std::vector<int> Items(const InPlaceList<int, 3>& list) { return {list.begin(), list.end()}; }

TEST(InPlaceList, KeepsWhatFitsInOrderAndMarksTheFirstValueThatDoesNot) {
    InPlaceList<int, 3> list;
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.overflowed());
    EXPECT_EQ(Items(list), std::vector<int>{});
    EXPECT_TRUE(list.push_back(7));
    EXPECT_TRUE(list.push_back(8));
    EXPECT_TRUE(list.push_back(9));
    // Full, not overflowed: exactly N fit.
    EXPECT_FALSE(list.overflowed());
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(Items(list), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(list[1], 8);
    // One too many: refused, the first N kept, the list marked.
    EXPECT_FALSE(list.push_back(10));
    EXPECT_FALSE(list.push_back(11));
    EXPECT_TRUE(list.overflowed());
    EXPECT_EQ(Items(list), (std::vector<int>{7, 8, 9}));
    // Cleared, it fills again from the start and the mark is gone.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.overflowed());
    EXPECT_TRUE(list.push_back(1));
    EXPECT_EQ(Items(list), std::vector<int>{1});
}

}  // namespace
}  // namespace engine
