#pragma once
// The device's map exchange over UDP: receives the observer's maps on its map server and,
// once a period, sends the device's current map (with its task and robot) to every map
// destination and the status text to the status receiver.
//
// Threads: construct, start(), stop() and destroy on the device's thread. Map destinations
// and the status text may be changed from any thread. run() sends on the Updater's thread;
// the map server receives on its own.
// Locks: the device lock (inside MapSource::snapshot()) is released before the map mutex is
// taken; the map mutex and the status mutex are never held together, and neither is held
// while a name is resolved.
// Ownership: the Updater owns its map server and both senders; the MapSource is the
// device's and must outlive the Updater.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "velk/core/thread.h"
#include "velk/net/udp/datagram_sender.h"
#include "velk/net/udp/map_source.h"
#include "velk/vandrel/map/net_server.h"

namespace velk::net::udp {

class Updater : public core::Thread {
  public:
    // Opens the map server on `mapServerPort` (0: the system picks one), handing received
    // maps to `device`, and sends the status text to statusHost:statusPort. `period`: the
    // pause between two cycles, at least 1 ms. Raises velk::core::Exception("Could not open
    // udp server: ...") when the port cannot be bound, boost::system::system_error when a
    // socket cannot be opened or the status host does not resolve.
    Updater(std::uint16_t mapServerPort, MapSource& device, const std::string& statusHost,
            std::uint16_t statusPort, std::chrono::milliseconds period);
    ~Updater();

    // Adds or removes a map destination; adding one twice keeps one. A host that does not
    // resolve raises boost::system::system_error "resolve".
    void addMapDestination(const std::string& host, std::uint16_t port);
    void removeMapDestination(const std::string& host, std::uint16_t port);
    // Sent unchanged, once per cycle; an empty text sends nothing.
    void setStatusText(const std::string& text);

    // The port the map server was opened on.
    std::uint16_t mapServerPort() const { return mapServer_.localPort(); }

    // Ends the pause between cycles at once, then waits for the thread.
    void stop() override;

  protected:
    void run() override;

  private:
    void sendMap();
    void sendStatus();
    // Logs each failed destination once; the others got the datagram.
    static void report(const std::vector<DatagramSender::Failure>& failures);
    // Waits one period; false when stop() ended the wait.
    bool pause();

    MapSource& device_;
    vandrel::map::NetServer mapServer_;
    DatagramSender mapSender_;
    DatagramSender statusSender_;
    std::string statusText_;
    std::mutex mapMutex_;     // guards mapSender_
    std::mutex statusMutex_;  // guards statusText_ and statusSender_
    const std::chrono::milliseconds period_;

    std::mutex pauseMutex_;  // guards stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace velk::net::udp
