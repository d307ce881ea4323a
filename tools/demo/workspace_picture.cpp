#include "workspace_picture.h"

#include <tinyxml.h>

#include <iomanip>
#include <sstream>

#include "velk/core/xml_text.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"

namespace tavrin::demo {

namespace {

using velk::vandrel::math::geometry2d::Map;

const std::string Terminator = "<!-- END -->";
const char* const TrackColours[] = {"#1f5fbf", "#7f3fbf", "#3f9f3f"};

std::string number(float value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

std::string points(const std::vector<Vector2f>& positions) {
    std::string text;
    for (const Vector2f& p : positions) text += number(p[0]) + "," + number(p[1]) + " ";
    return text;
}

std::size_t positionsOf(const std::map<int, std::vector<Vector2f>>& tracks) {
    std::size_t count = 0;
    for (const auto& [id, track] : tracks) count += track.size();
    return count;
}

}  // namespace

velk::vandrel::math::geometry2d::MapPtr readMap(const std::string& text) {
    static const bool registered = (velk::vandrel::map::registerObjectReaders(), true);
    (void)registered;
    std::string document = text;
    const auto end = document.rfind(Terminator);
    if (end != std::string::npos) document.erase(end);
    TiXmlDocument xml;
    if (!velk::core::xml::parse(xml, document) || !xml.RootElement()) return nullptr;
    try {
        return Map::fromXml(*xml.RootElement());
    } catch (const std::exception&) {
        return nullptr;
    }
}

void WorkspacePicture::addCameraMap(const Map& map) {
    workspace0_ = map.workspace().corner0();
    workspace1_ = map.workspace().corner1();
    hasWorkspace_ = true;
    for (const auto& [id, object] : map.objects()) {
        if (dynamic_cast<const velk::vandrel::map::Vandrel*>(object.get())) {
            camera_[id].push_back(object->position());
        } else if (dynamic_cast<const velk::vandrel::map::Puck*>(object.get())) {
            firstBall_.emplace(id, object->position());
            lastBall_[id] = object->position();
        } else if (dynamic_cast<const velk::vandrel::map::Drehteil*>(object.get())) {
            turnedPart_ = object->position();
        } else if (const auto* zone =
                       dynamic_cast<const velk::vandrel::map::UloRect*>(object.get())) {
            zones_[id] = {zone->corner0(), zone->corner1()};
        }
    }
}

void WorkspacePicture::addFusedPosition(int robotId, const Vector2f& position) {
    fused_[robotId].push_back(position);
}

std::optional<Vector2f> WorkspacePicture::lastBallPosition(int id) const {
    const auto it = lastBall_.find(id);
    if (it == lastBall_.end()) return std::nullopt;
    return it->second;
}

std::size_t WorkspacePicture::cameraPositions() const {
    return positionsOf(camera_);
}

std::size_t WorkspacePicture::fusedPositions() const {
    return positionsOf(fused_);
}

std::string WorkspacePicture::svg(const std::string& title) const {
    const float x0 = hasWorkspace_ ? workspace0_[0] : 0, y0 = hasWorkspace_ ? workspace0_[1] : 0;
    const float x1 = hasWorkspace_ ? workspace1_[0] : 4000,
                y1 = hasWorkspace_ ? workspace1_[1] : 2500;
    const float margin = 0.05f * std::max(x1 - x0, y1 - y0);
    const float legend = 0.12f * (y1 - y0);
    const float width = x1 - x0 + 2 * margin, height = y1 - y0 + 2 * margin + legend;
    const float stroke = 0.003f * std::max(width, height);
    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" viewBox=")"
        << number(x0 - margin) << " " << number(-(y1 + margin)) << " " << number(width) << " "
        << number(height) << R"(" font-family="sans-serif">)"
        << "\n";
    svg << R"(<rect x=")" << number(x0 - margin) << R"(" y=")" << number(-(y1 + margin))
        << R"(" width=")" << number(width) << R"(" height=")" << number(height)
        << R"(" fill="white"/>)"
        << "\n";
    // World y points up: the drawing is mirrored; its text is not.
    svg << R"svg(<g transform="scale(1,-1)" stroke-width=")svg" << number(stroke) << R"(">)"
        << "\n";
    // The turned part is large; what of it lies outside the workspace is not drawn.
    if (turnedPart_)
        svg << R"(<clipPath id="workspace"><rect x=")" << number(x0) << R"(" y=")" << number(y0)
            << R"(" width=")" << number(x1 - x0) << R"(" height=")" << number(y1 - y0)
            << R"("/></clipPath>)"
            << "\n"
            << R"svg(<circle clip-path="url(#workspace)" cx=")svg" << number((*turnedPart_)[0])
            << R"(" cy=")" << number((*turnedPart_)[1]) << R"(" r=")"
            << number(velk::vandrel::map::Drehteil::kRadius)
            << R"(" fill="#e6e6e6" stroke="#999999"/>)"
            << "\n";
    for (const auto& [id, zone] : zones_)
        svg << R"(<rect x=")" << number(zone.corner0[0]) << R"(" y=")" << number(zone.corner0[1])
            << R"(" width=")" << number(zone.corner1[0] - zone.corner0[0]) << R"(" height=")"
            << number(zone.corner1[1] - zone.corner0[1]) << R"(" fill="#fff2b3" stroke="#c8a800"/>)"
            << "\n";
    svg << R"(<rect x=")" << number(x0) << R"(" y=")" << number(y0) << R"(" width=")"
        << number(x1 - x0) << R"(" height=")" << number(y1 - y0)
        << R"(" fill="none" stroke="black"/>)"
        << "\n";
    for (const auto& [id, track] : camera_)
        svg << R"(<polyline fill="none" stroke=")" << TrackColours[(id % 3 + 3) % 3]
            << R"(" points=")" << points(track) << R"("/>)"
            << "\n";
    for (const auto& [id, track] : fused_)
        svg << R"(<polyline fill="none" stroke="#e07000" stroke-dasharray=")" << number(4 * stroke)
            << R"(" points=")" << points(track) << R"("/>)"
            << "\n";
    for (const auto& [id, p] : firstBall_)
        svg << R"(<circle cx=")" << number(p[0]) << R"(" cy=")" << number(p[1])
            << R"(" r="40" fill="none" stroke="#d00000"/>)"
            << "\n";
    for (const auto& [id, p] : lastBall_)
        svg << R"(<circle cx=")" << number(p[0]) << R"(" cy=")" << number(p[1])
            << R"(" r="40" fill="#d00000"/>)"
            << "\n";
    svg << "</g>\n";
    const float fontSize = legend / 4;
    const float textY = -(y0 - margin) + fontSize * 0.2f;
    svg << R"(<text x=")" << number(x0) << R"(" y=")" << number(textY + fontSize)
        << R"(" font-size=")" << number(fontSize) << R"(">)" << title << "</text>\n";
    svg << R"(<text x=")" << number(x0) << R"(" y=")" << number(textY + 2.3f * fontSize)
        << R"(" font-size=")" << number(fontSize * 0.8f)
        << R"(">solid: robots as the camera saw them; dashed orange: as their devices fused them</text>)"
        << "\n";
    svg << R"(<text x=")" << number(x0) << R"(" y=")" << number(textY + 3.3f * fontSize)
        << R"(" font-size=")" << number(fontSize * 0.8f)
        << R"(">red rings: balls at the start, red discs: at the end; grey: the turned part; )"
        << R"(yellow: zones</text>)"
        << "\n";
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace tavrin::demo
