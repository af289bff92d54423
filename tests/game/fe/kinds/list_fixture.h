// Lists made at run time on an open page, with the shape a test gives them.
#pragma once

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/text/lang.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <string>

namespace listtest {

// A key table in which every code from 32 to 126 types itself.
inline void loadPlainKeys()
{
    std::vector<uint8_t> file;
    // Writes each character as two bytes, low byte first, with no mark at the start of the file.
    auto put = [&](const std::u16string &text) {
        for (char16_t c : text) {
            file.push_back((uint8_t)(c & 0xFF));
            file.push_back((uint8_t)(c >> 8));
        }
    };
    for (int code = 32; code < 127; code++) {
        std::string number = std::to_string(code);
        // One line is the code in decimal, two tabs and the character itself, so 65 gives "65",
        // two tabs and "A".
        put(std::u16string(number.begin(), number.end()) + u"\t\t" + std::u16string(1, (char16_t)code) + u"\r\n");
    }
    put(u"END\r\n");
    // The same table is stored under three spellings of its path, so the load finds it under each
    // of them.
    for (const char *name : {"engkdb.txt", "/engkdb.txt", "art/engkdb.txt"})
        fetest::files()[name] = file;
    LANG_loadKeyTable(0);
}

// The order of the fields matters, since tests fill them by position. count is how many items
// make() appends, while perRow times rows is the room asked for.
struct Shape {
    int16_t count;
    int16_t perRow;
    int16_t rows;
    int16_t visibleRows;
    int16_t visiblePerRow;
    bool wrap = false;
    int16_t rowHeight = 20;
    int16_t itemWidth = 100;
    const char *format = "w100{%s}";
    int16_t chars = 32;
};

// Opens a page with one plain object and keeps it as the parent of the lists that make() creates.
class Lists : public fetest::FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        SCREEN_register("page", fetest::traceScreen, 25);
        layout("page.lbi", {lbi::id("PAGE")}, {object("PAGE")});
        FE_gotoScreen("page", 0);
        FE_update();
        page = SCREEN_top();
    }
    // The shape goes into the list before the load message, because the load sizes the buffers and
    // parses the format from it. Items can be appended only after that.
    FrontEndObject *make(const Shape &s, float x = 0, float y = 0)
    {
        FrontEndObject *o = FEOBJ_create(KIND_LISTBOX, page);
        ListBoxPart *l = LISTBOX_part(o);
        o->x = x;
        o->y = y;
        o->width = (float)(s.itemWidth * s.visiblePerRow);
        o->height = (float)(s.rowHeight * s.visibleRows);
        l->perRow = s.perRow;
        l->rows = s.rows;
        l->visibleRows = s.visibleRows;
        l->visiblePerRow = s.visiblePerRow;
        l->rowHeight = s.rowHeight;
        l->itemWidth = s.itemWidth;
        l->charsPerItem = s.chars;
        // The ending zero is not copied, so this relies on a new list having a zeroed format.
        for (int i = 0; s.format[i]; i++)
            l->format[i] = (char16_t)s.format[i];
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
        if (s.wrap)
            l->flags |= LIST_WRAP;
        for (int i = 0; i < s.count; i++) {
            // The digit repeats after ten items, so the eleventh is "item0" again.
            std::u16string row = u"item" + std::u16string(1, (char16_t)(u'0' + i % 10));
            FEOBJ_send(o, LIST_APPEND, (intptr_t)row.c_str(), 0);
        }
        WIDGET_clearRequests();
        return o;
    }
    static std::string cell(FrontEndObject *o, int32_t item, int32_t column)
    {
        ListBoxPart *l = LISTBOX_part(o);
        std::string s;
        // A cell without text reads as an empty string. Cells lie item by item, so item 2 of a
        // list with 3 columns starts at cell 6.
        for (const char16_t *t = l->cells[item * l->columns + column].text; t && *t; t++)
            s += (char)*t;
        return s;
    }
    Screen *page = nullptr;
};

} // namespace listtest
