#pragma once
// What a session is told about its connection through Session::stateChanged.

namespace velk::net::tcp {

enum ConnectionState {
    Disconnected = 0,    // the connection has ended for good
    Connected = 1,       // a worker started serving the session, or a client connected
    ConnectionLost = 2,  // the read failed abnormally; the session waits for a takeover
    Reconnected = 3,     // a new socket from the same address took the session over
};

}  // namespace velk::net::tcp
