// The units plug-in driven through the contract's own declarations: reset, stop and step
// must each reach the operation of that name.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "contract_mirror.h"
#include "tavrin/host/unit_catalogue.h"

namespace {

using plugin::simulation::VariableKind;
using mirror::Variant;

const std::string CommandUnit = "VELK GmbH Tavrin Dader Command";

// The device the unit is bound to: inputs the test sets, outputs the unit wrote.
class FakeDevice : public plugin::simulation::DeviceCallback {
  public:
    Variant readInput(const std::string& name) const override {
        const auto it = inputs.find(name);
        return it == inputs.end() ? Variant() : it->second;
    }
    void writeOutput(const std::string& name, const Variant& value) override {
        outputs[name] = value;
    }

    std::map<std::string, Variant> inputs;
    std::map<std::string, Variant> outputs;
};

class SilentListener : public plugin::simulation::HostListener {
  public:
    void message(plugin::plugin::DataRole, const Variant&) override {}
    void connected() override {}
    void disconnected() override {}
};

class UnitContract : public ::testing::Test {
  protected:
    UnitContract() {
        for (const auto& variable : tavrin::host::findUnit(CommandUnit)->variables)
            delegate_.variables().declare(variable.kind, variable.name,
                                          tavrin::host::defaultValue(variable.type));
        unit_.reset(plugin_.interface().loadUnit(CommandUnit, delegate_));
    }

    std::uint64_t forwarded() {
        return delegate_.variables().writeCount(VariableKind::Output, "acquireRobot");
    }

    // Values the unit wrote run its code when dropped: the unit and the stores go before
    // the plug-in is closed.
    mirror::LoadedPlugin<mirror::SimulationInterface> plugin_{TAVRIN_UNITS_PLUGIN,
                                                              "pluginSimulationInterface"};
    FakeDevice device_;
    plugin::simulation::UnitDelegate delegate_{&device_};
    std::unique_ptr<mirror::Unit> unit_;
};

TEST_F(UnitContract, LoadersServeOnlyUnits) {
    ASSERT_NE(unit_, nullptr);
    SilentListener listener;
    plugin::simulation::DeviceDelegate deviceDelegate(listener);
    EXPECT_EQ(plugin_.interface().loadDevice("VELK GmbH Tavrin Dader", deviceDelegate, nullptr),
              nullptr);
    EXPECT_EQ(plugin_.interface().loadUnit("VELK GmbH Tavrin Dader", delegate_), nullptr);
}

// step forwards a command the device wrote anew, once; stop forgets nothing; reset
// forgets which writes were forwarded, so the same one goes out again.
TEST_F(UnitContract, ResetStopAndStepLandOnTheirOwnSlots) {
    ASSERT_NE(unit_, nullptr);
    device_.inputs["acquireRobot"] = Variant(true);

    unit_->step();
    EXPECT_EQ(forwarded(), 1u);
    unit_->step();
    EXPECT_EQ(forwarded(), 1u);
    unit_->stop();
    unit_->step();
    EXPECT_EQ(forwarded(), 1u);
    unit_->reset();
    EXPECT_EQ(forwarded(), 1u);
    unit_->step();
    EXPECT_EQ(forwarded(), 2u);

    EXPECT_EQ(unit_->getVariantName(), "");
}

}  // namespace
