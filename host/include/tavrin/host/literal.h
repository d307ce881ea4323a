#pragma once
// The runner's literal syntax for variable values, read and printed the same under
// every locale:
//   true, false            bool
//   -12                    int
//   1.5, 2e3, nan, -inf    float (a '.', 'e' or 'E' makes a float)
//   "text"                 string, with \" and \\ escapes
//   pose(X, Y, THETA)      pose with orientation; pose(X, Y) without; null: the null pose
//   [pose(1, 2), null]     pose list
//   empty                  an empty variant

#include <stdexcept>
#include <string>
#include <string_view>

#include "velk/core/variant.h"

namespace tavrin::host {

using velk::core::variant::Variant;

struct LiteralError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws LiteralError naming what is wrong when `text` is not one literal.
Variant parseLiteral(std::string_view text);

// Prints a value in literal syntax. A float prints in the shortest form that reads back
// as the same float, sign of zero included; standing alone it always shows a '.' or an
// exponent (2000.0), so it reads back as a float and not an int. A value of a type the
// syntax has no form for prints as <TYPE-NAME>.
std::string printLiteral(const Variant& value);

// Whether two values are equal for `wait`: same type, floats and pose fields within
// `tolerance`, everything else exactly.
bool literalMatches(const Variant& actual, const Variant& expected, float tolerance);

}  // namespace tavrin::host
