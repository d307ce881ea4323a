// The runner's configuration file reader and its literal syntax. The input is read as a
// configuration file and, whole, as one literal. Every value either reads is printed, read
// again and printed again: a printed value must read back to one that prints the same, so
// that what the runner shows can be given back to it. Bad text may only raise the errors
// the readers document.
//
// Input: the configuration file's bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tavrin/host/config_file.h"
#include "tavrin/host/literal.h"

namespace {

using tavrin::host::parseLiteral;
using tavrin::host::printLiteral;

void checkPrintsBack(const tavrin::host::Variant& value) {
    const std::string printed = printLiteral(value);
    try {
        check(printLiteral(parseLiteral(printed)) == printed,
              "a printed value reads back to one that prints the same");
    } catch (const tavrin::host::LiteralError&) {
        check(false, "a printed value reads back");
    }
}

// The reader takes a path: the input goes to a file of this process's own, removed when
// the run ends.
class ConfigFile {
  public:
    ConfigFile() {
        char name[] = "/tmp/tavrin-config-fuzz-XXXXXX";
        const int file = ::mkstemp(name);
        check(file >= 0, "a temporary configuration file");
        ::close(file);
        path_ = name;
    }
    ~ConfigFile() { ::unlink(path_.c_str()); }
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Replaces the contents; returns the path.
    const std::string& write(std::string_view bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path_;
    }

  private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    static ConfigFile file;
    try {
        for (const auto& entry : tavrin::host::readConfigFile(file.write(input)))
            checkPrintsBack(entry.value);
    } catch (const tavrin::host::ConfigError&) {
    }

    try {
        checkPrintsBack(parseLiteral(input));
    } catch (const tavrin::host::LiteralError&) {
    }
    return 0;
}
