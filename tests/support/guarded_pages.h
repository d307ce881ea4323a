#pragma once
// A copy of a text whose last byte is the last readable byte of a page: the page after it
// may not be read, so a read past the end of the text faults at once.

#include <cstddef>
#include <string>

class TextBeforeUnreadablePage {
  public:
    // Throws std::runtime_error when the system gives no such pages.
    explicit TextBeforeUnreadablePage(const std::string& text);
    ~TextBeforeUnreadablePage();
    TextBeforeUnreadablePage(const TextBeforeUnreadablePage&) = delete;
    TextBeforeUnreadablePage& operator=(const TextBeforeUnreadablePage&) = delete;

    const char* data() const { return text_; }

  private:
    std::size_t pageSize_ = 0;
    char* pages_ = nullptr;
    char* text_ = nullptr;
};
