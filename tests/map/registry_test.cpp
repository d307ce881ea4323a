/*
 * Checks the two reader registries: objectRegistry maps an element name to a function that builds
 * an Object, and informationRegistry maps a name to one that builds MapInfo. Registrations are
 * process-wide and outlive each test, so the order of add calls matters. Rect and Circle stay
 * built in even when a reader is registered under their names, and constructing a Map restores the
 * generic Information reader. The last test reads maps on three threads while the main thread
 * keeps registering.
 */
#include "velk/vandrel/math/geometry2d/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "velk/math/exception.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/math/geometry2d/circle.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::math::geometry2d::Circle;
using velk::vandrel::math::geometry2d::informationRegistry;
using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapInfo;
using velk::vandrel::math::geometry2d::MapInfoPtr;
using velk::vandrel::math::geometry2d::ObjectPtr;
using velk::vandrel::math::geometry2d::objectRegistry;
using velk::vandrel::math::geometry2d::readGenericInformation;

// A kind of this test's own: a disc whose radius is its "size" attribute.
ObjectPtr readMarker(const TiXmlElement& element) {
    // The marker's id is always 42 and its radius comes from size; std::stof throws if size does
    // not start with a number.
    auto marker = boost::make_shared<Circle>();
    marker->setId(42);
    marker->setRadius(std::stof(*element.Attribute(std::string("size"))));
    return marker;
}

// Registered under Rect and Circle only to show those names never reach the registry; a call would
// throw.
ObjectPtr readNothingUseful(const TiXmlElement&) {
    throw std::logic_error("built-in element looked up in the registry");
}

// Information that writes its text back as a Note element.
class Note : public MapInfo {
  public:
    explicit Note(std::string text) : text_(std::move(text)) {}
    std::unique_ptr<TiXmlElement> toXml() const override {
        auto element = std::make_unique<TiXmlElement>("Note");
        element->SetAttribute(std::string("text"), text_);
        return element;
    }

  private:
    std::string text_;
};

MapInfoPtr readNote(const TiXmlElement& element) {
    return boost::make_shared<Note>(*element.Attribute(std::string("text")));
}

// Marker is read through the registry, while Rect and Circle still read successfully because their
// built-in readers are used instead of the throwing ones.
TEST(ObjectRegistry, DispatchesRegisteredNamesAndKeepsRectAndCircleBuiltIn) {
    objectRegistry().add("Marker", &readMarker);
    objectRegistry().add("Rect", &readNothingUseful);
    objectRegistry().add("Circle", &readNothingUseful);

    const ObjectPtr marker = map_test::readObject(R"(<Marker size="4"/>)");
    EXPECT_EQ(marker->id(), 42);
    EXPECT_EQ(marker->radius(), 4);
    EXPECT_NO_THROW(map_test::readObject(R"(<Rect x0="0" y0="0" x1="1" y1="1"/>)"));
    EXPECT_NO_THROW(map_test::readObject(R"(<Circle x="0" y="0" radius="1"/>)"));
}

// After registerObjectReaders these four names find their readers, while Ball has none and find
// gives nullptr.
TEST(ObjectRegistry, KindsAreRegisteredUnderTheirElementNames) {
    velk::vandrel::map::registerObjectReaders();
    EXPECT_EQ(objectRegistry().find("Vandrel"), &velk::vandrel::map::readVandrel);
    EXPECT_EQ(objectRegistry().find("Puck"), &velk::vandrel::map::readPuck);
    EXPECT_EQ(objectRegistry().find("UloRect"), &velk::vandrel::map::readUloRect);
    EXPECT_EQ(objectRegistry().find("Drehteil"), &velk::vandrel::map::readDrehteil);
    EXPECT_EQ(objectRegistry().find("Ball"), nullptr);
}

// With no reader for Ball, readObject raises code 1 and names the element in the message.
TEST(ObjectRegistry, UnknownNameIsAMathErrorNamingTheElement) {
    try {
        map_test::readObject(R"(<Ball x="1" y="2"/>)");
        ADD_FAILURE() << "unknown element read";
    } catch (const velk::math::Exception& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_STREQ(e.what(), "Element is not a known object: Ball");
    }
}

// Both Note elements share one key, so the second replaces the first and one entry remains,
// written back with text second.
TEST(InformationRegistry, ReadsRegisteredInformationAndWritesItBack) {
    informationRegistry().add("Note", &readNote);
    const auto map =
        map_test::readMap(R"(<Map><Note text="first"/><Note text="second"/><Objects/></Map>)");
    ASSERT_EQ(map->information().size(), 1u);
    EXPECT_EQ(map_test::print(map->information().at("Note")->toXml()), R"(<Note text="second" />)");
}

// An override of Information lasts only until a Map is constructed; the constructor puts
// readGenericInformation back.
TEST(InformationRegistry, EveryMapRestoresTheGenericInformationReader) {
    informationRegistry().add("Information", &readNote);
    const Map map;
    EXPECT_EQ(informationRegistry().find("Information"), &readGenericInformation);
}

// Several devices live in one process: one may register its kinds while another device's
// network thread is reading maps.
TEST(Registries, ServeReadersWhileAnotherDeviceRegisters) {
    constexpr const char* kMap =
        R"(<Map id="1"><Objects><Vandrel id="0" x="1" y="2" theta="0"/><Puck id="5" x="3" y="4"/>)"
        R"(</Objects><Information><Item key="k" value="v"/></Information></Map>)";
    // Registering before the threads start lets every reader find Vandrel and Puck from its first
    // read.
    velk::vandrel::map::registerObjectReaders();
    std::atomic<bool> failed{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // failed is atomic because three threads may set it at once; every read must find
                // both objects.
                if (map_test::readMap(kMap)->objects().size() != 2) failed = true;
            }
        });
    }
    // The main thread re-registers the kinds and adds a new Extra name on each pass while the
    // readers look names up.
    for (int i = 0; i < 200; ++i) {
        velk::vandrel::map::registerObjectReaders();
        objectRegistry().add("Extra" + std::to_string(i), &readMarker);
    }
    // Joining before the check ensures every thread has finished before failed is read.
    for (auto& reader : readers) reader.join();
    EXPECT_FALSE(failed);
}

}  // namespace
