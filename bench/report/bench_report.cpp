// bench_report: reads the JSON results of the benchmarks and prints, as a Markdown table,
// each figure beside the baseline it was measured against in the same run.
//   bench_report RESULTS.json...

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Results = std::map<std::string, boost::property_tree::ptree>;

// A value of one benchmark: one of its counters, or its real time ("time") in
// microseconds.
struct Value {
    // Matched by find, so a base name also finds the entry whose name carries options after a
    // slash.
    const char* benchmark;
    // Either a counter name or "time", which valueOf reads as real time in microseconds.
    const char* counter;
};

struct Row {
    const char* what;
    Value figure;
    // Summed by main; the latency row adds the hop and the parse, and one missing part leaves the
    // whole baseline missing.
    std::vector<Value> baseline;  // summed
    const char* baselineWhat;
    const char* unit;
    // Where a benchmark timed figure and baseline alternately, under the same load, the
    // ratio it measured; otherwise figure / baseline.
    std::optional<Value> ratio = std::nullopt;
};

// Printed in this order, one table line per row.
const Row Rows[] = {
    {"Reading a typical map into objects",
     {"BM_ReadVersusBareParse", "read_us"},
     {{"BM_ReadVersusBareParse", "parse_us"}},
     "bare TinyXML parse of it",
     "us",
     Value{"BM_ReadVersusBareParse", "read_per_parse"}},
    {"Writing a typical map as XML",
     {"BM_WriteMap", "time"},
     {{"BM_BareParse", "time"}},
     "bare TinyXML parse of it",
     "us"},
    {"Framing a stream of typical messages",
     {"FramingOverBareParse/typical", "measured_us"},
     {{"FramingOverBareParse/typical", "baseline_us"}},
     "bare TinyXML parse of each",
     "us",
     Value{"FramingOverBareParse/typical", "ratio"}},
    {"Framing a stream of large maps",
     {"FramingOverBareParse/large_maps", "measured_us"},
     {{"FramingOverBareParse/large_maps", "baseline_us"}},
     "bare TinyXML parse of each",
     "us",
     Value{"FramingOverBareParse/large_maps", "ratio"}},
    {"Framing 2,000 messages in one 256 KiB chunk",
     {"OneChunkOverManyChunks", "measured_us"},
     {{"OneChunkOverManyChunks", "baseline_us"}},
     "the same in 2,000 chunks",
     "us",
     Value{"OneChunkOverManyChunks", "ratio"}},
    {"One host cycle of a device holding a typical map",
     {"BM_CycleVersusBareParse", "cycle_us"},
     {{"BM_CycleVersusBareParse", "parse_us"}},
     "bare TinyXML parse of the map",
     "us",
     Value{"BM_CycleVersusBareParse", "cycle_per_parse"}},
    {"Map datagram sent to map adopted by the device",
     {"BM_MapLatency", "latency_us"},
     {{"BM_MapLatency", "udp_hop_us"}, {"BM_MapLatency", "parse_us"}},
     "loopback UDP hop + bare parse",
     "us"},
    {"CPU of an idle connected device (maps at 20 Hz)",
     {"BM_IdleConnected", "cpu_percent"},
     {{"BM_IdleDisconnected", "cpu_percent"}},
     "the same process, device not connected",
     "% of a core"},
};

// Any unit other than ns, ms or s, "us" included, is returned unconverted; 2500 ns gives 2.5.
double microseconds(const boost::property_tree::ptree& entry) {
    const double time = entry.get<double>("real_time");
    const std::string unit = entry.get<std::string>("time_unit");
    if (unit == "ns") return time / 1e3;
    if (unit == "ms") return time * 1e3;
    if (unit == "s") return time * 1e6;
    return time;
}

// A benchmark's results carry its options in their names ("BM_X/real_time").
Results::const_iterator find(const Results& results, const std::string& benchmark) {
    // The std::map keeps names sorted, so the bare name comes before its slashed variants and
    // wins; the slash test keeps "BM_ReadMap" from matching a longer name such as "BM_ReadMapX".
    for (auto it = results.begin(); it != results.end(); ++it)
        if (it->first == benchmark || it->first.rfind(benchmark + "/", 0) == 0) return it;
    return results.end();
}

std::optional<double> valueOf(const Results& results, const Value& value) {
    const auto found = find(results, value.benchmark);
    if (found == results.end()) return std::nullopt;
    // "time" is taken as the real time and never looked up as a counter.
    if (std::string(value.counter) == "time") return microseconds(found->second);
    if (const auto counter = found->second.get_optional<double>(value.counter)) return *counter;
    return std::nullopt;
}

std::string number(double value) {
    char text[32];
    // Below 10 two decimals, below 100 one, otherwise none: 3.14159 prints "3.14", 42.37 prints
    // "42.4", 1234.6 prints "1235".
    std::snprintf(text, sizeof text, value < 10 ? "%.2f" : value < 100 ? "%.1f" : "%.0f", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for wrong usage, 1 for an unreadable file or a missing row.
    if (argc < 2) {
        std::cerr << "usage: bench_report RESULTS.json...\n";
        return 2;
    }
    Results results;
    for (int i = 1; i < argc; ++i) {
        boost::property_tree::ptree file;
        try {
            boost::property_tree::read_json(argv[i], file);
        } catch (const std::exception& e) {
            std::cerr << "bench_report: " << argv[i] << ": " << e.what() << '\n';
            return 1;
        }
        // Keyed by benchmark name, so when several files hold the same name, the file given last
        // wins.
        for (const auto& [key, entry] : file.get_child("benchmarks"))
            results[entry.get<std::string>("name")] = entry;
    }
    std::cout << "| What | Figure | Baseline (same run) | Figure / baseline |\n"
              << "|---|---|---|---|\n";
    int missing = 0;
    for (const Row& row : Rows) {
        const auto figure = valueOf(results, row.figure);
        // Starts at zero rather than empty so the sum can build; once a part is missing it stays
        // empty.
        std::optional<double> baseline = 0.0;
        for (const Value& part : row.baseline) {
            const auto value = valueOf(results, part);
            baseline = baseline && value ? std::optional<double>(*baseline + *value) : std::nullopt;
        }
        // A missing row still gets its line, so the table keeps every row, and it is counted for
        // the exit code.
        if (!figure || !baseline) {
            std::cout << "| " << row.what << " | missing | | |\n";
            ++missing;
            continue;
        }
        std::optional<double> ratio;
        // A ratio the benchmark recorded is preferred; otherwise figure / baseline only when the
        // baseline is positive, and a zero baseline or an absent ratio counter prints "-" without
        // counting as missing.
        if (row.ratio)
            ratio = valueOf(results, *row.ratio);
        else if (*baseline > 0)
            ratio = *figure / *baseline;
        std::cout << "| " << row.what << " | " << number(*figure) << ' ' << row.unit << " | "
                  << number(*baseline) << ' ' << row.unit << " (" << row.baselineWhat << ") | "
                  << (ratio ? number(*ratio) : std::string("-")) << " |\n";
    }
    // Nonzero when any row lacked its figure or baseline, so a caller can tell an incomplete
    // report.
    return missing == 0 ? 0 : 1;
}
