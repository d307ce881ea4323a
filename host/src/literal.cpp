/*
 * Reads and prints a literal syntax for values: integers, floats, booleans, empty, quoted strings,
 * poses and lists of poses. LiteralParser is a recursive-descent reader over a string_view that
 * advances a single position. Every failure throws LiteralError and names the column. printLiteral
 * writes values in the same syntax. literalMatches compares values of the same type, using a
 * tolerance for floats and poses and printed text for everything else.
 */
#include "tavrin/host/literal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "velk/navigation/pose_list.h"

namespace tavrin::host {

using velk::navigation::Pose;
using velk::navigation::PoseList;

namespace {

class LiteralParser {
  public:
    // Only a view is stored, so the text must outlive the parser; parseLiteral keeps both within
    // one call.
    explicit LiteralParser(std::string_view text) : text_(text) {}

    Variant parseWhole() {
        Variant value = parseValue();
        skipBlanks();
        // Trailing text is rejected: "1 2" fails at column 3.
        if (pos_ != text_.size()) fail("unexpected text after the value");
        return value;
    }

  private:
    Variant parseValue() {
        skipBlanks();
        if (pos_ == text_.size()) fail("missing value");
        const char c = text_[pos_];
        if (c == '"') return Variant(parseString());
        if (c == '[') return Variant(parsePoseList());
        // Numbers are tried before words, so nan and inf, with or without a sign, are numbers,
        // while null and pose start a pose.
        if (c == '-' || c == '+' || c == '.' || isDigit(c) || peekWord("nan") || peekWord("inf"))
            return parseNumber();
        if (acceptWord("true")) return Variant(true);
        if (acceptWord("false")) return Variant(false);
        if (acceptWord("empty")) return Variant();
        if (peekWord("null") || peekWord("pose")) return Variant(parsePose());
        // fail never returns, so no value is needed after it.
        fail("unknown value");
    }

    Pose parsePose() {
        skipBlanks();
        if (acceptWord("null")) return Pose();
        if (!acceptWord("pose")) fail("expected pose(...) or null");
        expect('(');
        const float x = parseFloat();
        expect(',');
        const float y = parseFloat();
        skipBlanks();
        // Two coordinates give a pose without an orientation and three give one with it: pose(1,
        // 2) against pose(1, 2, 0.5).
        if (accept(')')) return Pose::at(x, y);
        expect(',');
        const float theta = parseFloat();
        expect(')');
        return Pose::at(x, y, theta);
    }

    PoseList parsePoseList() {
        expect('[');
        PoseList list;
        skipBlanks();
        // "[]" is an empty list; a trailing comma, as in "[pose(1, 2), ]", fails inside parsePose.
        if (accept(']')) return list;
        do {
            list.append(parsePose());
        } while (accept(','));
        expect(']');
        return list;
    }

    std::string parseString() {
        expect('"');
        std::string result;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return result;
            if (c == '\\') {
                if (pos_ == text_.size()) break;
                c = text_[pos_++];
                // Only the two escapes that printString produces are accepted; a backslash at the
                // very end leaves the loop and fails as unterminated.
                if (c != '"' && c != '\\') fail("unknown escape \\" + std::string(1, c));
            }
            result += c;
        }
        fail("unterminated string");
    }

    // The number's text with at most one sign, which from_chars reads only as '-'. Letters
    // belong to the token, so "12abc" is one malformed number rather than 12 and "abc".
    // from_chars also reads "INF", "infinity" and "NaN": the literals spell only inf and nan.
    std::string_view numberToken() {
        skipBlanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNumberChar(text_[pos_])) ++pos_;
        if (start == pos_) fail("expected a number");
        std::string_view token = text_.substr(start, pos_ - start);
        // body skips one leading sign, so "+-1" fails because a '-' follows the sign, and "-"
        // alone fails as empty.
        const std::size_t body = token.front() == '+' || token.front() == '-' ? 1 : 0;
        if (token.size() == body ||
            !(isDigit(token[body]) || token[body] == '.' || isNonFiniteWord(token.substr(body))))
            fail("malformed number");
        // from_chars rejects a leading '+', so it is stripped here; a '-' is left for from_chars
        // to read.
        if (token.front() == '+') token.remove_prefix(1);
        return token;
    }

    Variant parseNumber() {
        const std::string_view token = numberToken();
        // A '.', an exponent or an 'n' makes the token a float: "3" is an int, while "3.0", "3e0"
        // and "inf" are floats.
        if (isFloatToken(token)) return Variant(toFloat(token));
        int value = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // A value outside int's range is reported as such, not as malformed.
        if (ec == std::errc::result_out_of_range) fail("integer out of range");
        if (ec != std::errc() || end != token.data() + token.size()) fail("malformed number");
        return Variant(value);
    }

    // Pose coordinates are always read as floats, so pose(1, 2) needs no decimal points.
    float parseFloat() { return toFloat(numberToken()); }

    float toFloat(std::string_view token) {
        float value = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec == std::errc::result_out_of_range) fail("number out of range");
        if (ec != std::errc() || end != token.data() + token.size()) fail("malformed number");
        return value;
    }

    // `unsignedToken`: the number's text after its sign.
    static bool isNonFiniteWord(std::string_view unsignedToken) {
        return unsignedToken == "nan" || unsignedToken == "inf";
    }
    // An 'n' marks nan and inf, the only words a number token may be.
    static bool isFloatToken(std::string_view token) {
        return token.find_first_of(".eEn") != std::string_view::npos;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isNumberChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool accept(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!accept(c)) fail(std::string("expected '") + c + "'");
    }
    bool peekWord(std::string_view word) const {
        if (text_.compare(pos_, word.size(), word) != 0) return false;
        const std::size_t after = pos_ + word.size();
        if (after == text_.size()) return true;
        const char c = text_[after];
        // A word must be followed by the end or by a character that is not a letter, digit or '_',
        // so "nanx" and "true_1" do not match.
        return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    }
    bool acceptWord(std::string_view word) {
        skipBlanks();
        if (!peekWord(word)) return false;
        pos_ += word.size();
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        // Columns count from 1, so the first character is column 1.
        throw LiteralError(what + " at column " + std::to_string(pos_ + 1) + " of '" +
                           std::string(text_) + "'");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The shortest text that reads back as the same float; a NaN's sign and payload carry no
// value and are dropped.
std::string printFloat(float value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // Without a format argument, to_chars gives the shortest round-trip form, so 0.1f prints as
    // "0.1".
    return std::string(text, ec == std::errc() ? end : text);
}

// A float standing alone needs a '.' or an exponent, or it would read back as an int.
std::string printFloatValue(float value) {
    std::string text = printFloat(value);
    // For example, 3.0f prints as "3" and becomes "3.0"; "inf" and "-inf" stay as they are, since
    // they already read back as floats.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string printPose(const Pose& pose) {
    if (pose.isNull) return "null";
    std::string text =
        "pose(" + printFloat(pose.position.x()) + ", " + printFloat(pose.position.y());
    // Inside a pose, whole numbers stay without ".0", because parsePose reads every coordinate as
    // a float.
    if (pose.hasOrientation) text += ", " + printFloat(pose.orientation);
    return text + ")";
}

std::string printString(const std::string& value) {
    std::string text = "\"";
    for (char c : value) {
        // Only quotes and backslashes are escaped, matching the two escapes that parseString
        // accepts.
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

// Infinities match only themselves, and a NaN matches a NaN, so they can be waited for.
bool near(float a, float b, float tolerance) {
    // With tolerance 0.01, 1.0 and 1.005 match but 1.0 and 1.02 do not.
    return a == b || (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= tolerance;
}

bool posesMatch(const Pose& a, const Pose& b, float tolerance) {
    // A null pose matches only a null pose, and a pose with an orientation never matches one
    // without.
    if (a.isNull || b.isNull) return a.isNull == b.isNull;
    return a.hasOrientation == b.hasOrientation &&
           near(a.position.x(), b.position.x(), tolerance) &&
           near(a.position.y(), b.position.y(), tolerance) &&
           (!a.hasOrientation || near(a.orientation, b.orientation, tolerance));
}

}  // namespace

Variant parseLiteral(std::string_view text) {
    return LiteralParser(text).parseWhole();
}

std::string printLiteral(const Variant& value) {
    const std::type_info& type = value.type();
    if (value.isEmpty()) return "empty";
    if (type == typeid(bool)) return value.value<bool>() ? "true" : "false";
    if (type == typeid(float)) return printFloatValue(value.value<float>());
    // Doubles are printed through float, so they lose precision and read back as floats.
    if (type == typeid(double)) return printFloatValue(static_cast<float>(value.value<double>()));
    if (type == typeid(std::string)) return printString(value.value<std::string>());
    if (type == typeid(Pose)) return printPose(value.value<Pose>());
    if (type == typeid(PoseList)) {
        std::string text = "[";
        for (const Pose& pose : value.value<PoseList>()) {
            if (text.size() > 1) text += ", ";
            text += printPose(pose);
        }
        return text + "]";
    }
    bool isNumber = false;
    // Ints and other types use toString when it reports a number; anything else becomes a
    // placeholder with the implementation's type name, which parseLiteral cannot read.
    const std::string number = value.toString(&isNumber);
    return isNumber ? number : "<" + std::string(type.name()) + ">";
}

bool literalMatches(const Variant& actual, const Variant& expected, float tolerance) {
    // Values of different types never match, so int 1 and float 1.0 differ.
    if (actual.type() != expected.type()) return false;
    if (actual.isEmpty()) return true;
    if (actual.holds<float>())
        return near(actual.value<float>(), expected.value<float>(), tolerance);
    if (actual.holds<Pose>())
        return posesMatch(actual.value<Pose>(), expected.value<Pose>(), tolerance);
    if (actual.holds<PoseList>()) {
        const PoseList a = actual.value<PoseList>();
        const PoseList b = expected.value<PoseList>();
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!posesMatch(a[i], b[i], tolerance)) return false;
        return true;
    }
    // The remaining types compare by printed text: ints, booleans and strings must be equal
    // exactly, and doubles must be equal at float precision.
    return printLiteral(actual) == printLiteral(expected);
}

}  // namespace tavrin::host
