/*
 * Bridges a plug-in's dialog widget to a DeviceHost. Widget calls that change the device are
 * posted as jobs to the host's queue, while reads go straight to the variable store. Host events
 * reach the widget through notify, which queues them onto this object's thread. A timer regularly
 * collects histories and hands them to the widget. attach registers this object as the host's
 * observer and starts the timer; detach undoes both, and the destructor calls it.
 */
#include "tavrin/host/dialog_host.h"

namespace tavrin::host {

DialogHost::DialogHost(DeviceHost& host, std::chrono::milliseconds updatePeriod)
    : host_(host), histories_(host.variables()) {
    // The period's milliseconds are narrowed to int, which is what QTimer takes.
    updateTimer_.setInterval(static_cast<int>(updatePeriod.count()));
    connect(&updateTimer_, &QTimer::timeout, this, [this] { update(); });
}

DialogHost::~DialogHost() {
    detach();
}

void DialogHost::attach(plugin::gui::DeviceWidget& widget) {
    widget_ = &widget;
    host_.setObserver(this);
    updateTimer_.start();
}

void DialogHost::detach() {
    // The observer is cleared first, so the host stops calling in before the widget pointer is
    // dropped.
    host_.setObserver(nullptr);
    updateTimer_.stop();
    widget_ = nullptr;
}

Variant DialogHost::readVariable(VariableKind kind, const std::string& name) const {
    return host_.variables().read(kind, name);
}

void DialogHost::writeVariable(VariableKind kind, const std::string& name, const Variant& value) {
    Variant converted;
    try {
        // Converting now means a bad value is reported at once as a log message and is never
        // posted; only the write itself waits for the job queue.
        converted = host_.convert(kind, name, value);
    } catch (const HostError& e) {
        message(plugin::plugin::LogMessageRole, Variant(std::string(e.what())));
        return;
    }
    // Only config writes are noted, and with the converted value's id rather than the widget's
    // original.
    if (kind == VariableKind::Config) histories_.noteOwnWrite(name, converted.id());
    // The converted value is captured by copy, and set converts and range-checks it again when the
    // job runs.
    host_.jobs().post([this, kind, name, converted] { host_.set(kind, name, converted); });
}

Variant DialogHost::readProperty(VariableKind kind, const std::string& name,
                                 const std::string& property) const {
    return host_.variables().property(kind, name, property);
}

void DialogHost::writeProperty(VariableKind kind, const std::string& name,
                               const std::string& property, const Variant& value) {
    host_.jobs().post([this, kind, name, property, value] {
        plugin::simulation::DataCallback& device = host_.device();
        switch (kind) {
            case VariableKind::Input:
                return device.setInputProperty(name, property, value);
            case VariableKind::Output:
                return device.setOutputProperty(name, property, value);
            case VariableKind::State:
                return device.setStateVariableProperty(name, property, value);
            case VariableKind::Config:
                return device.setConfigVariableProperty(name, property, value);
        }
    });
}

void DialogHost::beginTransaction() {
    host_.jobs().post([this] { host_.device().beginTransaction("dialog"); });
}

void DialogHost::endTransaction() {
    host_.jobs().post([this] { host_.device().endTransaction(); });
}

void DialogHost::connectDevice() {
    requestLinkChange([this] { host_.connect(); });
}

void DialogHost::disconnectDevice() {
    requestLinkChange([this] { host_.device().disconnectDevice(); });
}

void DialogHost::requestLinkChange(std::function<void()> change) {
    // A failed change is logged through the host, which forwards the message to its observer and
    // so to the widget.
    host_.jobs().post([this, change] {
        try {
            change();
        } catch (const std::exception& e) {
            host_.message(plugin::plugin::LogMessageRole, Variant(std::string(e.what())));
        }
        // After the attempt, whether it threw or not, the widget is told the device's actual
        // state.
        if (host_.device().isConnected())
            notify([](plugin::gui::DeviceWidget& widget) { widget.onConnected(); });
        else
            notify([](plugin::gui::DeviceWidget& widget) { widget.onDisconnected(); });
    });
}

bool DialogHost::isConnected() const {
    return host_.device().isConnected();
}

void DialogHost::directExec(const Variant& command, const Variant& value) {
    host_.jobs().post([this, command, value] { host_.device().directExec(command, value); });
}

void DialogHost::message(plugin::plugin::DataRole role, const Variant& value) {
    notify([role, value](plugin::gui::DeviceWidget& widget) { widget.onMessage(role, value); });
}

void DialogHost::connected() {
    notify([](plugin::gui::DeviceWidget& widget) { widget.onConnected(); });
}

void DialogHost::disconnected() {
    notify([](plugin::gui::DeviceWidget& widget) { widget.onDisconnected(); });
}

void DialogHost::notify(Notification notification) {
    // Queued to this object, so it runs on the GUI thread, and not at all once this
    // object is gone.
    QMetaObject::invokeMethod(
        this,
        [this, notification] {
            // The widget pointer is checked when the notification runs, not when it is queued, so
            // anything queued before detach is dropped.
            if (widget_) notification(*widget_);
        },
        Qt::QueuedConnection);
}

void DialogHost::update() {
    // Histories are collected on every tick, even while no widget is attached.
    const plugin::gui::HistoryBundle bundle = histories_.collect();
    if (widget_) widget_->onUpdate(bundle);
}

}  // namespace tavrin::host
