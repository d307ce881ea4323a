/*
 * Converts a Variant holding a scalar or a string to bool, integer, float or string. Every target
 * except string goes through asNumber, which reduces the held value to a double, or to nothing
 * when it has no numeric reading. toInteger then rounds and range-checks that double. report is
 * the single exit: it writes the success flag through the optional ok pointer and returns a
 * default-constructed result on failure. toString formats bools, floats and doubles directly and
 * the integer types through asNumber.
 */
#include "velk/core/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace velk::core::variant {

const Id Id::null{0};
// The counter starts at 1, one above the null id 0.
std::atomic<std::uint32_t> Id::g_id{1};

namespace {

std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts no leading whitespace or plus sign, so " 5" and "+5" fail; the end check
    // rejects trailing text such as "12abc".
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Every scalar as a double, or nothing for empty, non-numeric text and other types.
std::optional<double> asNumber(const Variant& v) {
    const std::type_info& t = v.type();
    if (t == typeid(bool)) return v.value<bool>() ? 1.0 : 0.0;
    if (t == typeid(int)) return v.value<int>();
    if (t == typeid(unsigned)) return v.value<unsigned>();
    // Above 2^53 the conversion to double can lose low digits.
    if (t == typeid(std::int64_t)) return static_cast<double>(v.value<std::int64_t>());
    if (t == typeid(std::uint64_t)) return static_cast<double>(v.value<std::uint64_t>());
    if (t == typeid(std::int16_t)) return v.value<std::int16_t>();
    if (t == typeid(std::uint16_t)) return v.value<std::uint16_t>();
    if (t == typeid(std::int8_t)) return v.value<std::int8_t>();
    if (t == typeid(std::uint8_t)) return v.value<std::uint8_t>();
    if (t == typeid(float)) return v.value<float>();
    if (t == typeid(double)) return v.value<double>();
    if (t == typeid(std::string)) {
        const std::string text = v.value<std::string>();
        // Only these exact lowercase words are accepted; "True" goes on to parseNumber and fails.
        if (text == "true") return 1.0;
        if (text == "false") return 0.0;
        return parseNumber(text);
    }
    return std::nullopt;
}

template <class Result>
Result report(bool* ok, bool success, Result value) {
    if (ok) *ok = success;
    // On failure the passed value is ignored, so callers get 0, false or an empty string.
    return success ? value : Result();
}

// Integers round half away from zero and must fit the target type.
template <class Int>
Int toInteger(const Variant& v, bool* ok) {
    const std::optional<double> number = asNumber(v);
    // from_chars can read "inf" and "nan"; neither fits an integer, so both fail here.
    if (!number || !std::isfinite(*number)) return report<Int>(ok, false, 0);
    const double rounded = std::round(*number);
    // For uint8_t, 255.4 rounds to 255 and fits, while 255.5 rounds to 256 and fails with 0. -0.4
    // rounds to -0, which passes the lower bound and gives 0.
    const bool fits = rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
                      rounded <= static_cast<double>(std::numeric_limits<Int>::max());
    return report<Int>(ok, fits, fits ? static_cast<Int>(rounded) : 0);
}

template <class Number>
std::string formatNumber(Number value) {
    char text[64];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // value.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

bool Variant::toBool(bool* ok) const {
    const std::optional<double> number = asNumber(*this);
    // Any non-zero number is true, so "0.5" and 2 give true.
    return report(ok, number.has_value(), number.value_or(0) != 0);
}

int Variant::toInt(bool* ok) const {
    return toInteger<int>(*this, ok);
}
std::int32_t Variant::toInt32(bool* ok) const {
    return toInteger<std::int32_t>(*this, ok);
}
std::uint8_t Variant::toUInt8(bool* ok) const {
    return toInteger<std::uint8_t>(*this, ok);
}
std::uint16_t Variant::toUInt16(bool* ok) const {
    return toInteger<std::uint16_t>(*this, ok);
}

float Variant::toFloat(bool* ok) const {
    const std::optional<double> number = asNumber(*this);
    return report(ok, number.has_value(), static_cast<float>(number.value_or(0)));
}

std::string Variant::toString(bool* ok) const {
    const std::type_info& t = type();
    // A string is returned unchanged, even when it holds a number.
    if (t == typeid(std::string)) return report(ok, true, value<std::string>());
    if (t == typeid(bool)) return report<std::string>(ok, true, value<bool>() ? "true" : "false");
    // A float is formatted as a float, so 0.1f gives "0.1" rather than the digits of its double
    // widening.
    if (t == typeid(float)) return report(ok, true, formatNumber(value<float>()));
    if (t == typeid(double)) return report(ok, true, formatNumber(value<double>()));
    const std::optional<double> number = asNumber(*this);
    if (!number) return report<std::string>(ok, false, "");
    // The remaining scalars are integers, exactly representable in a double.
    return report(ok, true, formatNumber(static_cast<long long>(*number)));
}

}  // namespace velk::core::variant
