#include "served_link.h"

#include "velk/net/tcp/keep_alive.h"

namespace tavrin::observer {

namespace {

std::string durationText(std::chrono::milliseconds duration) {
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " s"
                                        : std::to_string(duration.count()) + " ms";
}

}  // namespace

ServedLink::ServedLink(std::uint64_t id, Socket socket, LinkListener& listener, OnEnd onEnd)
    : id_(id),
      socket_(std::move(socket)),
      listener_(listener),
      onEnd_(std::move(onEnd)),
      deadline_(socket_.get_executor()) {}

void ServedLink::start(const LinkListener::Endpoint& peer,
                       std::chrono::milliseconds announceDeadline) {
    // A device that vanishes without a word (power cut, cable) still ends its link.
    velk::net::tcp::enableKeepAlive(socket_);
    deadline_.expires_after(announceDeadline);
    deadline_.async_wait(
        [self = shared_from_this(), announceDeadline](const boost::system::error_code& error) {
            // A wait that ran out just as the link ended or announced is no deadline missed.
            if (!error && self->open_ && !self->announced_)
                self->drop("no robot announced within " + durationText(announceDeadline));
        });
    readNext();
    // Last, so that a listener that fails leaves no link unread; no handler runs before
    // this returns, they share the thread.
    listener_.linkUp(id_, peer);
}

void ServedLink::close() {
    if (!open_) return;
    open_ = false;
    deadline_.cancel();
    boost::system::error_code ignored;
    socket_.close(ignored);
}

void ServedLink::readNext() {
    socket_.async_read_some(
        boost::asio::buffer(buffer_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
            self->received(error, count);
        });
}

void ServedLink::received(const boost::system::error_code& error, std::size_t count) {
    // Closed meanwhile: by a drop, or by the server.
    if (!open_) return;
    if (error) {
        lost();
        return;
    }
    framer_.append(buffer_.data(), count);
    using Kind = velk::net::XmlFramer::Frame::Kind;
    for (auto frame = framer_.next(); frame.kind() != Kind::NeedMoreBytes; frame = framer_.next()) {
        std::string why = frame.kind() == Kind::Error ? frame.error() : std::string();
        std::optional<Announcement> announcement;
        if (frame.kind() == Kind::Message) announcement = readLinkMessage(frame.element(), why);
        if (!announcement) {
            drop(why);
            return;
        }
        announced_ = true;
        deadline_.cancel();
        listener_.announced(id_, *announcement);
    }
    readNext();
}

void ServedLink::lost() {
    end();
    listener_.linkDown(id_);
}

void ServedLink::drop(const std::string& why) {
    end();
    listener_.dropped(id_, why);
}

void ServedLink::end() {
    close();
    onEnd_(id_);
}

}  // namespace tavrin::observer
