#pragma once
// An observer that misbehaves on a thread of its own, fast enough to meet a client's
// retries: on one port of 127.0.0.1 it keeps the connections it accepts, accepts and
// closes each at once, or refuses them (stops listening), as the test switches it. It
// notes when it accepted each connection.
//
// Threads: the test's thread calls every operation; the observer's own thread accepts.
// setBehaviour() returns once the new behaviour holds. Destruction closes everything and
// joins the thread.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class FlappingObserver {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Behaviour { Keep, AcceptAndClose, Refuse };

    explicit FlappingObserver(Behaviour behaviour = Behaviour::Keep) {
        listen();
        port_ = acceptor_->local_endpoint().port();
        behaviour_ = behaviour;
        if (behaviour == Behaviour::Refuse) acceptor_.reset();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~FlappingObserver() {
        onOwnThread([this] {
            acceptor_.reset();
            kept_.clear();
            work_.reset();
        });
        thread_.join();
    }

    std::uint16_t port() const { return port_; }

    // Kept connections end gracefully whenever the behaviour changes.
    void setBehaviour(Behaviour behaviour) {
        onOwnThread([this, behaviour] {
            behaviour_ = behaviour;
            kept_.clear();
            if (behaviour == Behaviour::Refuse) {
                acceptor_.reset();
            } else if (!acceptor_) {
                listen();
            }
        });
    }

    std::vector<Clock::time_point> acceptedAt() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return acceptedAt_;
    }

  private:
    using Socket = boost::asio::ip::tcp::socket;

    void listen() {
        acceptor_.emplace(io_);
        acceptor_->open(boost::asio::ip::tcp::v4());
        acceptor_->set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
        acceptor_->bind({boost::asio::ip::address_v4::loopback(), port_});
        acceptor_->listen();
        acceptNext();
    }
    void acceptNext() {
        acceptor_->async_accept([this](const boost::system::error_code& error, Socket socket) {
            if (error) return;  // stopped listening
            {
                std::lock_guard<std::mutex> lock(mutex_);
                acceptedAt_.push_back(Clock::now());
            }
            if (behaviour_ == Behaviour::Keep) kept_.push_back(std::move(socket));
            // Otherwise the socket closes as it goes: the client reads the end of stream.
            if (acceptor_) acceptNext();
        });
    }
    template <class Work>
    void onOwnThread(Work work) {
        std::promise<void> done;
        boost::asio::post(io_, [&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{
        io_.get_executor()};
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;  // none while refusing
    std::uint16_t port_ = 0;
    Behaviour behaviour_ = Behaviour::Keep;  // own thread only, once it runs
    std::vector<Socket> kept_;               // own thread only
    mutable std::mutex mutex_;               // guards acceptedAt_
    std::vector<Clock::time_point> acceptedAt_;
    std::thread thread_;
};
