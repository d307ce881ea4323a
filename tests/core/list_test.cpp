/*
 * Tests List's sharing rules: a copy shares the same implementation until either side changes, and
 * after that neither side sees the other's changes. A moved-from list is empty and can be used
 * again, and changing an unshared list keeps its storage.
 */
#include "velk/core/list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using velk::core::List;

// Copies the elements into a std::vector so whole contents can be compared with EXPECT_EQ.
std::vector<int> contents(const List<int>& list) {
    return {list.begin(), list.end()};
}

TEST(List, ACopyIsASnapshotThatLaterChangesOfEitherSideDoNotReach) {
    List<int> table{1, 2};
    const List<int> snapshot = table;
    // Right after the copy both lists point at one implementation; the changes below must split
    // them.
    EXPECT_EQ(snapshot.implementation(), table.implementation());

    table.append(3);
    table.prepend(0);
    EXPECT_EQ(contents(table), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(contents(snapshot), (std::vector<int>{1, 2}));

    List<int> other = snapshot;
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(snapshot.size(), 2u);
}

TEST(List, AMovedFromListIsEmptyAndUsable) {
    List<int> source{1, 2};
    List<int> moved = std::move(source);
    EXPECT_EQ(contents(moved), (std::vector<int>{1, 2}));
    EXPECT_TRUE(source.empty());
    source.append(3);
    EXPECT_EQ(contents(source), (std::vector<int>{3}));

    // Move assignment must also leave the source empty, with size 0.
    moved = std::move(source);
    EXPECT_EQ(contents(moved), (std::vector<int>{3}));
    EXPECT_EQ(source.size(), 0u);
}

TEST(List, ChangingAnUnsharedListKeepsItsStorage) {
    List<int> list;
    const auto* before = list.implementation();
    list.append(1);
    list.append(2);
    EXPECT_EQ(list.implementation(), before);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2}));
}
