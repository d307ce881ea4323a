/*
 * Builds and drives a simulated device for tests in one of two modes chosen by the Builder: linked
 * in directly against a delegate whose variables come from the catalogue, or loaded as a plug-in
 * inside a DeviceHost. Exactly one of host_ and linked_ is set after construction, and every
 * accessor and setter dispatches on which one exists. A LinkWatch records connection events for
 * waitForLinkUp, and connect() clears it first, so only a new connection counts.
 */
#include "support/device_rig.h"

#include <stdexcept>

#include "tavrin/host/catalogue.h"
#include "tavrin/host/plugin_library.h"
#include "tavrin/vocabulary/device_variables.h"

namespace config = tavrin::vocabulary::config;

DeviceRig::DeviceRig(const Builder& builder)
    : stream_(builder.recordOutput_ ? &recorder_ : nullptr) {
    if (builder.linked_) {
        linked_ = std::make_unique<Linked>(console_, linkWatch_);
        // This declares the catalogue's variables for this robot id in the delegate's store before
        // the device is built on that delegate.
        for (const auto& variable : tavrin::host::tavrinDaderCatalogue(builder.robotId_))
            linked_->delegate.variables().declare(variable.kind, variable.name, variable.initial);
        linked_->device = builder.linked_(linked_->delegate);
    } else {
        host_ = std::make_unique<tavrin::host::DeviceHost>(builder.robotId_, console_);
        host_->createDevice(std::make_unique<tavrin::host::PluginLibrary>(TAVRIN_DEVICE_PLUGIN));
        // The host reports connection events to the link watch.
        host_->setObserver(&linkWatch_);
    }
    if (builder.fakeObserver_) {
        observer_.emplace();
        // Points the device's observer command port setting at the fake observer's own port.
        setConfig(config::ZezovizorCommandPort, Variant(int(observer_->port())));
    }
    if (builder.loopbackPorts_) {
        // A free command port is chosen for the device, and the updater server port is set to 0.
        commandPort_ = freeTcpPort();
        setConfig(config::UpdaterServerPort, Variant(0));
        setConfig(config::CommandPort, Variant(int(commandPort_)));
    }
    // The builder's own settings come after the ones above, so they override them.
    for (const auto& [name, value] : builder.config_) setConfig(name, value);
    if (builder.debugOutputs_) {
        device().directExec(Variant(1), Variant(true));  // map debug
        device().directExec(Variant(3), Variant(true));  // pose debug
    }
}

DeviceRig::~DeviceRig() {
    // Destroys the device, whose threads still signal until it is gone, while the watch
    // and the observer it may be linked to are there.
    host_.reset();
    // Only one of the two is set; resetting both covers either mode.
    linked_.reset();
}

plugin::simulation::Device& DeviceRig::device() {
    if (linked_) return *linked_->device;
    return host_->device();
}

TavrinForum& DeviceRig::linkedDevice() {
    // This throws instead of returning a reference to a null device in plug-in mode.
    if (!linked_) throw std::logic_error("the rig loaded the device through its plug-in");
    return *linked_->device;
}

tavrin::host::DeviceHost& DeviceRig::host() {
    if (!host_) throw std::logic_error("the rig linked the device in");
    return *host_;
}

FakeObserver& DeviceRig::observer() {
    if (!observer_) throw std::logic_error("the rig was built without a fake observer");
    return *observer_;
}

// Writes through the host in plug-in mode, or directly to the delegate's store when linked;
// setOutput and input follow the same split.
void DeviceRig::setConfig(const std::string& name, const Variant& value) {
    if (host_)
        host_->set(VariableKind::Config, name, value);
    else
        linked_->delegate.variables().write(VariableKind::Config, name, value);
}

void DeviceRig::setOutput(const std::string& name, const Variant& value) {
    if (host_)
        host_->set(VariableKind::Output, name, value);
    else
        linked_->delegate.variables().write(VariableKind::Output, name, value);
}

DeviceRig::Variant DeviceRig::input(const std::string& name) const {
    if (host_) return host_->get(VariableKind::Input, name);
    return linked_->delegate.variables().read(VariableKind::Input, name);
}

const plugin::simulation::VariableStore& DeviceRig::variables() const {
    if (host_) return host_->variables();
    return linked_->delegate.variables();
}

void DeviceRig::connect() {
    // Clears any earlier up state, so waitForLinkUp waits for this connection.
    linkWatch_.forget();
    if (host_)
        host_->connect();
    else
        linked_->device->connectDevice();
}

bool DeviceRig::waitForLinkUp(std::chrono::milliseconds timeout) {
    return linkWatch_.waitForUp(timeout);
}

void DeviceRig::LinkWatch::connected() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        up_ = true;
    }
    // The notification comes after unlocking, so woken waiters can take the mutex at once.
    changed_.notify_all();
}

void DeviceRig::LinkWatch::disconnected() {
    // A disconnection only clears the state and wakes no one, so waiters keep waiting until the
    // link is up again or the time runs out.
    forget();
}

void DeviceRig::LinkWatch::forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    up_ = false;
}

bool DeviceRig::LinkWatch::waitForUp(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns the predicate's last value: true if the link came up, false at timeout.
    return changed_.wait_for(lock, timeout, [this] { return up_; });
}

void DeviceRig::PrintingListener::message(plugin::plugin::DataRole, const Variant& value) {
    console_.line("log: " + value.toString());
}

void DeviceRig::PrintingListener::connected() {
    console_.line("event: connected");
    // Each connection event is forwarded to the watch after it is printed.
    watch_.connected();
}

void DeviceRig::PrintingListener::disconnected() {
    console_.line("event: disconnected");
    watch_.disconnected();
}
