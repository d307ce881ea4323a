#pragma once
// One thread of a server's pool: takes accepted sessions from the server's queue and
// serves one at a time with a blocking read loop until its peer goes away.
//
// Threads: created, started, closed and stopped by its ServerMTImpl (the device's
// thread); run() and every callback of the served session run on the worker.
// closeSession() returns at once; stop() blocks until the worker has ended.
// Ownership: owned by the server; shares the session it serves.

#include <boost/thread/mutex.hpp>

#include "velk/core/memory/blocking_queue.h"
#include "velk/core/thread.h"
#include "velk/net/tcp/session.h"

namespace velk::net::tcp {

class ServerMTImpl;

class Worker final : public core::Thread {
  public:
    using Queue = core::memory::BlockingQueue<Session>;

    Worker(ServerMTImpl& server, Queue& queue) : server_(server), queue_(queue) {}
    ~Worker() { stop(); }

    // Closes the current session (see Session::close()), which ends its read loop once
    // its writes have drained; returns at once. The server is closing by then, so the
    // worker takes no new session.
    void closeSession();
    // closeSession(), then waits for the worker to end.
    void stop() override;

  protected:
    void run() override;

  private:
    enum class ReadEnd { EndOfStream, Failure };

    void serve(const Session::Pointer& session);
    void serveUntilEnd(const Session::Pointer& session);
    ReadEnd readUntilEnd(Session& session, Connection& connection);

    ServerMTImpl& server_;
    Queue& queue_;
    boost::mutex currentMutex_;  // guards current_, which stop() reads on another thread
    Session::Pointer current_;
};

}  // namespace velk::net::tcp
