#pragma once
// ObserverLink: the device's link to the observer and the servers it opens once the link
// is up: the updater (maps in and out over UDP, with the map destinations of the connected
// terminals) and the command server terminals connect to. They are made, replaced and
// closed together.
//
// Threads: the host thread connects, closes and, once per cycle, sets the status text and
// drops terminals; the event thread (the link events) sends the robot status, runs the
// reconnect wait and may close the link; the command server's worker adds and removes a
// terminal's map destination and sends the robot status. No operation waits for the
// network; close() joins the client's, the server's and the updater's threads.
// Locks, in this order where nested: setup mutex -> updater mutex -> (the Updater's own);
// setup mutex -> (the link state's, the observer session's). The setup mutex is held
// while the client or the command server is replaced or closed; the updater mutex guards
// the updater and the map destinations. Link events never take the setup mutex.
// Ownership: the device owns the link, which owns its client, servers, updater and wait
// thread and closes or joins every one of them in close() and on destruction.

#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "link_state.h"
#include "plugin/simulation/data_callback.h"
#include "reconnect_wait.h"
#include "velk/net/tcp/int_session_owner.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/udp/map_source.h"

namespace velk::net::tcp {
class ClientImpl;
class ServerMTImpl;
class TCPIntSession;
class TCPSession;
}  // namespace velk::net::tcp
namespace velk::net::udp {
class Updater;
}

namespace tavrin::device {

class ObserverLink {
  public:
    // What the link needs of the device: its event queue, robot and map port for the
    // observer session; the terminal sessions' owner; the maps' source and receiver; the
    // configuration; the link flags; and the message log.
    struct Owner {
        velk::net::tcp::IntSessionOwner& observerSessions;
        velk::net::tcp::TerminalSessionOwner& terminalSessions;
        velk::net::udp::MapSource& maps;
        plugin::simulation::DataCallback& variables;
        LinkState& state;
        std::function<void(const std::string&)> log;
    };
    // The event that says a reconnect wait ran out, on a channel apart from the link's.
    static constexpr int ReconnectWaitChannel = velk::net::tcp::LinkStateChannel + 1;

    // The link posts its own link-up event, and these events of the device.
    ObserverLink(Owner owner, int reconnectWaitOverEvent, int connectFailedEvent);
    ~ObserverLink();

    // Connects to the observer at the configured address; once the link is up, opens the
    // updater and the command server on the configured ports and posts a link-up event.
    // A link that cannot be made is logged for the user and posts the connect-failed event.
    // Anything else that fails (a name that does not resolve, a port in use) raises, and
    // nothing half-built stays behind.
    void connect();
    // Stops the reconnect wait, closes the command server, the updater and the client.
    void close();
    // Whether any of the client and the command server is open.
    bool isOpen();
    // The observer address "IP:PORT" as configured.
    std::string observerAddress() const;
    // Whether the observer session is connected right now.
    bool sessionConnected() const;
    // Announces to the observer whether a terminal may take the robot; a failed send is
    // dropped, the link counts as up regardless.
    void sendRobotStatus(bool available);

    // Waits until `deadline`, then posts the wait-over event; stop ends the wait at once.
    void startReconnectWait(std::chrono::steady_clock::time_point deadline);
    void stopReconnectWait();

    // The port of the running updater; 0 while none runs.
    std::uint16_t mapPort() const;
    // Hands the status text `makeText` makes to the updater, when one runs; the text is
    // made under the updater mutex.
    void sendStatusText(const std::function<std::string()>& makeText);
    // Sends the maps to a connected terminal's host, at the configured "TerminalMapPort",
    // and stops again for the same port even when the setting changed meanwhile.
    void addTerminalMaps(const std::string& address);
    void removeTerminalMaps(const std::string& address);
    // Every terminal loses its connection; the port is listened on again at once. A port
    // that cannot be opened again is logged, and the cycle goes on.
    void dropTerminals();

  private:
    // Opens the updater and the command server on the configured ports.
    void openServers();
    // A new, unopened command server on the configured port.
    std::unique_ptr<velk::net::tcp::ServerMTImpl> makeCommandServer();
    // Closes and destroys the command server, then the updater.
    void closeServers();

    Owner owner_;
    const boost::shared_ptr<velk::net::tcp::TCPSession> commandSessionPrototype_;
    const boost::shared_ptr<velk::net::tcp::TCPIntSession> observerSession_;

    std::mutex setupMutex_;  // guards observerClient_ and commandServer_
    std::unique_ptr<velk::net::tcp::ClientImpl> observerClient_;  // none while disconnected
    std::unique_ptr<velk::net::tcp::ServerMTImpl> commandServer_;

    mutable std::mutex updaterMutex_;  // guards updater_ and terminalMapPorts_
    std::unique_ptr<velk::net::udp::Updater> updater_;
    // The map port added for each terminal address.
    std::multimap<std::string, std::uint16_t> terminalMapPorts_;

    const int connectFailedEvent_;
    ReconnectWait reconnectWait_;
};

}  // namespace tavrin::device
