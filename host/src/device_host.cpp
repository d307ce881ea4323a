#include "tavrin/host/device_host.h"

#include "tavrin/host/literal.h"

namespace tavrin::host {

DeviceHost::DeviceHost(int robotId, Console& console) : console_(console), delegate_(*this) {
    for (const VariableDeclaration& d : tavrinDaderCatalogue(robotId)) {
        types_[{d.kind, d.name}] = d.type;
        delegate_.variables().declare(d.kind, d.name, d.initial);
    }
}

void DeviceHost::createDevice(std::unique_ptr<PluginLibrary> library) {
    if (library_) throw HostError("the host already has a device");
    library_ = std::move(library);
    const std::string where = "plug-in " + library_->path();
    try {
        device_.reset(library_->simulationInterface().loadDevice(DeviceName, delegate_, nullptr));
    } catch (const std::exception& e) {
        // The exception's own code lives in the library, which may be gone by the time a
        // caller reads it: only its text travels on.
        throw HostError(where + " failed to create the device \"" + DeviceName + "\": " + e.what());
    }
    if (!device_) throw HostError(where + " does not serve the device \"" + DeviceName + "\"");
}

ValueType DeviceHost::typeOf(VariableKind kind, const std::string& name) const {
    auto it = types_.find({kind, name});
    if (it == types_.end())
        throw HostError(std::string("unknown ") + plugin::simulation::kindName(kind) +
                        " variable \"" + name + "\"");
    return it->second;
}

Variant DeviceHost::convert(VariableKind kind, const std::string& name,
                            const Variant& value) const {
    const ValueType type = typeOf(kind, name);
    try {
        return coerce(value, type);
    } catch (const std::invalid_argument& e) {
        throw HostError(std::string(plugin::simulation::kindName(kind)) + " variable \"" + name +
                        "\" " + e.what());
    }
}

void DeviceHost::set(VariableKind kind, const std::string& name, const Variant& value) {
    delegate_.variables().write(kind, name, convert(kind, name, value));
}

Variant DeviceHost::get(VariableKind kind, const std::string& name) const {
    typeOf(kind, name);
    return delegate_.variables().read(kind, name);
}

std::uint64_t DeviceHost::writeCount(VariableKind kind, const std::string& name) const {
    typeOf(kind, name);
    return delegate_.variables().writeCount(kind, name);
}

void DeviceHost::traceWrites(const std::set<VariableKind>& kinds) {
    if (kinds.empty()) {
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
        device_->connectDevice();
    } catch (const std::exception& e) {
        // The device left nothing connected behind; the host treats it as disconnected.
        disconnected();
        throw HostError(std::string("connect failed: ") + e.what());
    }
}

void DeviceHost::retainLibrary(std::shared_ptr<PluginLibrary> library) {
    writers_.push_back(std::move(library));
}

void DeviceHost::setObserver(plugin::simulation::HostListener* observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = observer;
}

void DeviceHost::cycle(const std::function<void()>& program) {
    jobs_.runPending();
    device_->publishInputs();
    if (program) program();
    device_->processOutputs();
}

void DeviceHost::message(plugin::plugin::DataRole role, const Variant& value) {
    if (role == plugin::plugin::LogMessageRole) console_.line("log: " + value.toString());
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->message(role, value);
}

void DeviceHost::connected() {
    console_.line("event: connected");
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->connected();
}

void DeviceHost::disconnected() {
    console_.line("event: disconnected");
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) observer_->disconnected();
}

}  // namespace tavrin::host
