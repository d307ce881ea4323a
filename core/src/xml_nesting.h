#pragma once
// Guard for TinyXML's recursive parser: each level of element nesting costs it a few stack
// frames, so a document of some 40,000 nested elements (about 120 KB) overflows the stack and
// ends the process. velk::core::xml::parse measures every text here before TinyXML sees it.
//
// Threads: any thread; nothing is shared between calls. Never blocks.

#include <cstddef>

namespace velk::core::xml {

// True when TinyXML, parsing the `size` bytes of `text` with its default encoding handling,
// would descend into elements nested more than `limit` levels deep. At least four NUL bytes
// must follow them, as they follow every text handed to TinyXML. Costs at most two passes
// over the text, and one that reads it character by character only for documents that may
// hold more than `limit` elements.
bool nestsDeeperThan(const char* text, std::size_t size, std::size_t limit);

}  // namespace velk::core::xml
