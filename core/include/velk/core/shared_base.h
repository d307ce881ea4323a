#pragma once
// Copy-on-write sharing for list handles: copies of a handle share one implementation
// until one of them is about to change it.
//
// Threads: the reference count is atomic, so handles sharing an implementation may be
// copied and dropped on different threads. One handle must not be changed (or
// detached) by two threads at once; its owner serialises that.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace velk::core {

template <class Impl>
class SharedBase {
  public:
    // True while another handle shares this handle's implementation.
    bool isShared() const { return impl_.use_count() > 1; }
    // Identity of the implementation, to tell shared handles from copied ones.
    const Impl* implementation() const { return impl_.get(); }

  protected:
    SharedBase() : impl_(boost::make_shared<Impl>()) {}
    explicit SharedBase(boost::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    SharedBase(const SharedBase&) = default;
    SharedBase& operator=(const SharedBase&) = default;
    // A moved-from handle stays usable: it gets a fresh empty implementation instead of
    // the null pointer a defaulted move would leave behind.
    SharedBase(SharedBase&& other) : SharedBase() { impl_.swap(other.impl_); }
    SharedBase& operator=(SharedBase&& other) {
        if (this != &other) {
            auto fresh = boost::make_shared<Impl>();
            impl_ = std::move(other.impl_);
            other.impl_ = std::move(fresh);
        }
        return *this;
    }
    ~SharedBase() = default;

    const Impl& impl() const { return *impl_; }
    // Write access: first takes a private deep copy if the implementation is shared.
    Impl& mutableImpl() {
        detach();
        return *impl_;
    }
    void detach() {
        if (impl_.use_count() != 1) impl_ = boost::make_shared<Impl>(*impl_);
    }

  private:
    boost::shared_ptr<Impl> impl_;  // never null
};

}  // namespace velk::core
