#pragma once
// The real device plug-in, loaded through the host stand-in, linked to a fake observer on
// 127.0.0.1 and running a program: the setting every fault test starts from. It keeps the
// far ends a test disturbs (the observer's end of the link, a map sender, terminals) and
// counts the maps the device adopts.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/datagram_peer.h"
#include "support/device_peers.h"
#include "support/device_rig.h"
#include "support/wait_for.h"
#include "tavrin/host/literal.h"
#include "velk/navigation/pose.h"

// One framed message as terminals and the observer send it.
inline std::string framed(const std::string& element) {
    return R"(<?xml version="1.0" ?>)" + element + End;
}
inline std::string command(int id, const std::string& body) {
    return framed("<Command id=\"" + std::to_string(id) + "\">" + body + "</Command>");
}
inline std::string keepAlive(int id) {
    return command(id, "<KeepAlive />");
}
inline std::string okReply(int id) {
    return framed("<Reply id=\"" + std::to_string(id) + "\"><Status>ok</Status></Reply>");
}

// The observer's map of a 2000 x 1000 workspace with robot 0 at (x, 500), heading 0.
inline std::string mapElement(int x) {
    return R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="2000" y1="1000" /></Workspace>)"
           R"(<Objects><Vandrel id="0" x=")" +
           std::to_string(x) + R"(" y="500" theta="0" /></Objects></Map>)";
}

class LinkedDevice : public ::testing::Test {
  protected:
    using Variant = plugin::simulation::Variant;
    using VariableKind = plugin::simulation::VariableKind;
    using Pose = velk::navigation::Pose;

    LinkedDevice() {
        device_.setConfig("ZezovizorReconnectTimeout", Variant(0));
        // The device's datagrams go to peers of the test, not to ports others may use.
        device_.setConfig("StatusReceiverPort", Variant(int(statusReceiver_.port())));
        device_.setConfig("TerminalMapPort", Variant(int(terminalMaps_.port())));
        device_.host().connect();
        auto link = observer_.accept();
        EXPECT_TRUE(link) << "the device did not link to the observer";
        if (link) link_.emplace(std::move(*link));
        const auto announced = link_ ? nextAnnouncement(*link_) : std::nullopt;
        EXPECT_TRUE(announced);
        mapPort_ = announced ? static_cast<std::uint16_t>(announced->mapPort) : 0;
        // Pose debug writes the camera pose of every map the device adopts.
        device_.device().directExec(Variant(3), Variant(true));
        device_.device().start();
    }

    // A terminal on the command port that acquired the robot as terminal 1.
    PeerSocket acquireRobot() {
        PeerSocket terminal = PeerSocket::connectTo(commandPort_);
        terminal.send(command(1, R"(<AquireVandrel terminalId="1" />)"));
        EXPECT_EQ(terminal.receive(End), okReply(1));
        EXPECT_TRUE(output().waitForLines("log: Terminal id is 1"));
        return terminal;
    }

    // Sends a map with robot 0 at (x, 500) to the map port and waits until it is adopted.
    bool adoptMapAt(int x, DatagramPeer& sender) {
        sender.sendTo(mapPort_, framed(mapElement(x)));
        return waitForAdoptionAt(x);
    }
    bool waitForAdoptionAt(int x) {
        return waitFor([&] {
            return cameraPose() == Pose::at(static_cast<float>(x), 500, 0);
        });
    }
    Pose cameraPose() {
        return device_.host().get(VariableKind::State, "debugCameraPose").value<Pose>();
    }
    std::uint64_t adoptedMaps() {
        return device_.host().writeCount(VariableKind::State, "debugCameraPose");
    }

    // Host cycles until the input has the value, or 5 s passed.
    bool cycleUntil(const std::string& input, const Variant& expected) {
        return waitFor([&] {
            device_.host().cycle();
            return tavrin::host::literalMatches(device_.input(input), expected, 1e-3f);
        });
    }

    LineRecorder& output() { return device_.output(); }
    std::size_t linesStartingWith(const std::string& prefix) {
        return output().linesStartingWith(prefix).size();
    }

    DatagramPeer statusReceiver_;
    DatagramPeer terminalMaps_;
    DeviceRig device_ = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    FakeObserver& observer_ = device_.observer();
    const std::uint16_t commandPort_ = device_.commandPort();
    std::optional<PeerSocket> link_;  // the observer's end
    std::uint16_t mapPort_ = 0;
};
