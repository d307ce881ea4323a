/*
 * Tests PoseList's copy-on-write: copies share one implementation until one of them is written,
 * and reads, including through a non-const operator[], never split it. Element access hands out
 * only const references, moves leave an empty usable list, resize pads with null poses, and each
 * default-constructed list gets storage of its own.
 */
#include "velk/navigation/pose_list.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

using velk::navigation::Pose;
using velk::navigation::PoseList;

TEST(PoseList, CopiesShareUntilWrittenAndNeverWriteThrough) {
    PoseList original{Pose::at(1, 1), Pose::at(2, 2)};
    PoseList copy = original;
    EXPECT_EQ(copy.implementation(), original.implementation());

    copy.append(Pose::at(3, 3));
    // The append on the copy must have moved the copy onto its own storage, leaving the original
    // with its two poses.
    EXPECT_NE(copy.implementation(), original.implementation());
    EXPECT_EQ(original.size(), 2u);
    EXPECT_EQ(copy.size(), 3u);

    PoseList second = original;
    // set() is the only way to overwrite an element, and it must split the shared storage just as
    // append() does.
    second.set(0, Pose::at(9, 9));
    EXPECT_EQ(original[0], Pose::at(1, 1));
    EXPECT_EQ(second[0], Pose::at(9, 9));
}

TEST(PoseList, WritingAnUnsharedListMakesNoCopy) {
    PoseList list{Pose::at(1, 1)};
    const auto* before = list.implementation();
    // Insert, set and erase on a list nobody shares must all work in place.
    list.insert(0, Pose::at(0, 0));
    list.set(1, Pose::at(5, 5));
    list.erase(0, 1);
    EXPECT_EQ(list.implementation(), before);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], Pose::at(5, 5));
}

TEST(PoseList, ReadingASharedListMakesNoCopy) {
    PoseList list{Pose::at(1, 1)};
    const PoseList copy = list;
    EXPECT_EQ(copy[0], Pose::at(1, 1));
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.implementation(), list.implementation());
}

TEST(PoseList, IndexingAMutableSharedListReadsWithoutCopying) {
    PoseList list{Pose::at(1, 1)};
    const PoseList copy = list;
    // The list is non-const, yet indexing it must not make the shared storage private.
    const Pose first = list[0];
    EXPECT_EQ(first, Pose::at(1, 1));
    EXPECT_EQ(list.implementation(), copy.implementation());
}

// Checked at compile time: the non-const operator[] must yield const Pose&, not Pose&.
TEST(PoseList, HandsOutNoElementReferenceThatCouldWriteIntoALaterCopy) {
    // A writable reference taken before a copy would reach the copy's poses too.
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<PoseList&>()[0]), const Pose&>));
}

TEST(PoseList, AMovedFromListIsEmptyAndUsable) {
    PoseList source{Pose::at(1, 1), Pose::at(2, 2)};
    const PoseList moved = std::move(source);
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_TRUE(source.empty());
    source.append(Pose::at(3, 3));
    EXPECT_EQ(source, PoseList{Pose::at(3, 3)});

    PoseList target{Pose::at(4, 4)};
    target = std::move(source);
    EXPECT_EQ(target, PoseList{Pose::at(3, 3)});
    EXPECT_TRUE(source.empty());
    // Moving source out again must leave the earlier moved-to list untouched.
    EXPECT_EQ(moved.size(), 2u);
}

TEST(PoseList, ResizePadsWithNullPosesAndTruncatesFromTheEnd) {
    PoseList list{Pose::at(1, 1), Pose::at(2, 2), Pose::at(3, 3)};
    list.resize(2);
    EXPECT_EQ(list, (PoseList{Pose::at(1, 1), Pose::at(2, 2)}));

    PoseList empty;
    empty.resize(2);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_TRUE(empty[0].isNull);
    EXPECT_TRUE(empty[1].isNull);
    // Constructing with a count gives the same padded list as resizing an empty one.
    EXPECT_EQ(PoseList(2), empty);
}

// Two empty lists must not share one common empty implementation.
TEST(PoseList, EachDefaultListHasItsOwnStorage) {
    PoseList a;
    PoseList b;
    EXPECT_NE(a.implementation(), b.implementation());
}
