#include "tavrin_forum.h"

TavrinForum::TavrinForum(plugin::simulation::DeviceDelegate& delegate,
                         plugin::simulation::Device* parent)
    : plugin::simulation::Device(delegate, parent) {}

// The observer link, the terminal server, the map exchange and the program run attach to
// these operations; until they do, the device links, publishes and reads nothing.
void TavrinForum::connectDevice() {}
void TavrinForum::disconnectDevice() {}
void TavrinForum::start() {}
void TavrinForum::stop() {}
void TavrinForum::publishInputs() {}
void TavrinForum::processOutputs() {}

TavrinForum::Variant TavrinForum::directExec(const Variant& command, const Variant& value) {
    switch (command.holds<int>() ? command.value<int>() : 0) {
        case 0:
            return Variant(mapDebug_.load());
        case 1:
            mapDebug_ = value.toBool();
            return Variant();
        case 2:
            return Variant(poseDebug_.load());
        case 3:
            poseDebug_ = value.toBool();
            return Variant();
        default:
            return Variant();
    }
}

bool TavrinForum::isConnected() {
    std::lock_guard<std::mutex> lock(linkMutex_);
    return deviceConnected_;
}

void TavrinForum::logMessage(const std::string& text) {
    postMessage(plugin::plugin::LogMessageRole, Variant(text));
}
