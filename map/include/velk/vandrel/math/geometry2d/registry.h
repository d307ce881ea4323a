#pragma once
// The readers that turn XML elements into map objects and map information, keyed by
// element name, so that the device can add its own kinds without the map knowing them.
// There is one registry of each for the whole process. They are filled while devices are
// constructed and read by every thread that reads maps; several devices may live in one
// process, so registration takes a write lock and look-ups a read lock.

#include <boost/shared_ptr.hpp>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "velk/vandrel/math/geometry2d/map_info.h"
#include "velk/vandrel/math/geometry2d/object.h"

class TiXmlElement;

namespace velk::vandrel::math::geometry2d {

template <class Product>
class ReaderRegistry {
  public:
    // A reader raises an exception for an element it cannot read; it never returns null.
    using Reader = boost::shared_ptr<Product> (*)(const TiXmlElement&);

    // Maps `name` to `reader`, replacing an earlier reader of that name.
    void add(const std::string& name, Reader reader) {
        {
            // Re-registering the same reader is the common case (every map construction,
            // every device); it then costs only a read lock.
            std::shared_lock lock(mutex_);
            if (findLocked(name) == reader) return;
        }
        std::unique_lock lock(mutex_);
        readers_[name] = reader;
    }

    // The reader registered under `name`, or null.
    Reader find(const std::string& name) const {
        std::shared_lock lock(mutex_);
        return findLocked(name);
    }

  private:
    Reader findLocked(const std::string& name) const {
        const auto found = readers_.find(name);
        return found == readers_.end() ? nullptr : found->second;
    }

    mutable std::shared_mutex mutex_;
    std::map<std::string, Reader> readers_;
};

using ObjectRegistry = ReaderRegistry<Object>;
using InformationRegistry = ReaderRegistry<MapInfo>;

ObjectRegistry& objectRegistry();
InformationRegistry& informationRegistry();

// Reads a shape by its element's name: "Rect" and "Circle" are built in, every other name
// goes to the object registry. An unknown name raises velk::math::Exception with code
// Message and the text "Element is not a known object: <name>".
ObjectPtr createObject(const TiXmlElement& element);

}  // namespace velk::vandrel::math::geometry2d
