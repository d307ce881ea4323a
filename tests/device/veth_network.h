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

// The namespace, the veth pair and entering the namespace are Linux's: elsewhere create()
// says so, and the tests that need the network skip.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class VethNetwork {
  public:
    // The network, or null with the reason in `whyNot`.
    static std::unique_ptr<VethNetwork> create(std::string& whyNot);
    ~VethNetwork();
    VethNetwork(const VethNetwork&) = delete;
    VethNetwork& operator=(const VethNetwork&) = delete;

    const std::string& hostAddress() const { return hostAddress_; }
    const std::string& peerAddress() const { return peerAddress_; }

    // Runs `work` on a thread inside the namespace and returns what it returns: sockets
    // it opens stay in the namespace.
    template <class Work>
    auto insideNamespace(Work work) -> decltype(work()) {
        decltype(work()) result{};
        std::thread([&] {
            if (enterNamespace()) result = work();
        }).join();
        return result;
    }

    // The namespace's end goes down: nothing it sent arrives any more, nothing reaches it.
    bool cutPeer();

    // This end goes down for `length`, then up again: nothing passes meanwhile, and the
    // sockets at both ends stay as they were. Blocks for `length`.
    bool stall(std::chrono::seconds length);

  private:
    VethNetwork();
    // Moves the calling thread into the namespace; false when it cannot.
    bool enterNamespace() const;

    std::string name_, hostLink_, peerLink_, hostAddress_, peerAddress_;
};
