#include "velk/net/xml_framer.h"

#include <algorithm>

#include "velk/core/xml_text.h"

namespace velk::net {

namespace {

constexpr char kTerminator[] = "<!-- END -->";
constexpr std::size_t kTerminatorLength = sizeof kTerminator - 1;
static_assert(kTerminatorLength >= core::xml::ParsePadding,
              "the parser's padding is written over the terminator");

}  // namespace

const char* const MessageTerminator = kTerminator;
const char* const MessageTooLongError = "command too long";
const char* const StreamFormatError = "wrong command format received";
const char* const DatagramFormatError = "wrong xml format received";

XmlFramer::XmlFramer(std::string formatError) : formatError_(std::move(formatError)) {}

void XmlFramer::append(const char* bytes, std::size_t count) {
    buffer_.erase(0, consumed_);
    searchFrom_ -= consumed_;
    consumed_ = 0;
    if (buffer_.size() + count > Limit) {
        buffer_.clear();
        searchFrom_ = 0;
        tooLong_ = true;
        return;
    }
    buffer_.append(bytes, count);
}

void XmlFramer::discard() {
    buffer_.clear();
    consumed_ = 0;
    searchFrom_ = 0;
    tooLong_ = false;
}

XmlFramer::Frame XmlFramer::next() {
    if (tooLong_) {
        tooLong_ = false;
        return Frame(MessageTooLongError);
    }
    const std::size_t end = buffer_.find(kTerminator, searchFrom_, kTerminatorLength);
    if (end == std::string::npos) {
        // The next chunk may complete a terminator that has begun at the end of this one.
        const std::size_t partial = std::min(buffer_.size(), kTerminatorLength - 1);
        searchFrom_ = std::max(consumed_, buffer_.size() - partial);
        return Frame();
    }
    const std::size_t begin = consumed_;
    consumed_ = searchFrom_ = end + kTerminatorLength;
    return decode(&buffer_[begin], end - begin);
}

XmlFramer::Frame XmlFramer::decode(char* text, std::size_t size) const {
    // The document's terminator is consumed with it, so its first bytes can become the NULs
    // that let the parser read the document in place.
    std::fill_n(text + size, core::xml::ParsePadding, '\0');
    auto document = std::make_unique<TiXmlDocument>();
    if (!core::xml::parsePadded(*document, text, size)) return Frame(formatError_);
    // Declarations and comments may precede the element.
    const TiXmlElement* element = document->FirstChildElement();
    if (!element) return Frame(formatError_);
    return Frame(std::move(document), *element);
}

std::string printMessage(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    TiXmlDeclaration("1.0", "", "").Accept(&printer);
    element.Accept(&printer);
    return printer.Str();
}

std::string frameMessage(const TiXmlElement& element) {
    return printMessage(element) + MessageTerminator;
}

}  // namespace velk::net
