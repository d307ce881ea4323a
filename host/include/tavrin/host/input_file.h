#pragma once
// The runner's own input files, the configuration and the script. A folder opens like a
// file but reads as nothing, and a failed read looks like the end of the file to a reader
// that only checks for more lines: both would run an empty script or configuration
// without a word, so they are errors here.
//
// Threads: the runner's thread.

#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>

namespace tavrin::host {

// Message reads "NAME: cannot open WHAT" or "NAME: cannot read WHAT: reason".
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens `path` for reading; `what` names the file in messages ("the script"). Throws
// InputError when it cannot be opened or is a folder.
std::ifstream openInput(const std::string& path, const std::string& what);

// Throws InputError when reading `stream` stopped at an error rather than at its end.
// `name` is the file's path or "standard input".
void requireReadToEnd(const std::istream& stream, const std::string& name, const std::string& what);

}  // namespace tavrin::host
