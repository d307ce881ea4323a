#pragma once
// Base of every failure the host and its plug-ins raise: an exception carrying a message.

#include <exception>
#include <string>

namespace velk::core {

class Exception : public std::exception {
  public:
    Exception() = default;
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& getMessage() const noexcept { return message_; }

  private:
    std::string message_;
};

}  // namespace velk::core
