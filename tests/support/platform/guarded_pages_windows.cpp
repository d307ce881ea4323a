/*
 * Places text against a PAGE_NOACCESS page on Windows. Two pages are reserved and committed, the
 * second is made inaccessible, and the text ends flush against it, so reading one byte past it
 * faults.
 */
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "support/guarded_pages.h"

TextBeforeUnreadablePage::TextBeforeUnreadablePage(const std::string& text) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    pageSize_ = system.dwPageSize;
    // Longer text would start before the allocation.
    if (text.size() > pageSize_) throw std::runtime_error("text longer than a page");
    void* pages = VirtualAlloc(nullptr, 2 * pageSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages) throw std::runtime_error("VirtualAlloc failed");
    pages_ = static_cast<char*>(pages);
    // VirtualProtect fails without somewhere to write the old protection, even though this code
    // never uses it.
    DWORD previous = 0;
    if (!VirtualProtect(pages_ + pageSize_, pageSize_, PAGE_NOACCESS, &previous)) {
        // With MEM_RELEASE the size must be 0, which frees the whole region VirtualAlloc returned.
        VirtualFree(pages_, 0, MEM_RELEASE);
        throw std::runtime_error("VirtualProtect failed");
    }
    // For example, 5 characters on 4096-byte pages start at offset 4091.
    text_ = pages_ + pageSize_ - text.size();
    std::memcpy(text_, text.data(), text.size());
}

TextBeforeUnreadablePage::~TextBeforeUnreadablePage() {
    VirtualFree(pages_, 0, MEM_RELEASE);
}
