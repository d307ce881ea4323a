#include "velk/net/io_thread.h"

#include <boost/asio/executor_work_guard.hpp>

namespace velk::net {

IOThread& IOThread::instance() {
    static IOThread thread;
    return thread;
}

IOThread::~IOThread() {
    stop();
}

void IOThread::stop() {
    service_.stop();
    Thread::stop();
    // A later start() runs the service again.
    service_.restart();
}

void IOThread::run() {
    // Without work queued, run() would return at once; the guard keeps it until stop().
    const auto work = boost::asio::make_work_guard(service_);
    service_.run();
}

}  // namespace velk::net
