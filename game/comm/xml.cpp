// The XML reader: one document in memory, walked once with an explicit depth
// count instead of recursion, so a deeply nested file cannot exhaust the
// stack. Every token is copied into the reader's token buffer, zero
// terminated, before a handler sees it; nothing reads past the buffer's end.
#include "game/comm/xml.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct XmlReader {
    void *user;
    XmlStartHandler start;
    XmlEndHandler end;
    XmlAttributeHandler attribute;
    XmlAttrsDoneHandler attrsDone;
    XmlTextHandler text;
    XmlTextHandler cdata;
    const char *bufferStart;
    const char *cursor;
    const char *bufferEnd;
    char *token;
    char *attributeName;
};

namespace {

bool isWhite(unsigned char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == ' ';
}

bool isPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

size_t remaining(const XmlReader *r)
{
    return (size_t)(r->bufferEnd - r->cursor);
}

bool atEnd(const XmlReader *r)
{
    return r->cursor >= r->bufferEnd;
}

bool startsWith(const XmlReader *r, const char *opener)
{
    size_t n = std::strlen(opener);
    return remaining(r) >= n && std::memcmp(r->cursor, opener, n) == 0;
}

void skipWhite(XmlReader *r)
{
    while (!atEnd(r) && isWhite((unsigned char)*r->cursor))
        r->cursor++;
}

// Copies [from, to) into the token buffer with its terminating zero.
const char *copyToken(const char *from, const char *to, char *into)
{
    size_t n = (size_t)(to - from);
    std::memcpy(into, from, n);
    into[n] = 0;
    return into;
}

// Reads from past the opener through the first closer; the body is the
// token. False when the buffer ends first.
bool readDelimited(XmlReader *r, const char *opener, const char *closer)
{
    const char *body = r->cursor + std::strlen(opener);
    size_t closerLength = std::strlen(closer);
    for (const char *p = body; (size_t)(r->bufferEnd - p) >= closerLength; p++) {
        if (std::memcmp(p, closer, closerLength) == 0) {
            copyToken(body, p, r->token);
            r->cursor = p + closerLength;
            return true;
        }
    }
    return false;
}

// A name at the cursor into the given buffer; null when none stands there.
const char *takeName(XmlReader *r, char *into)
{
    if (atEnd(r) || !isNameStart((unsigned char)*r->cursor))
        return nullptr;
    const char *from = r->cursor;
    while (!atEnd(r) && isNameChar((unsigned char)*r->cursor))
        r->cursor++;
    return copyToken(from, r->cursor, into);
}

// A quoted value at the cursor; null on a forbidden byte or the buffer's end.
const char *takeQuoted(XmlReader *r)
{
    if (atEnd(r) || (*r->cursor != '"' && *r->cursor != '\''))
        return nullptr;
    char quote = *r->cursor++;
    const char *from = r->cursor;
    while (!atEnd(r)) {
        unsigned char c = (unsigned char)*r->cursor;
        if (c == (unsigned char)quote) {
            copyToken(from, r->cursor, r->token);
            r->cursor++;
            return r->token;
        }
        if (!isPrintable(c) || c == '<' || c == '&')
            return nullptr;
        r->cursor++;
    }
    return nullptr;
}

// Comments, processing instructions and white space between the prolog's
// parts and after the root. A "<" that begins neither ends it.
bool readMisc(XmlReader *r)
{
    for (;;) {
        if (atEnd(r))
            return true;
        if (isWhite((unsigned char)*r->cursor)) {
            r->cursor++;
        } else if (startsWith(r, "<!--")) {
            if (!readDelimited(r, "<!--", "-->"))
                return false;
        } else if (startsWith(r, "<?")) {
            if (!readDelimited(r, "<?", "?>"))
                return false;
        } else {
            return *r->cursor == '<';
        }
    }
}

// Everything up to the first ">" outside one bracketed internal subset.
bool skipDoctype(XmlReader *r)
{
    bool inSubset = false, hadSubset = false;
    for (; !atEnd(r); r->cursor++) {
        char c = *r->cursor;
        if (c == '[') {
            if (hadSubset)
                return false;
            inSubset = hadSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            r->cursor++;
            return true;
        }
    }
    return false;
}

enum class Tag { Fault, Empty, Open };

// A start tag with its attributes, at a "<" that is not "</".
Tag readStartTag(XmlReader *r)
{
    r->cursor++;
    const char *name = takeName(r, r->token);
    if (!name)
        return Tag::Fault;
    if (r->start)
        r->start(r->user, name);
    for (;;) {
        skipWhite(r);
        if (atEnd(r))
            return Tag::Fault;
        if (*r->cursor == '>' || *r->cursor == '/')
            break;
        const char *attribute = takeName(r, r->attributeName);
        if (!attribute)
            return Tag::Fault;
        skipWhite(r);
        if (atEnd(r) || *r->cursor != '=')
            return Tag::Fault;
        r->cursor++;
        skipWhite(r);
        const char *value = takeQuoted(r);
        if (!value)
            return Tag::Fault;
        if (r->attribute)
            r->attribute(r->user, attribute, value);
    }
    if (*r->cursor == '/' && !startsWith(r, "/>"))
        return Tag::Fault;
    if (r->attrsDone)
        r->attrsDone(r->user);
    if (*r->cursor == '/') {
        r->cursor += 2;
        if (r->end)
            r->end(r->user);
        return Tag::Empty;
    }
    r->cursor++;
    return Tag::Open;
}

// "</", a name that is not compared, optional white space and ">".
bool readEndTag(XmlReader *r)
{
    r->cursor += 2;
    if (!takeName(r, r->token))
        return false;
    skipWhite(r);
    if (atEnd(r) || *r->cursor != '>')
        return false;
    r->cursor++;
    if (r->end)
        r->end(r->user);
    return true;
}

// A text run: its first byte whatever it is, then printable or white bytes up
// to "<" or "&". The content must go on after it.
bool readText(XmlReader *r)
{
    const char *from = r->cursor++;
    while (!atEnd(r)) {
        unsigned char c = (unsigned char)*r->cursor;
        if (c == '<' || c == '&' || !(isPrintable(c) || isWhite(c)))
            break;
        r->cursor++;
    }
    if (atEnd(r))
        return false;
    copyToken(from, r->cursor, r->token);
    if (r->text)
        r->text(r->user, r->token);
    return true;
}

// One content item of an open element; depth follows child starts and ends.
bool readContent(XmlReader *r, int64_t *depth)
{
    if (atEnd(r))
        return false;
    if (startsWith(r, "<![CDATA[")) {
        if (!readDelimited(r, "<![CDATA[", "]]>"))
            return false;
        if (r->cdata)
            r->cdata(r->user, r->token);
        return true;
    }
    if (startsWith(r, "<!--"))
        return readDelimited(r, "<!--", "-->");
    if (startsWith(r, "<?"))
        return readDelimited(r, "<?", "?>");
    if (startsWith(r, "</")) {
        (*depth)--;
        return readEndTag(r);
    }
    if (*r->cursor == '<') {
        Tag tag = readStartTag(r);
        if (tag == Tag::Open)
            (*depth)++;
        return tag != Tag::Fault;
    }
    if (*r->cursor == '&') {
        const void *semicolon = std::memchr(r->cursor, ';', remaining(r));
        if (!semicolon)
            return false;
        r->cursor = (const char *)semicolon + 1;
        return true;
    }
    return readText(r);
}

bool readDocument(XmlReader *r)
{
    if (startsWith(r, "<?xml") && !readDelimited(r, "<?xml", "?>"))
        return false;
    if (!readMisc(r))
        return false;
    if (startsWith(r, "<!DOCTYPE")) {
        if (!skipDoctype(r) || !readMisc(r))
            return false;
    }
    if (atEnd(r) || *r->cursor != '<' || startsWith(r, "</"))
        return false;
    Tag root = readStartTag(r);
    if (root == Tag::Fault)
        return false;
    int64_t depth = root == Tag::Open ? 1 : 0;
    while (depth > 0) {
        if (!readContent(r, &depth))
            return false;
    }
    return readMisc(r) && atEnd(r);
}

} // namespace

XmlReader *XML_create()
{
    XmlReader *reader = new (std::nothrow) XmlReader;
    if (reader)
        std::memset(reader, 0, sizeof *reader);
    return reader;
}

void XML_destroy(XmlReader *reader)
{
    if (!reader)
        return;
    std::free(reader->token);
    std::free(reader->attributeName);
    delete reader;
}

void XML_setuserdata(XmlReader *reader, void *user)
{
    if (reader)
        reader->user = user;
}

void XML_setelementhandlers(XmlReader *reader, XmlStartHandler start, XmlEndHandler end)
{
    if (reader) {
        reader->start = start;
        reader->end = end;
    }
}

void XML_setattributehandler(XmlReader *reader, XmlAttributeHandler handler)
{
    if (reader)
        reader->attribute = handler;
}

void XML_setattrsdonehandler(XmlReader *reader, XmlAttrsDoneHandler handler)
{
    if (reader)
        reader->attrsDone = handler;
}

void XML_settexthandler(XmlReader *reader, XmlTextHandler handler)
{
    if (reader)
        reader->text = handler;
}

void XML_setcdatahandler(XmlReader *reader, XmlTextHandler handler)
{
    if (reader)
        reader->cdata = handler;
}

int32_t XML_parse(XmlReader *reader, const char *buffer, int32_t length)
{
    if (!reader || !buffer || length <= 0)
        return 0;
    // Each token is at most the document's length, plus its terminator.
    std::free(reader->token);
    std::free(reader->attributeName);
    reader->token = (char *)std::malloc((size_t)length + 1);
    reader->attributeName = (char *)std::malloc((size_t)length + 1);
    if (!reader->token || !reader->attributeName)
        return 0;
    reader->bufferStart = buffer;
    reader->cursor = buffer;
    reader->bufferEnd = buffer + length;
    return readDocument(reader) ? 1 : 0;
}
