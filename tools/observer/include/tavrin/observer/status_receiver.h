#pragma once
// The status text of one robot's device: one "VandrelStatus" document per datagram, without
// a terminator, sent to the status port of that robot (base port plus robot id). The
// observer uses only its "Velocity" ("vx", "vy", "omega"); a datagram that does not parse,
// is not a VandrelStatus, names another robot or carries no finite velocity is logged and
// dropped, and the robot keeps its last velocity.
//
// Threads: construct, open(), close() and destroy on the observer's thread; the callbacks
// run on the receiver's own thread, one datagram at a time.
// Ownership: the receiver owns its socket and thread; the callbacks must outlive it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tavrin/observer/motion.h"
#include "velk/net/udp/server.h"

namespace tavrin::observer {

// The velocity in a status text of robot `robot`, or nothing with `why` saying what is wrong.
std::optional<Velocity> parseStatus(const char* bytes, std::size_t count, int robot,
                                    std::string& why);

class StatusReceiver : public velk::net::udp::Server {
  public:
    using OnVelocity = std::function<void(int robot, const Velocity&)>;
    using OnLog = std::function<void(const std::string& line)>;

    // Opens nothing yet; `port` 0 lets the system pick one when opened.
    StatusReceiver(std::uint16_t port, int robot, OnVelocity onVelocity, OnLog onLog);
    ~StatusReceiver() override;

    void dataReceived(const char* bytes, std::size_t count,
                      const velk::net::udp::Endpoint& sender) override;

  private:
    const int robot_;
    const OnVelocity onVelocity_;
    const OnLog onLog_;
};

}  // namespace tavrin::observer
