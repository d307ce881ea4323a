#pragma once
// Guard for TinyXML's recursive parser: each level of element nesting costs it a few stack
// frames, so a document of some 40,000 nested elements (about 120 KB) overflows the stack and
// ends the process. Documents are measured here before TinyXML sees them.
//
// Threads: any thread; nothing is shared between calls. Never blocks.

#include <cstddef>

namespace velk::net {

// True when TinyXML, parsing `text` as UTF-8, would descend into elements nested more than
// `limit` levels deep. `text` must end with at least four NUL bytes, as every text handed to
// TinyXML does. Costs one pass over the text at most, and less for a document that is too deep.
bool nestsDeeperThan(const char* text, std::size_t limit);

}  // namespace velk::net
