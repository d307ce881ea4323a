// The units plug-in as the host loads it: entry, description, creation by name, and what
// every unit shares (its behaviour, fresh remembered ids, doing nothing without a device).

#include <gtest/gtest.h>

#include "support/tavrin_dader_info.h"
#include "unit_bench.h"

using namespace units_test;

namespace {

class UnitsPluginLoading : public ::testing::Test, protected UnitBench {};

}  // namespace

TEST_F(UnitsPluginLoading, HandsOutOneInterfaceThatDescribesTheProduct) {
    plugin::simulation::Interface* first = nullptr;
    plugin::simulation::Interface* second = nullptr;
    plugin_.entry()(&first);
    plugin_.entry()(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    expectTavrinDaderInfo(first->info());
}

TEST_F(UnitsPluginLoading, CreatesEveryUnitByItsNameAsADeviceUnit) {
    static_assert(plugin::simulation::UnitBehaviorDevice == 1);
    for (const UnitVariables& variables : unitVariables()) {
        UnitDelegate delegate(&device_.delegate());
        std::unique_ptr<Unit> unit(
            plugin_.interface().loadUnit(unitName(variables.shortName), delegate));
        ASSERT_NE(unit, nullptr) << variables.shortName;
        EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehaviorDevice) << variables.shortName;
        EXPECT_EQ(unit->getDeviceCallback(), &device_.delegate());
    }
}

TEST_F(UnitsPluginLoading, RefusesEveryOtherNameAndTheDevice) {
    UnitDelegate delegate(&device_.delegate());
    for (const char* name :
         {"velk gmbh tavrin dader map", "VELK GmbH Tavrin Dader Map ", "",
          " VELK GmbH Tavrin Dader Map", "VELK GmbH Tavrin Dader", "Map",
          "VELK GmbH Tavrin Dader Connection status", "VELK GmbH Tavrin Dader Map\n"})
        EXPECT_EQ(plugin_.interface().loadUnit(name, delegate), nullptr) << '"' << name << '"';
    // The device is the device plug-in's; this plug-in serves units only.
    EXPECT_EQ(plugin_.interface().loadDevice("VELK GmbH Tavrin Dader", device_.delegate(), nullptr),
              nullptr);
}

// Every unit draws its remembered ids from the host's counter, one per forwarded input,
// so two units made in a row hold ids no value and no other unit has: both forward all
// that the device holds in their first step, though the device wrote nothing since.
TEST_F(UnitsPluginLoading, UnitsMadeInARowTakeFreshIdsAndForwardEverythingFirst) {
    const std::uint32_t before = Variant(0).id().value();
    auto command = bind("Command");
    auto map = bind("Map");
    auto path = bind("Path");
    const std::uint32_t after = Variant(0).id().value();
    EXPECT_EQ(after - before, 1u + 5u + 8u + 1u) << "one id per forwarded input, no more";

    command->step();
    map->step();
    path->step();
    for (const auto& [bound, shortName] :
         {std::pair{command.get(), "Command"}, std::pair{map.get(), "Map"}}) {
        for (const std::string& name : variablesOf(shortName).outputs) {
            EXPECT_EQ(bound->outputWrites(name), 1u) << shortName << " " << name;
            EXPECT_EQ(bound->output(name).id(), device_.input(name).id()) << name;
        }
    }
    EXPECT_EQ(path->outputWrites("path"), 1u);
    EXPECT_EQ(path->outputWrites("length"), 1u);
}

// A unit the host has not bound to a device steps without touching anything.
TEST_F(UnitsPluginLoading, UnitWithoutADeviceDoesNothing) {
    for (const UnitVariables& variables : unitVariables()) {
        auto unit = bind(variables.shortName, nullptr);
        for (const std::string& name : variables.inputs) unit->setInput(name, Variant(true));
        unit->step();
        unit->reset();
        unit->step();
        for (const std::string& name : variables.outputs)
            EXPECT_EQ(unit->outputWrites(name), 0u) << variables.shortName << " " << name;
    }
}
