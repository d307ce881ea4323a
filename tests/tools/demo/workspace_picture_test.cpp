// The demo's picture: read back as XML, as a viewer reads it, and checked by what a user
// looks for: where things are, which robot drew what, what the legend explains, whether
// the run failed.

#include "workspace_picture.h"

#include <gmock/gmock.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "velk/core/xml_text.h"

namespace {

using tavrin::demo::readMap;
using tavrin::demo::WorkspacePicture;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Builds a camera Map document (id 3): one Rect workspace and the given objects. The default
// workspace runs from 0,0 to 4000,2500. No END terminator is appended, so callers can test both
// forms.
std::string cameraMap(const std::string& objects,
                      const std::string& workspace = R"(x0="0" y0="0" x1="4000" y1="2500")") {
    return R"(<?xml version="1.0" ?><Map id="3"><Workspace><Rect )" + workspace +
           R"( /></Workspace><Objects>)" + objects + "</Objects></Map>";
}

// Robot 0 stands at 400,400 facing about +y, and object 5 at 1300,1600; the tests expect that
// point as the ball's end and as lastBallPosition(5).
const std::string Robot0AndABall = R"(<Vandrel id="0" x="400" y="400" theta="1.57" />)"
                                   R"(<Puck id="5" x="1300" y="1600" />)";
// Corners 3000,200 and 3900,1200, so the drawn zone is expected at x 3000, y 200, width 900,
// height 1000.
const std::string AZone = R"(<UloRect id="20" x0="3000" y0="200" x1="3900" y1="1200" />)";
// Object 101 at 3600,700; with it in the map, the legend shows a "turned part" row.
const std::string TheTurnedPart = R"(<Drehteil id="101" x="3600" y="700" />)";

// The picture as a viewer parses it; every query fails the test when it does not parse.
class ParsedPicture {
  public:
    // The raw text stays for substring checks. parsed_ is true only when parsing succeeds and a
    // root element exists. EXPECT_TRUE records the failure without stopping, and every query then
    // returns nothing.
    explicit ParsedPicture(const std::string& svg) : text_(svg) {
        parsed_ = velk::core::xml::parse(document_, svg) && document_.RootElement();
        EXPECT_TRUE(parsed_) << "the picture is no XML document:\n" << svg;
    }

    // The unparsed SVG, for checks on exact attribute formatting.
    const std::string& text() const { return text_; }

    // The elements whose class is `kind`, in document order.
    std::vector<const TiXmlElement*> all(const std::string& kind) const {
        // Pointers into document_, so they are valid only while this object lives.
        std::vector<const TiXmlElement*> found;
        // Without a parsed document the list stays empty, and any size assertion on it fails.
        if (parsed_) collect(*document_.RootElement(), kind, found);
        return found;
    }

    // The legend's rows, by their labels.
    std::vector<std::string> legendLabels() const {
        // Only the direct text children of each legend count; text nested inside its g rows is
        // skipped.
        std::vector<std::string> labels;
        // A row without text yields an empty string, so rows keep their position.
        for (const TiXmlElement* legend : all("legend"))
            for (const TiXmlElement* row = legend->FirstChildElement("text"); row;
                 row = row->NextSiblingElement("text"))
                labels.push_back(row->GetText() ? row->GetText() : "");
        return labels;
    }

    // The texts inside the elements of class `kind`, in document order.
    std::vector<std::string> texts(const std::string& kind) const {
        // Texts at any depth under each match, including the match itself when it is a text
        // element.
        std::vector<std::string> found;
        // Matches are visited in document order, so their texts come out in that order too.
        for (const TiXmlElement* element : all(kind)) textsIn(*element, found);
        return found;
    }

  private:
    // Depth-first, parent before children, which is document order. The class attribute must equal
    // `kind` as a whole; a value holding several classes does not match.
    static void collect(const TiXmlElement& element, const std::string& kind,
                        std::vector<const TiXmlElement*>& found) {
        // Attribute gives null when the element has no class, and the check keeps null out of the
        // comparison.
        const char* cls = element.Attribute("class");
        if (cls && kind == cls) found.push_back(&element);
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
            collect(*child, kind, found);
    }
    // Same pre-order walk as collect. GetText is null when the element does not start with text,
    // and that is recorded as "".
    static void textsIn(const TiXmlElement& element, std::vector<std::string>& found) {
        if (element.ValueStr() == "text")
            found.push_back(element.GetText() ? element.GetText() : "");
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
            textsIn(*child, found);
    }

    // The SVG exactly as produced, kept for HasSubstr checks.
    std::string text_;
    // Owns the parsed tree that every pointer handed out points into.
    TiXmlDocument document_;
    // Stays false until the constructor sees a document with a root element.
    bool parsed_ = false;
};

// Returns "" both for a null element and for a missing attribute. Checks on absent items then fail
// by comparison instead of crashing, and "" also stands for "no dash pattern".
std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// The first element named `name` inside `element`, or `element` itself.
const TiXmlElement* first(const TiXmlElement* element, const std::string& name) {
    // A null input returns null. An element whose own name matches returns itself before its
    // children are searched.
    if (!element || element->ValueStr() == name) return element;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (const TiXmlElement* found = first(child, name)) return found;
    return nullptr;
}

// Every character other than a digit, '.' or '-' becomes a space, and the rest is read as floats.
// For example, "translate(1800 1500) scale(2)" gives 1800, 1500, 2 and "410.0,420.0" gives 410,
// 420. Reading stops at the first token that is not a number.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    std::string cleaned = text;
    for (char& c : cleaned)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-')) c = ' ';
    std::istringstream in(cleaned);
    for (float value; in >> value;) numbers.push_back(value);
    return numbers;
}

// Where a marker stands in workspace units: the start of its "translate(x y) ...".
std::vector<float> placeOf(const TiXmlElement* marker) {
    const auto numbers = numbersIn(attribute(marker, "transform"));
    return {numbers.at(0), numbers.at(1)};
}

// readMap accepts a map document with or without the trailing END comment, and returns an empty
// result for a truncated document and for empty input.
TEST(WorkspacePicture, ReadsMapsWithOrWithoutTheTerminatorAndNothingElse) {
    const std::string map = cameraMap(Robot0AndABall);
    EXPECT_TRUE(readMap(map));
    EXPECT_TRUE(readMap(map + "<!-- END -->"));
    EXPECT_FALSE(readMap("<Map><Workspace"));
    EXPECT_FALSE(readMap(""));
}

// One map, three fused positions for devices 0 and 1. The camera track holds only the map's single
// pose, while fused positions are grouped per device into separate polylines.
TEST(WorkspacePicture, DrawsTheWorkspaceZonesBallsAndEachRobotsTwoTracks) {
    WorkspacePicture picture;
    picture.addCameraMap(*readMap(cameraMap(Robot0AndABall + AZone)));
    picture.addFusedPosition(0, {410, 420});
    picture.addFusedPosition(0, {500, 700});
    picture.addFusedPosition(1, {1000, 400});
    const ParsedPicture svg(picture.svg("the run"));
    // The workspace outline is drawn in workspace units, written with one decimal.
    EXPECT_THAT(svg.text(), HasSubstr(R"(<rect x="0.0" y="0.0" width="4000.0" height="2500.0")"));
    ASSERT_EQ(svg.all("zone").size(), 1u);
    // The zone comes out as a rectangle by corner and size: 3900-3000 is 900 and 1200-200 is 1000.
    EXPECT_THAT(
        numbersIn(attribute(svg.all("zone")[0], "x") + " " + attribute(svg.all("zone")[0], "y") +
                  " " + attribute(svg.all("zone")[0], "width") + " " +
                  attribute(svg.all("zone")[0], "height")),
        ElementsAre(3000, 200, 900, 1000));
    ASSERT_EQ(svg.all("camera-track").size(), 1u);
    // Points are written as "x,y " with one decimal and a trailing space.
    EXPECT_EQ(attribute(svg.all("camera-track")[0], "points"), "400.0,400.0 ");
    ASSERT_EQ(svg.all("fused-track").size(), 2u);  // each device's track apart
    EXPECT_EQ(attribute(svg.all("fused-track")[0], "points"), "410.0,420.0 500.0,700.0 ");
    EXPECT_EQ(attribute(svg.all("fused-track")[1], "points"), "1000.0,400.0 ");
    ASSERT_EQ(svg.all("ball-end").size(), 1u);
    EXPECT_EQ(attribute(svg.all("ball-end")[0], "cx"), "1300.0");
    EXPECT_EQ(attribute(svg.all("ball-end")[0], "cy"), "1600.0");
    EXPECT_THAT(svg.texts("title"), ElementsAre("the run"));
    // Known ball 5 has its last position; the unknown id 6 gives an empty result.
    ASSERT_TRUE(picture.lastBallPosition(5));
    EXPECT_EQ((*picture.lastBallPosition(5))[0], 1300.f);
    EXPECT_FALSE(picture.lastBallPosition(6));
}

// A workspace Rect's attributes and the tick labels expected along each edge.
struct TicksCase {
    const char* workspace;
    std::vector<std::string> alongX, alongY;
};

// The numbers read as workspace units, and each tick stands where the drawing puts that
// coordinate, y pointing up.
TEST(WorkspacePicture, TicksNumberTwoEdgesInWorkspaceUnitsWhereTheDrawingPutsThem) {
    // Each case uses one step for both axes: 500 for the 4000 wide case, 250 for 2000, 2000 for
    // 12000. Only multiples of the step inside the edge are labelled, so y from -130 to 600 gets
    // 0, 250 and 500.
    const std::vector<TicksCase> cases = {
        {R"(x0="0" y0="0" x1="4000" y1="2500")",
         {"0", "500", "1000", "1500", "2000", "2500", "3000", "3500", "4000"},
         {"0", "500", "1000", "1500", "2000", "2500"}},
        {R"(x0="-1000" y0="-130" x1="1000" y1="600")",
         {"-1000", "-750", "-500", "-250", "0", "250", "500", "750", "1000"},
         {"0", "250", "500"}},
        {R"(x0="0" y0="0" x1="12000" y1="8000")",
         {"0", "2000", "4000", "6000", "8000", "10000", "12000"},
         {"0", "2000", "4000", "6000", "8000"}},
    };
    for (const TicksCase& c : cases) {
        SCOPED_TRACE(c.workspace);
        WorkspacePicture picture;
        picture.addCameraMap(*readMap(cameraMap(Robot0AndABall, c.workspace)));
        const ParsedPicture svg(picture.svg("ticks"));
        EXPECT_THAT(svg.texts("axis-x"), ElementsAreArray(c.alongX));
        EXPECT_THAT(svg.texts("axis-y"), ElementsAreArray(c.alongY));

        // The drawing's "matrix(s 0 0 -s dx dy)" maps workspace units to pixels.
        const TiXmlElement* drawing =
            svg.all("workspace").empty() ? nullptr : svg.all("workspace")[0];
        // matrix(s 0 0 -s dx dy): m[0] is the x scale, m[3] the negative y scale, and m[4], m[5]
        // the offsets.
        const auto m = numbersIn(attribute(drawing, "transform"));
        ASSERT_EQ(m.size(), 6u);
        ASSERT_GT(m[0], 0);
        ASSERT_LT(m[3], 0) << "y points up";
        // x ticks are checked through x1 with m[0], m[4]; y ticks through y1 with m[3], m[5]. For
        // example, with s 0.2 and dx 50, the label 500 is expected at x1 150.
        for (const auto& [kind, coordinate, scale, offset] :
             {std::tuple{"axis-x", "x1", m[0], m[4]}, std::tuple{"axis-y", "y1", m[3], m[5]}}) {
            const auto labels = svg.texts(kind);
            std::vector<const TiXmlElement*> lines;
            // Ticks are the sibling lines that follow the first line found in the axis group.
            // at(0) throws if that axis has no group.
            for (const TiXmlElement* line = first(svg.all(kind).at(0), "line"); line;
                 line = line->NextSiblingElement("line"))
                lines.push_back(line);
            // Lines and labels are paired by position, so their counts must match.
            ASSERT_EQ(lines.size(), labels.size());
            // 0.06 covers the one-decimal rounding of the written pixels (0.05) plus float error.
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_NEAR(std::stof(attribute(lines[i], coordinate)),
                            offset + scale * std::stof(labels[i]), 0.06)
                    << kind << " tick " << labels[i];
        }
    }
}

// placed maps a marker kind to its positions in drawing order; a kind not listed must not be drawn
// at all.
struct MarkerCase {
    const char* name;
    std::function<void(WorkspacePicture&)> add;
    std::map<std::string, std::vector<std::vector<float>>> placed;  // kind: where
};

// Each case starts a fresh picture on the same map and checks all five kinds. A call must
// therefore add its own markers and none of the others.
TEST(WorkspacePicture, EachMarkerKindIsDrawnExactlyWhereAndWhenAdded) {
    const std::vector<std::string> kinds = {"waypoint", "start-pose", "ball-target", "tolerance",
                                            "garage"};
    const std::vector<MarkerCase> cases = {
        {"nothing told", [](WorkspacePicture&) {}, {}},
        {"waypoints",
         [](WorkspacePicture& p) {
             p.addWaypoints(0, {{1800, 1500}, {1800, 2300}});
         },
         {{"waypoint", {{1800, 1500}, {1800, 2300}}}}},
        {"start pose",
         [](WorkspacePicture& p) {
             p.addStartPose(0, {1000, 1500});
         },
         {{"start-pose", {{1000, 1500}}}}},
        {"ball target",
         [](WorkspacePicture& p) {
             // A ball target with a tolerance draws two markers, the target and its circle, both
             // centred at 3500,700.
             p.addBallTarget(0, {3500, 700}, 250);
         },
         {{"ball-target", {{3500, 700}}}, {"tolerance", {{3500, 700}}}}},
        {"garage",
         [](WorkspacePicture& p) {
             p.addGarage(0, {400, 400});
         },
         {{"garage", {{400, 400}}}}},
        {"a later start pose replaces the earlier",
         [](WorkspacePicture& p) {
             // Same robot twice: only the start pose given last is drawn.
             p.addStartPose(1, {100, 100});
             p.addStartPose(1, {2000, 1500});
         },
         {{"start-pose", {{2000, 1500}}}}},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspacePicture picture;
        picture.addCameraMap(*readMap(cameraMap(Robot0AndABall)));
        c.add(picture);
        const ParsedPicture svg(picture.svg("markers"));
        for (const std::string& kind : kinds) {
            std::vector<std::vector<float>> places;
            // The tolerance circle is located by its centre attributes; every other kind by its
            // translate.
            for (const TiXmlElement* marker : svg.all(kind))
                places.push_back(kind == "tolerance"
                                     ? std::vector<float>{std::stof(attribute(marker, "cx")),
                                                          std::stof(attribute(marker, "cy"))}
                                     : placeOf(marker));
            const auto expected = c.placed.find(kind);
            // Positions are compared exactly; every value here is a whole number and survives
            // one-decimal formatting unchanged.
            EXPECT_EQ(places, expected == c.placed.end() ? std::vector<std::vector<float>>{}
                                                         : expected->second)
                << kind;
        }
    }
}

// No camera map at all. Robot 0's numbers continue across its two calls (1, 2, then 3), while
// robot 1 counts from 1 on its own.
TEST(WorkspacePicture, WaypointsAreNumberedInDrivingOrderAcrossAdditionsPerRobot) {
    WorkspacePicture picture;
    picture.addWaypoints(0, {{1800, 1500}, {1800, 2300}});
    picture.addWaypoints(1, {{2800, 1500}});
    picture.addWaypoints(0, {{1000, 2300}});
    const ParsedPicture svg(picture.svg("order"));
    std::map<std::string, std::string> numberAt;
    for (const TiXmlElement* marker : svg.all("waypoint")) {
        const auto at = placeOf(marker);
        // Keyed by whole-number position; the first text inside each marker holds its number.
        numberAt[std::to_string(int(at[0])) + "," + std::to_string(int(at[1]))] =
            first(marker, "text")->GetText();
    }
    EXPECT_EQ(numberAt,
              (std::map<std::string, std::string>{
                  {"1800,1500", "1"}, {"1800,2300", "2"}, {"1000,2300", "3"}, {"2800,1500", "1"}}));
}

// The radius is the tolerance itself in workspace units: 250 is written as "250.0".
TEST(WorkspacePicture, TheToleranceCircleHasTheToleranceAsItsRadius) {
    WorkspacePicture picture;
    picture.addBallTarget(0, {3500, 700}, 250);
    const ParsedPicture svg(picture.svg("tolerance"));
    ASSERT_EQ(svg.all("tolerance").size(), 1u);
    EXPECT_EQ(attribute(svg.all("tolerance")[0], "r"), "250.0");
}

// A setup step and the legend rows expected from it, in order.
struct LegendCase {
    const char* name;
    std::function<void(WorkspacePicture&)> add;
    std::vector<std::string> legend;
};

TEST(WorkspacePicture, TheLegendListsOnlyWhatIsDrawn) {
    // Makes a setup step that adds a camera map holding `objects`.
    const auto map = [](const std::string& objects) {
        return [objects](WorkspacePicture& p) { p.addCameraMap(*readMap(cameraMap(objects))); };
    };
    // A row appears once per drawn kind, even with two ball targets. Equal tolerances put the
    // value in the label, while unequal ones (250, 300) fall back to "within the circle". Without
    // a map there are no camera or ball rows.
    const std::vector<LegendCase> cases = {
        {"nothing", [](WorkspacePicture&) {}, {}},
        {"a camera track, balls and a zone",
         map(Robot0AndABall + AZone),
         {"robot 0 as the camera saw it", "ball at the start", "ball at the end", "zone"}},
        {"the turned part, no balls",
         map(R"(<Vandrel id="0" x="400" y="400" theta="0" />)" + TheTurnedPart),
         {"robot 0 as the camera saw it", "turned part"}},
        {"a fused track only",
         [](WorkspacePicture& p) {
             p.addFusedPosition(1, {100, 100});
         },
         {"robot 1 as its device fused it"}},
        {"what the robots were told, one tolerance",
         [](WorkspacePicture& p) {
             p.addGarage(0, {400, 400});
             p.addStartPose(0, {1000, 1500});
             p.addWaypoints(0, {{1800, 1500}});
             p.addBallTarget(0, {3500, 700}, 250);
             p.addBallTarget(1, {3500, 1400}, 250);
         },
         {"garage", "start pose", "waypoints in driving order",
          "ball target, delivered within 250"}},
        {"ball targets with different tolerances",
         [](WorkspacePicture& p) {
             p.addBallTarget(0, {3500, 700}, 250);
             p.addBallTarget(1, {3500, 1400}, 300);
         },
         {"ball target, delivered within the circle"}},
    };
    for (const LegendCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspacePicture picture;
        c.add(picture);
        EXPECT_THAT(ParsedPicture(picture.svg("legend")).legendLabels(),
                    ElementsAreArray(c.legend));
    }
}

// Three robots: each robot's tracks and marks share a hue, the robots' hues differ, the
// camera's track and the device's differ, and the key shows each as drawn.
TEST(WorkspacePicture, EachRobotHasItsOwnColourAndTheKeyShowsWhichTrackIsWhich) {
    // Three robots at x 400, 1000 and 1600.
    WorkspacePicture picture;
    picture.addCameraMap(*readMap(cameraMap(R"(<Vandrel id="0" x="400" y="400" theta="0" />)"
                                            R"(<Vandrel id="1" x="1000" y="400" theta="0" />)"
                                            R"(<Vandrel id="2" x="1600" y="400" theta="0" />)")));
    for (int robot = 0; robot < 3; ++robot) {
        // Robot r gets a fused position at x 400+600r and a waypoint at x 1000+1000r, one of each
        // per robot.
        picture.addFusedPosition(robot, {400.f + 600 * robot, 420});
        picture.addWaypoints(robot, {{1000.f + 1000 * robot, 1500}});
    }
    const ParsedPicture svg(picture.svg("fleet"));
    // A waypoint's colour is the fill of its circle; a track's is the stroke of its polyline.
    const auto strokes = [&](const std::string& kind) {
        std::vector<std::string> colours;
        for (const TiXmlElement* element : svg.all(kind))
            colours.push_back(attribute(first(element, kind == "waypoint" ? "circle" : "polyline"),
                                        kind == "waypoint" ? "fill" : "stroke"));
        return colours;
    };
    const auto camera = strokes("camera-track"), fused = strokes("fused-track"),
               waypoints = strokes("waypoint");
    ASSERT_EQ(camera.size(), 3u);
    ASSERT_EQ(fused.size(), 3u);
    // Three distinct strokes among the camera tracks, and likewise among the fused tracks.
    EXPECT_EQ(std::set<std::string>(camera.begin(), camera.end()).size(), 3u);
    EXPECT_EQ(std::set<std::string>(fused.begin(), fused.end()).size(), 3u);
    // Compared index by index, which relies on tracks and waypoints being drawn in the same robot
    // order.
    EXPECT_EQ(waypoints, fused) << "a robot's marks in the hue of its tracks";

    // The key: a row per robot and track, its swatch in the colour and dash of that track.
    const auto legend = svg.all("legend");
    ASSERT_EQ(legend.size(), 1u);
    std::map<std::string, const TiXmlElement*> swatchOf;
    const TiXmlElement* swatch = nullptr;
    // Each g row sets the current swatch to its first line, and the text after it is keyed to that
    // swatch. A label thus pairs with the nearest g before it.
    for (const TiXmlElement* row = legend[0]->FirstChildElement(); row;
         row = row->NextSiblingElement()) {
        if (row->ValueStr() == "g") swatch = first(row, "line");
        if (row->ValueStr() == "text" && row->GetText()) swatchOf[row->GetText()] = swatch;
    }
    for (int robot = 0; robot < 3; ++robot) {
        SCOPED_TRACE("robot " + std::to_string(robot));
        const auto* cameraKey =
            swatchOf["robot " + std::to_string(robot) + " as the camera saw it"];
        const auto* fusedKey =
            swatchOf["robot " + std::to_string(robot) + " as its device fused it"];
        ASSERT_TRUE(cameraKey && fusedKey);
        EXPECT_EQ(attribute(cameraKey, "stroke"), camera[robot]);
        EXPECT_EQ(attribute(fusedKey, "stroke"), fused[robot]);
        // The camera track is solid and the fused track dashed, both in the key and in the
        // drawing.
        EXPECT_EQ(attribute(cameraKey, "stroke-dasharray"), "");
        EXPECT_NE(attribute(fusedKey, "stroke-dasharray"), "");
        EXPECT_NE(attribute(svg.all("fused-track")[robot], "stroke-dasharray"), "");
        EXPECT_EQ(attribute(svg.all("camera-track")[robot], "stroke-dasharray"), "");
    }
}

TEST(WorkspacePicture, AFailedRunIsMarkedWithItsFailureWhateverTheText) {
    WorkspacePicture picture;
    picture.addCameraMap(*readMap(cameraMap(Robot0AndABall)));
    // The "&" must come back as "&" after parsing, so the title is escaped when written.
    const ParsedPicture passed(picture.svg("Robot 0 & co"));
    EXPECT_THAT(passed.all("failure"), IsEmpty());
    EXPECT_THAT(passed.texts("title"), ElementsAre("Robot 0 & co"));
    // A run without a failure leaves the title without a fill.
    EXPECT_EQ(attribute(passed.all("title").at(0), "fill"), "");

    // Log lines as they come: markup, quotes, a colour code, a line longer than the picture.
    const std::string longLine =
        "runner0: error: Could not open udp server: bind: Address already in use; " +
        std::string(40, 'x') + " " + std::string(200, 'y') + " the end";
    // The first line gets "FAILED: " in front. Markup, the END comment and quotes come back
    // literally after parsing, and the ESC character is dropped, leaving "[31m".
    const std::string failure =
        "fetching a ball: runner0 ended\n<!-- END --> & \"quoted\" \x1b[31mred\n" + longLine;
    const ParsedPicture failed(picture.svg("Robot 0", failure));
    ASSERT_EQ(failed.all("failure").size(), 1u);
    EXPECT_EQ(attribute(failed.all("title").at(0), "fill"),
              attribute(first(failed.all("failure")[0], "rect"), "fill"))
        << "the title in the banner's red";
    const auto lines = failed.texts("failure");
    // Two short lines, plus the long line broken into at least two pieces.
    ASSERT_GE(lines.size(), 4u) << "the long line is broken to fit";
    EXPECT_EQ(lines[0], "FAILED: fetching a ball: runner0 ended");
    EXPECT_EQ(lines[1], "<!-- END --> & \"quoted\" [31mred");  // spaces run together
    std::string rest;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        // No broken piece is longer than 130 characters.
        EXPECT_LE(lines[i].size(), 130u);
        rest += lines[i];
    }
    const auto noSpaces = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    // Breaking may drop spaces but no other character: with spaces removed, the joined pieces
    // equal the original line.
    EXPECT_EQ(noSpaces(rest), noSpaces(longLine)) << "nothing lost in the breaking";
}

}  // namespace
