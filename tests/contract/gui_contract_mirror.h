/*
 * Declares the GUI plug-in's abstract classes on their own so that the tests call the loaded
 * widget purely by vtable position. PluginWidget adds seven virtual functions after QWidget's.
 * DeviceInterface is a separate polymorphic base holding the host-facing reads, writes, property
 * access, transactions, connection requests and notifications. DeviceWidget joins the two, so one
 * pointer from the loader can be used through either base. Inserting, removing or reordering a
 * declaration moves every later slot, and the tests then reach the wrong function.
 */
#pragma once
// The GUI plug-in classes of the host contract, declared here on their own with their
// slots in the contract's order (see contract_mirror.h). The host's side of a device
// widget (its delegate, the history bundle) is the host stand-in's.

#include <QList>
#include <QString>
#include <QWidget>
#include <string>

#include "contract_mirror.h"
#include "plugin/gui/device_delegate.h"
#include "plugin/gui/history.h"

// Only pointers to QAction appear here, so a declaration is enough.
class QAction;

namespace mirror {

// QWidget's own slots come first; these follow them. No meta-object: it adds no slots.
class PluginWidget : public QWidget {
  public:
    // These seven follow QWidget's virtual functions in this order; a call through this class
    // dispatches by that position in the plug-in's vtable.
    virtual void retranslate() = 0;
    virtual QString trans(const char* text) const = 0;
    virtual QAction* helpAction() = 0;
    virtual QString helpContext() const = 0;
    // A new virtual function; for calls through this class it hides QWidget's non-virtual update()
    // of the same name.
    virtual void update() = 0;
    virtual QString currentLanguage() const = 0;
    virtual QList<QAction*> libraryActions() = 0;
};

// Has no QWidget base, so it has its own vtable. Converting a DeviceWidget to this base adjusts
// the pointer to that subobject.
class DeviceInterface {
  public:
    // The destructor is declared first, so its slot comes before readInput's.
    virtual ~DeviceInterface() = default;
    virtual Variant readInput(const std::string& name) const = 0;
    virtual void writeInput(const std::string& name, const Variant& value) = 0;
    virtual Variant readOutput(const std::string& name) const = 0;
    virtual void writeOutput(const std::string& name, const Variant& value) = 0;
    virtual Variant readStateVariable(const std::string& name) const = 0;
    virtual void writeStateVariable(const std::string& name, const Variant& value) = 0;
    virtual Variant readConfigVariable(const std::string& name) const = 0;
    virtual void writeConfigVariable(const std::string& name, const Variant& value) = 0;
    virtual Variant getInputProperty(const std::string& name, const std::string& property) const = 0;
    virtual void setInputProperty(const std::string& name, const std::string& property,
                                  const Variant& value) = 0;
    virtual Variant getOutputProperty(const std::string& name,
                                      const std::string& property) const = 0;
    virtual void setOutputProperty(const std::string& name, const std::string& property,
                                   const Variant& value) = 0;
    virtual Variant getStateVariableProperty(const std::string& name,
                                             const std::string& property) const = 0;
    virtual void setStateVariableProperty(const std::string& name, const std::string& property,
                                          const Variant& value) = 0;
    virtual Variant getConfigVariableProperty(const std::string& name,
                                              const std::string& property) const = 0;
    virtual void setConfigVariableProperty(const std::string& name, const std::string& property,
                                           const Variant& value) = 0;
    // Writes made between these two calls must still reach the host one by one; the GUI test
    // checks a single config write made inside one.
    virtual void beginTransaction(const QString& name) = 0;
    virtual void endTransaction() = 0;
    virtual void setValueChangedAsync(bool async) = 0;
    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    virtual void onConnected() = 0;
    virtual void onDisconnected() = 0;
    // Takes the role as a plain int, unlike the simulation listener's DataRole.
    virtual void onMessage(int role, const Variant& value) = 0;
    virtual void onUpdate(const plugin::gui::HistoryBundle& bundle) = 0;
};

// No members of its own. PluginWidget is listed first, so it sits at the start of the object.
// Deleting through this type runs the plug-in's virtual destructor.
class DeviceWidget : public PluginWidget, public DeviceInterface {};

// In the tests, a loader returns null for a name it does not serve. A probe that matches returns
// the marker value 1 rather than an object.
class GuiInterface : public PluginInterface {
  public:
    virtual PluginWidget* loadUnitWidget(const std::string& unitName,
                                         const std::string& widgetName,
                                         UnitDelegate& delegate, bool probe) = 0;
    virtual DeviceWidget* loadDeviceWidget(const std::string& deviceName,
                                           const std::string& widgetName,
                                           plugin::gui::DeviceDelegate& delegate,
                                           bool probe) = 0;
};

}  // namespace mirror
