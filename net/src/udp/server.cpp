/*
 * The public UDP server passes open, close and localPort to a ServerImpl it owns, which calls back
 * into it with received datagrams.
 */
#include "velk/net/udp/server.h"

#include "velk/net/udp/server_impl.h"

namespace velk::net::udp {

Server::Server(std::uint16_t port) : impl_(std::make_unique<ServerImpl>(port, *this)) {}

// The ServerImpl closes itself.
Server::~Server() = default;

void Server::open() {
    impl_->open();
}

void Server::close() {
    impl_->close();
}

std::uint16_t Server::localPort() const {
    return impl_->localPort();
}

}  // namespace velk::net::udp
