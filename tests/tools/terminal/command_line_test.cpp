/*
 * Tests the command-line grammar. parseCommandLine turns an argument vector into Options: options
 * come first, then an ordered list of commands. parseCommandText reads one input line with the
 * same grammar. describe flattens an Options value into one string, so each good line is checked
 * with a single comparison of the whole result. Each bad line must throw UsageError whose text
 * contains a given fragment.
 */
#include "velk/terminal/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::terminal {
namespace {

// The options and commands in one comparable line.
std::string describe(const Options& options) {
    // std::to_string prints floats with six decimals, so the point 100,200 reads
    // "100.000000,200.000000". timeout.count() is the number that --timeout set, so "--timeout
    // 250" reads "wait 250".
    std::string text = options.host + ":" + std::to_string(options.port) + " maps " +
                       std::to_string(options.mapPort) + " wait " +
                       std::to_string(options.timeout.count()) + (options.help ? " help" : "");
    // Each command adds " |" and its own words, so the order of the string is the order of the
    // parsed commands.
    for (const Command& command : options.commands) {
        text += " |";
        switch (command.kind) {
            case Command::Kind::Acquire:
                text += " acquire " + std::to_string(command.terminalId);
                break;
            case Command::Kind::Drive:
                text += " drive";
                for (const Point& point : command.points)
                    text += " " + std::to_string(point.x) + "," + std::to_string(point.y);
                break;
            case Command::Kind::Fetch:
                text += " fetch";
                break;
            case Command::Kind::Stop:
                text += " stop";
                break;
            case Command::Kind::Release:
                text += " release";
                break;
            case Command::Kind::KeepAlive:
                text += " keepalive";
                break;
            case Command::Kind::Watch:
                // A watch without a duration prints "-", which keeps "watch" apart from "watch 0".
                text += " watch " + (command.seconds ? std::to_string(*command.seconds) : "-");
                break;
        }
    }
    return text;
}

// What an empty argument list yields: host, port, map port and timeout as printed by describe.
const std::string Defaults = "127.0.0.1:46300 maps 46400 wait 3000";

struct GoodLine {
    std::vector<std::string> arguments;
    std::string expected;
};

// Each case names either the defaults or the options it overrides, and gives the commands in the
// order they were given.
TEST(CommandLine, ReadsOptionsThenCommandsInOrder) {
    const GoodLine lines[] = {
        {{}, Defaults},
        {{"--help"}, Defaults + " help"},
        {{"--host", "10.0.0.5", "--port", "46301", "--map-port", "46401", "--timeout", "250",
          "keepalive"},
         "10.0.0.5:46301 maps 46401 wait 250 | keepalive"},
        {{"acquire", "--id", "1", "drive", "100,200", "300,400", "fetch", "stop", "release"},
         Defaults + " | acquire 1 | drive 100.000000,200.000000 300.000000,400.000000 | fetch"
                    " | stop | release"},
        {{"acquire", "--id", "-3", "drive", "-100.5,2e3"},
         Defaults + " | acquire -3 | drive -100.500000,2000.000000"},
        // watch takes a duration only when one follows; a command name is the next command.
        {{"watch", "2.5", "keepalive", "watch", "keepalive", "watch"},
         Defaults + " | watch 2.500000 | keepalive | watch - | keepalive | watch -"},
        // After release only a watch makes sense: the connection is gone.
        {{"release", "watch", "5"}, Defaults + " | release | watch 5.000000"},
    };
    // The trace prints the argument vector, so a failing case can be found without counting rows.
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.arguments));
        EXPECT_EQ(describe(parseCommandLine(line.arguments)), line.expected);
    }
}

struct BadLine {
    std::vector<std::string> arguments;
    std::string message;  // part of the error's text
};

// Only a fragment of the message is required. The '0' case also checks the quoted value, and the
// others check just the part that names the fault.
TEST(CommandLine, RefusesBadLinesWithAMessageNamingTheFault) {
    const BadLine lines[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "0", "keepalive"}, "--port needs a port from 1 to 65535, not '0'"},
        {{"--map-port", "65536"}, "--map-port needs a port from 1 to 65535"},
        {{"--port", "12x"}, "not '12x'"},
        {{"--timeout", "0"}, "--timeout needs milliseconds"},
        {{"--timeout", "-5"}, "--timeout needs milliseconds"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"acquire"}, "acquire needs --id N"},
        {{"acquire", "--id"}, "acquire --id needs an integer terminal id"},
        {{"acquire", "--id", "one"}, "not 'one'"},
        {{"acquire", "--id", "99999999999"}, "not '99999999999'"},
        {{"drive"}, "drive needs at least one point"},
        {{"drive", "fetch"}, "drive needs at least one point"},
        {{"drive", "1,2,3"}, "'1,2,3' is not a point"},
        {{"drive", "1,"}, "'1,' is not a point"},
        {{"drive", "1,nan"}, "'1,nan' is not a point"},
        {{"keepalive", "1;2"}, "unknown command '1;2'"},
        {{"watch", "-1"}, "watch takes a number of seconds"},
        {{"watch", "soon"}, "not 'soon'"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        // Options belong before the commands.
        {{"keepalive", "--port", "5"}, "unknown command '--port'"},
        {{"release", "fetch"}, "'fetch' after release"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.arguments));
        try {
            parseCommandLine(line.arguments);
            // A parser that returns normally has accepted a line it should refuse. Any exception
            // other than UsageError leaves the loop and fails the test through gtest.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // A substring search lets the full message carry more than the fragment, for example
            // the range after "--map-port needs a port from 1 to 65535".
            EXPECT_NE(std::string(error.what()).find(line.message), std::string::npos)
                << error.what();
        }
    }
}

// Input lines are split on spaces and tabs. A '#' starts a comment that runs to the end of the
// line.
TEST(CommandLine, InputLinesUseTheSameGrammarAndSkipComments) {
    EXPECT_TRUE(parseCommandText("").empty());
    EXPECT_TRUE(parseCommandText("   # nothing to do").empty());

    // Two commands on one line. The tab and the trailing comment must not reach either command.
    const auto commands = parseCommandText("  acquire --id 2\tdrive 1,2 # then wait");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, Command::Kind::Acquire);
    EXPECT_EQ(commands[0].terminalId, 2);
    // text holds the command's own words only, here without the comment that followed it on the
    // line.
    EXPECT_EQ(commands[1].text, "drive 1,2");

    // An input line with a bad command throws the same UsageError as a bad argument list.
    EXPECT_THROW(parseCommandText("drive"), UsageError);
}

}  // namespace
}  // namespace velk::terminal
