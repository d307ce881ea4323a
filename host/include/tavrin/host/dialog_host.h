#pragma once
// The host's side of the device dialog: what the dialog asks of the device goes to the
// simulation thread (HostJobs); what the device signals, and a periodic update with the
// variables' histories, come back to the dialog on the GUI thread.
//
// Threads: constructed, attached, detached and destroyed on the GUI thread, where the
// dialog calls the DeviceDelegate face. The HostListener face is called from the
// device's threads and from jobs on the simulation thread; it only posts to the GUI
// thread. Ownership: the session owns both this and the dialog; detach() before either
// goes, and before the device host stops forwarding to this.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "plugin/gui/device_delegate.h"
#include "plugin/gui/device_widget.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/variable_histories.h"

namespace tavrin::host {

class DialogHost : public QObject,
                   public plugin::gui::DeviceDelegate,
                   public plugin::simulation::HostListener {
  public:
    DialogHost(DeviceHost& host, std::chrono::milliseconds updatePeriod);
    ~DialogHost() override;

    // Starts delivering notifications and updates to `widget`.
    void attach(plugin::gui::DeviceWidget& widget);
    // Stops them; nothing reaches the widget after this returns.
    void detach();

    Variant readVariable(VariableKind kind, const std::string& name) const override;
    void writeVariable(VariableKind kind, const std::string& name, const Variant& value) override;
    // Properties and transactions reach the store in the order of the dialog's writes.
    Variant readProperty(VariableKind kind, const std::string& name,
                         const std::string& property) const override;
    void writeProperty(VariableKind kind, const std::string& name, const std::string& property,
                       const Variant& value) override;
    void beginTransaction() override;
    void endTransaction() override;
    void connectDevice() override;
    void disconnectDevice() override;
    bool isConnected() const override;
    void directExec(const Variant& command, const Variant& value) override;

    void message(plugin::plugin::DataRole role, const Variant& value) override;
    void connected() override;
    void disconnected() override;

  private:
    using Notification = std::function<void(plugin::gui::DeviceWidget&)>;
    // Runs a connect or disconnect on the simulation thread. A failure goes to the log,
    // and the notification matching the link follows in any case: the dialog's button
    // waits for one.
    void requestLinkChange(std::function<void()> change);
    // Any thread: hands the notification to the GUI thread.
    void notify(Notification notification);
    void update();

    DeviceHost& host_;
    VariableHistories histories_;
    QTimer updateTimer_;
    plugin::gui::DeviceWidget* widget_ = nullptr;
};

}  // namespace tavrin::host
