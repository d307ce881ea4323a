#include "xml_nesting.h"

#include <tinyxml.h>

#include <cstring>

namespace velk::core::xml {

namespace {

// TinyXML's readers of white space, names and characters are protected members of its base
// class. Borrowing them keeps the walk below in step with the parser on every byte: a UTF-8
// lead byte swallows the bytes after it, an entity may run far ahead, the locale decides what
// is white space, exactly as in the parser.
struct TinyXmlReaders : TiXmlBase {
    using TiXmlBase::GetChar;
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsAlphaNum;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

// Printable ASCII characters and ASCII white space fall in the same character classes in
// every locale, so TinyXML, whose answers follow the locale, is asked about other bytes only.
// That saves a library call for nearly every character.
bool isPortable(char c) {
    return (c >= ' ' && c <= '~') || (c >= '\t' && c <= '\r');
}

bool isWhiteSpace(char c) {
    return isPortable(c) ? c == ' ' || c <= '\r' : TinyXmlReaders::IsWhiteSpace(c);
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithByteOrderMark(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
}

// How TiXmlDocument::Parse reads the encoding a declaration names: none, or a name that begins
// with "UTF-8" or "UTF8" in any case, means UTF-8; any other name means one byte per character.
TiXmlEncoding namedEncoding(const char* name) {
    if (!*name) return TIXML_ENCODING_UTF8;
    const bool utf8 = TinyXmlReaders::StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                      TinyXmlReaders::StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN);
    return utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
}

const char* skipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : nullptr;
}

// Walks a document the way TiXmlDocument::Parse reads it, building nothing, and finds how deep
// the parser would descend into elements: it recurses once per level, so that depth is what
// costs stack. Comments, declarations, CDATA sections, unknown tags and attribute values hide
// markup from the walk exactly where they hide it from the parser, so a closing tag inside a
// quoted value cannot make a deep document look shallow. The encoding changes where the
// parser's does, since it decides how many bytes a character takes.
//
// Every step returns the position after what it read, or null where the parser stops reading
// (an error, the end of the text, or a level beyond the limit): the parser descends no further
// there, so nothing after that point needs to be measured. The walk itself recurses at most
// `limit` + 1 levels.
class NestingWalk {
  public:
    explicit NestingWalk(std::size_t limit) : limit_(limit) {}

    bool tooDeep(const char* p) {
        // Until a byte order mark or a top-level declaration says otherwise, the parser reads
        // one byte per character.
        if (startsWithByteOrderMark(p)) encoding_ = TIXML_ENCODING_UTF8;
        // Top-level text ends the parser's reading without an error.
        p = skipWhiteSpace(p);
        while (p && *p == '<') {
            p = node(p, 0);
            if (p) p = skipWhiteSpace(p);
        }
        return tooDeep_;
    }

  private:
    // `p` is at a '<' in content or at the top level. The parser tells the kinds of node
    // apart by their first characters in this order; the one after '<' rules most out.
    const char* node(const char* p, std::size_t depth) {
        if (p[1] == '?' && startsWith(p, "<?xml", true)) return declaration(p, depth);
        if (p[1] == '!' && startsWith(p, "<!--")) return skipPast(p + 4, "-->");
        if (p[1] == '!' && startsWith(p, "<![CDATA[")) return skipPast(p + 9, "]]>");
        if (startsName(p[1])) return element(p, depth + 1);
        return skipPast(p + 1, ">");  // "<!DOCTYPE ...>" and anything else: an unknown tag
    }

    // TinyXML's own reader: a declaration holds no elements, and the encoding it names at the
    // top level must be read exactly as the parser reads it, entities and all.
    const char* declaration(const char* p, std::size_t depth) {
        TiXmlDeclaration declaration;
        p = declaration.Parse(p, nullptr, encoding_);
        if (depth == 0 && encoding_ == TIXML_ENCODING_UNKNOWN) {
            encoding_ = namedEncoding(declaration.Encoding());
        }
        return p;
    }

    const char* element(const char* p, std::size_t depth) {
        if (depth > limit_) {
            tooDeep_ = true;
            return nullptr;
        }
        const char* const name = skipWhiteSpace(p + 1);
        p = skipName(name);
        if (!p) return nullptr;
        const std::size_t nameLength = p - name;
        while (*(p = skipWhiteSpace(p))) {
            if (*p == '/') return p[1] == '>' ? p + 2 : nullptr;
            if (*p == '>') {
                p = content(p + 1, depth);
                // content() stops at "</"; only the element's own name closes it.
                if (!p || std::strncmp(p + 2, name, nameLength) != 0) return nullptr;
                p = skipWhiteSpace(p + 2 + nameLength);
                return *p == '>' ? p + 1 : nullptr;
            }
            p = attribute(p);
            if (!p) return nullptr;
        }
        return nullptr;
    }

    // Returns at the "</" that ends the content.
    const char* content(const char* p, std::size_t depth) {
        p = skipWhiteSpace(p);
        while (p && *p) {
            if (*p != '<') {
                p = text(p);
            } else if (p[1] == '/') {
                return p;
            } else {
                p = node(p, depth);
            }
            if (p) p = skipWhiteSpace(p);
        }
        return nullptr;
    }

    // Text runs to the next '<' as the parser reads characters, which need not be at the
    // next '<' byte. Condensed white space is stepped over one byte at a time, like the parser.
    const char* text(const char* p) const {
        const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
        while (p && *p && *p != '<') {
            p = condensed && isWhiteSpace(*p) ? p + 1 : skipCharacter(p);
        }
        return p;
    }

    const char* quoted(const char* p, char quote) const {
        while (p && *p && *p != quote) p = skipCharacter(p);
        return p && *p ? p + 1 : nullptr;
    }

    // name = value, the value quoted or not.
    const char* attribute(const char* p) const {
        p = skipName(skipWhiteSpace(p));
        if (!p) return nullptr;
        p = skipWhiteSpace(p);
        if (*p != '=') return nullptr;
        p = skipWhiteSpace(p + 1);
        if (*p == '"' || *p == '\'') return quoted(p + 1, *p);
        for (; *p && !isWhiteSpace(*p) && *p != '/' && *p != '>'; ++p) {
            if (*p == '"' || *p == '\'') return nullptr;
        }
        return p;
    }

    bool startsName(char c) const {
        return isPortable(c) ? isAsciiLetter(c) || c == '_' : TinyXmlReaders::IsAlpha(c, encoding_);
    }

    bool continuesName(char c) const {
        if (!isPortable(c)) return TinyXmlReaders::IsAlphaNum(c, encoding_);
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
               c == ':';
    }

    // TiXmlBase::ReadName without copying the name out.
    const char* skipName(const char* p) const {
        if (!startsName(*p)) return nullptr;
        while (continuesName(*p)) ++p;
        return p;
    }

    // TinyXML's version also steps over UTF-8 byte order marks, which begin with 0xEF; calling
    // it only where there is something to skip saves most calls. It would answer null at the
    // end.
    const char* skipWhiteSpace(const char* p) const {
        const bool skippable = isWhiteSpace(*p) || static_cast<unsigned char>(*p) == 0xEF;
        return skippable ? TinyXmlReaders::SkipWhiteSpace(p, encoding_) : p;
    }

    // StringEqual asserts on an empty text, so every caller has a character at `p`.
    bool startsWith(const char* p, const char* literal, bool ignoreCase = false) const {
        return TinyXmlReaders::StringEqual(p, literal, ignoreCase, encoding_);
    }

    // Steps over one character as the parser reads it in text and attribute values; null where
    // the parser gives up (a malformed numeric entity).
    const char* skipCharacter(const char* p) const {
        char value[4];
        int length = 0;
        return TinyXmlReaders::GetChar(p, value, &length, encoding_);
    }

    const std::size_t limit_;
    TiXmlEncoding encoding_ = TIXML_ENCODING_UNKNOWN;
    bool tooDeep_ = false;
};

}  // namespace

bool nestsDeeperThan(const char* text, std::size_t size, std::size_t limit) {
    // Every element the parser enters begins at a '<' of its own that no '/' follows. Few
    // messages have more of them than the limit, and counting them costs far less than the
    // walk. The whole text counts: a multi-byte lead byte lets the parser step over a NUL.
    std::size_t elementStarts = 0;
    const char* const end = text + size;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '<', end - p))); ++p) {
        elementStarts += p[1] != '/';
    }
    return elementStarts > limit && NestingWalk(limit).tooDeep(text);
}

}  // namespace velk::core::xml
