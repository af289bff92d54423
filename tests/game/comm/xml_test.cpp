/*
 * Tests for an XML reader that walks a document and hands each item to a handler. The handlers
 * here append to one shared log, parseLogged clears it, runs a fresh reader over a document and
 * returns the result, and the tables compare both the result and the log. The last two tests call
 * the reader directly, for refused arguments, absent handlers, the user value and deep nesting.
 */
#include "game/comm/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every handler appends what it got, so a case reads as one line of events.
std::string g_log;

void onStart(void *, const char *name)
{
    g_log += "<" + std::string(name) + ">";
}
// The end handler gets no name, so the log cannot tell which element closed; only the number and
// place of the ends can be checked.
void onEnd(void *)
{
    g_log += "</>";
}
void onAttribute(void *, const char *name, const char *value)
{
    g_log += "@" + std::string(name) + "=" + value + ";";
}
// The bar marks the point where the attributes are complete. It also comes for an element without
// any, directly after its start.
void onAttrsDone(void *)
{
    g_log += "|";
}
// The brackets show where one run of text stops and the next begins, which plain joined text would
// hide.
void onText(void *, const char *text)
{
    g_log += "T(" + std::string(text) + ")";
}
void onCdata(void *, const char *text)
{
    g_log += "C(" + std::string(text) + ")";
}

// Passes the length explicitly, as the reader goes by it and not by a closing zero. The log stays
// filled after the return, so it must be compared before the next call.
int32_t parseLogged(const std::string &document)
{
    g_log.clear();
    XmlReader *reader = XML_create();
    XML_setelementhandlers(reader, onStart, onEnd);
    XML_setattributehandler(reader, onAttribute);
    XML_setattrsdonehandler(reader, onAttrsDone);
    XML_settexthandler(reader, onText);
    XML_setcdatahandler(reader, onCdata);
    int32_t result = XML_parse(reader, document.data(), (int32_t)document.size());
    XML_destroy(reader);
    return result;
}

// An empty events string means that the walk failed before the first element was delivered.
struct Case {
    const char *what;
    std::string document;
    int32_t result;
    const char *events;
};

TEST(XmlReader, DeliversEachItemInDocumentOrder)
{
    // Some rows fix behaviour that is easy to break unnoticed. A reference is dropped and splits
    // the text around it, so one&amp;two arrives as two runs. Each byte from 0x80 up starts a new
    // run, which cuts a two-byte UTF-8 character in half, so a caller has to join the runs. End
    // tags are counted but their names are not compared.
    const Case cases[] = {
        {"empty element", "<a/>", 1, "<a>|</>"},
        {"declaration and misc", "<?xml version=\"1.0\"?>\n<!-- c --><?pi x?>\n<a></a>\n<!-- after -->", 1,
         "<a>|</>"},
        {"attributes both quotes", "<a x=\"1\" y = '2'/>", 1, "<a>@x=1;@y=2;|</>"},
        {"attributes without white space between", "<a x=\"1\"y='2'></a>", 1, "<a>@x=1;@y=2;|</>"},
        {"nested text", "<a>hi <b>there</b> end</a>", 1, "<a>|T(hi )<b>|T(there)</>T( end)</>"},
        {"cdata keeps markup", "<a><![CDATA[<x>&]]></a>", 1, "<a>|C(<x>&)</>"},
        {"comment and instruction in content dropped", "<a>1<!--<b>-->2<?p ?>3</a>", 1, "<a>|T(1)T(2)T(3)</>"},
        {"reference between words splits the run", "<a>one&amp;two</a>", 1, "<a>|T(one)T(two)</>"},
        {"high byte starts a new run", "<a>ab\xC3\xA9z</a>", 1, "<a>|T(ab)T(\xC3)T(\xA9z)</>"},
        {"end tag of another name", "<a><b></c></d>", 1, "<a>|<b>|</></>"},
        {"end tag with white space", "<a></a  >", 1, "<a>|</>"},
        {"no declaration", "<root>x</root>", 1, "<root>|T(x)</>"},
        {"white space before declaration is an instruction", " <?xml v?><a/>", 1, "<a>|</>"},
        {"doctype with internal subset", "<!DOCTYPE a [<!ENTITY e \"v>\">]><a/>", 1, "<a>|</>"},
        {"doctype without subset", "<!DOCTYPE a SYSTEM \"x\">\n<a/>", 1, "<a>|</>"},
        {"names with odd characters", "<_:a.b-c9 q:r=\"\"/>", 1, "<_:a.b-c9>@q:r=;|</>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseLogged(c.document), c.result) << c.what;
        EXPECT_EQ(g_log, c.events) << c.what;
    }
}

TEST(XmlReader, FaultsStopTheWalkWithWhatWasDeliveredKept)
{
    // A fault gives 0 but takes nothing back, so a caller that wants all or nothing has to check
    // the result. Items arrive only when complete: the text in <a>tail is never delivered because
    // no markup ends it, while a tag cut after x="1" has already delivered that attribute but not
    // the bar.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<a/>", 0, ""},
        {"second bracket in doctype", "<!DOCTYPE a [x] [y]><a/>", 0, ""},
        {"doctype never closed", "<!DOCTYPE a [>", 0, ""},
        {"text run reaching the end", "<a>tail", 0, "<a>|"},
        {"content after the root", "<a/>x", 0, "<a>|</>"},
        {"second root", "<a/><b/>", 0, "<a>|</>"},
        {"reference without semicolon", "<a>&amp</a>", 0, "<a>|"},
        {"unclosed cdata", "<a><![CDATA[x]]</a>", 0, "<a>|"},
        {"unclosed comment", "<a><!-- x -></a>", 0, "<a>|"},
        {"unclosed declaration", "<?xml version", 0, ""},
        {"lone slash in tag", "<a / >", 0, "<a>"},
        {"tab inside a quoted value", "<a x=\"1\t2\"/>", 0, "<a>"},
        {"less-than inside a quoted value", "<a x='<'/>", 0, "<a>"},
        {"unquoted value", "<a x=1/>", 0, "<a>"},
        {"missing equals", "<a x \"1\"/>", 0, "<a>"},
        {"tag cut in attributes", "<a x=\"1\"", 0, "<a>@x=1;"},
        {"element name starting with a digit", "<1a/>", 0, ""},
        {"end tag first", "</a>", 0, ""},
        {"only white space", "  \n", 0, ""},
        {"markup declaration inside content", "<a><!ELEMENT b></a>", 0, "<a>|"},
        {"unterminated end tag", "<a></a", 0, "<a>|"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseLogged(c.document), c.result) << c.what;
        EXPECT_EQ(g_log, c.events) << c.what;
    }
}

TEST(XmlReader, RefusesMissingInputAndSkipsMissingHandlers)
{
    XmlReader *reader = XML_create();
    ASSERT_NE(reader, nullptr);
    // Each refusal must leave the reader usable, because the same one parses two documents
    // afterwards.
    EXPECT_EQ(XML_parse(reader, nullptr, 4), 0);
    EXPECT_EQ(XML_parse(reader, "<a/>", 0), 0);
    EXPECT_EQ(XML_parse(reader, "<a/>", -1), 0);
    EXPECT_EQ(XML_parse(nullptr, "<a/>", 4), 0);
    // No handler at all: the document is still walked.
    EXPECT_EQ(XML_parse(reader, "<a b='c'>t<![CDATA[d]]></a>", 27), 1);
    // A length short of the buffer: only those bytes are the document.
    EXPECT_EQ(XML_parse(reader, "<a/>trailing", 4), 1);
    XML_destroy(reader);
    // These calls have no result to compare; the test passes if they return with a null reader.
    XML_destroy(nullptr);
    XML_setuserdata(nullptr, nullptr);
    XML_settexthandler(nullptr, onText);
}

TEST(XmlReader, HandsTheUserValueAndWalksDeepNestingWithoutRecursion)
{
    std::string document;
    // A reader that called itself for each open element would need 200000 nested calls, enough to
    // exhaust a usual stack. The document is 7 bytes per level, 1.4 million in all, and fits the
    // 32-bit length.
    const int depth = 200000;
    for (int i = 0; i < depth; i++)
        document += "<e>";
    for (int i = 0; i < depth; i++)
        document += "</e>";
    int starts = 0;
    XmlReader *reader = XML_create();
    XML_setuserdata(reader, &starts);
    // The lambda captures nothing, so it converts to a plain function pointer and reaches the
    // counter only through the user value. The end handler is null, so the 200000 ends are walked
    // without a call.
    XML_setelementhandlers(reader, [](void *user, const char *) { ++*(int *)user; }, nullptr);
    EXPECT_EQ(XML_parse(reader, document.data(), (int32_t)document.size()), 1);
    EXPECT_EQ(starts, depth);
    XML_destroy(reader);
}

} // namespace
