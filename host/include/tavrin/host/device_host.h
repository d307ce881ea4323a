#pragma once
// The host stand-in for one device: declares the device's variables, creates the device
// from a plug-in, drives its cycle and reports what the device signals.
//
// Threads: every operation is called from the runner's simulation thread, except
// variables(), convert(), jobs() and lastLinkSignal(), which any thread may use. The HostListener
// face is called from the device's threads; it prints and hands the signal on to the observer,
// under the observer's mutex (so an observer removed with setObserver(nullptr) hears
// nothing more once that call returns).
//
// Ownership: the host owns the plug-in library, the device and the variable store. The
// device and every value it wrote run code of the library, so the host destroys the
// device first, then the store, and unloads the library last. Units write values made by
// their own plug-in into the device's outputs; the host keeps that plug-in loaded too
// until the store is gone (retainLibrary).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/simulation/interface.h"
#include "tavrin/host/catalogue.h"
#include "tavrin/host/console.h"
#include "tavrin/host/host_jobs.h"
#include "tavrin/host/plugin_library.h"

namespace tavrin::host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DeviceHost : public plugin::simulation::HostListener {
  public:
    static constexpr const char* DeviceName = "VELK GmbH Tavrin Dader";

    // Declares the catalogue with the defaults of `robotId`; throws std::out_of_range for
    // an id that checkRobotId refuses.
    DeviceHost(int robotId, Console& console);

    // Takes the library and asks its plug-in for the device; called once. Throws
    // HostError when the plug-in serves no such device or its loader fails.
    void createDevice(std::unique_ptr<PluginLibrary> library);
    plugin::simulation::Device& device() { return *device_; }
    // What units bound to the device reach: its inputs to read, its outputs to write.
    plugin::simulation::DeviceCallback& deviceCallback() { return delegate_; }
    // Keeps `library` loaded until the device's variables are gone, because code of it
    // made values it wrote into them.
    void retainLibrary(std::shared_ptr<PluginLibrary> library);

    // The device's variables, to read from any thread.
    const plugin::simulation::VariableStore& variables() const { return delegate_.variables(); }
    // Requests of other threads, run on the simulation thread (see HostJobs).
    HostJobs& jobs() { return jobs_; }
    // Who else hears what the device signals, besides the console; null for nobody.
    void setObserver(plugin::simulation::HostListener* observer);

    // A value a user typed, converted to the variable's declared type. Throws HostError
    // for an undeclared name, a value of the wrong type, or an int outside what the
    // setting accepts (naming the setting and the value).
    Variant convert(VariableKind kind, const std::string& name, const Variant& value) const;
    // Writes a value a user typed, converted as above. A new RobotId moves the defaults of
    // the per-robot settings that have not been set themselves.
    void set(VariableKind kind, const std::string& name, const Variant& value);
    // Throws HostError for an undeclared name.
    Variant get(VariableKind kind, const std::string& name) const;
    ValueType typeOf(VariableKind kind, const std::string& name) const;
    // Prints every later write of a variable of one of `kinds` as
    // "trace: KIND NAME = VALUE", on the thread that writes it; no kinds: none.
    void traceWrites(const std::set<VariableKind>& kinds);
    // How often the device has written the variable since the host declared it.
    std::uint64_t writeCount(VariableKind kind, const std::string& name) const;

    // Connects the device. A failure the device raises (an address that does not resolve,
    // a port in use) is reported as disconnected, then thrown as HostError; for a port
    // that could not be opened, a line first names its setting and number.
    void connect();

    // The device's last connected()/disconnected() since forgetLinkSignal().
    enum class LinkSignal { None, Connected, Disconnected };
    LinkSignal lastLinkSignal() const;
    void forgetLinkSignal();
    // While on, a line the device's signals would print again is left out, so that
    // repeated connect attempts say each thing once.
    void printRepeatsOnce(bool on);
    // One host cycle, after the requests of other threads: the device publishes its inputs, the
    // program (`program`, e.g. the units' steps) runs, then the device reads its outputs.
    void cycle(const std::function<void()>& program = {});

    void message(plugin::plugin::DataRole role, const Variant& value) override;
    void connected() override;
    void disconnected() override;

  private:
    // Prints a line of what the device signalled, unless it is a repeat left out, and
    // notes the link signal if it is one.
    void print(const std::string& line, std::optional<LinkSignal> signal = std::nullopt);
    // Writes the new defaults of the per-robot settings not set themselves.
    void moveRobotDefaults(int robotId);

    // Members are destroyed in reverse order: the device (which closes its links), then
    // the values the device and the units wrote, then the libraries whose code they use.
    std::unique_ptr<PluginLibrary> library_;
    std::vector<std::shared_ptr<PluginLibrary>> writers_;
    // Pending requests may hold values made by a retained library.
    HostJobs jobs_;
    std::mutex observerMutex_;
    plugin::simulation::HostListener* observer_ = nullptr;
    Console& console_;
    std::map<std::pair<VariableKind, std::string>, VariableDeclaration> declarations_;
    // Configuration variables a user set; RobotId no longer moves their defaults.
    std::set<std::string> setByUser_;
    // Held apart from observerMutex_, and around console lines the signals print.
    mutable std::mutex signalMutex_;
    LinkSignal lastLinkSignal_ = LinkSignal::None;
    bool repeatsOnce_ = false;
    std::set<std::string> printed_;
    plugin::simulation::DeviceDelegate delegate_;
    std::unique_ptr<plugin::simulation::Device> device_;
};

}  // namespace tavrin::host
