// TinyXML follows a multi-byte UTF-8 lead byte at the end of its text past the terminating
// NUL. With the text at the very end of readable memory that read faults, so every text is
// parsed from a copy followed by several NUL bytes. The fixture puts the text just before a
// page that may not be read: a parse that strays past the end crashes here whatever the build.
// (AddressSanitizer cannot see the stray read: it happens inside the uninstrumented library.)

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "velk/core/xml_text.h"

namespace velk::net {
namespace {

// `text` copied so that its last byte is the last readable byte of a page.
class TextBeforeUnreadablePage {
  public:
    explicit TextBeforeUnreadablePage(const std::string& text)
        : pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* pages = mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) throw std::runtime_error("mmap failed");
        pages_ = static_cast<char*>(pages);
        if (mprotect(pages_ + pageSize_, pageSize_, PROT_NONE) != 0) {
            munmap(pages_, 2 * pageSize_);
            throw std::runtime_error("mprotect failed");
        }
        text_ = pages_ + pageSize_ - text.size();
        std::memcpy(text_, text.data(), text.size());
    }
    ~TextBeforeUnreadablePage() { munmap(pages_, 2 * pageSize_); }
    TextBeforeUnreadablePage(const TextBeforeUnreadablePage&) = delete;
    TextBeforeUnreadablePage& operator=(const TextBeforeUnreadablePage&) = delete;

    const char* data() const { return text_; }

  private:
    std::size_t pageSize_;
    char* pages_ = nullptr;
    char* text_ = nullptr;
};

// The smallest text known to make TinyXML read past its end.
const std::string kTruncatedCharacter = "<Cm id=\"m\xEF";

TEST(XmlPaddingDeathTest, TinyXmlReadsPastTheNulOfAnUnpaddedText) {
    const TextBeforeUnreadablePage text(kTruncatedCharacter + '\0');
    EXPECT_DEATH(
        {
            TiXmlDocument document;
            document.Parse(text.data(), nullptr, TIXML_ENCODING_UTF8);
        },
        "");
}

TEST(XmlPadding, ParsingThroughThePaddedCopyStaysInsideTheText) {
    const TextBeforeUnreadablePage text(kTruncatedCharacter);
    TiXmlDocument document;
    EXPECT_FALSE(core::xml::parse(document, text.data(), kTruncatedCharacter.size()));
}

}  // namespace
}  // namespace velk::net
