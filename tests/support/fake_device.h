#pragma once
// The host's device delegate as the dialog tests need it: it answers reads from a map of
// values and remembers every request the dialog made, in order.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugin/gui/device_delegate.h"
#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"

namespace gui_test {

using plugin::gui::Variant;
using plugin::gui::VariableKind;
using velk::navigation::Pose;
using velk::navigation::PoseList;

// The device as the dialog sees it: variables by kind and name, the link flag the test
// sets, and a record of every request in the order the dialog made it.
class FakeDevice : public plugin::gui::DeviceDelegate {
  public:
    struct Write {
        VariableKind kind;
        std::string name;
        Variant value;
    };
    struct Exec {
        Variant command;
        Variant value;
    };

    // The configuration the host declares for this device, with the types it declares.
    static std::unique_ptr<FakeDevice> withDefaults() {
        auto device = std::make_unique<FakeDevice>();
        device->setConfig("RobotId", 0);
        device->setConfig("UpdaterServerPort", 46200);
        device->setConfig("CommandPort", 46300);
        device->setConfig("StatusReceiverIP", std::string("127.0.0.1"));
        device->setConfig("StatusReceiverPort", 46100);
        device->setConfig("TerminalMapPort", 46400);
        device->setConfig("MapWaitTime", 100);
        device->setConfig("ZezovizorIP", std::string("127.0.0.1"));
        device->setConfig("ZezovizorCommandPort", 46000);
        device->setConfig("ZezovizorReconnectTimeout", 10);
        device->setConfig("workspacemargin", 250.0f);
        device->setConfig("StartPose1", Pose::at(1000, 1500, 0));
        device->setConfig("StartPose2", Pose::at(2000, 1500, 0));
        device->setConfig("StartPose3", Pose::at(3000, 1500, 0));
        device->setConfig("BallTarget1", Pose::at(3500, 700, 0));
        device->setConfig("BallTarget2", Pose::at(3500, 1400, 0));
        device->setConfig("BallTarget3", Pose::at(3500, 2100, 0));
        device->setConfig("GaragePose0", Pose::at(400, 400, 1.5707964f));
        device->setConfig("GaragePose1", Pose::at(1000, 400, 1.5707964f));
        device->setConfig("GaragePose2", Pose::at(1600, 400, 1.5707964f));
        return device;
    }

    void setConfig(const std::string& name, const Variant& value) {
        values_[{VariableKind::Config, name}] = value;
    }

    Variant readVariable(VariableKind kind, const std::string& name) const override {
        const auto it = values_.find({kind, name});
        return it == values_.end() ? Variant() : it->second;
    }
    void writeVariable(VariableKind kind, const std::string& name, const Variant& value) override {
        writes.push_back({kind, name, value});
        values_[{kind, name}] = value;
    }
    void connectDevice() override { ++connects; }
    void disconnectDevice() override { ++disconnects; }
    bool isConnected() const override { return connected; }
    void directExec(const Variant& command, const Variant& value) override {
        execs.push_back({command, value});
    }

    // The writes to one variable, oldest first.
    std::vector<Write> writesTo(const std::string& name) const {
        std::vector<Write> found;
        for (const Write& write : writes)
            if (write.name == name) found.push_back(write);
        return found;
    }

    bool connected = false;
    int connects = 0;
    int disconnects = 0;
    std::vector<Write> writes;
    std::vector<Exec> execs;

  private:
    std::map<std::pair<VariableKind, std::string>, Variant> values_;
};

}  // namespace gui_test
