// The chat document every chat box shows: 100 line records on two lists,
// free and document, and the one typed text, all outliving the screens so a
// conversation stays as the user moves between them.
#include "game/fe/kinds/chatbox.h"
#include "game/fe/kinds/chatdoc.h"

#include <cstring>

namespace {

struct ChatRecord {
    ChatRecord *next;
    char16_t text[CHAT_LINECHARS + 1];
};

struct ChatDocument {
    ChatRecord records[CHAT_RECORDS];
    ChatRecord *free;
    ChatRecord *first, *last;
    int32_t lines;
    char16_t typed[CHAT_TEXTCHARS + 1];
    bool otherLoaded;
};
ChatDocument g_doc;

} // namespace

void WIDGET_resetChat()
{
    g_doc.free = nullptr;
    for (int32_t i = CHAT_RECORDS - 1; i >= 0; i--) {
        g_doc.records[i].next = g_doc.free;
        g_doc.records[i].text[0] = 0;
        g_doc.free = &g_doc.records[i];
    }
    g_doc.first = g_doc.last = nullptr;
    g_doc.lines = 0;
    g_doc.typed[0] = 0;
    g_doc.otherLoaded = false;
}

int32_t WIDGET_chatDocumentLines()
{
    return g_doc.lines;
}

const char16_t *WIDGET_chatDocumentLine(int32_t i)
{
    ChatRecord *r = g_doc.first;
    for (int32_t n = 0; r && n < i; n++)
        r = r->next;
    return i >= 0 && r ? r->text : nullptr;
}

char16_t *WIDGET_chatText()
{
    return g_doc.typed;
}

int32_t CHATDOC_append(const char16_t *text)
{
    int32_t recycled = 0;
    ChatRecord *r = g_doc.free;
    if (r) {
        g_doc.free = r->next;
    } else {
        r = g_doc.first;
        if (!r)
            return 0; // no records made yet
        g_doc.first = r->next;
        if (!g_doc.first)
            g_doc.last = nullptr;
        g_doc.lines--;
        recycled = 1;
    }
    int32_t n = 0;
    for (; text && n < CHAT_LINECHARS && text[n]; n++)
        r->text[n] = text[n];
    r->text[n] = 0;
    r->next = nullptr;
    if (g_doc.last)
        g_doc.last->next = r;
    else
        g_doc.first = r;
    g_doc.last = r;
    g_doc.lines++;
    return recycled;
}

bool CHATDOC_takeOtherLoaded(bool other)
{
    bool was = g_doc.otherLoaded;
    g_doc.otherLoaded = other;
    return was;
}
