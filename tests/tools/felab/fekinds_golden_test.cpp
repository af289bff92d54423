// Pictures of the list box and the edit box on the front end's 640 x 480
// surface, in the English and Hebrew fonts the data builder makes: a 3 x 3
// grid and a five-column table in the highlight styles with marked and
// disabled items and an object cell; a cell edited in place with its
// cursor; the edit box in its four states and a Hebrew text typed right to
// left. Each against its golden.
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/shape/shapetype.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/lang.h"
#include "game/fe/zone/zone.h"
#include "game/match/settings.h"
#include "tests/support/heap_zero.h"
#include "tests/support/shape_builder.h"
#include "tools/imageio/imageio.h"
#include "tools/zantdata/fe/font_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Draws list boxes and edit boxes made by hand, without a layout, and compares the finished
// surface with a stored picture. The fixture sets up a 16-bit window, fonts, colour slots and one
// open frame; a test builds its objects, sends them the load message, sets the fields that steer
// the drawing, and draws them. take then ends that frame and reads the window back, so a test has
// to draw all it wants before it. Display, fonts, install language and resource hooks are global,
// and TearDown or the test itself puts them back.
constexpr int32_t HEBREW = 10;
constexpr uint32_t OBJECT_HIGHLIGHT = 1u << 5;

std::vector<uint8_t> &keyFile()
{
    // A load hook is a plain function pointer and cannot capture, so the test leaves the bytes
    // here for loadKeys to find.
    static std::vector<uint8_t> file;
    return file;
}

void *loadKeys(const char *name, int32_t flags)
{
    (void)name;
    // The requested name is ignored. The bytes go into a heap block that is handed to the caller,
    // and a failed allocation comes back as null.
    void *block = MEM_alloc("TESTKEYS", (int32_t)keyFile().size(), flags);
    if (block)
        std::memcpy(block, keyFile().data(), keyFile().size());
    return block;
}

std::vector<uint8_t> font(const char *face, int32_t pixels)
{
    FontRecipe recipe;
    recipe.file = "font.ffn";
    recipe.face = face;
    recipe.pixels = pixels;
    for (uint32_t c = 32; c < 256; c++)
        recipe.codes.push_back(c);
    for (uint32_t c = 0x5D0; c <= 0x5EA; c++)
        recipe.codes.push_back(c);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(FONTW_build(recipe, &out, &error)) << error;
    return out;
}

// A picture with a one-pixel border, wrapped as a texture entry already marked loaded. The entry
// points at the shape in the same struct, and list and edit boxes are given pointers to the entry,
// so a Texture is declared before the object that refers to it and outlives it.
struct Texture {
    BuiltShape shape;
    TextureEntry entry{};
    Texture(int32_t w, int32_t h, uint32_t fill, uint32_t edge)
    {
        std::vector<uint32_t> argb((size_t)(w * h), fill);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    argb[(size_t)(y * w + x)] = edge;
        shape = makeshape(SHAPE_TYPE_8888, w, h, argb);
        entry.shape = shape.get();
        entry.width = w;
        entry.height = h;
        entry.flags = TEX_LOADED | TEX_USED;
    }
};

// An object of a kind made by hand, as a layout's record would be.
struct Made {
    // The object and its kind part share this one buffer, the part right behind the object. A copy
    // of a Made would still point into the original's bytes, so it is handed around by unique_ptr.
    std::vector<uint8_t> storage;
    FrontEndObject *object;
    Made(uint8_t kind, FeObjectHandler handler, size_t part, float x, float y, float w, float h)
        : storage(sizeof(FrontEndObject) + part), object(reinterpret_cast<FrontEndObject *>(storage.data()))
    {
        *object = FrontEndObject{};
        object->kind = kind;
        object->flags = FEOBJ_ACTIVE | FEOBJ_DIRTY;
        object->handler = object->kindHandler = handler;
        object->kindPart = object + 1;
        object->kindSize = (uint32_t)part;
        object->x = x;
        object->y = y;
        object->width = w;
        object->height = h;
        object->opacity = 1.0f;
        object->state = -1;
    }
    // The destructor body runs before storage is released, so the handler can still reach the
    // object and its part.
    ~Made() { FEOBJ_send(object, OMSG_UNLOAD, 0, 0); }
};

class FeKindPictures : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        // The font bytes stay in members because the font manager is given pointers into them;
        // they outlast FM_shutdown in TearDown.
        regular = font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13);
        bold = font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 16);
        DISPLAY_setsize(640, 480, 16);
        display = WINDOW_create(640, 480, 16, 0);
        WINDOW_set(display);
        WINDOW_clear(0);
        *WINDOW_displayrecord() = *display;
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_setMatchMode(0);
        FEDRAW_initTextState();
        FEDRAW_initBoxTables();
        FEDRAW_createSurface();
        FEDRAW_initZones();
        FEDRAW_layer().fonthandles[0] = FM_addFont(regular.data());
        FEDRAW_layer().fonthandles[2] = FM_addFont(bold.data());
        // Alpha, red, green, blue. The lists use slot 1, white, for plain text, 2, dark, for
        // selected, 3, amber, for marked and 4, grey, for disabled items.
        const uint32_t slots[][4] = {{255, 230, 230, 230}, {255, 255, 255, 255}, {255, 20, 20, 40},
                                     {255, 250, 183, 0},   {255, 120, 120, 120}, {255, 120, 220, 255}};
        for (int32_t s = 0; s < 6; s++)
            FEDRAW_setColourSlot(s, slots[s][0], slots[s][1], slots[s][2], slots[s][3]);
        SETTINGS_setInstallLanguage(0);
        FEDRAW_beginFrame();
        // The backdrop of the "backgnd" page.
        FEDRAW_fillBox(0, 0, 640, 480, 0xFF10244Au, 0xFF10244Au, 0xFF02060Fu, 0xFF02060Fu);
    }
    void TearDown() override
    {
        SETTINGS_setInstallLanguage(0);
        WINDOW_setnone();
        FEDRAW_freeZones();
        FEDRAW_destroySurface();
        FEDRAW_freeFonts();
        FM_shutdown();
        *WINDOW_displayrecord() = Window{};
        // The display record was a copy of this window with the same pixel pointer, so it is
        // emptied before the window goes.
        WINDOW_free(display);
        HeapZeroTest::TearDown();
    }
    ImagePicture take()
    {
        // Marks the whole surface, so the frame end carries everything to the window whether or
        // not an object marked its own area.
        FEDRAW_markDirty(0, 0, 640, 480);
        FEDRAW_endFrame();
        ImagePicture p = IMAGEIO_picture({display->pixels, display->width, display->height, display->pitch,
                                     IMAGEIO_RGB565, nullptr});
        for (uint32_t &px : p.argb)
            px |= 0xFF000000u;
        return p;
    }
    static std::unique_ptr<Made> list(float x, float y, int16_t perRow, int16_t rows, int16_t shownRows,
                                      int16_t rowHeight, int16_t itemWidth, const char16_t *format)
    {
        auto m = std::make_unique<Made>(KIND_LISTBOX, LISTBOX_handler, sizeof(ListBoxPart), x, y,
                                        (float)(perRow * itemWidth), (float)(shownRows * rowHeight));
        // Placement new starts the part in the raw bytes behind the object. Its fields must be set
        // before OMSG_LOAD, the first message the handler gets.
        auto *l = new (m->object->kindPart) ListBoxPart{};
        l->perRow = perRow;
        l->rows = rows;
        l->visiblePerRow = perRow;
        l->visibleRows = shownRows;
        l->rowHeight = rowHeight;
        l->itemWidth = itemWidth;
        l->charsPerItem = 64;
        l->plainColour = 1;
        l->selectedColour = 2;
        l->markedColour = 3;
        l->disabledColour = 4;
        for (size_t i = 0; format[i]; i++)
            l->format[i] = format[i];
        FEOBJ_send(m->object, OMSG_LOAD, 0, 0);
        return m;
    }
    static void draw(FrontEndObject *o)
    {
        FEOBJ_markDirty(o);
        FEOBJ_send(o, OMSG_DRAW, 0, 0);
    }
    static void check(const std::string &name, const ImagePicture &picture)
    {
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden("fe/" + name, picture, 1, 0, &report)) << report;
    }
    std::vector<uint8_t> regular, bold;
    Window *display = nullptr;
};

TEST_F(FeKindPictures, AGridAndATableInTheHighlightStyles)
{
    auto grid = list(40, 40, 3, 3, 3, 24, 80, u"w80ac{%s}");
    ListBoxPart *g = LISTBOX_part(grid->object);
    for (const char16_t *t : {u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven"})
        FEOBJ_send(grid->object, LIST_APPEND, (intptr_t)t, 0);
    g->style = HIGHLIGHT_BOX | HIGHLIGHT_SHAPEFLAG | HIGHLIGHT_TEXTCOLOUR;
    g->box[2] = 80;
    g->box[3] = 24;
    g->boxColours[0] = g->boxColours[1] = 0xFFFAB700u;
    g->boxColours[2] = g->boxColours[3] = 0xFFAA6000u;
    grid->object->flags |= OBJECT_HIGHLIGHT | FEOBJ_FOCUSED;
    FEOBJ_send(grid->object, LIST_SELECTONLY, 0, 4);
    FEOBJ_send(grid->object, LIST_SETSTATE, 2, ITEM_MARKED);
    FEOBJ_send(grid->object, LIST_SETSTATE, 6, ITEM_DISABLED);
    draw(grid->object);

    Texture highlight(400, 20, 0xC000497Cu, 0xFFFAB700u);
    auto table = list(200, 160, 1, 8, 6, 22, 420, u"w30ar{%s} x40 w150al{%s}w110ac{%s}w60ar{%s} x380 w40{%o}");
    ListBoxPart *t = LISTBOX_part(table->object);
    // Seven rows against six visible ones, so the last must stay out of the picture. Semicolons
    // separate the cells; the fifth holds an object's id or 0.
    const char16_t *rows[] = {u"1;Harbour Town;{c5}12;31;FLG1", u"2;Riverside;11;28;0", u"3;Old Quarry;10;26;FLG3",
                              u"4;Northgate;9;20;0",           u"5;Lakeside;7;18;0",  u"6;Castle Hill;5;11;0",
                              u"7;Hidden row;1;2;0"};
    for (const char16_t *r : rows)
        FEOBJ_send(table->object, LIST_APPEND, (intptr_t)r, 0);
    t->style = HIGHLIGHT_TEXTURE | HIGHLIGHT_ALWAYS;
    // The 400 by 20 texture in a 420 by 22 row leaves 20 and 2 pixels over, hence offsets of 10
    // and 1 to centre it.
    t->highlight = &highlight.entry;
    t->box[0] = 10;
    t->box[1] = 1;
    FEOBJ_send(table->object, LIST_SELECTONLY, 0, 2);
    FEOBJ_send(table->object, LIST_SETSTATE, 1, ITEM_MARKED);
    FEOBJ_send(table->object, LIST_SETSTATE, 4, ITEM_DISABLED);
    draw(table->object);
    // The object cells: a flag placed over the cell that names it.
    Texture flag(18, 12, 0xFF2060C0u, 0xFFFFFFFFu);
    // No row names FLG9, so it tries the case where the table has no cell for the object.
    for (const char *id : {"FLG1", "FLG3", "FLG9"}) {
        Made placed(KIND_LISTBOX, FEOBJ_defaultHandler, 0, 0, 0, 18, 12);
        // Ids pack four characters with the first in the top byte: FLG1 is 0x464C4731.
        placed.object->id = (uint32_t)id[0] << 24 | (uint32_t)id[1] << 16 | (uint32_t)id[2] << 8 | (uint32_t)id[3];
        placed.object->kindPart = nullptr;
        // A non-zero answer means the object now has the cell's place. Adding 5 centres a flag 12
        // high in a row of 22.
        if (FEOBJ_send(table->object, LIST_PLACEOBJECT, (intptr_t)placed.object, 0))
            FEDRAW_drawShape(&flag.entry, placed.object->x, placed.object->y + 5);
    }
    check("listbox_styles", take());
}

TEST_F(FeKindPictures, ACellEditedInPlaceWithItsCursor)
{
    Texture cursor(10, 2, 0xFFFAB700u, 0xFFFAB700u);
    auto table = list(120, 120, 1, 4, 4, 24, 400, u"w40ar{%s} x60 w200{%s}w100ar{%s}");
    ListBoxPart *t = LISTBOX_part(table->object);
    for (const char16_t *r : {u"1;First name;10", u"2;Second name;20", u"3;Third name;30"})
        FEOBJ_send(table->object, LIST_APPEND, (intptr_t)r, 0);
    t->editLongest = 20;
    table->object->flags |= FEOBJ_FOCUSED;
    FEOBJ_send(table->object, LIST_SELECTONLY, 0, 1);
    FEOBJ_send(table->object, LIST_EDITSTART, 1, 1);
    // The edit fields are set after LIST_EDITSTART so that the start cannot overwrite them; a
    // fixed phase and cursor position make the picture repeatable.
    t->edit.cursorPicture = &cursor.entry;
    t->edit.phase = 1;
    t->edit.cursor = 6;
    draw(table->object);
    // The cell is not drawn again after this, so the picture still shows it being edited.
    FEOBJ_send(table->object, LIST_EDITEND, 0, 0);
    check("listbox_edit", take());
}

TEST_F(FeKindPictures, TheEditBoxInItsFourStatesAndHebrewTypedRightToLeft)
{
    Texture backs[4] = {{200, 24, 0xFF10244Au, 0xFF646B80u},
                        {200, 24, 0xFF10244Au, 0xFFFAB700u},
                        {200, 24, 0xFF1F3E70u, 0xFFFFFFFFu},
                        {200, 24, 0xFF202020u, 0xFF404040u}};
    Texture cursor(2, 16, 0xFFFAB700u, 0xFFFAB700u);
    // A box is 200 by 24 like its backgrounds; boxWidth 190 leaves textX 5 on both sides, and 4 +
    // 16 + 4 fills the height.
    auto box = [&](float y, const char16_t *text) {
        auto m = std::make_unique<Made>(KIND_EDITBOX, EDITBOX_handler, sizeof(EditBoxPart), 220, y, 200, 24);
        auto *b = new (m->object->kindPart) EditBoxPart{};
        b->line.longest = 16;
        b->line.boxWidth = 190;
        b->line.lineHeight = 16;
        b->line.lines = 1;
        b->textX = 5;
        b->textY = 4;
        b->colours[0] = 1;
        b->colours[1] = 3;
        b->colours[2] = 5;
        b->colours[3] = 4;
        FEOBJ_send(m->object, OMSG_LOAD, 0, 0);
        for (int32_t i = 0; i < 4; i++)
            b->back[i] = &backs[i].entry;
        b->line.cursorPicture = &cursor.entry;
        FEOBJ_send(m->object, EDITBOX_SETTEXT, (intptr_t)text, 0);
        return m;
    };
    auto normal = box(60, u"Normal");
    auto focused = box(100, u"Focused");
    auto active = box(140, u"Typing here");
    auto disabled = box(180, u"Disabled");
    // The states come from different places: focus and disabled from object flags, typing from
    // state 1, while the normal box keeps the -1 that Made sets.
    focused->object->flags |= FEOBJ_FOCUSED;
    active->object->state = 1;
    EDITBOX_part(active->object)->line.phase = 1;
    disabled->object->flags |= FEOBJ_DISABLED;
    for (auto *m : {normal.get(), focused.get(), active.get(), disabled.get()})
        draw(m->object);

    // Hebrew letters on the keys a, b, c: typed in that order, the text
    // reads from the right.
    std::vector<uint8_t> file;
    auto put = [&](const std::u16string &s) {
        for (char16_t c : s) {
            file.push_back((uint8_t)(c & 0xFF));
            file.push_back((uint8_t)(c >> 8));
        }
    };
    // A line gives a key code, two tabs and the character: 97, the code of a, yields U+05D0.
    put(u"97\t\t\u05D0\r\n98\t\t\u05D1\r\n99\t\t\u05D2\r\n32\t\t \r\nEND\r\n");
    keyFile() = file;
    // The resource layer is up only for this load. The hooks come off before the shutdown, and the
    // key table stays usable after it, as the check below shows.
    FERES_init(0, "", "", "");
    FERES_setLoadHook(0, loadKeys);
    FERES_setLoadHook(1, loadKeys);
    LANG_loadKeyTable(HEBREW);
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_shutdown();
    ASSERT_EQ(LANG_keyChar('a'), u'\u05D0');
    SETTINGS_setInstallLanguage(HEBREW);
    auto hebrew = box(240, u"");
    EditBoxPart *h = EDITBOX_part(hebrew->object);
    hebrew->object->state = 1;
    h->line.align = 2;
    h->line.phase = 1;
    // Right-aligned, the text ends at the box's right edge less this.
    h->textX = -6;
    for (int32_t key : {'a', 'b', ' ', 'c'})
        EXPECT_EQ(EDIT_key(&h->line, key, nullptr), 0);
    // Each key lands in front of the earlier ones: 05D0, then 05D1 05D0, then a space before them,
    // then 05D2. The stored text is thus in the order seen from left to right.
    EXPECT_EQ(std::u16string(h->line.text), u"\u05D2 \u05D1\u05D0");
    draw(hebrew->object);
    check("editbox_states", take());
}

} // namespace
