// Cost of receiving XML messages. Each benchmark runs a measured case and its baseline
// alternately within every iteration, so both see the same machine load, and reports the
// ratio of their times as the counter "ratio":
// - FramingOverBareParse: a stream of messages cut from 1024-byte reads and decoded by the
//   framer, against TinyXML parsing the same documents handed to it one by one. Typical
//   messages, and maps large enough (over 64 elements) that the nesting check reads them
//   through.
// - OneChunkOverManyChunks: 2,000 messages in one chunk of about 256 KiB against the same
//   messages in 2,000 chunks; a framer that moved or searched the buffer from its start for
//   every message would make the single chunk quadratic.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "velk/net/xml_framer.h"

namespace {

using velk::net::frameMessage;
using velk::net::MessageTerminator;
using velk::net::StreamFormatError;
using velk::net::XmlFramer;

TiXmlElement drivePathCommand() {
    TiXmlElement polyline("Polyline");
    for (int i = 0; i < 10; ++i) {
        TiXmlElement point("Point");
        point.SetDoubleAttribute("x", 1250.5 + 37.25 * i);
        point.SetDoubleAttribute("y", 830.75 - 12.5 * i);
        polyline.InsertEndChild(point);
    }
    TiXmlElement drivePath("DrivePath");
    drivePath.InsertEndChild(polyline);
    TiXmlElement command("Command");
    command.SetAttribute("id", 17);
    command.InsertEndChild(drivePath);
    return command;
}

TiXmlElement robotStatus() {
    TiXmlElement status("RobotStatus");
    status.SetAttribute("id", 1);
    status.SetAttribute("available", 1);
    status.SetAttribute("mapPort", 5101);
    TiXmlElement command("InternalCommand");
    command.SetAttribute("id", 4);
    command.InsertEndChild(status);
    return command;
}

TiXmlElement shape(const char* name, int id, double x, double y, double radius) {
    TiXmlElement element(name);
    element.SetAttribute("id", id);
    element.SetDoubleAttribute("x", x);
    element.SetDoubleAttribute("y", y);
    element.SetDoubleAttribute("radius", radius);
    return element;
}

TiXmlElement map(int pucks) {
    TiXmlElement rect("Rect");
    for (const char* corner : {"x0", "y0"}) rect.SetDoubleAttribute(corner, 0.0);
    rect.SetDoubleAttribute("x1", 4000.0);
    rect.SetDoubleAttribute("y1", 3000.0);
    TiXmlElement workspace("Workspace");
    workspace.InsertEndChild(rect);

    TiXmlElement objects("Objects");
    TiXmlElement robot = shape("Vandrel", 1, 1520.25, 980.5, 180.0);
    robot.SetDoubleAttribute("theta", 1.5708);
    objects.InsertEndChild(robot);
    for (int i = 0; i < pucks; ++i) {
        objects.InsertEndChild(shape("Puck", 10 + i, 400.0 + 300.0 * i, 2200.0 - 150.0 * i, 35.0));
    }
    objects.InsertEndChild(shape("Drehteil", 20, 3100.0, 450.0, 60.0));

    TiXmlElement item("Item");
    item.SetAttribute("key", "camera");
    item.SetAttribute("value", "ok");
    TiXmlElement information("Information");
    information.InsertEndChild(item);

    TiXmlElement map("Map");
    map.SetAttribute("id", 3);
    map.InsertEndChild(workspace);
    map.InsertEndChild(objects);
    map.InsertEndChild(information);
    return map;
}

std::string withoutTerminator(const std::string& framed) {
    return framed.substr(0, framed.size() - std::strlen(MessageTerminator));
}

// Documents of a message stream, without their terminators: a drive command, an
// announcement and a small map, in turn.
std::vector<std::string> typicalDocuments() {
    const std::vector<std::string> kinds = {withoutTerminator(frameMessage(drivePathCommand())),
                                            withoutTerminator(frameMessage(robotStatus())),
                                            withoutTerminator(frameMessage(map(4)))};
    std::vector<std::string> documents;
    for (std::size_t i = 0; i < 300; ++i) documents.push_back(kinds[i % kinds.size()]);
    return documents;
}

std::vector<std::string> largeMaps() {
    return std::vector<std::string>(30, withoutTerminator(frameMessage(map(100))));
}

// A framed command padded to exactly `size` bytes.
std::string messageOfSize(std::size_t size) {
    TiXmlElement keepAlive("KeepAlive");
    keepAlive.SetAttribute("note", "");
    TiXmlElement command("Command");
    command.SetAttribute("id", 1234);
    command.InsertEndChild(keepAlive);
    const std::size_t unpadded = frameMessage(command).size();
    command.FirstChildElement()->SetAttribute("note", std::string(size - unpadded, 'n'));
    return frameMessage(command);
}

// Feeds `stream` to a fresh framer in chunks of `chunkSize` bytes; returns the messages seen.
std::size_t frameAll(const std::string& stream, std::size_t chunkSize) {
    XmlFramer framer(StreamFormatError);
    std::size_t messages = 0;
    for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
        framer.deliver(
            stream.data() + at, std::min(chunkSize, stream.size() - at),
            [&](const TiXmlElement&) { ++messages; },
            [](const std::string& error) { throw std::runtime_error(error); });
    }
    return messages;
}

template <class Measured, class Baseline>
void compare(benchmark::State& state, Measured measured, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{}, baselineTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(baseline());
        const auto between = Clock::now();
        benchmark::DoNotOptimize(measured());
        baselineTime += between - start;
        measuredTime += Clock::now() - between;
    }
    const auto micros = [&](Clock::duration time) {
        return std::chrono::duration<double, std::micro>(time).count() / state.iterations();
    };
    state.counters["measured_us"] = micros(measuredTime);
    state.counters["baseline_us"] = micros(baselineTime);
    state.counters["ratio"] = double(measuredTime.count()) / double(baselineTime.count());
}

void FramingOverBareParse(benchmark::State& state, const std::vector<std::string>& documents) {
    std::string stream;
    for (const std::string& document : documents) stream += document + MessageTerminator;

    compare(
        state, [&] { return frameAll(stream, 1024); },
        [&] {
            std::size_t elements = 0;
            for (const std::string& document : documents) {
                TiXmlDocument parsed;
                parsed.Parse(document.c_str(), nullptr, TIXML_ENCODING_UTF8);
                elements += parsed.FirstChildElement() != nullptr;
            }
            return elements;
        });
    state.counters["bytes"] = double(stream.size());
}
BENCHMARK_CAPTURE(FramingOverBareParse, typical, typicalDocuments())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FramingOverBareParse, large_maps, largeMaps())->Unit(benchmark::kMicrosecond);

void OneChunkOverManyChunks(benchmark::State& state) {
    constexpr std::size_t kMessages = 2000;
    const std::string message = messageOfSize(XmlFramer::Limit / kMessages);
    std::string stream;
    for (std::size_t i = 0; i < kMessages; ++i) stream += message;

    compare(
        state, [&] { return frameAll(stream, stream.size()); },
        [&] { return frameAll(stream, message.size()); });
    state.counters["bytes"] = double(stream.size());
}
BENCHMARK(OneChunkOverManyChunks)->Unit(benchmark::kMicrosecond);

}  // namespace
