/*
 * Builds the Linux side of VethNetwork by running iproute2 commands through the shell and entering
 * the namespace with setns. The constructor only derives names and a /30 from the process id;
 * create() then checks for root, makes the namespace and pair, addresses and raises both ends, and
 * proves the namespace can be entered. cutPeer and stall only change link state, and the
 * destructor removes what create() made.
 */
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

#include "veth_network.h"

namespace {

bool run(const std::string& command) {
    // Output is discarded; only a zero exit status counts as success.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

std::unique_ptr<VethNetwork> VethNetwork::create(std::string& whyNot) {
    if (geteuid() != 0) {
        whyNot = "making a network namespace needs root";
        return nullptr;
    }
    std::unique_ptr<VethNetwork> network(new VethNetwork());
    // The chain stops at the first failing command; returning null then destroys the object, whose
    // destructor deletes whatever was already made.
    if (!run("ip netns add " + network->name_) ||
        !run("ip link add " + network->hostLink_ + " type veth peer name " + network->peerLink_ +
             " netns " + network->name_) ||
        !run("ip addr add " + network->hostAddress_ + "/30 dev " + network->hostLink_) ||
        !run("ip link set " + network->hostLink_ + " up") ||
        !run("ip -n " + network->name_ + " addr add " + network->peerAddress_ + "/30 dev " +
             network->peerLink_) ||
        !run("ip -n " + network->name_ + " link set " + network->peerLink_ + " up")) {
        whyNot = "cannot make a network namespace with a veth pair (ip netns, ip link)";
        return nullptr;
    }
    if (!network->insideNamespace([] { return true; })) {
        whyNot = "cannot enter the network namespace it made (setns)";
        return nullptr;
    }
    return network;
}

VethNetwork::~VethNetwork() {
    // Deleting the namespace deletes the pair with it.
    run("ip link del " + hostLink_);
    run("ip netns del " + name_);
}

bool VethNetwork::enterNamespace() const {
    const int handle = open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
    // The handle is closed whether or not setns succeeded.
    const bool entered = handle >= 0 && setns(handle, CLONE_NEWNET) == 0;
    if (handle >= 0) close(handle);
    return entered;
}

bool VethNetwork::cutPeer() {
    return run("ip -n " + name_ + " link set " + peerLink_ + " down");
}

bool VethNetwork::stall(std::chrono::seconds length) {
    const bool down = run("ip link set " + hostLink_ + " down");
    if (down) std::this_thread::sleep_for(length);
    // The link is brought up even if taking it down failed; the result is true only when both
    // steps succeeded.
    return run("ip link set " + hostLink_ + " up") && down;
}

VethNetwork::VethNetwork() {
    // Worked example: pid 70000 gives the prefix 10.4.69. from bits 14..21 and 6..13, and 70000 &
    // 0x3f = 48 gives block 192, so this end is .193 and the namespace's end .194.
    const unsigned id = static_cast<unsigned>(getpid());
    name_ = "tavrin-" + std::to_string(id);
    hostLink_ = "tvh" + std::to_string(id);
    peerLink_ = "tvp" + std::to_string(id);
    const std::string prefix = "10." + std::to_string((id >> 14) & 0xff) + "." +
                               std::to_string((id >> 6) & 0xff) + ".";
    const unsigned block = (id & 0x3f) * 4;
    hostAddress_ = prefix + std::to_string(block + 1);
    peerAddress_ = prefix + std::to_string(block + 2);
}
