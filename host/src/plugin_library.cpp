#include "tavrin/host/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace tavrin::host {

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
    // RTLD_LOCAL as a real host does: plug-ins share only the host libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw PluginError("cannot load plug-in " + path + ": " + dlerror());

    auto entry = reinterpret_cast<plugin::simulation::EntryFunction>(
        dlsym(handle_, plugin::simulation::EntrySymbol));
    if (entry) entry(&interface_);
    if (!interface_) {
        dlclose(handle_);
        throw PluginError("plug-in " + path + " does not export " +
                          plugin::simulation::EntrySymbol);
    }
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
