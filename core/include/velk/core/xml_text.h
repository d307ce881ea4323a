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

// Parses `size` bytes of text into `document`. TinyXML can follow a multi-byte UTF-8 lead
// byte at the very end of its input past the terminating NUL, so the text is first copied
// into a buffer followed by several NUL bytes. Returns false when the text does not parse.
bool parse(TiXmlDocument& document, const char* text, std::size_t size);
inline bool parse(TiXmlDocument& document, const std::string& text) {
    return parse(document, text.data(), text.size());
}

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
