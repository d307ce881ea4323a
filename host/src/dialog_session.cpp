#include "tavrin/host/dialog_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGraphicsView>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <memory>

#include "tavrin/host/dialog_host.h"
#include "tavrin/host/plugin_library.h"
#include "tavrin/host/simulation_thread.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::host {

namespace {

constexpr const char* GuiPlugin = "device_tavrinforum_gui";
constexpr const char* WidgetName = "dialog";
// About ten updates a second, as a user watches them.
constexpr std::chrono::milliseconds UpdatePeriod{100};
// Pictures wait for a few updates after the script, so they show its last values.
constexpr std::chrono::milliseconds SettleTime = 4 * UpdatePeriod;
// The window's first size, and the pictures': room for every tab and a useful drawing.
constexpr QSize DialogSize(960, 720);

// The widget of the plug-in's dialog, owned by the caller; throws HostError when the
// plug-in serves none.
plugin::gui::DeviceWidget* loadDialog(PluginLibrary& library, DialogHost& delegate) {
    auto& interface = library.guiInterface();
    const std::string where = "plug-in " + library.path();
    if (!interface.loadDeviceWidget(DeviceHost::DeviceName, WidgetName, delegate, true))
        throw HostError(where + " has no dialog for the device \"" + DeviceHost::DeviceName + "\"");
    plugin::gui::DeviceWidget* widget = nullptr;
    try {
        widget = interface.loadDeviceWidget(DeviceHost::DeviceName, WidgetName, delegate, false);
    } catch (const std::exception& e) {
        throw HostError(where + " failed to create the dialog: " + e.what());
    }
    if (!widget || widget == plugin::gui::ProbeAnswer)
        throw HostError(where + " failed to create the dialog");
    return widget;
}

// "Map debug" -> "4-map-debug.png" for the page at index 3.
QString pictureName(int index, const QString& tabText) {
    return QString::number(index + 1) + '-' + tabText.toLower().replace(' ', '-') + ".png";
}

// Writes every page of the dialog's tab widget; false (with a line on the console) when
// one cannot be written.
bool writePictures(QWidget& dialog, const QString& directory, Console& console) {
    if (!QDir().mkpath(directory)) {
        console.line("error: cannot create " + directory.toStdString());
        return false;
    }
    auto* tabs = dialog.findChild<QTabWidget*>();
    if (!tabs) {
        console.line("error: the dialog has no pages to picture");
        return false;
    }
    bool written = true;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // The host's views keep the user's zoom; a picture shows each drawing whole.
        for (QGraphicsView* view : tabs->currentWidget()->findChildren<QGraphicsView*>())
            if (view->scene() && !view->scene()->itemsBoundingRect().isEmpty())
                view->fitInView(view->scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10),
                                Qt::KeepAspectRatio);
        const QString path = QDir(directory).filePath(pictureName(i, tabs->tabText(i)));
        if (dialog.grab().save(path)) {
            console.line("picture: " + path.toStdString());
        } else {
            console.line("error: cannot write " + path.toStdString());
            written = false;
        }
    }
    return written;
}

}  // namespace

int runDialogSession(int& argc, char** argv, DeviceHost& host, UnitHost& units, Console& console,
                     const DialogOptions& options) {
    // Pictures need no screen; a window does, and Qt would abort without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (options.screenshotDirectory)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (qEnvironmentVariableIsEmpty("DISPLAY") &&
                 qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw HostError(
                "the dialog needs a display and none is set (DISPLAY); run under xvfb-run, "
                "or write pictures with --screenshot DIR");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("tavrin-host");

    // Values the dialog writes are made by the plug-in's code: it stays loaded until the
    // device's variables are gone.
    auto library = std::make_shared<PluginLibrary>(pluginPath(options.pluginDirectory, GuiPlugin),
                                                   PluginKind::Gui);
    host.retainLibrary(library);

    DialogHost dialogHost(host, UpdatePeriod);
    std::unique_ptr<plugin::gui::DeviceWidget> dialog(loadDialog(*library, dialogHost));
    dialog->setWindowTitle(
        QString("%1 (robot %2)")
            .arg(DeviceHost::DeviceName)
            .arg(host.get(VariableKind::Config, vocabulary::config::RobotId).toInt()));
    dialog->retranslate();
    dialogHost.attach(*dialog);

    const bool pictures = options.screenshotDirectory.has_value();
    // The debug pages draw only while switched on.
    if (pictures || options.debugViews)
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) box->setChecked(true);
    dialog->resize(DialogSize);
    // Laid out as a window is, without showing one.
    if (pictures) dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();

    // Set on the simulation thread, read after it is joined.
    std::atomic<bool> scriptSucceeded{false};
    bool picturesWritten = true;
    auto scriptFinished = [&](bool succeeded) {
        scriptSucceeded = succeeded;
        if (!pictures) return;
        QMetaObject::invokeMethod(
            &application,
            [&] {
                QTimer::singleShot(SettleTime, &application, [&] {
                    picturesWritten = writePictures(
                        *dialog, QString::fromStdString(*options.screenshotDirectory), console);
                    QApplication::quit();
                });
            },
            Qt::QueuedConnection);
    };
    {
        SimulationThread simulation(host, units, console, options.cyclePeriod, options.script,
                                    scriptFinished, options.begin);
        QApplication::exec();
        simulation.stop();
    }
    dialogHost.detach();
    dialog.reset();
    return scriptSucceeded && picturesWritten ? 0 : 1;
}

}  // namespace tavrin::host
