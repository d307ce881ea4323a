// The host stand-in's shared services, used from several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/simulation/variable_store.h"
#include "velk/core/log.h"
#include "velk/core/variant.h"

using plugin::simulation::VariableKind;
using plugin::simulation::VariableStore;
using velk::core::variant::Variant;

TEST(HostLog, LinesFromDifferentThreadsNeverInterleave) {
    std::mutex mutex;
    std::vector<std::string> lines;
    auto previous = velk::core::Log::singleton().setSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });

    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            // Thread t writes with its own letter, 'a' to 'd', so each line should read like
            // "a:aa".
            const std::string name(1, static_cast<char>('a' + t));
            // Each line is written in pieces, so only per-thread collection keeps it whole.
            for (int i = 0; i < kLines; ++i)
                velk::core::Log::singleton() << name << ':' << name << name << '\n';
        });
    }
    for (auto& writer : writers) writer.join();
    velk::core::Log::singleton().setSink(previous);

    // Each line must reach the sink as one call: 4 threads times 200 lines gives 800.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 4u);
        // A whole line is four characters of one thread's letter; pieces from two threads in one
        // line would mix letters or change the length.
        EXPECT_EQ(line, std::string(1, line[0]) + ':' + line[0] + line[0]);
    }
}

TEST(VariableStore, IsSafeForConcurrentWritersAndReaders) {
    VariableStore store;
    // Declared as 0, matching last's starting value, so reads before the first write still pass.
    store.declare(VariableKind::State, "debugRobot0", Variant(0));
    constexpr int kWrites = 2000;
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i)
            store.write(VariableKind::State, "debugRobot0", Variant(i));
    });
    int last = 0;
    // The writer stores 1 to 2000 in increasing order, so while it runs any read smaller than the
    // one before would show a torn or out-of-order read.
    for (int i = 0; i < kWrites; ++i) {
        const int seen = store.read(VariableKind::State, "debugRobot0").toInt();
        EXPECT_GE(seen, last);
        last = seen;
    }
    writer.join();
    EXPECT_EQ(store.read(VariableKind::State, "debugRobot0").toInt(), kWrites);
    // writeCount counts only the 2000 writes; the declaration adds none.
    EXPECT_EQ(store.writeCount(VariableKind::State, "debugRobot0"),
              static_cast<std::uint64_t>(kWrites));
}

TEST(VariableStore, UndeclaredNamesAreNeitherWrittenNorRead) {
    VariableStore store;
    // Writing an undeclared name fails and does not declare it: the read then gives an empty
    // Variant and contains stays false.
    EXPECT_FALSE(store.write(VariableKind::Input, "nope", Variant(1)));
    EXPECT_TRUE(store.read(VariableKind::Input, "nope").isEmpty());
    EXPECT_FALSE(store.contains(VariableKind::Input, "nope"));
}

TEST(VariantId, ConcurrentConstructionNeverRepeatsAnId) {
    constexpr int kPerThread = 5000;
    std::vector<std::uint32_t> idsA, idsB;
    auto build = [](std::vector<std::uint32_t>& ids) {
        // Each Variant built takes an id; after sorting the ids from both threads, adjacent_find
        // returns end only when no two of the 10000 are equal.
        for (int i = 0; i < kPerThread; ++i) ids.push_back(Variant(i).id().value());
    };
    std::thread a(build, std::ref(idsA));
    std::thread b(build, std::ref(idsB));
    a.join();
    b.join();
    std::vector<std::uint32_t> all = idsA;
    all.insert(all.end(), idsB.begin(), idsB.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}
