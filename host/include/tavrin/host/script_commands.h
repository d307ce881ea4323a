#pragma once
// The runner's script commands as one table, read both by the runner to run a line and
// by --help to list them, so the help names exactly the commands the runner accepts.
//
// Threads: the table is built on first use and only read afterwards, from any thread;
// the commands themselves run on the runner's simulation thread, through ScriptRunner.

#include <ostream>
#include <string>
#include <vector>

#include "tavrin/host/script_runner.h"

namespace tavrin::host {

struct ScriptCommand {
    // The words that pick the command; the longer match wins, so "set unit 1 x 2" is
    // "set unit" and "set input x 2" is "set".
    std::string words;
    // Its arguments as --help shows them, e.g. "K NAME VALUE"; empty for none.
    std::string syntax;
    // What it does and answers, in one line.
    std::string help;
    // Reads the arguments (what follows the words) and runs the command, printing its
    // answer; throws on failure.
    ScriptRunner::Outcome (ScriptRunner::*run)(std::string& arguments);
};

// Every command, in the order --help lists them.
const std::vector<ScriptCommand>& scriptCommands();

// The command `line` starts with, `arguments` set to what follows its words; null when
// no command starts it.
const ScriptCommand* findScriptCommand(const std::string& line, std::string& arguments);

// One line per command: its words and syntax, then its help in a column.
void printScriptCommands(std::ostream& out);

}  // namespace tavrin::host
