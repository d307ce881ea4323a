#pragma once
// The real device plug-in, loaded and driven by the runner's host stand-in as tavrin-host
// does, with everything the host prints ("log: ...", "event: connected", ...) recorded
// line by line for a test to wait on. The device's threads print while the test reads.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "tavrin/host/device_host.h"

// Collects whole lines written to it; any thread may write, any thread may wait.
class LineRecorder : public std::streambuf {
  public:
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines that begin with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        return found;
    }
    // Waits until `count` lines begin with `prefix`; false after `timeout`.
    bool waitForLines(const std::string& prefix, std::size_t count = 1,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] {
            std::size_t found = 0;
            for (const auto& line : lines_)
                if (line.compare(0, prefix.size(), prefix) == 0) ++found;
            return found >= count;
        });
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard<std::mutex> lock(mutex_);
        if (c == '\n') {
            lines_.push_back(partial_);
            partial_.clear();
            arrived_.notify_all();
        } else {
            partial_ += traits_type::to_char_type(c);
        }
        return c;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
    std::string partial_;
};

// One device as a host holds it. Destroying it destroys the device the way a host does.
class HostedDevice {
  public:
    explicit HostedDevice(int robotId = 0) : host_(robotId, console_) {
        host_.createDevice(std::make_unique<tavrin::host::PluginLibrary>(TAVRIN_DEVICE_PLUGIN));
    }

    tavrin::host::DeviceHost& host() { return host_; }
    plugin::simulation::Device& device() { return host_.device(); }
    LineRecorder& output() { return recorder_; }

    void setConfig(const std::string& name, const plugin::simulation::Variant& value) {
        host_.set(plugin::simulation::VariableKind::Config, name, value);
    }
    plugin::simulation::Variant input(const std::string& name) const {
        return host_.get(plugin::simulation::VariableKind::Input, name);
    }

  private:
    LineRecorder recorder_;
    std::ostream stream_{&recorder_};
    tavrin::host::Console console_{stream_};
    tavrin::host::DeviceHost host_;
};
