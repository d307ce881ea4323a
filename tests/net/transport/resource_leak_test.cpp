/*
 * Checks that 200 rounds of opening a four-second-wait, two-worker server, linking a client to it
 * and closing both leave the counts of open descriptors and running threads unchanged. Descriptors
 * are compared at once, while threads are compared by polling, since a thread that has been joined
 * may still be listed for a moment.
 */
#include <gtest/gtest.h>

#include "recording_session.h"
#include "support/log_capture.h"
#include "support/process_resources.h"
#include "support/wait_for.h"
#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"

namespace {

using velk::net::tcp::ClientImpl;
using velk::net::tcp::ServerMTImpl;

// Opens a server, links a client to it and closes both.
void openLinkAndClose(Journal& journal) {
    const auto prototype = RecordingSession::prototype(journal);
    ServerMTImpl server(0, 4, 2, prototype);
    server.open();
    const auto link = RecordingSession::prototype(journal);
    ClientImpl client("127.0.0.1", server.localPort(), link);
    client.connect();
    // Waits for the server's first clone, so each round closes a link that really formed rather
    // than a connect still in flight.
    ASSERT_TRUE(waitFor([&] { return prototype->clone(1) != nullptr; }));
    client.close();
    server.close();
}

TEST(TransportResources, OpeningAndClosingManyTimesLeaksNoDescriptorOrThread) {
    LogCapture quiet;
    Journal journal;
    openLinkAndClose(journal);  // first use settles process-wide state
    const auto descriptors = openDescriptors();
    const auto threads = runningThreads();
    for (int i = 0; i < 200; ++i) openLinkAndClose(journal);
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_TRUE(waitFor([&] { return runningThreads() == threads; }));
}

}  // namespace
