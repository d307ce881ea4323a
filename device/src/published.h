#pragma once
// Published<T>: one group of the device's state that other threads change and the host
// thread writes to the host's variables once per cycle, only when it changed since the
// last cycle (or when a program run starts and every group is written afresh). The values
// of a group change together, so one mutex guards the whole group.
//
// Threads: any thread may call any operation. Each takes the group's own mutex for its
// short run and never blocks otherwise; `update` runs the caller's change under it, which
// must take no other lock of the device.
// Ownership: a plain member of the device part that holds the group; it holds values only.

#include <mutex>
#include <optional>
#include <utility>

namespace tavrin::device {

template <class T>
class Published {
  public:
    Published() = default;
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Replaces the value; the next cycle writes it.
    void set(T value) {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = std::move(value);
        changed_ = true;
    }

    // Runs `change` on the value and returns what it returns: true when the next cycle is
    // to write the value, false to change it quietly (a change not yet written then goes
    // out with the new value).
    template <class Change>
    bool update(Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool changed = change(value_);
        changed_ = changed_ || changed;
        return changed;
    }

    // The next cycle writes the value, changed or not.
    void markChanged() {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_ = true;
    }

    // The value, when it is to be written this cycle; nothing otherwise.
    std::optional<T> takeIfChanged() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!changed_) return std::nullopt;
        changed_ = false;
        return value_;
    }

    T value() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }

  private:
    mutable std::mutex mutex_;  // guards both below
    T value_{};
    bool changed_ = false;
};

}  // namespace tavrin::device
