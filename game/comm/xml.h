// A small non-validating XML reader: walks one document held in memory and
// reports element starts and ends, attributes, text and CDATA through
// optional handlers, in document order. Entities are dropped, end tags are
// not matched against their start tags, and only 7-bit ASCII is known.
#pragma once

#include <cstdint>

struct XmlReader;

using XmlStartHandler = void (*)(void *user, const char *name);
using XmlEndHandler = void (*)(void *user);
using XmlAttributeHandler = void (*)(void *user, const char *name, const char *value);
using XmlAttrsDoneHandler = void (*)(void *user);
using XmlTextHandler = void (*)(void *user, const char *text);

// A zeroed reader, or null when memory is short.
XmlReader *XML_create();
// Releases the reader and its token buffers; null is allowed.
void XML_destroy(XmlReader *reader);
// The setters do nothing for a null reader.
void XML_setuserdata(XmlReader *reader, void *user);
void XML_setelementhandlers(XmlReader *reader, XmlStartHandler start, XmlEndHandler end);
void XML_setattributehandler(XmlReader *reader, XmlAttributeHandler handler);
void XML_setattrsdonehandler(XmlReader *reader, XmlAttrsDoneHandler handler);
void XML_settexthandler(XmlReader *reader, XmlTextHandler handler);
void XML_setcdatahandler(XmlReader *reader, XmlTextHandler handler);
// 1 when the whole buffer is one document, else 0. Texts handed to the
// handlers live until the next token is read; handlers called before a fault
// keep their effect.
int32_t XML_parse(XmlReader *reader, const char *buffer, int32_t length);
