#pragma once
// A fixture that switches the process to a German locale for one test, as a Qt host does
// with setlocale(LC_ALL, ""): the C locale and the global C++ locale then write "0,5" for
// one half and group thousands as "12.345". Skips the test where the locale is not
// available: not installed on Linux; mingw-w64's C++ library knows the classic one only.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

class GermanLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        previousC_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            GTEST_SKIP() << "locale de_DE.UTF-8 is not available to this C++ library";
        }
        previousCpp_ = std::locale::global(std::locale("de_DE.UTF-8"));
        switched_ = true;
        // Without the switch in effect a test under this fixture proves nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        if (!switched_) return;
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }

  private:
    std::string previousC_;
    std::locale previousCpp_;
    bool switched_ = false;
};
