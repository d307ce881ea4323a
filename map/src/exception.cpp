/*
 * Implements both math exception levels. The general one maps its code to a fixed text or to the
 * stored message. The robot level answers codes 100 to 102 itself and passes every other code to
 * the general what().
 */
#include "velk/math/exception.h"

#include <utility>

#include "velk/vandrel/math/exception.h"

namespace velk::math {

Exception::Exception(int code, std::string message)
    : velk::core::Exception(std::move(message)), code_(code) {}

const char* Exception::what() const noexcept {
    switch (code_) {
        case Undefined:
            return "Undefined error";
        case Message:
            return getMessage().c_str();
        case WrongParameter:
            return "Wrong parameter";
        default:
            return "undefined";
    }
}

}  // namespace velk::math

namespace velk::vandrel::math {

Exception::Exception() : Exception(ItemNotAvailable) {}

Exception::Exception(int code, std::string message)
    : velk::math::Exception(code, std::move(message)) {}

const char* Exception::what() const noexcept {
    switch (code()) {
        case ParameterOverflow:
            return "Parameter overflow";
        case ItemAlreadyExisting:
            return "Item already existing";
        case ItemNotAvailable:
            return "Item not available";
        default:
            // A robot exception created with code Message therefore still reports its message.
            return velk::math::Exception::what();
    }
}

}  // namespace velk::vandrel::math
