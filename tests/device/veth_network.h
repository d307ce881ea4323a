#pragma once
// A network of the test's own: a namespace joined to this one by a veth pair, this end
// 10.A.B.C+1, the namespace's end 10.A.B.C+2 (a /30 taken from the process id, so that
// tests running side by side never share one). A peer whose sockets live in the namespace
// is another host to the device; cutting the namespace's end of the pair makes it vanish
// without a word, as a pulled cable or a sleeping laptop does; taking this end down for a
// while and up again is a stall, as Wi-Fi roaming makes one. Loopback could not show
// either: there the kernel itself answers for a peer process that stopped.
//
// Needs root and iproute2; create() says why when it cannot make one.
// Threads: the test's; insideNamespace runs its work on a thread of its own.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

class VethNetwork {
  public:
    // The network, or null with the reason in `whyNot`.
    static std::unique_ptr<VethNetwork> create(std::string& whyNot) {
        if (geteuid() != 0) {
            whyNot = "making a network namespace needs root";
            return nullptr;
        }
        std::unique_ptr<VethNetwork> network(new VethNetwork());
        if (!network->run("ip netns add " + network->name_) ||
            !network->run("ip link add " + network->hostLink_ + " type veth peer name " +
                          network->peerLink_ + " netns " + network->name_) ||
            !network->run("ip addr add " + network->hostAddress_ + "/30 dev " +
                          network->hostLink_) ||
            !network->run("ip link set " + network->hostLink_ + " up") ||
            !network->run("ip -n " + network->name_ + " addr add " + network->peerAddress_ +
                          "/30 dev " + network->peerLink_) ||
            !network->run("ip -n " + network->name_ + " link set " + network->peerLink_ + " up")) {
            whyNot = "cannot make a network namespace with a veth pair (ip netns, ip link)";
            return nullptr;
        }
        if (!network->insideNamespace([] { return true; })) {
            whyNot = "cannot enter the network namespace it made (setns)";
            return nullptr;
        }
        return network;
    }

    ~VethNetwork() {
        // Deleting the namespace deletes the pair with it.
        run("ip link del " + hostLink_);
        run("ip netns del " + name_);
    }

    const std::string& hostAddress() const { return hostAddress_; }
    const std::string& peerAddress() const { return peerAddress_; }

    // Runs `work` on a thread inside the namespace and returns what it returns: sockets
    // it opens stay in the namespace.
    template <class Work>
    auto insideNamespace(Work work) -> decltype(work()) {
        decltype(work()) result{};
        std::thread([&] {
            const int handle = open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
            if (handle >= 0 && setns(handle, CLONE_NEWNET) == 0) result = work();
            if (handle >= 0) close(handle);
        }).join();
        return result;
    }

    // The namespace's end goes down: nothing it sent arrives any more, nothing reaches it.
    bool cutPeer() { return run("ip -n " + name_ + " link set " + peerLink_ + " down"); }

    // This end goes down for `length`, then up again: nothing passes meanwhile, and the
    // sockets at both ends stay as they were. Blocks for `length`.
    bool stall(std::chrono::seconds length) {
        const bool down = run("ip link set " + hostLink_ + " down");
        if (down) std::this_thread::sleep_for(length);
        return run("ip link set " + hostLink_ + " up") && down;
    }

  private:
    VethNetwork() {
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

    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::string name_, hostLink_, peerLink_, hostAddress_, peerAddress_;
};
