/*
 * msleep uses the standard thread sleep. A deadline adds whole seconds to Boost's current system
 * time, giving an absolute time for timed waits.
 */
#include "velk/core/time.h"

#include <thread>

namespace velk::core {

void msleep(unsigned long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

boost::system_time getTimeoutXTime(unsigned long seconds) {
    return boost::get_system_time() + boost::posix_time::seconds(static_cast<long>(seconds));
}

}  // namespace velk::core
