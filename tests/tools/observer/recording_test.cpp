// Recording files: what the recorder writes reads back, and a damaged file is refused with
// the line that is wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/temp_path.h"
#include "tavrin/observer/recording.h"

namespace {

using namespace tavrin::observer;

class RecordingFile : public ::testing::Test {
  protected:
    // The destructor removes the file after every test, including each DamagedRecording case. The
    // missing-file test never creates it, so std::remove simply fails there and nothing is
    // checked.
    ~RecordingFile() override { std::remove(path_.c_str()); }
    const std::string path_ = uniqueTempPath("observer_recording", ".txt");
};

TEST_F(RecordingFile, ReadsBackWhatWasWrittenOneMapPerLine) {
    {
        // The recorder lives in its own block so that it is destroyed before loadRecording opens
        // the same path.
        Recorder recorder(path_);
        recorder.write(0, R"(<?xml version="1.0" ?><Map id="1" />)");
        recorder.write(50, "<Map>\n<Objects />\r\n</Map>");  // breaks must not split an entry
        // This entry has the same time as the one before it and is still accepted. Only a time
        // smaller than the previous one is refused, as the Backwards case shows.
        recorder.write(50, "<Map />");
    }
    const auto entries = loadRecording(path_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].milliseconds, 0);
    EXPECT_EQ(entries[0].document, R"(<?xml version="1.0" ?><Map id="1" />)");
    EXPECT_EQ(entries[1].milliseconds, 50);
    // Each line break character becomes one space, so the "\r\n" pair reads back as two spaces
    // between "<Objects />" and "</Map>".
    EXPECT_EQ(entries[1].document, "<Map> <Objects />  </Map>");
    EXPECT_EQ(entries[2].document, "<Map />");
}

struct Damage {
    const char* name;
    const char* text;
    const char* message;
};

class DamagedRecording : public RecordingFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecording, IsRefusedAtTheLine) {
    // The temporary ofstream is destroyed at the end of this statement, which closes the file
    // before loadRecording reads it.
    std::ofstream(path_) << GetParam().text;
    try {
        loadRecording(path_);
        FAIL() << "accepted";
    } catch (const RecordingError& error) {
        // The path must be followed at once by ":line: cause", so the test checks the file and the
        // line number together, e.g. "<path>:3: no tab".
        EXPECT_NE(std::string(error.what()).find(path_ + GetParam().message), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecording,
    ::testing::Values(Damage{"NoTab", "0\t<Map />\n\n20 <Map />\n", ":3: no tab"},
                      Damage{"NegativeTime", "-5\t<Map />\n", ":1: the time \"-5\""},
                      Damage{"NotATime", "0\t<Map />\n1.5\t<Map />\n", ":2: the time \"1.5\""},
                      Damage{"Backwards", "100\t<Map />\n40\t<Map />\n", ":2: the time goes backwards"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingFile, AMissingFileIsRefused) {
    EXPECT_THROW(loadRecording(path_ + ".missing"), RecordingError);
    // A recorder whose folder does not exist throws already when it is constructed.
    EXPECT_THROW(Recorder(::testing::TempDir() + "no/such/folder/recording.txt"), RecordingError);
}

}  // namespace
