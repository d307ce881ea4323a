/*
 * Turns scenario XML into a map: loadScenario reads a whole file and passes its text to
 * parseScenario, which checks that the text is well-formed and rooted at Map before Map::fromXml
 * reads it. Every failure becomes a ScenarioError prefixed with the origin, which is the path for
 * files.
 */
#include "tavrin/observer/scenario.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "velk/core/xml_text.h"
#include "velk/vandrel/map/object_readers.h"

namespace tavrin::observer {

velk::vandrel::math::geometry2d::MapPtr parseScenario(const std::string& text,
                                                      const std::string& origin) {
    // Runs on every call, before Map::fromXml below.
    velk::vandrel::map::registerObjectReaders();
    TiXmlDocument document;
    if (!velk::core::xml::parse(document, text))
        throw ScenarioError(origin + ": not well-formed XML (" + document.ErrorDesc() + ")");
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Map")
        throw ScenarioError(origin + ": the top element must be Map");
    try {
        return velk::vandrel::math::geometry2d::Map::fromXml(*root);
    } catch (const std::exception& error) {
        // Errors from the map reader keep their message under the origin.
        throw ScenarioError(origin + ": " + error.what());
    }
}

velk::vandrel::math::geometry2d::MapPtr loadScenario(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ScenarioError(path + ": cannot open (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << file.rdbuf();
    // A folder opens on Linux but reads nothing.
    if (file.bad() || (file.fail() && !file.eof()))
        throw ScenarioError(path + ": cannot be read");
    return parseScenario(text.str(), path);
}

}  // namespace tavrin::observer
