// A front end over a small database world: a page whose list boxes are
// laid out from bytes (font 0 is the 8-pixel grid font), so that the
// screens' pickers and roster lists can be driven and their rows read.
#pragma once

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tests/support/fe_gridfont.h"

#include <string>
#include <vector>

namespace pickertest {

inline void put16(std::vector<uint8_t> &b, size_t at, int32_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// An object of the trace kind: it records the messages it is sent.
inline lbi::Object trace(const char *id)
{
    lbi::Object o;
    o.id = lbi::id(id);
    return o;
}

// A static text of the given width.
inline lbi::Object label(const char *id, float width = 60)
{
    lbi::Object o;
    o.kind = 1;
    o.id = lbi::id(id);
    o.w = width;
    o.h = 20;
    o.kindBytes.assign(196 - 184, 0);
    return o;
}

// A list box of n rows of one item, each row w pixels wide.
inline lbi::Object listBox(const char *id, int32_t rows, int32_t width, const char *format = nullptr)
{
    lbi::Object o;
    o.kind = KIND_LISTBOX;
    o.id = lbi::id(id);
    o.w = (float)width;
    o.h = (float)(rows * 20);
    o.kindBytes.assign(3120 - 184, 0);
    auto at = [](size_t offset) { return offset - 184; };
    std::string f = format ? format : "w" + std::to_string(width) + "{%s}w60{%s}w60{%s}";
    for (size_t i = 0; i < f.size(); i++)
        o.kindBytes[at(2306) + i] = (uint8_t)f[i];
    put16(o.kindBytes, at(2836), 64);   // characters per item
    put16(o.kindBytes, at(2838), 1);    // per row
    put16(o.kindBytes, at(2840), rows); // rows
    put16(o.kindBytes, at(2842), 20);
    put16(o.kindBytes, at(2844), width);
    put16(o.kindBytes, at(2846), 1);
    put16(o.kindBytes, at(2848), rows < 8 ? rows : 8);
    return o;
}

class PickerTest : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        FERES_init(0, "", "", "");
        FERES_setLoadHook(0, fetest::loadHook);
        FERES_setLoadHook(1, fetest::loadHook);
        FERES_setExistsHook(fetest::existsHook);
        FERES_setSizeHook(fetest::sizeHook);
        fetest::files().clear();
        fetest::trace().clear();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        *MSETUP_getState() = MsetupState{};
        MSETUP_clearSides();
    }
    void TearDown() override
    {
        FE_shutdown();
        // The grid font's state lives in the heap the case gives back.
        FEDRAW_freeFonts();
        MSETUP_clearSides();
        FERES_shutdown();
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        FERES_setExistsHook(nullptr);
        FERES_setSizeHook(nullptr);
        KvdbTest::TearDown();
    }
    // The front end on a page of the given objects.
    Screen *page(const std::vector<lbi::Object> &objects, int32_t inmatch = 0)
    {
        FE_init(inmatch);
        fegridfontuse();
        fetest::files()["page.lbi"] = lbi::build({}, objects).bytes;
        SCREEN_register("page", SCREEN_defaultHandler, 25);
        FE_gotoScreen("page", 0);
        FE_update();
        return SCREEN_topNonPopup();
    }
    static FrontEndObject *list(Screen *screen, const char *id) { return FEOBJ_findChild(screen, lbi::id(id)); }
    // The list's rows as ASCII, their cells joined by ';' (empty last cells left out).
    static std::vector<std::string> rows(FrontEndObject *object)
    {
        std::vector<std::string> out;
        ListBoxPart *l = object ? LISTBOX_part(object) : nullptr;
        for (int32_t i = 0; l && i < l->count; i++) {
            std::string s;
            for (int32_t c = 0; c < l->columns; c++) {
                if (c)
                    s += ';';
                for (const char16_t *t = l->cells[i * l->columns + c].text; t && *t; t++)
                    s += (char)*t;
            }
            while (!s.empty() && s.back() == ';')
                s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    static int32_t row(FrontEndObject *object) { return object ? LISTBOX_part(object)->selected : -1; }
};

} // namespace pickertest
