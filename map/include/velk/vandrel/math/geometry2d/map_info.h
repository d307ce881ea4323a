#pragma once
// Named information that travels in a map beside its shapes: generic key/value items read
// from the document, and the robot tasks the device derives from MapInfo.
//
// Ownership: items are held through boost::shared_ptr; toXml() returns a new element the
// caller owns.
// Threads: an item has no lock; callers serialise changes to an item another thread sees.

#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>

class TiXmlElement;

namespace velk::vandrel::math::geometry2d {

class MapInfo {
  public:
    virtual ~MapInfo() = default;
    virtual std::unique_ptr<TiXmlElement> toXml() const = 0;
};

using MapInfoPtr = boost::shared_ptr<MapInfo>;

// Key/value information, written as element "Information" with one "Item" per entry in
// ascending key order, each with the attributes "key" and "value".
class MapInfoGeneric : public MapInfo {
  public:
    using Entries = std::map<std::string, std::string>;

    const Entries& entries() const { return entries_; }
    // Replaces an earlier value of the same key.
    void set(const std::string& key, const std::string& value) { entries_[key] = value; }

    std::unique_ptr<TiXmlElement> toXml() const override;

  private:
    Entries entries_;
};

// The reader of element "Information". Every child element must be an "Item" with the
// attributes "key" and "value"; a later item replaces the value of an earlier one with the
// same key. Keys and values are kept as UTF-8: each ill-formed part becomes U+FFFD, so that
// what toXml() writes reads back to the same entries. Another child raises velk::math::Exception
// with code WrongParameter; a missing attribute raises velk::core::Exception naming it.
MapInfoPtr readGenericInformation(const TiXmlElement& element);

}  // namespace velk::vandrel::math::geometry2d
