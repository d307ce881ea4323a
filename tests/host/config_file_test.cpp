/*
 * Tests readConfigFile, which turns NAME = VALUE lines into entries that keep their line numbers
 * and reports every failure as an InputError whose message starts with the path. Content errors
 * add the line after the path. Each test writes its text to a temporary file of its own and reads
 * it back through errorOf or readConfigFile.
 */
#include "tavrin/host/config_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/system_files.h"

using tavrin::host::InputError;
using tavrin::host::readConfigFile;

namespace {

// A configuration file that exists for the test's lifetime.
class ConfigFile {
  public:
    // The file name holds the current test's name, so each test writes to its own file. The
    // temporary ofstream is destroyed at the end of the statement, which flushes and closes the
    // file before readConfigFile opens it.
    explicit ConfigFile(const std::string& content)
        : path_(::testing::TempDir() + "tavrin_config_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg") {
        std::ofstream(path_) << content;
    }
    // Removing the file in the destructor deletes it even when an assertion ends the test early.
    ~ConfigFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Only InputError is caught, so any other exception escapes and fails the test. A file that reads
// cleanly yields "no error", which no expected message matches.
std::string errorOf(const std::string& path) {
    try {
        readConfigFile(path);
    } catch (const InputError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ConfigFile, ReadsEntriesSkippingCommentsAndBlankLines) {
    ConfigFile file(
        "# robot two\n"
        "\n"
        "RobotId = 2\n"
        "  ZezovizorIP=\"10.0.0.#1\"   # address with a hash inside the string\n"
        "GaragePose2 = pose(1, 2, 0.5)\r\n");
    const auto entries = readConfigFile(file.path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "RobotId");
    EXPECT_EQ(entries[0].value.value<int>(), 2);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].value.toString(), "10.0.0.#1");
    EXPECT_EQ(entries[2].line, 5);
}

TEST(ConfigFile, ErrorsNameTheFileAndLine) {
    ConfigFile missingEquals("RobotId = 1\nCommandPort 4000\n");
    EXPECT_EQ(errorOf(missingEquals.path()), missingEquals.path() + ":2: expected NAME = VALUE");

    // Only the start of this message is fixed: rfind with position 0 checks that it begins with
    // path, line and variable name, whatever text follows.
    ConfigFile badValue("\nworkspacemargin = 1,5\n");
    EXPECT_EQ(
        errorOf(badValue.path()).rfind(badValue.path() + ":2: bad value for workspacemargin", 0),
        0u);

    ConfigFile noName(" = 3\n");
    EXPECT_EQ(errorOf(noName.path()), noName.path() + ":1: missing variable name before '='");
}

// A file that cannot be read to its end is an error, never an empty configuration.
struct UnreadableConfig {
    const char* path;
    const char* error;
};

class ConfigFileUnreadable : public ::testing::TestWithParam<UnreadableConfig> {};

TEST_P(ConfigFileUnreadable, IsAnErrorNamingTheFile) {
    // missingSystemFile returns a reason when the path cannot play its part on this machine, and
    // the case is then skipped instead of failed.
    if (const char* why = missingSystemFile(GetParam().path)) GTEST_SKIP() << why;
    EXPECT_EQ(errorOf(GetParam().path), GetParam().error);
}

// The three cases are a path that does not exist, a folder, and a file that opens but cannot be
// read.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFileUnreadable,
    ::testing::Values(
        UnreadableConfig{"/nonexistent/tavrin.cfg",
                         "/nonexistent/tavrin.cfg: cannot open the configuration file"},
        UnreadableConfig{"/tmp", "/tmp: cannot read the configuration file: it is a folder"},
        // Opens, but reading a process's memory at offset 0 fails.
        UnreadableConfig{"/proc/self/mem",
                         "/proc/self/mem: cannot read the configuration file: reading failed"}));
