/*
 * Opens an input file, with errors that name the path and what the file is for, and checks a
 * stream for hard failure after reading.
 */
#include "tavrin/host/input_file.h"

#include <filesystem>

namespace tavrin::host {

std::ifstream openInput(const std::string& path, const std::string& what) {
    // Errors from the folder test are ignored, so a missing path is reported by the open failure
    // instead.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError(path + ": cannot read " + what + ": it is a folder");
    std::ifstream file(path);
    if (!file) throw InputError(path + ": cannot open " + what);
    return file;
}

void requireReadToEnd(const std::istream& stream, const std::string& name,
                      const std::string& what) {
    // Only badbit counts as an error; eof and failbit are the normal ends of reading.
    if (stream.bad()) throw InputError(name + ": cannot read " + what + ": reading failed");
}

}  // namespace tavrin::host
