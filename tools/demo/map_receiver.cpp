/*
 * Listens on a loopback UDP port on a thread of its own and parses each datagram with readMap.
 * Every map that parses is counted, the task kind its text names is recorded, and the position of
 * robot robotId_ is kept when that object is a Vandrel. The constructor binds and then starts the
 * thread. The destructor clears running_, which the thread notices within one 200 ms poll, then
 * joins it and closes the socket. positions_ and tasks_ are shared with the accessors under
 * mutex_.
 */
#include "map_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>

#include "velk/vandrel/map/vandrel.h"
#include "workspace_picture.h"

namespace tavrin::demo {

MapReceiver::MapReceiver(std::uint16_t port, int robotId) : robotId_(robotId) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed bind closes the socket before throwing, since no destructor runs after a
    // constructor throws; the thread starts only once binding succeeded.
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (socket_ >= 0) close(socket_);
        throw std::runtime_error("cannot listen for maps on port " + std::to_string(port));
    }
    thread_ = std::thread([this] { receive(); });
}

MapReceiver::~MapReceiver() {
    running_ = false;
    thread_.join();
    close(socket_);
}

void MapReceiver::receive() {
    std::string datagram(65536, '\0');
    while (running_) {
        pollfd readable{socket_, POLLIN, 0};
        // A timeout or poll error loops back to recheck running_, so shutdown waits at most about
        // 200 ms.
        if (poll(&readable, 1, 200) <= 0) continue;
        const ssize_t size = recv(socket_, datagram.data(), datagram.size(), 0);
        if (size <= 0) continue;
        const auto map = readMap(datagram.substr(0, static_cast<std::size_t>(size)));
        if (!map) continue;
        // Counted before the robot is looked up, so maps without that robot still count.
        ++maps_;
        noteTask(datagram.substr(0, static_cast<std::size_t>(size)));
        const auto robot = map->objects().find(robotId_);
        if (robot == map->objects().end() ||
            !dynamic_cast<const velk::vandrel::map::Vandrel*>(robot->second.get()))
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        positions_.push_back(robot->second->position());
    }
}

void MapReceiver::noteTask(const std::string& text) {
    // A task travels as "Task" holding one element that names its kind.
    static const std::regex task("<Task[^>]*><([A-Za-z]+)");
    std::smatch kind;
    if (!std::regex_search(text, kind, task)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.insert(kind[1].str());
}

std::vector<std::string> MapReceiver::tasks() const {
    static const std::vector<std::string> JobOrder{"Idle", "LeaveGarage", "DrivePath", "DriveHome"};
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> ordered;
    for (const std::string& kind : JobOrder)
        if (tasks_.count(kind)) ordered.push_back(kind);
    // Example: tasks_ {"Alpha", "DriveHome", "Idle", "Zeta"} gives Idle, DriveHome, then Alpha and
    // Zeta in the set's name order.
    for (const std::string& kind : tasks_)
        if (std::find(JobOrder.begin(), JobOrder.end(), kind) == JobOrder.end())
            ordered.push_back(kind);
    return ordered;
}

std::vector<velk::math::Vector2f> MapReceiver::positions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return positions_;
}

}  // namespace tavrin::demo
