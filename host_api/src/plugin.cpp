/*
 * A plug-in Interface keeps the PluginInfo it was built with and returns it unchanged; by default
 * init and deinit do nothing.
 */
#include "plugin/plugin/plugin.h"

namespace plugin::plugin {

Plugin::~Plugin() = default;

Interface::Interface(PluginInfo info) : info_(std::move(info)) {}
Interface::~Interface() = default;
void Interface::init() {}
void Interface::deinit() {}
const PluginInfo& Interface::info() const {
    return info_;
}

}  // namespace plugin::plugin
