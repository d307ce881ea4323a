// The host's side of beginTransaction/endTransaction: writes are readable at once, and the
// store's observer hears a transaction's writes together when the outermost one ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/simulation/variable_store.h"

namespace {

using plugin::simulation::VariableKind;
using plugin::simulation::VariableStore;
using velk::core::variant::Variant;

// Two outputs both start at 0, and every write the observer hears is recorded as "name=value" in
// the order heard.
class Transaction : public ::testing::Test {
  protected:
    Transaction() {
        store_.declare(VariableKind::Output, "a", Variant(0));
        store_.declare(VariableKind::Output, "b", Variant(0));
        store_.observeWrites([this](VariableKind, const std::string& name, const Variant& value) {
            heard_.push_back(name + "=" + value.toString());
        });
    }

    VariableStore store_;
    std::vector<std::string> heard_;
};

// The inner end releases nothing. At the outer end all three writes arrive in order, and the two
// writes to "a" are not merged.
TEST_F(Transaction, NestedWritesAreReadableAtOnceAndHeardTogetherAtTheOuterEnd) {
    store_.beginTransaction();
    store_.write(VariableKind::Output, "a", Variant(1));
    store_.beginTransaction();
    store_.write(VariableKind::Output, "b", Variant(2));
    store_.endTransaction();
    store_.write(VariableKind::Output, "a", Variant(3));
    EXPECT_EQ(store_.read(VariableKind::Output, "a").toInt(), 3);
    EXPECT_TRUE(heard_.empty());

    store_.endTransaction();
    EXPECT_EQ(heard_, (std::vector<std::string>{"a=1", "b=2", "a=3"}));

    // Once the transaction is closed, a write is heard at once.
    store_.write(VariableKind::Output, "b", Variant(4));
    EXPECT_EQ(heard_.back(), "b=4");
}

// An unmatched end leaves no open transaction that would hold back the next write.
TEST_F(Transaction, AnEndWithoutABeginHoldsNothingBack) {
    store_.endTransaction();
    store_.write(VariableKind::Output, "a", Variant(1));
    EXPECT_EQ(heard_, (std::vector<std::string>{"a=1"}));
}

}  // namespace
