/*
 * Holds the script language's command table, plus the lookup and help printout that read it. Each
 * entry maps one or two leading words to a syntax text, a help text, and a ScriptRunner member
 * that receives the remaining arguments. findScriptCommand picks the entry and hands back the
 * arguments. printScriptCommands lists the entries in table order with aligned help texts.
 */
#include "tavrin/host/script_commands.h"

#include <algorithm>

#include "script_arguments.h"

namespace tavrin::host {

const std::vector<ScriptCommand>& scriptCommands() {
    using R = ScriptRunner;
    // Built once, on the first call. The pointers findScriptCommand returns point into this vector
    // and stay valid for the rest of the program.
    static const std::vector<ScriptCommand> commands{
        {"set", "KIND NAME VALUE", "sets a config, input or output variable", &R::setVariable},
        {"get", "KIND NAME", "KIND NAME = VALUE (KIND: config, input, output or state)",
         &R::getVariable},
        {"count", "input NAME", "count input NAME = N: how often the input was written",
         &R::countInput},
        {"unit", "\"NAME\"", "unit K: loads the unit of that full name (K from 1)", &R::loadUnit},
        {"set unit", "K NAME VALUE", "sets an input of unit K", &R::setUnit},
        {"get unit", "K NAME", "unit K NAME = VALUE: its output, else its input", &R::getUnit},
        {"count unit", "K NAME", "count unit K NAME = N: how often unit K wrote it", &R::countUnit},
        {"reset", "unit K", "resets unit K", &R::resetUnit},
        {"connect", "", "links the device to the observer; ok once tried", &R::connect},
        {"disconnect", "", "unlinks the device", &R::disconnect},
        {"start", "", "starts a program run of the device and the units", &R::start},
        {"stop", "", "ends the program run of the units and the device", &R::stop},
        {"connected", "", "true or false", &R::connected},
        {"exec", "COMMAND VALUE", "the device dialog's direct command; answers its result",
         &R::exec},
        {"cycle", "[N]", "runs N host cycles back to back (default 1)", &R::cycles},
        {"run", "MS", "cycles in real time for MS milliseconds", &R::runFor},
        {"wait", "KIND NAME VALUE TIMEOUT_MS",
         "cycles in real time until the variable equals VALUE", &R::waitUntil},
        {"sleep", "MS", "waits MS milliseconds without cycling", &R::sleep},
        {"echo", "TEXT", "TEXT", &R::echo},
        {"quit", "", "ends the script", &R::quit},
    };
    return commands;
}

const ScriptCommand* findScriptCommand(const std::string& line, std::string& arguments) {
    std::string afterFirst = line;
    const std::string first = nextWord(afterFirst);
    std::string afterSecond = afterFirst;
    // With a one-word line the second word is empty, so twoWords ends in a blank and matches no
    // entry.
    const std::string twoWords = first + " " + nextWord(afterSecond);
    const auto& commands = scriptCommands();
    const auto named = [&](const std::string& words) {
        return std::find_if(commands.begin(), commands.end(),
                            [&](const ScriptCommand& command) { return command.words == words; });
    };
    // Two-word names are tried first, so "set unit 2 x 1" reaches setUnit rather than setVariable
    // with the kind "unit".
    if (const auto two = named(twoWords); two != commands.end()) {
        arguments = afterSecond;
        return &*two;
    }
    // "reset unit 3" also ends up here: no entry is named "reset unit", so "reset" matches and
    // resetUnit reads the word "unit" itself.
    if (const auto one = named(first); one != commands.end()) {
        arguments = afterFirst;
        return &*one;
    }
    return nullptr;
}

void printScriptCommands(std::ostream& out) {
    const auto usage = [](const ScriptCommand& command) {
        return command.syntax.empty() ? command.words : command.words + " " + command.syntax;
    };
    std::size_t width = 0;
    for (const ScriptCommand& command : scriptCommands())
        width = std::max(width, usage(command).size());
    for (const ScriptCommand& command : scriptCommands()) {
        const std::string shown = usage(command);
        out << "  " << shown << std::string(width - shown.size() + 2, ' ') << command.help << '\n';
    }
}

}  // namespace tavrin::host
