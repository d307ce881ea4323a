// Windows has no network namespaces: no network of the test's own, and the tests that
// make a peer vanish or stall skip. Nothing past create() is ever reached.

#include "veth_network.h"

std::unique_ptr<VethNetwork> VethNetwork::create(std::string& whyNot) {
    whyNot = "a network of the test's own needs Linux network namespaces and veth pairs";
    return nullptr;
}

VethNetwork::~VethNetwork() = default;

bool VethNetwork::enterNamespace() const {
    return false;
}

bool VethNetwork::cutPeer() {
    return false;
}

bool VethNetwork::stall(std::chrono::seconds) {
    return false;
}

VethNetwork::VethNetwork() = default;
