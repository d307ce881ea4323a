#include "velk/core/xml_text.h"

#include <locale>
#include <sstream>
#include <vector>

#include <tinyxml.h>

namespace velk::core::xml {

namespace {

// TinyXML reads at most a few bytes beyond a UTF-8 lead byte; four NULs cover the longest
// sequence it will try to follow.
constexpr std::size_t kSafetyPadding = 4;

// One classic-locale stream per thread, reused: building a stream per number costs more
// than the extraction itself on maps with hundreds of attributes.
std::istringstream& classicInput(const std::string& text) {
    thread_local std::istringstream stream = [] {
        std::istringstream s;
        s.imbue(std::locale::classic());
        return s;
    }();
    stream.clear();
    stream.str(text);
    return stream;
}

template <class Number>
std::string format(Number value) {
    thread_local std::ostringstream stream = [] {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        return s;
    }();
    stream.str(std::string());
    stream << value;
    return stream.str();
}

template <class Number>
Number read(const std::string& text) {
    Number value = 0;
    classicInput(text) >> value;
    return value;
}

}  // namespace

bool parse(TiXmlDocument& document, const char* text, std::size_t size) {
    std::vector<char> padded(size + kSafetyPadding, '\0');
    std::copy(text, text + size, padded.begin());
    document.Parse(padded.data(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

std::string formatInt(int value) { return format(value); }
std::string formatFloat(float value) { return format(value); }
int readInt(const std::string& text) { return read<int>(text); }
float readFloat(const std::string& text) { return read<float>(text); }

}  // namespace velk::core::xml
