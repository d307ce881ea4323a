#pragma once
// A shared, copy-on-write list of values in append order; the system's pose lists and
// paths are Vector<velk::navigation::Pose>. Copies are cheap and share storage; the
// first change through a shared handle copies the elements (see SharedBase).

#include <cstddef>
#include <vector>

#include "velk/core/shared_base.h"

namespace velk::core {

template <class T>
struct VectorImpl {
    std::vector<T> items;
};

template <class T>
class Vector : public SharedBase<VectorImpl<T>> {
    using Base = SharedBase<VectorImpl<T>>;

  public:
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    // n default values (for poses: n null poses).
    explicit Vector(std::size_t n) { this->mutableImpl().items.resize(n); }
    Vector(std::initializer_list<T> values) { this->mutableImpl().items.assign(values); }
    virtual ~Vector() = default;
    Vector(const Vector&) = default;
    Vector& operator=(const Vector&) = default;
    Vector(Vector&&) = default;
    Vector& operator=(Vector&&) = default;

    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const T& operator[](std::size_t i) const { return items()[i]; }
    const T& at(std::size_t i) const { return items().at(i); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }

    // Every change below first detaches a shared implementation. There is deliberately
    // no mutable element reference: reading through one would detach for nothing, and
    // a reference kept past a later copy would write into that copy as well.
    void set(std::size_t i, const T& value) { this->mutableImpl().items.at(i) = value; }
    void append(const T& value) { this->mutableImpl().items.push_back(value); }
    void insert(std::size_t position, const T& value) {
        auto& v = this->mutableImpl().items;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(position), value);
    }
    void erase(std::size_t first, std::size_t last) {
        auto& v = this->mutableImpl().items;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(first),
                v.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void clear() { this->mutableImpl().items.clear(); }
    // Pads with default values at the end or truncates from the end.
    void resize(std::size_t n) {
        if (n != size()) this->mutableImpl().items.resize(n);
    }

    bool operator==(const Vector& other) const { return items() == other.items(); }
    bool operator!=(const Vector& other) const { return !(*this == other); }

  private:
    const std::vector<T>& items() const { return this->impl().items; }
};

}  // namespace velk::core
