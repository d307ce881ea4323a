/*
 * Loads a plug-in library and fetches its simulation or GUI interface through the entry symbol its
 * kind calls for. The interface comes from the library, which stays loaded as a member for the
 * PluginLibrary's lifetime. Each accessor throws when the library is of the other kind.
 * defaultPluginDirectory and pluginPath build the path it is loaded from.
 */
#include "tavrin/host/plugin_library.h"

#include <filesystem>

namespace tavrin::host {

namespace {

// The library as a loader error names it.
SharedLibrary open(const std::string& path) {
    try {
        return SharedLibrary(path);
    } catch (const LibraryError& e) {
        throw PluginError("cannot load plug-in " + path + ": " + e.what());
    }
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path, PluginKind kind)
    : path_(path), library_(open(path)) {
    const char* symbol =
        kind == PluginKind::Gui ? plugin::gui::EntrySymbol : plugin::simulation::EntrySymbol;
    // Only the kind's own entry is looked up; when the library lacks it, or the entry fills no
    // pointer, the error names the symbol that was looked for.
    if (kind == PluginKind::Gui) {
        if (auto entry = library_.function<void(plugin::gui::Interface**)>(symbol)) entry(&gui_);
    } else if (auto entry = library_.function<void(plugin::simulation::Interface**)>(symbol)) {
        entry(&simulation_);
    }
    if (!gui_ && !simulation_) throw PluginError("plug-in " + path + " does not export " + symbol);
}

plugin::simulation::Interface& PluginLibrary::simulationInterface() {
    if (!simulation_) throw PluginError("plug-in " + path_ + " is no simulation plug-in");
    return *simulation_;
}

plugin::gui::Interface& PluginLibrary::guiInterface() {
    if (!gui_) throw PluginError("plug-in " + path_ + " is no GUI plug-in");
    return *gui_;
}

PluginLibrary::~PluginLibrary() = default;

// Two levels up from the program: /opt/t/bin/tavrin-host gives /opt/t/lib/tavrin/plugins; with no
// program path the folder is taken relative to the working directory.
std::string defaultPluginDirectory() {
    const std::string program = runningProgramPath();
    if (program.empty()) return "lib/tavrin/plugins";
    return (std::filesystem::path(program).parent_path().parent_path() / "lib" / "tavrin" /
            "plugins")
        .string();
}

std::string pluginPath(const std::string& directory, const std::string& plugin) {
    return (std::filesystem::path(directory) / (plugin + sharedLibrarySuffix())).string();
}

}  // namespace tavrin::host
