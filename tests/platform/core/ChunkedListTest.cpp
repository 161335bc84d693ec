// A list that only grows and never moves its values: what was written reads
// back at its index across block boundaries, and a reference taken early
// still points at the same value after the list has grown many blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ChunkedList.h"

namespace engine {
namespace {

TEST(ChunkedList, ValuesStayWhereTheyWereAndReadBackAcrossBlocks) {
    ChunkedList<std::string, 2> list;  // blocks of four
    EXPECT_TRUE(list.empty());
    std::vector<const std::string*> addresses;
    for (int i = 0; i < 50; ++i) {
        std::string& s = list.emplace_back();
        EXPECT_TRUE(s.empty()) << i;  // as a fresh value
        s = "value " + std::to_string(i);
        addresses.push_back(&s);
    }
    ASSERT_EQ(list.size(), 50u);
    for (size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(&list[i], addresses[i]) << i;
        EXPECT_EQ(list[i], "value " + std::to_string(i));
    }
    const auto& constList = list;
    EXPECT_EQ(constList[49], "value 49");
}

}  // namespace
}  // namespace engine
