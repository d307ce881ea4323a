#pragma once
// Text handling around TinyXML that every subsystem shares: parsing from a safe buffer,
// and numbers written and read the way the default C++ streams do, whatever locale the
// host process has switched to (a Qt host calls setlocale(LC_ALL, "")).
//
// Threads: any thread; nothing here is shared between calls.

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace velk::core::xml {

// TinyXML can follow a multi-byte UTF-8 lead byte at the very end of its input past the
// terminating NUL, so every text it parses must be followed by this many NUL bytes.
constexpr std::size_t ParsePadding = 4;

// Parses `size` bytes of text into `document`, from a padded copy of the text. Returns
// false when the text does not parse.
bool parse(TiXmlDocument& document, const char* text, std::size_t size);
inline bool parse(TiXmlDocument& document, const std::string& text) {
    return parse(document, text.data(), text.size());
}
// Parses text the caller has already placed in a buffer where ParsePadding NUL bytes
// follow it, without copying it.
bool parsePadded(TiXmlDocument& document, const char* text);

// Decimal integer, as `stream << value` prints it.
std::string formatInt(int value);
// Default floating-point format with precision 6, as `stream << value` prints it.
std::string formatFloat(float value);

// Stream extraction of an int or a float from attribute text under the classic locale:
// leading blanks are skipped, trailing text is ignored, and malformed text yields
// whatever the extraction produced (0 when nothing could be read).
int readInt(const std::string& text);
float readFloat(const std::string& text);

}  // namespace velk::core::xml
