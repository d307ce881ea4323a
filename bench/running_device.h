#pragma once
// The device as the device benchmarks run it: linked in directly with the host's catalogue,
// its ports ephemeral, connected to a stand-in observer on 127.0.0.1 and started, so that
// its updater, command server and map updater run as they do under a host. Nothing here is
// timed; the benchmarks time what they drive through it.

#include <tinyxml.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "plugin/simulation/device.h"
#include "tavrin/host/catalogue.h"
#include "tavrin_forum.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace bench {

using plugin::simulation::VariableKind;
using plugin::simulation::Variant;

// Long enough for a loaded machine to make a loopback link or adopt one map; reaching it
// means the device is stuck, not slow.
constexpr std::chrono::seconds SetupLimit{10};

// The document of a typical map as the observer sends it: a 4000 x 3000 workspace, this
// robot (id 0) and the two others, eight pucks and the turned part. Seen from robot 0 at
// (500, 1500) heading along x, pucks 3 to 8 are out of view, puck 9 is in view but behind
// puck 10, and puck 10 is in view and free, so a ball search tests every puck and finds
// the last one.
inline std::string typicalMapDocument(int id) {
    return R"(<Map id=")" + std::to_string(id) +
           R"("><Workspace><Rect x0="0" y0="0" x1="4000" y1="3000" /></Workspace><Objects>)"
           R"(<Vandrel id="0" x="500" y="1500" theta="0" />)"
           R"(<Vandrel id="1" x="3500" y="2500" theta="3.14159" />)"
           R"(<Vandrel id="2" x="3500" y="500" theta="1.5708" />)"
           R"(<Puck id="3" x="300" y="300" /><Puck id="4" x="800" y="2900" />)"
           R"(<Puck id="5" x="1600" y="200" /><Puck id="6" x="2400" y="2900" />)"
           R"(<Puck id="7" x="3000" y="100" /><Puck id="8" x="3800" y="2900" />)"
           R"(<Puck id="9" x="2500" y="1500" /><Puck id="10" x="1500" y="1500" />)"
           R"(<Drehteil id="101" x="2000" y="2800" /></Objects></Map>)";
}

// The map message on the wire: declaration, document, terminator.
inline std::string typicalMapMessage(int id) {
    return R"(<?xml version="1.0" ?>)" + typicalMapDocument(id) + "<!-- END -->";
}

inline velk::vandrel::math::geometry2d::MapPtr typicalMap(int id) {
    TiXmlDocument document;
    document.Parse(typicalMapDocument(id).c_str());
    if (document.Error() || !document.RootElement())
        throw std::runtime_error("the typical map does not parse");
    return velk::vandrel::math::geometry2d::Map::fromXml(*document.RootElement());
}

// The observer's end of the device's link: accepts one connection on 127.0.0.1 and reads
// and drops what the device announces. Its thread blocks in the I/O service throughout.
class ObserverStandIn {
  public:
    ObserverStandIn() {
        acceptor_.async_accept(link_, [this](const boost::system::error_code& error) {
            if (!error) readNext();
        });
        thread_ = std::thread([this] { io_.run(); });
    }
    ~ObserverStandIn() {
        io_.stop();
        thread_.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  private:
    void readNext() {
        link_.async_read_some(boost::asio::buffer(buffer_),
                              [this](const boost::system::error_code& error, std::size_t) {
                                  if (!error) readNext();
                              });
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_{io_, {boost::asio::ip::address_v4::loopback(), 0}};
    boost::asio::ip::tcp::socket link_{io_};
    char buffer_[4096];
    std::thread thread_;
};

// A bound UDP port nobody reads: the status receiver and the baselines' map sink. Datagrams
// beyond its receive buffer are dropped by the kernel, and a sender to it, unlike a sender
// to a closed port, never gets "connection refused" back.
class UdpSink {
  public:
    std::uint16_t port() const { return socket_.local_endpoint().port(); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::udp::socket socket_{io_, {boost::asio::ip::address_v4::loopback(), 0}};
};

// The device with the host's catalogue and a listener that ignores what it signals but
// the link coming up. `Device` is TavrinForum or a class derived from it.
template <class Device = TavrinForum>
class RunningDevice : public plugin::simulation::HostListener {
  public:
    RunningDevice() {
        for (const auto& variable : tavrin::host::tavrinDaderCatalogue(0))
            delegate_.variables().declare(variable.kind, variable.name, variable.initial);
        setConfig("ZezovizorCommandPort", Variant(int(observer_.port())));
        setConfig("UpdaterServerPort", Variant(0));
        setConfig("CommandPort", Variant(0));
        setConfig("StatusReceiverPort", Variant(int(statusReceiver_.port())));
    }

    void message(plugin::plugin::DataRole, const Variant&) override {}
    void connected() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            connected_ = true;
        }
        linkUp_.notify_all();
    }
    void disconnected() override {}

    Device& device() { return device_; }

    void setConfig(const std::string& name, const Variant& value) {
        delegate_.variables().write(VariableKind::Config, name, value);
    }
    void setOutput(const std::string& name, const Variant& value) {
        delegate_.variables().write(VariableKind::Output, name, value);
    }
    Variant input(const std::string& name) const {
        return delegate_.variables().read(VariableKind::Input, name);
    }

    // Connects to the stand-in observer and waits until the device reports the link up:
    // only then do its updater and command server run.
    void connect() {
        device_.connectDevice();
        std::unique_lock<std::mutex> lock(mutex_);
        if (!linkUp_.wait_for(lock, SetupLimit, [this] { return connected_; }))
            throw std::runtime_error("the device did not report its link up");
    }

    // Hands the map over as the updater does and waits until the device adopted it. The
    // device signals no adoption, so this polls; it is setup, never timed.
    void adopt(const velk::vandrel::math::geometry2d::MapPtr& map) {
        device_.handOverMap(map);
        waitForMap([&](const auto& current) { return current == map; });
    }
    // Waits until the current map has `id`.
    void waitForMapId(int id) {
        waitForMap([id](const auto& current) { return current && current->id() == id; });
    }

  private:
    template <class Predicate>
    void waitForMap(Predicate adopted) {
        const auto deadline = std::chrono::steady_clock::now() + SetupLimit;
        while (!adopted(device_.snapshot().map)) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the device did not adopt the map");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::mutex mutex_;  // guards connected_
    std::condition_variable linkUp_;
    bool connected_ = false;
    // Outlive the device, which closes its link and its status sender first.
    ObserverStandIn observer_;
    UdpSink statusReceiver_;
    plugin::simulation::DeviceDelegate delegate_{*this};
    Device device_{delegate_, nullptr};
};

}  // namespace bench
