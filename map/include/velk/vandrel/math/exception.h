#pragma once
// Math failures of the robot's own code: adds the item and parameter codes to the
// general math exception.
//
// Threads: any; an exception object is not shared.

#include <string>

#include "velk/math/exception.h"

namespace velk::vandrel::math {

class Exception : public velk::math::Exception {
  public:
    enum Code { ParameterOverflow = 100, ItemAlreadyExisting = 101, ItemNotAvailable = 102 };

    // "Item not available" with an empty message.
    Exception();
    explicit Exception(int code, std::string message = {});

    // Texts for codes 100 to 102; every other code as the general math exception.
    const char* what() const noexcept override;
};

}  // namespace velk::vandrel::math
