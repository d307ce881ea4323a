#pragma once
// The device as tests, benchmarks and fuzz targets set it up: loaded through its plug-in as
// tavrin-host loads it, or linked in so that a caller reaches the device class itself;
// with the host's variable catalogue, optionally linked to a fake observer on 127.0.0.1,
// with its debug outputs on or off and any settings overridden. What the device signals is
// printed as the host prints it ("log: ...", "event: connected") into output().
//
//   DeviceRig rig = DeviceRig::Builder().linked().withFakeObserver().loopbackPorts().build();
//
// Threads: a rig is built, driven and destroyed by one thread; the device's own threads
// print into output() and report the link while it runs. Nothing here blocks but connect()
// and waitForLinkUp(), each for at most the timeout given.
//
// Ownership: the rig owns the device, its variables and the fake observer; it destroys the
// device first, so that the observer's and the recorder's users are gone before them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/simulation/device_delegate.h"
#include "support/fake_peers.h"
#include "support/line_recorder.h"
#include "tavrin/host/console.h"
#include "tavrin/host/device_host.h"
#include "tavrin_forum.h"

class DeviceRig {
  public:
    using Variant = plugin::simulation::Variant;
    using VariableKind = plugin::simulation::VariableKind;
    using LinkedFactory =
        std::function<std::unique_ptr<TavrinForum>(plugin::simulation::DeviceDelegate&)>;

    class Builder {
      public:
        // Through the plug-in, as the host loads it (the default).
        Builder& loaded() {
            linked_ = nullptr;
            return *this;
        }
        // Linked in: a `Device`, TavrinForum or a class derived from it, made as
        // Device(delegate, nullptr).
        template <class Device = TavrinForum>
        Builder& linked() {
            linked_ = [](plugin::simulation::DeviceDelegate& delegate) {
                return std::unique_ptr<TavrinForum>(std::make_unique<Device>(delegate, nullptr));
            };
            return *this;
        }
        // The catalogue's defaults of this robot (default 0).
        Builder& robotId(int id) {
            robotId_ = id;
            return *this;
        }
        // A fake observer on 127.0.0.1, set as the device's ZezovizorCommandPort.
        Builder& withFakeObserver() {
            fakeObserver_ = true;
            return *this;
        }
        // The updater's port picked by the system and the command port a free one of
        // 127.0.0.1 that commandPort() tells.
        Builder& loopbackPorts() {
            loopbackPorts_ = true;
            return *this;
        }
        // Map debug and pose debug (directExec 1 and 3), set before the device runs.
        Builder& debugOutputs(bool on) {
            debugOutputs_ = on;
            return *this;
        }
        // Off: what the device signals is dropped, for runs long enough to fill memory.
        Builder& recordOutput(bool on) {
            recordOutput_ = on;
            return *this;
        }
        // A setting, written after those the options above make.
        Builder& config(const std::string& name, const Variant& value) {
            config_.emplace_back(name, value);
            return *this;
        }
        DeviceRig build() const { return DeviceRig(*this); }

      private:
        friend class DeviceRig;
        LinkedFactory linked_;
        int robotId_ = 0;
        bool fakeObserver_ = false;
        bool loopbackPorts_ = false;
        bool debugOutputs_ = false;
        bool recordOutput_ = true;
        std::vector<std::pair<std::string, Variant>> config_;
    };

    explicit DeviceRig(const Builder& builder);
    ~DeviceRig();
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    plugin::simulation::Device& device();
    // The device class of a linked rig; throws std::logic_error for a loaded one.
    TavrinForum& linkedDevice();
    template <class Device>
    Device& linkedAs() {
        return dynamic_cast<Device&>(linkedDevice());
    }
    // The host stand-in of a loaded rig; throws std::logic_error for a linked one.
    tavrin::host::DeviceHost& host();
    // Throws std::logic_error when built without one.
    FakeObserver& observer();
    // The command port loopbackPorts() chose; 0 without it.
    std::uint16_t commandPort() const { return commandPort_; }
    LineRecorder& output() { return recorder_; }

    // Writes as the host writes: converted to the declared type when loaded.
    void setConfig(const std::string& name, const Variant& value);
    void setOutput(const std::string& name, const Variant& value);
    Variant input(const std::string& name) const;
    const plugin::simulation::VariableStore& variables() const;

    // Connects the device (through the host when loaded); throws what the host throws.
    void connect();
    // True once the device reports its link up (connect() forgets an earlier report);
    // false after `timeout`.
    bool waitForLinkUp(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    // Hears the device's link signals, on the device's threads, and wakes a waiter.
    class LinkWatch : public plugin::simulation::HostListener {
      public:
        void message(plugin::plugin::DataRole, const Variant&) override {}
        void connected() override;
        void disconnected() override;
        void forget();
        bool waitForUp(std::chrono::milliseconds timeout);

      private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool up_ = false;
    };
    // The linked device's listener: prints as the host does, then tells the watch.
    class PrintingListener : public plugin::simulation::HostListener {
      public:
        PrintingListener(tavrin::host::Console& console, LinkWatch& watch)
            : console_(console), watch_(watch) {}
        void message(plugin::plugin::DataRole, const Variant& value) override;
        void connected() override;
        void disconnected() override;

      private:
        tavrin::host::Console& console_;
        LinkWatch& watch_;
    };
    struct Linked {
        Linked(tavrin::host::Console& console, LinkWatch& watch) : listener(console, watch) {}
        PrintingListener listener;
        plugin::simulation::DeviceDelegate delegate{listener};
        std::unique_ptr<TavrinForum> device;  // goes before the delegate it writes to
    };

    LineRecorder recorder_;
    std::ostream stream_;
    tavrin::host::Console console_{stream_};
    std::optional<FakeObserver> observer_;
    std::uint16_t commandPort_ = 0;
    LinkWatch linkWatch_;
    // One of the two; either goes first, with the device.
    std::unique_ptr<tavrin::host::DeviceHost> host_;
    std::unique_ptr<Linked> linked_;
};
