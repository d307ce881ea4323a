/*
 * Runs the built program as a child process through popen and a shell. It feeds the program's
 * standard input with printf and captures stdout and stderr together with the exit status. The
 * cases check the exit statuses 0, 1 and 2 and the start of what the program prints, that --help
 * lists every status, and that commands are read from standard input when none are given on the
 * command line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "fake_command_port.h"
#include "tavrin/program_info.h"
#include "velk/terminal/map_watcher.h"

// The program itself: exit statuses and the one-line messages a script relies on.
namespace {

struct Finished {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// printf '%s' passes the input without adding a newline or reading '%' as a format. 2>&1 merges
// stderr into the captured output.
Finished program(const std::string& arguments, const std::string& input = "") {
    const std::string command =
        "printf '%s' '" + input + "' | '" TAVRIN_TERMINAL_PATH "' " + arguments + " 2>&1";
    Finished run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, the status stays -1, so every status check fails.
    if (!pipe) return run;
    char chunk[4096];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.output.append(chunk, count);
    const int status = ::pclose(pipe);
    // A child ended by a signal has no exit status, so it is recorded as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Program, ExitStatusSaysWhatWentWrong) {
    struct Case {
        std::string arguments;
        std::string input;
        int status;
        std::string output;  // the start of what it printed
    };
    // Usage errors end with 2 and a failed connection ends with 1. --version wins even after other
    // arguments. Commands read from standard input are checked too.
    const Case cases[] = {
        {"--help", "", 0, "Usage: tavrin-terminal"},
        {"--version", "", 0, std::string("tavrin-terminal ") + tavrin::Version + "\n"},
        {"--port 1 acquire --id 7 --version", "", 0,
         std::string("tavrin-terminal ") + tavrin::Version + "\n"},
        {"frobnicate", "", 2, "tavrin-terminal: unknown command 'frobnicate' (see --help)\n"},
        {"--port 0 keepalive", "", 2, "tavrin-terminal: --port needs a port from 1 to 65535"},
        {"--port 1", "# first\nfrobnicate\n", 2, "tavrin-terminal: unknown command"},
        {"--port 1 --timeout 500 keepalive", "", 1,
         "tavrin-terminal: cannot connect to 127.0.0.1:1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Finished run = program(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.output;
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(run.output.rfind(c.output, 0), 0u) << run.output;
    }
}

TEST(Program, HelpStatesEveryExitStatus) {
    const std::string help = program("--help").output;
    for (const char* status : {"\n  0    done", "\n  1    failed", "\n  2    bad command line",
                               "\n  130  stopped by Ctrl-C"})
        EXPECT_NE(help.find(status), std::string::npos) << status;
}

// The blank line and the comment send nothing. The watch has no duration and ends when "fetch" is
// waiting on standard input.
TEST(Program, ReadsCommandsFromStandardInputWhenNoneAreGiven) {
    std::uint16_t mapPort = 0;
    {
        velk::terminal::MapWatcher probe(0);  // a free port, released again for the program
        mapPort = probe.port();
    }
    FakeCommandPort device(FakeCommandPort::Behaviour::Answer);
    // The watch has no duration: the next line waiting on standard input ends it.
    const Finished run = program(
        "--port " + std::to_string(device.port()) + " --map-port " + std::to_string(mapPort),
        "# a session\nacquire --id 3\n\nwatch\nfetch\n");
    EXPECT_EQ(run.status, 0) << run.output;
    // Ids count up in sending order. The answered acquire needs no confirmation, but fetch is
    // followed by a KeepAlive with id 3 that confirms it.
    const std::vector<std::string> expected = {
        R"(<Command id="1"><AquireVandrel terminalId="3" /></Command>)",
        R"(<Command id="2"><ObjectFetch /></Command>)",
        R"(<Command id="3"><KeepAlive /></Command>)",
    };
    EXPECT_EQ(device.received(), expected);
}

}  // namespace
