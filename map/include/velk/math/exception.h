#pragma once
// Failures of the math code: a host exception with an integer code that selects the text
// what() reports. Code 1 reports the message given at construction.
//
// Threads: any; an exception object is not shared.

#include <string>

#include "velk/core/exception.h"

namespace velk::math {

class Exception : public velk::core::Exception {
  public:
    enum Code { Undefined = 0, Message = 1, WrongParameter = 2 };

    explicit Exception(int code, std::string message = {});

    int code() const noexcept { return code_; }
    // The text for the code: "Undefined error", the message, "Wrong parameter", or
    // "undefined" for a code this class does not know.
    const char* what() const noexcept override;

  private:
    int code_;
};

}  // namespace velk::math
