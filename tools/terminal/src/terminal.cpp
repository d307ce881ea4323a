/*
 * Runs terminal commands against the device over one CommandLink and prints what is sent and
 * received. run and finish catch every exception, print it and drop the link. execute opens the
 * link on first use and prints anything that arrived unasked. It then sends the command and waits
 * for its reply, waits for the device to close after a release, or marks the command unconfirmed.
 * After a release only watch commands are accepted; watch prints maps from a MapWatcher and still
 * hands out messages from the link.
 */
#include "velk/terminal/terminal.h"

#include <tinyxml.h>

#include <ostream>
#include <string>

#include "velk/net/xml_framer.h"
#include "velk/terminal/command_link.h"
#include "velk/terminal/command_messages.h"
#include "velk/terminal/map_watcher.h"

namespace velk::terminal {

namespace {

// The device answered a command with an Error.
class Refused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Commands are named in messages by their own text in single quotes.
std::string quoted(const Command& command) {
    return "'" + command.text + "'";
}

// The device's command server has a single worker, which serves one connection until it
// ends: a terminal connecting meanwhile is accepted by the system but never answered.
const char* const OneTerminalAtATime =
    "; the device serves one terminal at a time, so another terminal may be holding the robot";

// The device selects the start pose and ball target by the terminal id and has them for
// these ids only; for the others it publishes none.
bool hasFixedPoses(int terminalId) {
    return terminalId >= 1 && terminalId <= 3;
}

}  // namespace

Terminal::Terminal(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Terminal::~Terminal() = default;

// Returns true when the command ran. Any exception is printed and drops the link, so the next
// command connects again unless a release has already happened.
bool Terminal::run(const Command& command) {
    try {
        execute(command);
        return true;
    } catch (const std::exception& error) {
        return fail(error);
    }
}

// Confirms any unconfirmed commands before dropping the link, so a run that ends on a Drive or
// Stop still learns whether the device got it.
bool Terminal::finish() {
    try {
        if (link_ && unconfirmed_) confirm();
        link_.reset();
        return true;
    } catch (const std::exception& error) {
        return fail(error);
    }
}

bool Terminal::fail(const std::exception& error) {
    err_ << "tavrin-terminal: " << error.what() << std::endl;
    link_.reset();
    return false;
}

void Terminal::execute(const Command& command) {
    // released_ is never cleared, so once released only watch runs, with no link.
    if (released_ && command.kind != Command::Kind::Watch)
        throw LinkError(quoted(command) + " after release: the device has ended the connection");
    if (!released_ && !link_)
        link_ = std::make_unique<CommandLink>(options_.host, options_.port, options_.timeout);
    // Watch returns before takeArrived because it reads from the link itself.
    if (command.kind == Command::Kind::Watch) return watch(command);

    // Messages that came in unasked are printed now, and a link the device has closed is reported
    // before anything is sent.
    takeArrived("before " + quoted(command));
    if (command.kind == Command::Kind::Acquire && !hasFixedPoses(command.terminalId))
        err_ << "tavrin-terminal: warning: the device has no start pose or ball target for "
                "terminal "
             << command.terminalId << " (only terminals 1 to 3 have them); acquiring anyway"
             << std::endl;
    // Release ends the connection, and with it the chance to learn whether the commands
    // before it arrived.
    if (command.kind == Command::Kind::Release && unconfirmed_) confirm();
    const int id = send(command);
    if (expectsReply(command.kind)) {
        awaitReply(command, id);
    } else if (command.kind == Command::Kind::Release) {
        awaitClose();
    } else {
        // The command stays unconfirmed until a later matching Status reply clears unconfirmed_ in
        // awaitReply.
        unconfirmed_ = true;
    }
}

// Each command sent, keep-alives included, takes the next id, so a reply can be matched to its
// command.
int Terminal::send(const Command& command) {
    const int id = nextId_++;
    const auto element = commandElement(command, id);
    // The write gets its own deadline, one timeout from now.
    link_->send(net::frameMessage(*element), CommandLink::Clock::now() + options_.timeout);
    out_ << "sent: " << compactText(*element) << std::endl;
    return id;
}

// A reply is printed in reply form, any other element as compact XML, and a frame that could not
// be parsed as its error.
void Terminal::show(const CommandLink::Incoming& incoming) {
    if (incoming.event == CommandLink::Event::FormatError) {
        out_ << "ignored: " << incoming.frame->error() << std::endl;
    } else if (const auto reply = readReply(incoming.frame->element())) {
        out_ << replyLine(*reply) << std::endl;
    } else {
        out_ << "received: " << compactText(incoming.frame->element()) << std::endl;
    }
}

// Waits up to one timeout for the Reply with a matching id, printing and skipping every other
// message and reply. A matching Error throws Refused. A matching Status clears unconfirmed_, which
// is how the keep-alive sent by confirm vouches for earlier commands.
void Terminal::awaitReply(const Command& command, int id) {
    const auto deadline = CommandLink::Clock::now() + options_.timeout;
    for (;;) {
        auto incoming = link_->receive(deadline);
        switch (incoming.event) {
            case CommandLink::Event::Message: {
                show(incoming);
                const auto reply = readReply(incoming.frame->element());
                // Non-replies and replies to other ids keep the wait going under the same
                // deadline.
                if (!reply || reply->id != id) break;
                if (!reply->ok)
                    throw Refused("the device refused " + quoted(command) + ": " + reply->text);
                unconfirmed_ = false;
                return;
            }
            case CommandLink::Event::FormatError:
                show(incoming);
                break;
            case CommandLink::Event::Closed:
                throw LinkError("connection closed by the device while waiting for the reply to " +
                                quoted(command));
            case CommandLink::Event::TimedOut:
                // The timeout message adds the one-terminal hint, since a device busy with another
                // terminal never answers.
                throw LinkError("no reply to " + quoted(command) + " within " +
                                std::to_string(options_.timeout.count()) + " ms" +
                                OneTerminalAtATime);
        }
    }
}

// After a release the device is expected to end the connection. Messages before that are printed;
// Closed drops the link and sets released_.
void Terminal::awaitClose() {
    const auto deadline = CommandLink::Clock::now() + options_.timeout;
    for (;;) {
        auto incoming = link_->receive(deadline);
        switch (incoming.event) {
            case CommandLink::Event::Message:
            case CommandLink::Event::FormatError:
                show(incoming);
                break;
            case CommandLink::Event::Closed:
                link_.reset();
                released_ = true;
                return;
            case CommandLink::Event::TimedOut:
                throw LinkError("the device did not end the connection within " +
                                std::to_string(options_.timeout.count()) + " ms of release");
        }
    }
}

// The keep-alive goes through the normal send and awaitReply path, so its reply or a refusal
// decides whether earlier commands count as confirmed.
void Terminal::confirm() {
    const Command keepAlive = keepAliveCommand();
    awaitReply(keepAlive, send(keepAlive));
}

// Prints whatever has arrived and returns without waiting; a link that has ended throws LinkError
// naming when.
void Terminal::takeArrived(const std::string& when) {
    for (;;) {
        // A deadline already passed: only what has arrived is looked at.
        auto incoming = link_->receive(CommandLink::Clock::time_point());
        switch (incoming.event) {
            case CommandLink::Event::Message:
            case CommandLink::Event::FormatError:
                show(incoming);
                break;
            case CommandLink::Event::Closed:
                throw LinkError("connection closed by the device " + when);
            case CommandLink::Event::TimedOut:
                return;
        }
    }
}

// With seconds set, the watch lasts that long. Without it, the watch also stops on the descriptors
// given to setWatchStops.
void Terminal::watch(const Command& command) {
    MapWatcher watcher(options_.mapPort);
    std::optional<MapWatcher::Clock::time_point> until;
    if (command.seconds)
        until = MapWatcher::Clock::now() + std::chrono::duration_cast<MapWatcher::Clock::duration>(
                                               std::chrono::duration<double>(*command.seconds));
    // The connection is watched too: the device sends maps only while it is open.
    std::vector<int> stops;
    // When there is a link, its descriptor is stop index 0. A readable link means its arrivals are
    // printed through takeArrived, and the watch then resumes.
    if (link_) stops.push_back(link_->descriptor());
    if (!until) stops.insert(stops.end(), watchStops_.begin(), watchStops_.end());
    for (;;) {
        const auto stoppedBy = watcher.watch(until, stops, out_, err_);
        if (!stoppedBy) return;
        // Any other stop, or a stop while there is no link, ends the watch. A link closed by the
        // device makes takeArrived throw.
        if (!link_ || *stoppedBy != 0) return;
        takeArrived("during " + quoted(command));
    }
}

// Runs each command in order, stops at the first failure, and then finishes. The result is 0 only
// when every command and the final confirmation succeed, and 1 otherwise.
int runCommands(const Options& options, std::ostream& out, std::ostream& err) {
    Terminal terminal(options, out, err);
    for (const Command& command : options.commands)
        if (!terminal.run(command)) return 1;
    return terminal.finish() ? 0 : 1;
}

}  // namespace velk::terminal
