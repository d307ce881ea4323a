#pragma once
// Text handling around TinyXML that every subsystem shares: parsing from a safe buffer with a
// guard against deep nesting, repair of text that is not UTF-8, and numbers written and read
// the way the default C++ streams do, whatever locale the host process has switched to (a Qt
// host calls setlocale(LC_ALL, "")).
//
// Threads: any thread; nothing here is shared between calls.

#include <cstddef>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace velk::core::xml {

// TinyXML can follow a multi-byte UTF-8 lead byte at the very end of its input past the
// terminating NUL, so every text it parses must be followed by this many NUL bytes.
constexpr std::size_t ParsePadding = 4;

// The deepest element nesting parse() accepts. No message or map of this system comes near
// it, and TinyXML's recursive parser needs only a small part of any thread's stack for it.
constexpr std::size_t NestingLimit = 64;

// Parses `size` bytes of text into `document`, from a padded copy of the text. Returns false,
// with the document reporting an error, when the text does not parse or nests elements deeper
// than NestingLimit; a text nested too deeply is never handed to TinyXML.
//
// Encodings are read as TinyXML reads them by default, as peers that write no declaration
// expect: a leading byte order mark, or a first declaration naming no encoding or UTF-8, makes
// the text UTF-8; without either, and after a declaration naming any other encoding, every
// byte is a character of its own and reaches the document unchanged (Latin-1 text parses).
bool parse(TiXmlDocument& document, const char* text, std::size_t size);
inline bool parse(TiXmlDocument& document, const std::string& text) {
    return parse(document, text.data(), text.size());
}
// parse() of text the caller has already placed in a buffer where ParsePadding NUL bytes
// follow its `size` bytes, without copying it.
bool parsePadded(TiXmlDocument& document, const char* text, std::size_t size);

// `text` with every byte sequence that is not well-formed UTF-8 replaced by U+FFFD, one
// replacement for each maximal ill-formed part (the Unicode standard's recommended
// practice). Text read byte by byte from an undeclared document, or mangled by TinyXML's
// reading of a broken sequence, comes out as text that prints and reads back unchanged.
std::string toValidUtf8(const std::string& text);

// The attribute's text. A missing attribute raises velk::core::Exception with the text
// `No attribute "<name>" in element<element name>`, the wording the map reader and the
// sessions' logs share.
const std::string& requiredAttribute(const TiXmlElement& element, const std::string& name);

// Decimal integer, as `stream << value` prints it.
std::string formatInt(int value);
// Default floating-point format with `significantDigits` (at least 1) as the precision, as
// `stream << std::setprecision(significantDigits) << value` prints it. 6 is the stream's own
// default and the one the map's shapes use; the robot tasks write their waypoints with 7.
std::string formatFloat(float value, int significantDigits = 6);

// Stream extraction of an int or a float from attribute text under the classic locale:
// leading blanks are skipped, trailing text is ignored, and malformed text yields
// whatever the extraction produced (0 when nothing could be read).
int readInt(const std::string& text);
float readFloat(const std::string& text);

}  // namespace velk::core::xml
