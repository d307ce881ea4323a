#pragma once
// The one I/O service of the process that the datagram senders open their sockets on, so
// that every sender need not bring a service of its own. The senders work synchronously and
// never need the service run; start() runs it on the thread for work posted to it.
//
// Threads: instance() and service() from any thread; start() and stop() as for every
// core::Thread. stop() returns once the service has stopped and the thread has ended.
// Ownership: created on first use and destroyed at unload; every socket on the service must
// be gone by then.

#include <boost/asio/io_context.hpp>

#include "velk/core/thread.h"

namespace velk::net {

class IOThread : public core::Thread {
  public:
    static IOThread& instance();

    boost::asio::io_context& service() { return service_; }

    // Stops the service, so that run() returns, and waits for the thread.
    void stop() override;

  protected:
    void run() override;

  private:
    IOThread() = default;
    ~IOThread();

    boost::asio::io_context service_;
};

}  // namespace velk::net
