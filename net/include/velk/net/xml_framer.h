#pragma once
// XML messages on a byte stream. Every message the device exchanges with its peers, over TCP
// or in UDP datagrams, is one XML document followed by the terminator "<!-- END -->".
// XmlFramer cuts the received bytes into documents and decodes them; printMessage and
// frameMessage produce the outgoing form.
//
// Threads: an XmlFramer belongs to the one thread that delivers its receiver's data (the
// worker or client thread of a TCP session, the receiving thread of a UDP server); it has no
// lock. The free functions may be called from any thread. Nothing here blocks.

#include <tinyxml.h>

#include <cstddef>
#include <memory>
#include <string>

namespace velk::net {

// Ends every message on the wire.
extern const char* const MessageTerminator;  // "<!-- END -->"

// Errors reported for received bytes.
extern const char* const MessageTooLongError;  // "command too long"
// The format error of a TCP session and of a UDP server: a terminated document that does not
// parse, holds no element, or nests elements deeper than velk::core::xml::NestingLimit.
extern const char* const StreamFormatError;    // "wrong command format received"
extern const char* const DatagramFormatError;  // "wrong xml format received"

class XmlFramer {
  public:
    // At most this many bytes are held between chunks, counting the chunk just received.
    static constexpr std::size_t Limit = 262144;

    // One answer of next().
    class Frame {
      public:
        enum class Kind { Message, Error, NeedMoreBytes };

        Kind kind() const { return kind_; }
        // Message only: the document's first top-level element, owned by the frame.
        const TiXmlElement& element() const { return *element_; }
        // Error only: the text for the receiver's error operation.
        const std::string& error() const { return error_; }

      private:
        friend class XmlFramer;
        Frame() = default;
        explicit Frame(std::string error) : kind_(Kind::Error), error_(std::move(error)) {}
        Frame(std::unique_ptr<TiXmlDocument> document, const TiXmlElement& element)
            : kind_(Kind::Message), document_(std::move(document)), element_(&element) {}

        Kind kind_ = Kind::NeedMoreBytes;
        std::unique_ptr<TiXmlDocument> document_;
        const TiXmlElement* element_ = nullptr;
        std::string error_;
    };

    // `formatError`: StreamFormatError or DatagramFormatError.
    explicit XmlFramer(std::string formatError);

    // Takes one received chunk, in arrival order. A chunk that would make the bytes held
    // exceed Limit is dropped together with everything held, and the next frame reports
    // MessageTooLongError. Call next() until it needs more bytes before appending again.
    void append(const char* bytes, std::size_t count);

    // The next decoded message or error in arrival order, or NeedMoreBytes once every
    // complete document received so far has been answered. A document is consumed when it
    // is answered, so a receiver that throws while handling a frame still gets the following
    // ones from the next call.
    Frame next();

    // append(), then onElement(const TiXmlElement&) for every message and
    // onError(const std::string&) for every error, in arrival order. Exceptions from the
    // callbacks propagate; the documents not yet answered stay for the next chunk.
    template <class OnElement, class OnError>
    void deliver(const char* bytes, std::size_t count, OnElement&& onElement, OnError&& onError);

    // Bytes received and not yet consumed.
    std::size_t buffered() const { return buffer_.size() - consumed_; }

    // Drops every byte held and a pending MessageTooLongError, as for a new peer: what an
    // earlier peer left unfinished must not be glued to the next peer's first bytes.
    void discard();

  private:
    Frame decode(char* text, std::size_t size) const;

    const std::string formatError_;
    // Bytes received; those before consumed_ belong to documents already answered and are
    // dropped when the next chunk arrives, so that a chunk of many messages is moved once.
    std::string buffer_;
    std::size_t consumed_ = 0;
    // Where the search for the next terminator resumes: no byte is searched twice.
    std::size_t searchFrom_ = 0;
    bool tooLong_ = false;
};

// The outgoing text of `element`: an XML declaration with version "1.0", then the element in
// TinyXML's compact form, on one line and without the terminator.
std::string printMessage(const TiXmlElement& element);
// printMessage(element) followed by MessageTerminator: ready to send.
std::string frameMessage(const TiXmlElement& element);

template <class OnElement, class OnError>
void XmlFramer::deliver(const char* bytes, std::size_t count, OnElement&& onElement,
                        OnError&& onError) {
    append(bytes, count);
    for (Frame frame = next(); frame.kind() != Frame::Kind::NeedMoreBytes; frame = next()) {
        if (frame.kind() == Frame::Kind::Message) {
            onElement(frame.element());
        } else {
            onError(frame.error());
        }
    }
}

}  // namespace velk::net
