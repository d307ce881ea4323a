/*
 * Drives one soak. It starts the observer and waits for its linking line, starts the runner
 * through a RobotCrew, then repeats rounds: connect the device, start a terminal that acquires the
 * robot, keep everything busy, sample both processes, then release and disconnect. All progress is
 * judged from lines on the LineBoard: take() reads them in order, counts terminal replies and
 * runner answers, and fails on an error line or an unexpected end. verdict() compares the
 * per-round samples. SoakRun::run holds an OutputLock on the output folder for the whole soak and
 * turns an interruption into the Stopped status.
 */
#include "soak_run.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "process_sample.h"
#include "robot_crew.h"
#include "tavrin/launch/child_process.h"
#include "tavrin/launch/free_ports.h"
#include "tavrin/launch/output_lock.h"
#include "tavrin/program_info.h"

namespace tavrin::soak {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using launch::Line;

// The first post's terminalId is the id sent with each round's acquire.
constexpr const demo::TerminalPost& Post = demo::Posts[0];
constexpr auto CommandPeriod = std::chrono::milliseconds(100);
// With 100 ms command slots, every 50th slot or so sends a square path instead of a keepalive.
constexpr auto PathPeriod = std::chrono::seconds(5);
// The longest a link, an acquisition or a disconnect may take.
constexpr auto StepTimeout = std::chrono::seconds(30);

bool startsWith(const std::string& text, const std::string& prefix) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

struct Samples {
    ProcessSample runner, observer;
};

// One soak: the programs, the lines they print, and what was counted of them.
class Soak {
  public:
    Soak(const SoakOptions& options, launch::LineBoard& board, std::ostream& out)
        : options_(options), board_(board), out_(out) {}

    int run() {
        fs::create_directories(options_.outputFolder);
        const std::uint16_t observerPort = launch::freeTcpPort();
        const std::uint16_t statusBase = launch::freeUdpPorts(3);
        launch::ChildProcess observer(
            "observer",
            {(fs::path(options_.programs) / "tavrin-observer").string(), "--port",
             std::to_string(observerPort), "--status-base", std::to_string(statusBase), "--rate",
             "50", "--scenario", options_.scenario},
            board_, (fs::path(options_.outputFolder) / "observer.log").string());
        // No runner is started until the observer prints this line; a failure here ends the soak
        // with 1 before any round.
        if (!await("observer", "observer: links on port")) return 1;

        demo::RobotCrew crew(0, Post, observerPort, statusBase, options_.outputFolder, true);
        crew.startRunner({(fs::path(options_.programs) / "tavrin-host").string()},
                         {"--program", "demo", "--script", "-"}, board_, options_.outputFolder);
        // Only whole rounds count, and there is at least one: 20 min of 60 s rounds gives 20, and
        // 30 s of 60 s rounds gives 1.
        const int rounds = static_cast<int>(std::max<long>(1, options_.duration / options_.round));
        say("soaking for " + std::to_string(rounds) + " rounds of " +
            std::to_string(options_.round.count()) +
            " s: maps at 50 Hz, a terminal command every " + std::to_string(CommandPeriod.count()) +
            " ms, the device linked anew each round");
        std::vector<Samples> samples;
        const auto started = Clock::now();
        for (int round = 1; round <= rounds; ++round) {
            // "start" goes only with the first connect; later rounds only reconnect the device.
            if (!linkAndAcquire(crew, round == 1)) return 1;
            if (!keepBusy(crew, options_.round - std::chrono::seconds(1))) return 1;
            // Sampled after the run has ended but before release, so the device is still linked
            // and the terminal still holds the robot.
            const auto runner = sampleProcess(crew.runner().pid());
            const auto observed = sampleProcess(observer.pid());
            if (!runner || !observed) {
                fail("a program is gone");
                return 1;
            }
            // Any failed round returns before this point, so verdict always receives one sample
            // per round and never an empty list.
            samples.push_back({*runner, *observed});
            say("round " + std::to_string(round) + " of " + std::to_string(rounds) + ": runner " +
                runner->text() + "; observer " + observed->text() + "; terminal replies " +
                std::to_string(replies_));
            if (!releaseAndUnlink(crew)) return 1;
        }
        // The runner's input is closed, and its exit is awaited for at most 10 s, before the
        // observer is stopped.
        crew.runner().closeInput();
        crew.runner().waitExit(std::chrono::seconds(10));
        observer.stop();
        return verdict(samples, Clock::now() - started);
    }

  private:
    void say(const std::string& text) { out_ << "soak: " << text << std::endl; }
    bool fail(const std::string& why) {
        say("FAILED: " + why);
        return false;
    }

    // A command for the runner's script; each is answered by one line.
    void tellRunner(demo::RobotCrew& crew, const std::string& command) {
        crew.runner().send(command);
        // keepBusy compares this count with runnerAnswers_ to know when the runner has answered
        // everything, including the run it sent last.
        ++runnerCommands_;
    }

    // Takes the next line before `deadline` (none once it passed), counting what matters;
    // false on an interruption, a program's end or an error line.
    bool take(Clock::time_point deadline, std::optional<Line>& line) {
        line = board_.next(deadline);
        // With no line before the deadline, take still succeeds with line empty unless the board
        // was interrupted; callers treat that empty line as their timer firing.
        if (!line) return board_.interrupted() ? fail("interrupted") : true;
        // releaseAndUnlink raises finishedTerminals_ before finishing a terminal, so that
        // terminal's end is consumed here as expected; any other program's end fails the soak.
        if (line->ended && line->from == "terminal" && finishedTerminals_ > 0) {
            --finishedTerminals_;  // a terminal told to finish did
            return true;
        }
        if (line->ended) return fail(line->from + " ended");
        if (startsWith(line->text, "error")) return fail(line->from + ": " + line->text);
        if (line->from == "terminal" && line->text == "reply: ok") ++replies_;
        if (line->from == "runner" && line->text == "ok") ++runnerAnswers_;
        return true;
    }

    // Waits for a line of `from` that begins with `prefix`.
    bool await(const std::string& from, const std::string& prefix) {
        // Other lines, including those of other programs, are passed over but still counted by
        // take, until the match or the 30 s deadline.
        const auto deadline = Clock::now() + StepTimeout;
        std::optional<Line> line;
        while (take(deadline, line)) {
            if (!line) return fail("no \"" + prefix + "\" from " + from + " in time");
            if (line->from == from && startsWith(line->text, prefix)) return true;
        }
        return false;
    }

    bool linkAndAcquire(demo::RobotCrew& crew, bool first) {
        tellRunner(crew, "connect");
        if (!await("runner", "event: connected")) return false;
        if (first) tellRunner(crew, "start");
        // A new terminal is started every round because releaseAndUnlink finished the previous
        // one.
        crew.startTerminal(options_.programs, board_, options_.outputFolder);
        crew.tell("acquire --id " + std::to_string(Post.terminalId));
        return await("terminal", "reply: ok");
    }

    // Cycles the host for `length` while the terminal sends a command every period; done
    // when the runner answered every command, the run last.
    bool keepBusy(demo::RobotCrew& crew, std::chrono::seconds length) {
        // The length is sent in milliseconds: a 60 s round gives "run 59000".
        tellRunner(crew, "run " + std::to_string(std::chrono::milliseconds(length).count()));
        const auto deadline = Clock::now() + length + StepTimeout;
        // take waits only until the next slot, so an empty line means a slot came due. Slots
        // advance by the period from the last slot, not from now, so they do not drift; a late
        // loop sends the overdue slots back to back.
        auto nextCommand = Clock::now();
        auto nextPath = nextCommand;
        std::optional<Line> line;
        while (take(nextCommand, line)) {
            // Checked before the deadline, so an answer that arrives just as time runs out still
            // counts.
            if (runnerAnswers_ == runnerCommands_) return true;
            if (Clock::now() > deadline) return fail("the runner's run did not end in time");
            // A line came before the slot was due, so nothing is sent yet; the loop waits again
            // for the same slot.
            if (line) continue;
            if (Clock::now() >= nextPath) {
                crew.tell("drive " + crew.squarePath(300));
                nextPath += PathPeriod;
            } else {
                crew.tell("keepalive");
            }
            nextCommand += CommandPeriod;
        }
        return false;
    }

    bool releaseAndUnlink(demo::RobotCrew& crew) {
        crew.tell("release");
        // Raised before the terminal is finished, so take already treats the terminal's end line
        // as expected whenever it reaches the board.
        ++finishedTerminals_;
        const auto terminal = crew.finishTerminal(std::chrono::seconds(10));
        if (terminal != 0) return fail("the terminal did not end well");
        tellRunner(crew, "disconnect");
        return await("runner", "event: disconnected");
    }

    // Threads and descriptors of both programs must equal the first round's in every round. Memory
    // is judged only for the runner, from the second sample to the last, so first-round warm-up is
    // not counted. With slack 4096, warm 50000 KiB and last 54000 KiB give a gain of 4000 and
    // "flat"; a last of 55000 KiB gives 5000 and "GROWING". With a single round, warm is the first
    // sample and the gain is 0.
    int verdict(const std::vector<Samples>& samples, Clock::duration took) {
        const Samples& first = samples.front();
        const Samples& warm = samples.size() > 1 ? samples[1] : first;
        const Samples& last = samples.back();
        bool flat = last.runner.residentKiB - warm.runner.residentKiB <= options_.residentSlackKiB;
        for (const Samples& s : samples)
            flat = flat && s.runner.threads == first.runner.threads &&
                   s.runner.descriptors == first.runner.descriptors &&
                   s.observer.threads == first.observer.threads &&
                   s.observer.descriptors == first.observer.descriptors;
        std::ostringstream summary;
        summary << samples.size() << " rounds in "
                << std::chrono::duration_cast<std::chrono::seconds>(took).count()
                << " s; runner threads " << first.runner.threads << " -> " << last.runner.threads
                << ", descriptors " << first.runner.descriptors << " -> " << last.runner.descriptors
                << ", rss " << warm.runner.residentKiB << " -> " << last.runner.residentKiB
                << " KiB after the first round; observer threads " << first.observer.threads
                << " -> " << last.observer.threads << ", descriptors " << first.observer.descriptors
                << " -> " << last.observer.descriptors << ", rss " << warm.observer.residentKiB
                << " -> " << last.observer.residentKiB << " KiB; terminal replies " << replies_
                << "; " << (flat ? "flat" : "GROWING");
        say("summary: " + summary.str());
        return flat ? 0 : 1;
    }

    const SoakOptions& options_;
    launch::LineBoard& board_;
    std::ostream& out_;
    // Only reported in the round lines and the summary; the verdict does not use it.
    long replies_ = 0;
    long runnerCommands_ = 0, runnerAnswers_ = 0;
    int finishedTerminals_ = 0;  // whose end is still to come
};

}  // namespace

SoakRun::SoakRun(SoakOptions options, launch::LineBoard& board, std::ostream& out)
    : options_(std::move(options)), board_(board), out_(out) {}

int SoakRun::run() {
    // The lock is taken before anything starts and held until the Soak returns. An interruption
    // overrides the soak's own status, so Ctrl-C gives Stopped even when the soak failed because
    // of it.
    const launch::OutputLock lock(options_.outputFolder);
    const int status = Soak(options_, board_, out_).run();
    return board_.interrupted() ? exit_status::Stopped : status;
}

}  // namespace tavrin::soak
