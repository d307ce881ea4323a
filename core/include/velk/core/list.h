#pragma once
// A shared, copy-on-write linked list. Copies are cheap and share the nodes; the first
// change through a shared handle copies them (see SharedBase), so a copy taken as a
// snapshot never sees later changes to the original.

#include <cstddef>
#include <list>

#include "velk/core/shared_base.h"

namespace velk::core {

template <class T>
struct ListImpl {
    std::list<T> items;
};

template <class T>
class List : public SharedBase<ListImpl<T>> {
  public:
    using const_iterator = typename std::list<T>::const_iterator;

    List() = default;
    List(std::initializer_list<T> values) { this->mutableImpl().items.assign(values); }

    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }

    // Every change below first detaches a shared implementation.
    void append(const T& value) { this->mutableImpl().items.push_back(value); }
    void prepend(const T& value) { this->mutableImpl().items.push_front(value); }
    void clear() { this->mutableImpl().items.clear(); }

  private:
    const std::list<T>& items() const { return this->impl().items; }
};

}  // namespace velk::core
