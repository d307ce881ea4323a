/*
 * Owns one device loaded from a plug-in, together with the variable store the device uses through
 * its delegate. The catalogue for a robot id gives each variable's declared type and range. set,
 * get and writeCount reject undeclared names, and set also converts and range-checks a value
 * before writing it. Device events and log lines go to the console and to an optional observer,
 * each guarded by its own mutex. print also records the last link signal for other threads to
 * read. cycle runs the posted jobs, then publishes inputs, runs the program and processes outputs,
 * in that order.
 */
#include "tavrin/host/device_host.h"

#include "tavrin/host/literal.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::host {

namespace {

namespace config = vocabulary::config;

// The setting behind a server the device could not open, told by the device's message.
const char* settingOfServer(const std::string& failure) {
    if (failure.find("Could not open udp server") != std::string::npos)
        return config::UpdaterServerPort;
    if (failure.find("Could not open tcp server") != std::string::npos) return config::CommandPort;
    return nullptr;
}

}  // namespace

// Each catalogue entry is kept for typeOf and convert, and is also declared in the store with its
// initial value.
DeviceHost::DeviceHost(int robotId, Console& console) : console_(console), delegate_(*this) {
    for (const VariableDeclaration& d : tavrinDaderCatalogue(robotId)) {
        declarations_[{d.kind, d.name}] = d;
        delegate_.variables().declare(d.kind, d.name, d.initial);
    }
}

void DeviceHost::createDevice(std::unique_ptr<PluginLibrary> library) {
    // A host takes a device only once; a second call throws before the held library is replaced.
    if (library_) throw HostError("the host already has a device");
    library_ = std::move(library);
    const std::string where = "plug-in " + library_->path();
    try {
        // device_ takes ownership of the raw pointer that loadDevice returns.
        device_.reset(library_->simulationInterface().loadDevice(DeviceName, delegate_, nullptr));
    } catch (const std::exception& e) {
        // The exception's own code lives in the library, which may be gone by the time a
        // caller reads it: only its text travels on.
        throw HostError(where + " failed to create the device \"" + DeviceName + "\": " + e.what());
    }
    if (!device_) throw HostError(where + " does not serve the device \"" + DeviceName + "\"");
}

ValueType DeviceHost::typeOf(VariableKind kind, const std::string& name) const {
    auto it = declarations_.find({kind, name});
    if (it == declarations_.end())
        throw HostError(std::string("unknown ") + plugin::simulation::kindName(kind) +
                        " variable \"" + name + "\"");
    return it->second.type;
}

Variant DeviceHost::convert(VariableKind kind, const std::string& name,
                            const Variant& value) const {
    // typeOf throws for undeclared names, so an unknown name fails before any conversion is tried.
    const ValueType type = typeOf(kind, name);
    Variant converted;
    try {
        // Only the conversion failure gets the kind and name prefix; a range failure's message is
        // passed on as it stands.
        converted = coerce(value, type);
    } catch (const std::invalid_argument& e) {
        throw HostError(std::string(plugin::simulation::kindName(kind)) + " variable \"" + name +
                        "\" " + e.what());
    }
    try {
        checkRange(declarations_.at({kind, name}), converted);
    } catch (const std::out_of_range& e) {
        throw HostError(e.what());
    }
    return converted;
}

void DeviceHost::set(VariableKind kind, const std::string& name, const Variant& value) {
    const Variant converted = convert(kind, name, value);
    // The defaults are moved before the new id is written; the loop skips the id itself either
    // way.
    if (kind == VariableKind::Config && name == config::RobotId)
        moveRobotDefaults(converted.value<int>());
    delegate_.variables().write(kind, name, converted);
    // Config names recorded here are never touched again by moveRobotDefaults.
    if (kind == VariableKind::Config) setByUser_.insert(name);
}

void DeviceHost::moveRobotDefaults(int robotId) {
    auto& variables = delegate_.variables();
    for (const VariableDeclaration& d : tavrinDaderCatalogue(robotId)) {
        if (d.kind != VariableKind::Config || d.name == config::RobotId || setByUser_.count(d.name))
            continue;
        // Unchanged defaults keep their value, and its id.
        if (printLiteral(variables.read(d.kind, d.name)) != printLiteral(d.initial))
            variables.write(d.kind, d.name, d.initial);
    }
}

Variant DeviceHost::get(VariableKind kind, const std::string& name) const {
    // typeOf is called only for its throw on an undeclared name, and its result is discarded.
    typeOf(kind, name);
    return delegate_.variables().read(kind, name);
}

std::uint64_t DeviceHost::writeCount(VariableKind kind, const std::string& name) const {
    typeOf(kind, name);
    return delegate_.variables().writeCount(kind, name);
}

void DeviceHost::traceWrites(const std::set<VariableKind>& kinds) {
    if (kinds.empty()) {
        // An empty set of kinds removes the observer by passing an empty callback.
        delegate_.variables().observeWrites({});
        return;
    }
    delegate_.variables().observeWrites(
        [this, kinds](VariableKind kind, const std::string& name, const Variant& value) {
            if (kinds.count(kind))
                console_.line(std::string("trace: ") + plugin::simulation::kindName(kind) + " " +
                              name + " = " + printLiteral(value));
        });
}

void DeviceHost::connect() {
    try {
        // Requires createDevice to have succeeded first, since device_ is dereferenced without a
        // check.
        device_->connectDevice();
    } catch (const std::exception& e) {
        // The device left nothing connected behind; the host treats it as disconnected.
        disconnected();
        // The device's message names the server, not the setting a user would change.
        if (const char* setting = settingOfServer(e.what()))
            console_.line(std::string("runner: the device could not open ") + setting + " " +
                          printLiteral(get(VariableKind::Config, setting)) +
                          "; choose another port for it");
        throw HostError(std::string("connect failed: ") + e.what());
    }
}

DeviceHost::LinkSignal DeviceHost::lastLinkSignal() const {
    // signalMutex_ guards lastLinkSignal_, repeatsOnce_ and printed_ together.
    std::lock_guard<std::mutex> lock(signalMutex_);
    return lastLinkSignal_;
}

void DeviceHost::forgetLinkSignal() {
    std::lock_guard<std::mutex> lock(signalMutex_);
    lastLinkSignal_ = LinkSignal::None;
}

void DeviceHost::printRepeatsOnce(bool on) {
    std::lock_guard<std::mutex> lock(signalMutex_);
    repeatsOnce_ = on;
    // Clearing the memory of printed lines lets a line that was already shown appear once more
    // after the switch.
    printed_.clear();
}

void DeviceHost::print(const std::string& line, std::optional<LinkSignal> signal) {
    std::lock_guard<std::mutex> lock(signalMutex_);
    // Set with the line printed, so whoever sees the signal finds its line before theirs.
    if (signal) lastLinkSignal_ = *signal;
    // The signal is recorded before the repeat check, so a suppressed repeat still updates
    // lastLinkSignal_.
    if (repeatsOnce_ && !printed_.insert(line).second) return;
    console_.line(line);
}

void DeviceHost::retainLibrary(std::shared_ptr<PluginLibrary> library) {
    // Held shared for the host's lifetime, so the library outlives the variables whose values its
    // code made.
    writers_.push_back(std::move(library));
}

void DeviceHost::setObserver(plugin::simulation::HostListener* observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = observer;
}

void DeviceHost::cycle(const std::function<void()>& program) {
    // Jobs posted from other threads run first, so their writes reach the device before it
    // publishes its inputs.
    jobs_.runPending();
    device_->publishInputs();
    if (program) program();
    device_->processOutputs();
}

void DeviceHost::message(plugin::plugin::DataRole role, const Variant& value) {
    // print takes and releases signalMutex_ before observerMutex_ is locked, so this method never
    // holds both locks at once.
    if (role == plugin::plugin::LogMessageRole) print("log: " + value.toString());
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->message(role, value);
}

void DeviceHost::connected() {
    print("event: connected", LinkSignal::Connected);
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->connected();
}

void DeviceHost::disconnected() {
    // Also called by connect when connecting fails, not only by the device.
    print("event: disconnected", LinkSignal::Disconnected);
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->disconnected();
}

}  // namespace tavrin::host
