#include "tavrin/host/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace tavrin::host {

namespace {

// Calls the entry `symbol` of the library, which stores its interface in `*out`.
template <class Interface>
void callEntry(void* handle, const char* symbol, Interface** out) {
    using Entry = void (*)(Interface**);
    if (auto entry = reinterpret_cast<Entry>(dlsym(handle, symbol))) entry(out);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path, PluginKind kind) : path_(path) {
    // RTLD_LOCAL as a real host does: plug-ins share only the host libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw PluginError("cannot load plug-in " + path + ": " + dlerror());

    const char* symbol = kind == PluginKind::Gui ? plugin::gui::EntrySymbol
                                                 : plugin::simulation::EntrySymbol;
    if (kind == PluginKind::Gui)
        callEntry(handle_, symbol, &gui_);
    else
        callEntry(handle_, symbol, &simulation_);
    if (!gui_ && !simulation_) {
        dlclose(handle_);
        throw PluginError("plug-in " + path + " does not export " + symbol);
    }
}

plugin::simulation::Interface& PluginLibrary::simulationInterface() {
    if (!simulation_) throw PluginError("plug-in " + path_ + " is no simulation plug-in");
    return *simulation_;
}

plugin::gui::Interface& PluginLibrary::guiInterface() {
    if (!gui_) throw PluginError("plug-in " + path_ + " is no GUI plug-in");
    return *gui_;
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

std::string defaultPluginDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "lib/tavrin/plugins";
    return (exe.parent_path().parent_path() / "lib" / "tavrin" / "plugins").string();
}

std::string pluginPath(const std::string& directory, const std::string& plugin) {
    return (std::filesystem::path(directory) / (plugin + ".so")).string();
}

}  // namespace tavrin::host
