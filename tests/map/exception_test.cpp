/*
 * Checks the text that the general math exception and the vandrel math exception give for each
 * error code in a table, and the vandrel exception's defaults. Both are built with the same code
 * and message so their texts can be compared side by side.
 */
#include "velk/math/exception.h"

#include <gtest/gtest.h>

#include "velk/vandrel/math/exception.h"

namespace {

// One row of the table: a code and the text each exception class is expected to report for it.
struct CodeCase {
    int code;
    const char* mathText;
    const char* vandrelText;
};

class ExceptionText : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ExceptionText, EachClassKnowsItsOwnCodes) {
    const CodeCase& c = GetParam();
    const velk::math::Exception general(c.code, "own message");
    const velk::vandrel::math::Exception robot(c.code, "own message");
    EXPECT_STREQ(general.what(), c.mathText);
    EXPECT_STREQ(robot.what(), c.vandrelText);
    // Callers catch the host exception; the code text must survive that.
    const velk::core::Exception& asHost = robot;
    EXPECT_STREQ(asHost.what(), c.vandrelText);
    EXPECT_EQ(robot.getMessage(), "own message");
}

// Codes 0 to 2 read the same in both classes, and code 1 reports the message it was given; only
// the vandrel class knows 100 to 102; 3, 103 and -1 give "undefined" in both.
INSTANTIATE_TEST_SUITE_P(Codes, ExceptionText,
                         ::testing::Values(CodeCase{0, "Undefined error", "Undefined error"},
                                           CodeCase{1, "own message", "own message"},
                                           CodeCase{2, "Wrong parameter", "Wrong parameter"},
                                           CodeCase{3, "undefined", "undefined"},
                                           CodeCase{100, "undefined", "Parameter overflow"},
                                           CodeCase{101, "undefined", "Item already existing"},
                                           CodeCase{102, "undefined", "Item not available"},
                                           CodeCase{103, "undefined", "undefined"},
                                           CodeCase{-1, "undefined", "undefined"}));

TEST(VandrelMathException, DefaultIsItemNotAvailableWithoutMessage) {
    const velk::vandrel::math::Exception e;
    EXPECT_EQ(e.code(), 102);
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_STREQ(e.what(), "Item not available");
}

}  // namespace
