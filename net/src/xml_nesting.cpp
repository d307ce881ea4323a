#include "xml_nesting.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace velk::net {

namespace {

// The encoding every document is parsed with (see velk::core::xml::parse).
constexpr TiXmlEncoding kEncoding = TIXML_ENCODING_UTF8;

// TinyXML's readers of white space, names and characters are protected members of its base
// class. Borrowing them keeps the walk below in step with the parser on every byte: a UTF-8
// lead byte swallows the bytes after it, an entity may run far ahead, the locale decides what
// is white space, exactly as in the parser.
struct TinyXmlReaders : TiXmlBase {
    using TiXmlBase::GetChar;
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::ReadName;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

// TinyXML's own answers null at the end of the text.
const char* skipWhiteSpace(const char* p) {
    return *p ? TinyXmlReaders::SkipWhiteSpace(p, kEncoding) : p;
}

// StringEqual asserts on an empty text, so every caller has a character at `p`.
bool startsWith(const char* p, const char* literal, bool ignoreCase = false) {
    return TinyXmlReaders::StringEqual(p, literal, ignoreCase, kEncoding);
}

const char* skipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : nullptr;
}

// Steps over one character as the parser reads it in text and attribute values; null where
// the parser gives up (a malformed numeric entity).
const char* skipCharacter(const char* p) {
    char value[4];
    int length = 0;
    return TinyXmlReaders::GetChar(p, value, &length, kEncoding);
}

// Walks a document the way TiXmlDocument::Parse reads it, building nothing, and finds how deep
// the parser would descend into elements: it recurses once per level, so that depth is what
// costs stack. Comments, declarations, CDATA sections, unknown tags and attribute values hide
// markup from the walk exactly where they hide it from the parser, so a closing tag inside a
// quoted value cannot make a deep document look shallow.
//
// Every step returns the position after what it read, or null where the parser stops reading
// (an error, the end of the text, or a level beyond the limit): the parser descends no further
// there, so nothing after that point needs to be measured. The walk itself recurses at most
// `limit` + 1 levels.
class NestingWalk {
  public:
    explicit NestingWalk(std::size_t limit) : limit_(limit) {}

    bool tooDeep(const char* p) {
        // Top-level text ends the parser's reading without an error.
        p = skipWhiteSpace(p);
        while (p && *p == '<') {
            p = node(p, 0);
            if (p) p = skipWhiteSpace(p);
        }
        return tooDeep_;
    }

  private:
    // `p` is at a '<' in content or at the top level.
    const char* node(const char* p, std::size_t depth) {
        if (startsWith(p, "<?xml", true)) return declaration(p + 5);
        if (startsWith(p, "<!--")) return skipPast(p + 4, "-->");
        if (startsWith(p, "<![CDATA[")) return skipPast(p + 9, "]]>");
        if (TinyXmlReaders::IsAlpha(p[1], kEncoding) || p[1] == '_') return element(p, depth + 1);
        return skipPast(p + 1, ">");  // "<!DOCTYPE ...>" and anything else: an unknown tag
    }

    const char* element(const char* p, std::size_t depth) {
        if (depth > limit_) {
            tooDeep_ = true;
            return nullptr;
        }
        const char* const name = skipWhiteSpace(p + 1);
        p = TinyXmlReaders::ReadName(name, &scratch_, kEncoding);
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
    static const char* text(const char* p) {
        const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
        while (p && *p && *p != '<') {
            p = condensed && TinyXmlReaders::IsWhiteSpace(*p) ? p + 1 : skipCharacter(p);
        }
        return p;
    }

    static const char* quoted(const char* p, char quote) {
        while (p && *p && *p != quote) p = skipCharacter(p);
        return p && *p ? p + 1 : nullptr;
    }

    // name = value, the value quoted or not.
    const char* attribute(const char* p) {
        p = TinyXmlReaders::ReadName(skipWhiteSpace(p), &scratch_, kEncoding);
        if (!p) return nullptr;
        p = skipWhiteSpace(p);
        if (*p != '=') return nullptr;
        p = skipWhiteSpace(p + 1);
        if (*p == '"' || *p == '\'') return quoted(p + 1, *p);
        for (; *p && !TinyXmlReaders::IsWhiteSpace(*p) && *p != '/' && *p != '>'; ++p) {
            if (*p == '"' || *p == '\'') return nullptr;
        }
        return p;
    }

    // After "<?xml": only the values of version, encoding and standalone are read as quoted
    // values; anything else runs to white space or '>'.
    const char* declaration(const char* p) {
        while (p && *p) {
            if (*p == '>') return p + 1;
            p = skipWhiteSpace(p);
            if (!*p) return nullptr;
            if (startsWith(p, "version", true) || startsWith(p, "encoding", true) ||
                startsWith(p, "standalone", true)) {
                p = attribute(p);
            } else {
                while (*p && *p != '>' && !TinyXmlReaders::IsWhiteSpace(*p)) ++p;
            }
        }
        return nullptr;
    }

    const std::size_t limit_;
    bool tooDeep_ = false;
    std::string scratch_;  // ReadName wants somewhere to put the name
};

}  // namespace

bool nestsDeeperThan(const char* text, std::size_t limit) {
    return NestingWalk(limit).tooDeep(text);
}

}  // namespace velk::net
