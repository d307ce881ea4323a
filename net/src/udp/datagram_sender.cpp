/*
 * Sends each datagram to a list of UDP destinations from one IPv4 socket bound to a system-chosen
 * port. Destinations are resolved by resolve and kept without duplicates. Each failed send is
 * collected and not thrown, so one unreachable destination does not stop the rest.
 */
#include "velk/net/udp/datagram_sender.h"

#include <algorithm>

#include "velk/net/io_thread.h"

namespace velk::net::udp {

namespace ip = boost::asio::ip;

DatagramSender::DatagramSender() : socket_(IOThread::instance().service()) {
    boost::system::error_code error;
    if (socket_.open(ip::udp::v4(), error)) throw boost::system::system_error(error, "open");
    if (socket_.bind({ip::address_v4::any(), 0}, error))
        throw boost::system::system_error(error, "bind");
}

Endpoint DatagramSender::resolve(const std::string& host, std::uint16_t port) {
    ip::udp::resolver resolver(IOThread::instance().service());
    boost::system::error_code error;
    const auto results = resolver.resolve(ip::udp::v4(), host, std::to_string(port), error);
    // A lookup that succeeds with no address is reported as host_not_found, so the begin() below
    // always has an entry.
    if (!error && results.empty()) error = boost::asio::error::host_not_found;
    if (error) throw boost::system::system_error(error, "resolve");
    return *results.begin();
}

void DatagramSender::addDestination(const Endpoint& destination) {
    // An endpoint already present is not added again; the order of first addition is the order of
    // sending.
    if (std::find(destinations_.begin(), destinations_.end(), destination) == destinations_.end())
        destinations_.push_back(destination);
}

void DatagramSender::removeDestination(const Endpoint& destination) {
    // Removes every equal entry; an absent endpoint changes nothing.
    destinations_.erase(std::remove(destinations_.begin(), destinations_.end(), destination),
                        destinations_.end());
}

std::vector<DatagramSender::Failure> DatagramSender::sendToAll(const char* bytes,
                                                               std::size_t count) {
    std::vector<Failure> failures;
    for (const auto& destination : destinations_) {
        boost::system::error_code error;
        socket_.send_to(boost::asio::buffer(bytes, count), destination, 0, error);
        if (error) failures.push_back({destination, error});
    }
    return failures;
}

}  // namespace velk::net::udp
