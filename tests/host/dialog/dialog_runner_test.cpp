// tavrin-host with the device dialog, as a user runs it: the runner linked to a fake
// observer that sends maps, and the pictures of the dialog's pages it writes.

#include <gmock/gmock.h>

#include <QColor>
#include <QImage>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runner_process.h"
#include "support/datagram_peer.h"
#include "support/fake_peers.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Appended to each map text sent to the device, marking where the message ends.
const std::string End = "<!-- END -->";

// A port nothing uses right now, handed out by the system.
template <class Protocol>
std::uint16_t freePort() {
    // Binding to port 0 makes the system pick an unused port; its number is read back before the
    // socket closes on return.
    boost::asio::io_context io;
    typename Protocol::socket socket(io);
    socket.open(Protocol::v4());
    socket.bind({boost::asio::ip::address_v4::loopback(), 0});
    return socket.local_endpoint().port();
}

// Robot 0 driving round a circle in a 2000 x 1000 workspace, a ball and the turned part.
std::string worldMap(int step) {
    // The angle grows by 0.05 rad per step, so the robot runs an ellipse from x 400 to 1600 and y
    // 200 to 800, inside the workspace. At step 0 it is at (1600, 500), and theta is the angle
    // plus a quarter turn, about 1.5708, so it faces along its direction of travel. The map id is
    // the step, so each map differs.
    const double angle = step * 0.05;
    const int x = 1000 + static_cast<int>(600 * std::cos(angle));
    const int y = 500 + static_cast<int>(300 * std::sin(angle));
    return R"(<?xml version="1.0" ?><Map id=")" + std::to_string(step) +
           R"("><Workspace><Rect x0="0" y0="0" x1="2000" y1="1000" /></Workspace><Objects>)"
           R"(<Vandrel id="0" x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) +
           R"(" theta=")" + std::to_string(angle + M_PI / 2) +
           R"(" /><Puck id="5" x="1400" y="300" /><Drehteil id="101" x="500" y="700" />)"
           R"(</Objects></Map>)" + End;
}

class DialogRunner : public ::testing::Test {
  protected:
    // The folder name carries the process id, so concurrent test processes do not share pictures;
    // anything left under that name is cleared first.
    DialogRunner() : pictures_(fs::temp_directory_path() / ("tavrin-pictures-" + std::to_string(getpid()))) {
        fs::remove_all(pictures_);
    }
    ~DialogRunner() override { fs::remove_all(pictures_); }

    // Writes a script that links the device to the fake observer and lets maps flow.
    std::string linkScript(const std::string& tail) {
        // The script sits beside the picture folder, not inside it, so it is never taken for a
        // picture; the test deletes it itself.
        const fs::path path = pictures_.string() + ".tavrin";
        std::ofstream script(path);
        // Points the device at the fake observer, the map port, an unused command port and the
        // status sink, then connects, starts and blocks until the input `connected` is true,
        // before the caller's `tail` runs.
        script << "set config ZezovizorCommandPort " << observer_.port() << "\n"
               << "set config UpdaterServerPort " << mapPort_ << "\n"
               << "set config CommandPort " << freePort<boost::asio::ip::tcp>() << "\n"
               << "set config StatusReceiverPort " << statusSink_.port() << "\n"
               << "set config MapWaitTime 20\n"
               << "connect\nstart\nwait input connected true 10000\n"
               << tail;
        return path.string();
    }

    // Sends a map every 20 ms once the device linked, until the runner ends.
    void feedMaps() {
        // Runs on its own thread: if the device never links within 10 s, no maps are sent.
        // Otherwise it sends until the main thread sets `runnerDone_`.
        auto link = observer_.accept(10s);
        if (!link) return;
        for (int step = 0; !runnerDone_; ++step) {
            mapSender_.sendTo(mapPort_, worldMap(step));
            std::this_thread::sleep_for(20ms);
        }
    }

    // Each channel may differ by up to 23, so blended or antialiased pixels still match; returns
    // at the first match.
    static bool hasColourNear(const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 24 &&
                    std::abs(pixel.green() - colour.green()) < 24 &&
                    std::abs(pixel.blue() - colour.blue()) < 24)
                    return true;
            }
        return false;
    }

    fs::path pictures_;
    FakeObserver observer_;
    DatagramPeer mapSender_;
    DatagramPeer statusSink_;
    // Initialised in declaration order, after the peers above.
    std::uint16_t mapPort_ = freePort<boost::asio::ip::udp>();
    std::atomic<bool> runnerDone_{false};
};

TEST_F(DialogRunner, PicturesShowEveryPageWithTheLiveMap) {
    const std::string script = linkScript("run 1500\n");
    RunnerProcess runner({TAVRIN_HOST_EXE, "--gui", "--screenshot", pictures_.string(), "--script",
                          script});
    std::thread observer([this] { feedMaps(); });
    // `runnerDone_` is set only after the runner ends, so maps keep flowing for its whole run; the
    // feeding thread is joined before any result is checked.
    const int status = runner.finish(60s);
    runnerDone_ = true;
    observer.join();
    // Removed before the assertions, so a failing one does not leave the script behind.
    fs::remove(script);

    ASSERT_EQ(status, 0) << runner.errorText();
    EXPECT_THAT(runner.remainingLines(), Contains(HasSubstr("log: Connected to observerd")));
    // Each page must be both announced on the runner's output and readable as an image.
    for (const char* page : {"1-status", "2-config", "3-navigation", "4-map-debug", "5-pose-debug"}) {
        const fs::path picture = pictures_ / (std::string(page) + ".png");
        EXPECT_THAT(runner.remainingLines(), Contains("picture: " + picture.string()));
        EXPECT_FALSE(QImage(QString::fromStdString(picture.string())).isNull()) << picture;
    }
    // The ball in red, the robot's body in translucent blue.
    const QImage map(QString::fromStdString((pictures_ / "4-map-debug.png").string()));
    // The map page is checked by colour with a tolerance, not pixel by pixel.
    EXPECT_TRUE(hasColourNear(map, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColourNear(map, QColor(128, 128, 255)));

    // Copies the pictures out before the destructor deletes the folder.
    if (const char* keep = std::getenv("TAVRIN_KEEP_PICTURES")) fs::copy(pictures_, keep,
        fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

struct BadStart {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
};

class DialogRunnerStart : public ::testing::TestWithParam<BadStart> {};

TEST_P(DialogRunnerStart, EndsWithAClearMessage) {
    // The window of a run without pictures must find no display, here or on a desktop.
    // (This process's own Qt is set up already and keeps its platform.)
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(variable);
    std::vector<std::string> args{TAVRIN_HOST_EXE};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    RunnerProcess runner(args);
    // Misused options end with status 2, failures while running with 1.
    EXPECT_EQ(runner.finish(30s), GetParam().status);
    // The message may come on either stream, so both are joined before the search.
    std::string output = runner.errorText();
    for (const std::string& line : runner.remainingLines()) output += line + "\n";
    EXPECT_THAT(output, HasSubstr(GetParam().message));
}

const fs::path Folder = fs::temp_directory_path();

// Each case's `name` becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogRunnerStart,
    testing::Values(
        BadStart{"PicturesWithoutTheDialog", {"--screenshot", "/tmp"}, 2, "--screenshot needs --gui"},
        BadStart{"DebugViewsWithoutTheDialog", {"--debug-views", "--script", "-"}, 2,
                 "--debug-views needs --gui"},
        BadStart{"AFailingScript",
                 {"--gui", "--screenshot", (Folder / "tavrin-unused").string(), "--script",
                  TAVRIN_DIALOG_TEST_DIR "/failing.tavrin"},
                 1, "error: unknown command \"no_such_command\""},
        BadStart{"AWindowWithoutADisplay", {"--gui"}, 1, "the dialog needs a display"},
        BadStart{"NoGuiPlugIn", {"--gui", "--screenshot", "/tmp", "--plugins", TAVRIN_NO_UNITS_DIR}, 1,
                 "device_tavrinforum_gui"}),
    [](const testing::TestParamInfo<BadStart>& info) { return info.param.name; });

}  // namespace
