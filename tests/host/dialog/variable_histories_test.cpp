// What each periodic update of the dialog carries.

#include "tavrin/host/variable_histories.h"

#include <gmock/gmock.h>

namespace {

using plugin::simulation::Variant;
using plugin::simulation::VariableKind;
using plugin::simulation::VariableStore;
using tavrin::host::VariableHistories;

class VariableHistoriesTest : public ::testing::Test {
  protected:
    // Two configuration variables start with values, and the state variable starts with an empty
    // Variant, so the state test can show that nothing is carried before the first write.
    VariableHistoriesTest() {
        store_.declare(VariableKind::Config, "MapWaitTime", Variant(100));
        store_.declare(VariableKind::Config, "CommandPort", Variant(46300));
        store_.declare(VariableKind::State, "debugBalls", Variant());
    }

    // The configuration value the bundle carries, or empty when it carries none.
    static Variant carried(const plugin::gui::HistoryBundle& bundle, const std::string& name) {
        // A null history means the bundle carries nothing for the name; an empty Variant then
        // stands for absent, which works because no test writes an empty configuration value.
        const auto* history = bundle.getConfigVariableHistory(name);
        return history ? history->last() : Variant();
    }

    VariableStore store_;
};

TEST_F(VariableHistoriesTest, AConfigurationValueIsCarriedOnceAfterItChanged) {
    VariableHistories histories(store_);
    // The values given at declaration do not count as changes, so the first collect carries
    // nothing.
    EXPECT_TRUE(carried(histories.collect(), "MapWaitTime").isEmpty());

    store_.write(VariableKind::Config, "MapWaitTime", Variant(250));
    const auto bundle = histories.collect();
    EXPECT_EQ(carried(bundle, "MapWaitTime").toInt(), 250);
    EXPECT_TRUE(carried(bundle, "CommandPort").isEmpty());
    // A second collect with no write in between carries nothing again: each change goes out in
    // exactly one bundle.
    EXPECT_TRUE(carried(histories.collect(), "MapWaitTime").isEmpty());
}

TEST_F(VariableHistoriesTest, TheDialogsOwnWritesDoNotComeBackEvenWhenAnOlderOneLandsLate) {
    VariableHistories histories(store_);
    // The user types 1, then 12; the simulation thread stores them one after the other.
    const Variant first(1), second(12);
    // Both ids are noted before either write lands, so noting the second must not forget the
    // first; otherwise the write of `first` would come back as a change.
    histories.noteOwnWrite("MapWaitTime", first.id());
    histories.noteOwnWrite("MapWaitTime", second.id());

    store_.write(VariableKind::Config, "MapWaitTime", first);
    EXPECT_TRUE(carried(histories.collect(), "MapWaitTime").isEmpty());
    store_.write(VariableKind::Config, "MapWaitTime", second);
    EXPECT_TRUE(carried(histories.collect(), "MapWaitTime").isEmpty());

    // Somebody else's write shows again.
    store_.write(VariableKind::Config, "MapWaitTime", Variant(500));
    // Variant(500) is a new Variant with its own id, which was never noted, so this write is
    // carried.
    EXPECT_EQ(carried(histories.collect(), "MapWaitTime").toInt(), 500);
}

TEST_F(VariableHistoriesTest, StateHistoriesGoWithEveryUpdateOnceTheyHoldAValue) {
    VariableHistories histories(store_);
    EXPECT_EQ(histories.collect().getStateVariableHistory("debugBalls"), nullptr);

    store_.write(VariableKind::State, "debugBalls", Variant(7));
    // Collecting twice shows state histories are sent with every update, unlike configuration
    // values; size 1 both times shows repeated collects do not append the value again.
    for (int update = 0; update < 2; ++update) {
        const auto bundle = histories.collect();
        const auto* history = bundle.getStateVariableHistory("debugBalls");
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->last().toInt(), 7);
        EXPECT_EQ(history->size(), 1u);
    }
    // An unknown name gives a null history rather than an error.
    EXPECT_EQ(histories.collect().getStateVariableHistory("noSuchVariable"), nullptr);
}

}  // namespace
