#include "velk/net/tcp/worker.h"

#include <boost/asio/error.hpp>

#include "guarded_callback.h"
#include "velk/core/log.h"
#include "velk/net/tcp/server_mt_impl.h"

namespace velk::net::tcp {

void Worker::closeSession() {
    boost::lock_guard<boost::mutex> lock(currentMutex_);
    if (current_) current_->close();
}

void Worker::stop() {
    closeSession();
    Thread::stop();
}

void Worker::run() {
    for (;;) {
        Session::Pointer session;
        try {
            session = queue_.pop();
        } catch (const core::memory::WaitAbortedException&) {
        }
        // A null session is the server's last word to a worker that missed the abort.
        if (!session) {
            core::Log::singleton() << "wait aborted\n";
            return;
        }
        serve(session);
        // Once the server closes, a worker takes no new session.
        if (!running() || server_.isClosing()) return;
    }
}

void Worker::serve(const Session::Pointer& session) {
    {
        boost::lock_guard<boost::mutex> lock(currentMutex_);
        current_ = session;
        // stop() may have looked for a session just before this one was taken.
        if (server_.isClosing()) session->close();
    }
    // A failing callback ends only its session.
    guardedCallback([&] { serveUntilEnd(session); });
    guardedCallback([&] { session->stateChanged(Disconnected); });
    if (const auto connection = session->detach()) connection->close();
}

void Worker::serveUntilEnd(const Session::Pointer& session) {
    const auto connection = session->connection();
    if (!connection) return;
    ConnectionState state = Connected;
    for (;;) {
        session->stateChanged(state);
        connection->clearReplaced();
        if (readUntilEnd(*session, *connection) == ReadEnd::EndOfStream) return;
        if (!server_.takeoverEnabled() || !server_.awaitTakeover(session, *connection)) return;
        state = Reconnected;
    }
}

Worker::ReadEnd Worker::readUntilEnd(Session& session, Connection& connection) {
    for (;;) {
        boost::system::error_code error;
        const auto count = connection.receive(session.buffer(), Session::bufferSize, error);
        if (error)
            return error == boost::asio::error::eof ? ReadEnd::EndOfStream : ReadEnd::Failure;
        session.dataReceived(session.buffer(), count);
    }
}

}  // namespace velk::net::tcp
