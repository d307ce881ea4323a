// The runner built without Qt (the Windows build): it has no window to show.

#include "tavrin/host/dialog_session.h"
#include "tavrin/host/plugin_library.h"

namespace tavrin::host {

int runDialogSession(int&, char**, DeviceHost&, UnitHost&, Console&, const DialogOptions&) {
    throw PluginError(
        "this tavrin-host is built without the device dialog: --gui is not available");
}

}  // namespace tavrin::host
