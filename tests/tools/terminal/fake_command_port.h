#pragma once
// A fake device command port on 127.0.0.1 for the terminal's tests: serves one terminal
// connection on a thread of its own, records every framed message the terminal sends,
// and answers as the chosen behaviour says. Every wait is bounded, and the thread is
// joined by received() or the destructor.

#include <tinyxml.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_peers.h"
#include "velk/net/xml_framer.h"

class FakeCommandPort {
  public:
    enum class Behaviour {
        Answer,       // as the device does with a free robot: replies, closes on release
        Refuse,       // answers the acquisition with the device's Error
        CloseAtOnce,  // turns the terminal away, as the device does while the robot is taken
        Stall,        // reads everything and never answers
        Garbage,      // answers with bytes that are no XML
    };

    explicit FakeCommandPort(Behaviour behaviour)
        : behaviour_(behaviour), thread_([this] { serve(); }) {}
    ~FakeCommandPort() { join(); }

    std::uint16_t port() const { return listener_.port(); }

    // The messages received, each in compact form, once the terminal has gone.
    const std::vector<std::string>& received() {
        join();
        return received_;
    }

  private:
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    void serve() {
        auto peer = listener_.accept();
        if (!peer) return;
        if (behaviour_ == Behaviour::CloseAtOnce) return peer->drop();
        velk::net::XmlFramer framer(velk::net::StreamFormatError);
        for (;;) {
            // A terminal that has gone yields nothing; a live one sends within the wait.
            const std::string bytes = peer->receive(velk::net::MessageTerminator);
            if (bytes.empty()) return;
            framer.append(bytes.data(), bytes.size());
            for (auto frame = framer.next();
                 frame.kind() != velk::net::XmlFramer::Frame::Kind::NeedMoreBytes;
                 frame = framer.next()) {
                if (frame.kind() != velk::net::XmlFramer::Frame::Kind::Message) continue;
                if (!answer(*peer, frame.element())) return;
            }
        }
    }

    // False once the connection is to end.
    bool answer(PeerSocket& peer, const TiXmlElement& message) {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        message.Accept(&printer);
        received_.push_back(printer.Str());

        const TiXmlElement* command = message.FirstChildElement();
        const std::string name = command ? command->ValueStr() : "";
        const char* id = message.Attribute("id");
        if (name == "ReleaseVandrel") {
            peer.drop();
            return false;
        }
        if (name != "KeepAlive" && name != "AquireVandrel") return true;
        switch (behaviour_) {
            case Behaviour::Stall:
                return true;
            case Behaviour::Garbage:
                peer.send("}}not xml at all{{<!-- END -->");
                return true;
            case Behaviour::Refuse:
                if (name == "AquireVandrel") {
                    reply(peer, id, "Error", "Vandrel not available");
                    return true;
                }
                break;
            default:
                break;
        }
        reply(peer, id, "Status", "ok");
        return true;
    }

    static void reply(PeerSocket& peer, const char* id, const char* kind, const char* text) {
        TiXmlElement reply("Reply");
        reply.SetAttribute("id", id ? id : "");
        TiXmlElement child(kind);
        child.InsertEndChild(TiXmlText(text));
        reply.InsertEndChild(child);
        peer.send(velk::net::frameMessage(reply));
    }

    const Behaviour behaviour_;
    FakeObserver listener_;  // a listening socket on 127.0.0.1, whatever it is called
    std::vector<std::string> received_;
    std::thread thread_;  // last: starts once everything it uses exists
};
