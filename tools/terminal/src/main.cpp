// tavrin-terminal: a command terminal for the device "VELK GmbH Tavrin Dader"; see
// usageText() in command_line.cpp.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "input_lines.h"
#include "interrupt_pipe.h"
#include "tavrin/program_info.h"
#include "velk/terminal/command_line.h"
#include "velk/terminal/terminal.h"

namespace {

using namespace velk::terminal;
namespace exit_status = tavrin::exit_status;

// Runs one command; nothing when the run goes on, else the exit status.
std::optional<int> step(Terminal& terminal, InterruptPipe& interrupt, const Command& command) {
    interrupt.arm();
    if (!terminal.run(command)) return exit_status::Failed;
    if (!interrupt.interrupted()) return std::nullopt;
    // An interrupt is how a watch without a duration is meant to end.
    if (command.kind == Command::Kind::Watch && !command.seconds) return std::nullopt;
    std::cerr << "tavrin-terminal: interrupted" << std::endl;
    return exit_status::Stopped;
}

int run(const Options& options) {
    InterruptPipe interrupt;
    Terminal terminal(options, std::cout, std::cerr);
    std::vector<int> stops{interrupt.descriptor()};
    const bool fromInput = options.commands.empty();
    // Commands from standard input: the next line, or its end, also ends a watch.
    if (fromInput) stops.push_back(STDIN_FILENO);
    terminal.setWatchStops(stops);

    if (!fromInput) {
        for (const Command& command : options.commands)
            if (const auto status = step(terminal, interrupt, command)) return *status;
    } else {
        while (const auto line = readInputLine(STDIN_FILENO)) {
            std::vector<Command> commands;
            try {
                commands = parseCommandText(*line);
            } catch (const UsageError& error) {
                std::cerr << "tavrin-terminal: " << error.what() << std::endl;
                return exit_status::BadCommandLine;
            }
            for (const Command& command : commands)
                if (const auto status = step(terminal, interrupt, command)) return *status;
        }
    }
    return terminal.finish() ? exit_status::Done : exit_status::Failed;
}

}  // namespace

int main(int argc, char** argv) {
    // A device that is gone must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (tavrin::answeredVersion(argc, argv, "tavrin-terminal", std::cout)) return exit_status::Done;
    Options options;
    try {
        options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "tavrin-terminal: " << error.what() << " (see --help)" << std::endl;
        return exit_status::BadCommandLine;
    }
    if (options.help) {
        std::cout << usageText();
        return exit_status::Done;
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::cerr << "tavrin-terminal: " << error.what() << std::endl;
        return exit_status::Failed;
    }
}
