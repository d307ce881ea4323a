/*
 * Turns the maps and plans collected in a demo run into one SVG picture. readMap parses a map's
 * XML text, dropping anything from a trailing end marker. addCameraMap sorts a map's objects by
 * dynamic type into robot tracks, ball start and end positions, the turned part and zones, while
 * the other add methods record fused positions and each robot's plan. svg lays out a title, an
 * optional failure banner, the workspace with its axes and a legend to its right, and derives the
 * picture's height from them. Inside the workspace group later elements paint over earlier ones,
 * so drawing order decides what stays visible.
 */
#include "workspace_picture.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "picture_axes.h"
#include "picture_frame.h"
#include "picture_legend.h"
#include "picture_markers.h"
#include "svg_format.h"
#include "velk/core/xml_text.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"

namespace tavrin::demo {

namespace {

using svg::fixed;
using velk::vandrel::math::geometry2d::Map;

// readMap cuts the text at the last occurrence of this marker, so whatever follows the document
// does not reach the parser.
const std::string Terminator = "<!-- END -->";

// The layout, in pixels.
constexpr float PictureWidth = 1100;
constexpr float Padding = 16;
constexpr float TitleSize = 18;
constexpr float FailureSize = 14;
constexpr float FailureLineHeight = 19;
constexpr float AxisLabelsLeft = 46;
constexpr float AxisLabelsBelow = 34;
constexpr float LegendGap = 28;
constexpr float LegendWidth = 260;
constexpr float MaxWorkspaceHeight = 640;
constexpr float CameraTrackWidth = 4;
constexpr float FusedTrackWidth = 1.5;

const char* const FailedRed = "#c00000";
const char* const BallRed = "#d00000";
const char* const KeyGrey = "#444444";
const std::string TurnedPartFill = R"(fill="#e6e6e6" stroke="#999999")";
const std::string ZoneFill = R"(fill="#fff2b3" stroke="#c8a800")";

// Each point becomes "x,y " with one decimal, a trailing space included.
std::string points(const std::vector<Vector2f>& positions) {
    std::string text;
    for (const Vector2f& p : positions) text += fixed(p[0]) + "," + fixed(p[1]) + " ";
    return text;
}

std::size_t positionsOf(const std::map<int, std::vector<Vector2f>>& tracks) {
    std::size_t count = 0;
    for (const auto& [id, track] : tracks) count += track.size();
    return count;
}

// `text`'s lines, each broken at spaces (or, for a longer word, anywhere) to at most
// `width` characters: SVG text does not wrap by itself.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::istringstream given(text);
    for (std::string line; std::getline(given, line);) {
        // Example, width 10: in "alpha beta gamma" the last space within reach is at 10, so "alpha
        // beta" is cut off and the space dropped, leaving "gamma". With no usable space, or only
        // one at position 0, the cut falls at width.
        while (line.size() > width) {
            const auto space = line.rfind(' ', width);
            const std::size_t cut = space == std::string::npos || space == 0 ? width : space;
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
    }
    // Empty text still gives one line, so the failure banner keeps one line's height.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

std::string trackSwatch(const std::string& colour, float width, bool dashed) {
    // A 28-pixel line fits the legend's 32-pixel swatch; the dashed form matches the fused track's
    // 6 and 4 pixel dashes.
    return R"(<line x1="-14" x2="14" stroke=")" + colour + R"(" stroke-width=")" + fixed(width) +
           (dashed ? R"(" stroke-dasharray="6 4)" : "") + R"("/>)";
}

// A mark of `kind`, drawn in pixels, placed at the workspace point `at`.
std::string placed(const PictureFrame& frame, const std::string& kind, const Vector2f& at,
                   const std::string& drawing) {
    return R"(<g class=")" + kind + R"(" transform=")" + frame.pixelsAt(at) + R"(">)" + drawing +
           "</g>\n";
}

}  // namespace

velk::vandrel::math::geometry2d::MapPtr readMap(const std::string& text) {
    // The function-local static runs registerObjectReaders once, on the first call, whichever
    // thread makes it.
    static const bool registered = (velk::vandrel::map::registerObjectReaders(), true);
    (void)registered;
    std::string document = text;
    const auto end = document.rfind(Terminator);
    if (end != std::string::npos) document.erase(end);
    TiXmlDocument xml;
    // Text that fails to parse or has no root, and a fromXml that throws, all yield null rather
    // than an exception, so a receiver can skip the datagram.
    if (!velk::core::xml::parse(xml, document) || !xml.RootElement()) return nullptr;
    try {
        return Map::fromXml(*xml.RootElement());
    } catch (const std::exception&) {
        return nullptr;
    }
}

void WorkspacePicture::addCameraMap(const Map& map) {
    // Each camera map replaces the workspace bounds, so the last map's bounds are drawn.
    workspace0_ = map.workspace().corner0();
    workspace1_ = map.workspace().corner1();
    hasWorkspace_ = true;
    for (const auto& [id, object] : map.objects()) {
        if (dynamic_cast<const velk::vandrel::map::Vandrel*>(object.get())) {
            camera_[id].push_back(object->position());
        } else if (dynamic_cast<const velk::vandrel::map::Puck*>(object.get())) {
            // emplace leaves an existing entry alone, so firstBall_ keeps the first position seen
            // per id while lastBall_ takes each new one.
            firstBall_.emplace(id, object->position());
            lastBall_[id] = object->position();
        } else if (dynamic_cast<const velk::vandrel::map::Drehteil*>(object.get())) {
            // One turned part is kept; a later one replaces it.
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

void WorkspacePicture::addWaypoints(int robotId, const std::vector<Vector2f>& waypoints) {
    auto& planned = plans_[robotId].waypoints;
    // Appends, so a second call continues the numbering after the first call's waypoints.
    planned.insert(planned.end(), waypoints.begin(), waypoints.end());
}

void WorkspacePicture::addStartPose(int robotId, const Vector2f& position) {
    // Start pose, ball target and garage each replace any earlier value for that robot.
    plans_[robotId].startPose = position;
}

void WorkspacePicture::addBallTarget(int robotId, const Vector2f& position, float tolerance) {
    plans_[robotId].ballTarget = BallTarget{position, tolerance};
}

void WorkspacePicture::addGarage(int robotId, const Vector2f& position) {
    plans_[robotId].garage = position;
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

std::string WorkspacePicture::workspaceDrawing(const PictureFrame& frame) const {
    const Vector2f c0 = frame.corner0(), c1 = frame.corner1();
    // Everything below goes into one group drawn in workspace units with y up. Its 1.5-pixel
    // stroke width, converted to units, keeps lines equally thin at any scale. The turned part
    // comes first, clipped to the workspace rectangle, so everything else paints over it.
    std::ostringstream svg;
    svg << R"(<g class="workspace" transform=")" << frame.workspaceTransform()
        << R"(" stroke-width=")" << fixed(frame.units(1.5)) << R"(">)"
        << "\n";
    // The turned part is large; what of it lies outside the workspace is not drawn.
    if (turnedPart_)
        svg << R"(<clipPath id="workspace"><rect x=")" << fixed(c0[0]) << R"(" y=")" << fixed(c0[1])
            << R"(" width=")" << fixed(c1[0] - c0[0]) << R"(" height=")" << fixed(c1[1] - c0[1])
            << R"("/></clipPath>)"
            << "\n"
            << R"svg(<circle class="turned-part" clip-path="url(#workspace)" cx=")svg"
            << fixed((*turnedPart_)[0]) << R"(" cy=")" << fixed((*turnedPart_)[1]) << R"(" r=")"
            << fixed(velk::vandrel::map::Drehteil::kRadius) << R"(" )" << TurnedPartFill << "/>\n";
    // Zones come next, then the workspace border over them.
    for (const auto& [id, zone] : zones_)
        svg << R"(<rect class="zone" x=")" << fixed(zone.corner0[0]) << R"(" y=")"
            << fixed(zone.corner0[1]) << R"(" width=")" << fixed(zone.corner1[0] - zone.corner0[0])
            << R"(" height=")" << fixed(zone.corner1[1] - zone.corner0[1]) << R"(" )" << ZoneFill
            << "/>\n";
    svg << R"(<rect x=")" << fixed(c0[0]) << R"(" y=")" << fixed(c0[1]) << R"(" width=")"
        << fixed(c1[0] - c0[0]) << R"(" height=")" << fixed(c1[1] - c0[1])
        << R"(" fill="none" stroke="black"/>)"
        << "\n";
    // Each robot's delivery tolerance is a faint dashed circle around its ball target. The radius
    // is in workspace units, the dash lengths in pixels.
    for (const auto& [id, plan] : plans_)
        if (plan.ballTarget) {
            const char* colour = coloursOf(id).dark;
            svg << R"(<circle class="tolerance" cx=")" << fixed(plan.ballTarget->position[0])
                << R"(" cy=")" << fixed(plan.ballTarget->position[1]) << R"(" r=")"
                << fixed(plan.ballTarget->tolerance) << R"(" fill=")" << colour
                << R"(" fill-opacity="0.08" stroke=")" << colour << R"(" stroke-dasharray=")"
                << fixed(frame.units(5)) << " " << fixed(frame.units(3)) << R"("/>)"
                << "\n";
        }
    // The camera's track wide and light, the device's thin, dark and dashed on top: where
    // the two agree, both stay visible.
    for (const auto& [id, track] : camera_)
        svg << R"(<polyline class="camera-track" fill="none" stroke-linejoin="round" stroke=")"
            << coloursOf(id).light << R"(" stroke-width=")" << fixed(frame.units(CameraTrackWidth))
            << R"(" points=")" << points(track) << R"("/>)"
            << "\n";
    // The 6 and 4 pixel dash pattern matches the legend's fused-track swatch.
    for (const auto& [id, track] : fused_)
        svg << R"(<polyline class="fused-track" fill="none" stroke=")" << coloursOf(id).dark
            << R"(" stroke-width=")" << fixed(frame.units(FusedTrackWidth))
            << R"(" stroke-dasharray=")" << fixed(frame.units(6)) << " " << fixed(frame.units(4))
            << R"(" points=")" << points(track) << R"("/>)"
            << "\n";
    // A ball that stayed put shows its start ring around its end disc.
    const float ball = velk::vandrel::map::Puck::kRadius;
    // The start ring lies 3 pixels outside the ball's radius. End discs are drawn after the rings,
    // so a ball that moved shows both marks apart.
    for (const auto& [id, p] : firstBall_)
        svg << R"(<circle class="ball-start" cx=")" << fixed(p[0]) << R"(" cy=")" << fixed(p[1])
            << R"(" r=")" << fixed(ball + frame.units(3)) << R"(" fill="none" stroke=")" << BallRed
            << R"("/>)"
            << "\n";
    for (const auto& [id, p] : lastBall_)
        svg << R"(<circle class="ball-end" cx=")" << fixed(p[0]) << R"(" cy=")" << fixed(p[1])
            << R"(" r=")" << fixed(ball) << R"(" fill=")" << BallRed << R"("/>)"
            << "\n";
    // Plan marks go last in the workspace group, over tracks and balls.
    svg << planDrawing(frame) << "</g>\n";
    return svg.str();
}

std::string WorkspacePicture::planDrawing(const PictureFrame& frame) const {
    std::string svg;
    // Marks are placed through pixelsAt, so they keep their pixel size at any scale.
    for (const auto& [id, plan] : plans_) {
        const std::string colour = coloursOf(id).dark;
        if (plan.garage) svg += placed(frame, "garage", *plan.garage, mark::garage(colour));
        if (plan.startPose)
            svg += placed(frame, "start-pose", *plan.startPose, mark::startPose(colour));
        if (plan.ballTarget)
            svg +=
                placed(frame, "ball-target", plan.ballTarget->position, mark::ballTarget(colour));
    }
    // Waypoints last: their numbers must stay readable over everything else.
    for (const auto& [id, plan] : plans_)
        for (std::size_t i = 0; i < plan.waypoints.size(); ++i)
            svg += placed(frame, "waypoint", plan.waypoints[i],
                          mark::waypoint(coloursOf(id).dark, static_cast<int>(i + 1)));
    return svg;
}

// Robots come in id order from the union of both track maps, each with its camera entry before its
// fused one. The marks that follow get one grey key each, however many robots have them.
std::vector<LegendEntry> WorkspacePicture::legendEntries() const {
    std::vector<LegendEntry> entries;
    std::set<int> robots;
    for (const auto& [id, track] : camera_) robots.insert(id);
    for (const auto& [id, track] : fused_) robots.insert(id);
    for (const int id : robots) {
        const std::string robot = "robot " + std::to_string(id);
        if (camera_.count(id))
            entries.push_back({trackSwatch(coloursOf(id).light, CameraTrackWidth, false),
                               robot + " as the camera saw it"});
        if (fused_.count(id))
            entries.push_back({trackSwatch(coloursOf(id).dark, FusedTrackWidth, true),
                               robot + " as its device fused it"});
    }
    bool waypoints = false, startPoses = false, garages = false;
    // Distinct tolerances only: if every target's tolerance is 150, the label reads "ball target,
    // delivered within 150", while several values give the generic label.
    std::set<float> tolerances;
    for (const auto& [id, plan] : plans_) {
        waypoints = waypoints || !plan.waypoints.empty();
        startPoses = startPoses || plan.startPose;
        garages = garages || plan.garage;
        if (plan.ballTarget) tolerances.insert(plan.ballTarget->tolerance);
    }
    if (garages) entries.push_back({mark::garage(KeyGrey), "garage"});
    if (startPoses) entries.push_back({mark::startPose(KeyGrey), "start pose"});
    // The waypoint's number stands above right of its dot: the dot moves down left to keep
    // the pair within its row.
    if (waypoints)
        entries.push_back(
            {R"svg(<g transform="translate(-6 6)">)svg" + mark::waypoint(KeyGrey, 1) + "</g>",
             "waypoints in driving order"});
    // The dashed grey ring of 11 pixels stands for the tolerance circle.
    if (!tolerances.empty())
        entries.push_back({mark::ballTarget(KeyGrey) + R"(<circle r="11" fill="none" stroke=")" +
                               std::string(KeyGrey) + R"(" stroke-dasharray="5 3"/>)",
                           tolerances.size() == 1 ? "ball target, delivered within " +
                                                        svg::general(*tolerances.begin())
                                                  : "ball target, delivered within the circle"});
    // addCameraMap always fills firstBall_ and lastBall_ together, so both ball keys appear
    // whenever any ball was seen.
    if (!firstBall_.empty()) {
        entries.push_back(
            {R"(<circle r="7" fill="none" stroke=")" + std::string(BallRed) + R"("/>)",
             "ball at the start"});
        entries.push_back(
            {R"(<circle r="5" fill=")" + std::string(BallRed) + R"("/>)", "ball at the end"});
    }
    if (turnedPart_)
        entries.push_back({R"(<circle r="8" )" + TurnedPartFill + "/>", "turned part"});
    if (!zones_.empty())
        entries.push_back(
            {R"(<rect x="-12" y="-7" width="24" height="14" )" + ZoneFill + "/>", "zone"});
    return entries;
}

std::string WorkspacePicture::svg(const std::string& title,
                                  const std::optional<std::string>& failure) const {
    // Without a camera map the frame falls back to 0,0 to 4000,2500 workspace units.
    const Vector2f corner0 = hasWorkspace_ ? workspace0_ : Vector2f(0.f, 0.f);
    const Vector2f corner1 = hasWorkspace_ ? workspace1_ : Vector2f(4000.f, 2500.f);
    std::ostringstream heading;
    // The title baseline lands at 34 px, and the next block starts 10 px below it.
    float top = Padding + TitleSize;
    heading << R"(<text class="title" x=")" << fixed(Padding) << R"(" y=")" << fixed(top)
            << R"(" font-size=")" << fixed(TitleSize) << R"(" font-weight="bold")"
            << (failure ? std::string(R"( fill=")") + FailedRed + R"(")" : "") << ">"
            << svg::escaped(title) << "</text>\n";
    top += 10;
    if (failure) {
        // A character takes about 0.6 of the font's size.
        const auto perLine =
            static_cast<std::size_t>((PictureWidth - 2 * Padding - 20) / (0.6f * FailureSize));
        // (1100 - 32 - 20) / 8.4 gives 124 characters per line; a banner of two lines is 2 x 19 +
        // 10 = 48 pixels high.
        const auto lines = wrapped("FAILED: " + *failure, perLine);
        const float height = lines.size() * FailureLineHeight + 10;
        heading << R"(<g class="failure" font-size=")" << fixed(FailureSize)
                << R"(" fill="white"><rect x=")" << fixed(Padding) << R"(" y=")" << fixed(top)
                << R"(" width=")" << fixed(PictureWidth - 2 * Padding) << R"(" height=")"
                << fixed(height) << R"(" fill=")" << FailedRed << R"("/>)"
                << "\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            heading << R"(<text x=")" << fixed(Padding + 10) << R"(" y=")"
                    << fixed(top + (i + 1) * FailureLineHeight) << R"(">)" << svg::escaped(lines[i])
                    << "</text>\n";
        heading << "</g>\n";
        top += height;
    }
    // A 16-pixel gap before the workspace; with no failure its top is 34 + 10 + 16 = 60.
    top += 16;

    const float left = Padding + AxisLabelsLeft;
    // The workspace box is 1100 - 62 - 28 - 260 - 16 = 734 pixels wide, leaving room for axis
    // numbers on its left and the legend on its right. The default workspace is drawn at 734 x
    // 458.75.
    const PictureFrame frame(corner0, corner1, left, top,
                             PictureWidth - left - LegendGap - LegendWidth - Padding,
                             MaxWorkspaceHeight);
    const auto entries = legendEntries();
    // The legend starts 28 px right of the drawn workspace at the same top, so a narrower
    // workspace pulls it left.
    const float legendLeft = left + frame.width() + LegendGap;
    // The taller of workspace plus axis numbers and legend sets the height. Example: with no
    // failure, the default workspace and a short legend, 60 + 458.75 + 34 + 16 = 568.75.
    const float height =
        std::max(top + frame.height() + AxisLabelsBelow, top + legendHeight(entries)) + Padding;
    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << fixed(PictureWidth)
        << R"(" height=")" << fixed(height) << R"(" viewBox="0 0 )" << fixed(PictureWidth) << " "
        << fixed(height) << R"(" font-family="sans-serif">)"
        << "\n";
    // A white rectangle fills the whole picture before anything else is drawn.
    svg << R"(<rect width="100%" height="100%" fill="white"/>)"
        << "\n";
    // Axes and legend lie outside the workspace group, so they are drawn in pixels.
    svg << heading.str() << workspaceDrawing(frame) << axes(frame)
        << legend(entries, legendLeft, top) << "</svg>\n";
    return svg.str();
}

}  // namespace tavrin::demo
