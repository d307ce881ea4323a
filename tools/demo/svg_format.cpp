/*
 * Formats numbers for SVG through streams imbued with the classic locale, so the decimal point is
 * always '.' with no digit grouping, and escapes text for XML.
 */
#include "svg_format.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace tavrin::demo::svg {

namespace {

std::ostringstream classicStream() {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    return text;
}

}  // namespace

std::string fixed(double value) {
    auto text = classicStream();
    // Example: 1000 becomes "1000.0".
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

std::string general(double value) {
    auto text = classicStream();
    // Default notation with six significant digits: 0.1835 stays "0.1835", while 1234567 becomes
    // "1.23457e+06".
    text << std::setprecision(6) << value;
    return text.str();
}

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            // XML has no place for control characters, e.g. a log's colour codes.
            default:
                // Bytes from 0x80 up, such as UTF-8 sequences, pass unchanged; newlines and tabs
                // become spaces.
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    return out;
}

}  // namespace tavrin::demo::svg
