#include "velk/core/xml_text.h"

#include <tinyxml.h>

#include <charconv>
#include <locale>
#include <sstream>
#include <type_traits>
#include <vector>

#include "stream_pool.h"
#include "velk/core/exception.h"
#include "xml_nesting.h"

namespace velk::core::xml {

namespace {

// Never destroyed: threads may still read and write numbers while statics are destroyed.
template <class Stream>
StreamPool<Stream>& streams() {
    static auto* const pool = new StreamPool<Stream>;
    return *pool;
}

template <class Number>
std::string format(Number value, std::streamsize precision = 6) {
    const auto lease = streams<std::ostringstream>().lend();
    std::ostringstream& stream = *lease;
    stream.str(std::string());
    // Set on every use: the stream is shared by all numbers.
    stream.precision(precision);
    stream << value;
    return stream.str();
}

template <class Number>
Number extract(const std::string& text) {
    const auto lease = streams<std::istringstream>().lend();
    std::istringstream& stream = *lease;
    stream.clear();
    stream.str(text);
    Number value = 0;
    stream >> value;
    return value;
}

bool isClassicSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p, const char* end) {
    while (p != end && isDigit(*p)) ++p;
    return p;
}

// The span of `text` that stream extraction of a number looks at: leading blanks skipped,
// then the longest prefix the extraction accepts. `complete` tells whether that prefix is a
// whole number; when it is not ("-", ".", "1e"), the extraction fails.
struct NumberSpan {
    const char* begin;
    const char* end;
    bool complete;
};

NumberSpan scanNumber(const std::string& text, bool allowFraction) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && isClassicSpace(*p)) ++p;
    NumberSpan span{p, p, false};
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    p = skipDigits(p, end);
    bool mantissa = p != digits;
    if (allowFraction) {
        if (p != end && *p == '.') {
            const char* fraction = ++p;
            p = skipDigits(p, end);
            mantissa = mantissa || p != fraction;
        }
        if (mantissa && p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            const char* exponent = p;
            p = skipDigits(p, end);
            mantissa = p != exponent;
        }
    }
    span.end = p;
    span.complete = mantissa;
    return span;
}

// Stream extraction without the stream for the common case of a whole number in range:
// there from_chars rounds exactly as the extraction's strtof/strtol do, at a fraction of the
// cost. Every other text (partial numbers, out of range) takes the stream itself, so the
// result is the extraction's for every input.
template <class Number>
Number read(const std::string& text) {
    const NumberSpan span = scanNumber(text, std::is_floating_point_v<Number>);
    if (span.complete) {
        // from_chars takes '-' but not '+'.
        const char* first = *span.begin == '+' ? span.begin + 1 : span.begin;
        Number value = 0;
        const auto [last, error] = std::from_chars(first, span.end, value);
        if (error == std::errc() && last == span.end) return value;
    }
    return extract<Number>(text);
}

// The length of the well-formed UTF-8 sequence at `p`, or, when there is none, the negated
// length of the maximal ill-formed part there: the longest prefix of a well-formed sequence,
// or the one byte that cannot begin one (Unicode's table of well-formed byte sequences).
int sequenceAt(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i == end || p[i] < low || p[i] > high) return -i;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

}  // namespace

bool parse(TiXmlDocument& document, const char* text, std::size_t size) {
    std::vector<char> padded(size + ParsePadding, '\0');
    std::copy(text, text + size, padded.begin());
    return parsePadded(document, padded.data(), size);
}

bool parsePadded(TiXmlDocument& document, const char* text, std::size_t size) {
    if (nestsDeeperThan(text, size, NestingLimit)) {
        document.Clear();
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

std::string toValidUtf8(const std::string& text) {
    constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    std::string valid;
    const unsigned char* run = begin;  // well-formed bytes from here on are not yet copied
    for (const unsigned char* p = begin; p != end;) {
        const int length = sequenceAt(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        valid.append(run, p);
        valid += kReplacement;
        p -= length;
        run = p;
    }
    if (run == begin) return text;
    valid.append(run, end);
    return valid;
}

std::string formatInt(int value) {
    return format(value);
}
std::string formatFloat(float value, int significantDigits) {
    return format(value, significantDigits);
}
int readInt(const std::string& text) {
    return read<int>(text);
}
float readFloat(const std::string& text) {
    return read<float>(text);
}

const std::string& requiredAttribute(const TiXmlElement& element, const std::string& name) {
    const std::string* text = element.Attribute(name);
    if (!text) throw Exception("No attribute \"" + name + "\" in element" + element.ValueStr());
    return *text;
}

}  // namespace velk::core::xml
