/*
 * Places text so that its last byte ends just where an unreadable page begins. Two pages are
 * mapped, the second is made PROT_NONE, and the text is copied flush against it, so any read past
 * its end faults.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "support/guarded_pages.h"

TextBeforeUnreadablePage::TextBeforeUnreadablePage(const std::string& text)
    : pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    // Text longer than a page would have to start before the mapping.
    if (text.size() > pageSize_) throw std::runtime_error("text longer than a page");
    void* pages =
        mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::runtime_error("mmap failed");
    pages_ = static_cast<char*>(pages);
    if (mprotect(pages_ + pageSize_, pageSize_, PROT_NONE) != 0) {
        munmap(pages_, 2 * pageSize_);
        throw std::runtime_error("mprotect failed");
    }
    // For example, 5 characters on 4096-byte pages start at offset 4091 and end at 4095.
    text_ = pages_ + pageSize_ - text.size();
    std::memcpy(text_, text.data(), text.size());
}

TextBeforeUnreadablePage::~TextBeforeUnreadablePage() {
    munmap(pages_, 2 * pageSize_);
}
