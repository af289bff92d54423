// Every kind of the first object kinds drawn off screen in its states and
// compared with its golden: the button in its four states, cyclers, check
// boxes on and off, sliders at both ends, segment gauges at 0, 14 and 100
// and stretch gauges in four directions, plain, mirrored and stretched
// pictures, shapes 12 and 13 (and a hidden 12), the rounded masks, a shape row (then in a
// second language), a team flag, a league badge and the pointer's box.
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/flagart.h"
#include "game/fe/text/textid.h"
#include "game/fe/zone/zone.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tests/game/fe/kinds/part_builder.h"
#include "tests/support/fe_gridfont.h"
#include "tools/imageio/imageio.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kindtest::Part;

// Describes one flat test picture. shapeFile() paints its top row white whatever the colours are,
// so up can be told from down, and two different colours tell left from right.
struct Art {
    const char *name;
    int32_t w, h;
    uint32_t colour, second; // the second colour fills the right half
};

// Packs the pictures into one shape file in memory, in list order. That order matters for objects
// that pick a shape by number instead of by name.
std::vector<uint8_t> shapeFile(const std::vector<Art> &list)
{
    std::vector<FshShape> shapes;
    for (const Art &a : list) {
        std::vector<uint32_t> argb((size_t)(a.w * a.h));
        // Row 0 is white. Below it the split falls at w / 2: in the 24 pixel wide "pict", columns
        // 0 to 11 are red and 12 to 23 blue.
        for (int32_t y = 0; y < a.h; y++)
            for (int32_t x = 0; x < a.w; x++)
                argb[(size_t)(y * a.w + x)] = y == 0 ? 0xFFFFFFFFu : (x < a.w / 2 ? a.colour : a.second);
        FshShape s;
        s.name = a.name;
        s.type = SHAPE_TYPE_565;
        s.width = a.w;
        s.height = a.h;
        // The 32-bit colours become 16-bit 565 pixels here, so the low bits of each channel are
        // lost and the alpha does not survive.
        s.pixels = FSHW_pixels(SHAPE_TYPE_565, a.w, a.h, argb);
        shapes.push_back(s);
    }
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write("SHPI", "G264", shapes, &file, &error);
    return file;
}

// Runs the front end against files held in memory and draws into an off-screen surface. A test
// lays out a page, changes its objects by message and then reads the picture back through frame().
class KindsGolden : public fetest::FrontEnd {
protected:
    // The base class comes first because it prepares the file table that is filled next. Archive
    // and flag files are in that table before start() runs, and the display size, fonts and
    // surface are ready by then too.
    void SetUp() override
    {
        FrontEnd::SetUp();
        std::vector<uint8_t> archive;
        std::string error;
        // The archive holds four shape files. The btn shapes stay first in kinds.fsh because the
        // buttons refer to them by the numbers 0 to 3.
        BIGW_write(2,
                   {{"kinds.fsh",
                     shapeFile({{"btn0", 64, 20, 0xFF606060, 0xFF606060}, {"btn1", 64, 20, 0xFF2060C0, 0xFF2060C0},
                                {"btn2", 64, 20, 0xFFC06020, 0xFFC06020}, {"btn3", 64, 20, 0xFF303030, 0xFF303030},
                                {"cyc0", 48, 20, 0xFF208020, 0xFF104010}, {"cyc1", 48, 20, 0xFF40C040, 0xFF208020},
                                {"cyc2", 48, 20, 0xFFE0E040, 0xFF808020}, {"cyc3", 48, 20, 0xFF404040, 0xFF202020},
                                {"chk0", 20, 20, 0xFF505050, 0xFF505050}, {"chk1", 20, 20, 0xFF2060C0, 0xFF2060C0},
                                {"chk2", 20, 20, 0xFFC06020, 0xFFC06020}, {"chk3", 20, 20, 0xFF303030, 0xFF303030},
                                {"chkn", 10, 10, 0xFFF0F0F0, 0xFFF0F0F0}, {"chkf", 10, 10, 0xFF101010, 0xFF101010},
                                {"sld0", 110, 8, 0xFF707070, 0xFF707070}, {"sld1", 110, 8, 0xFF2060C0, 0xFF2060C0},
                                {"sld2", 110, 8, 0xFFC06020, 0xFFC06020}, {"sld3", 110, 8, 0xFF303030, 0xFF303030},
                                {"sldk", 10, 16, 0xFFF0C000, 0xFFF0C000}, {"gbar", 10, 10, 0xFF20C0A0, 0xFF108060},
                                {"pict", 24, 16, 0xFFD02020, 0xFF2020D0}})},
                    {"gauge.fsh", shapeFile({{"gmid", 8, 12, 0xFF20A020, 0xFF20A020},
                                             {"gfst", 8, 12, 0xFF2020E0, 0xFF2020E0},
                                             {"glst", 8, 12, 0xFFE02020, 0xFFE02020}})},
                    {"row.fsh", shapeFile({{"rowa", 20, 10, 0xFFC02020, 0xFFC02020},
                                           {"rowb", 30, 10, 0xFF20C020, 0xFF20C020},
                                           {"rowc", 25, 10, 0xFF2020C0, 0xFF2020C0},
                                           {"rowd", 40, 10, 0xFFC0C020, 0xFFC0C020}})},
                    {"fecursor.fsh", shapeFile({{"CRSR", 8, 12, 0xFFFAB700, 0xFFFAB700}})}},
                   &archive, &error);
        fetest::files()["global/global.abg"] = archive;
        // The shape is named 0013 and the test asks for the badge of league 13, so the name and
        // the number have to change together.
        fetest::files()["flags/leagues.fsh"] = shapeFile({{"0013", 24, 24, 0xFFC01010, 0xFFF0F0F0}});
        fetest::files()["flags/england1.fsh"] =
            shapeFile({{"0001", 24, 16, 0xFF1010A0, 0xFF1010A0}, {"0002", 24, 16, 0xFFF0F0F0, 0xFFD01010}});
        // The backdrop object covers exactly this 640 x 480 area. A larger display would leave a
        // border that no object paints.
        DISPLAY_setsize(640, 480, 16);
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_setMatchMode(0);
        FEDRAW_initTextState();
        FEDRAW_initBoxTables();
        FEDRAW_createSurface();
        start();
    }
    // What SetUp() built on top of the base is given back first, and the base class goes last,
    // while the front end beneath is still there for the others.
    void TearDown() override
    {
        FLAGART_free();
        FEDRAW_destroySurface();
        ZONE_free();
        FEDRAW_freeFonts();
        WINDOW_setnone();
        FrontEnd::TearDown();
    }
public:
    // Places a kind record on the page with a clip as large as the object. Flags start at 0, so a
    // caller that wants an object disabled or hidden sets them afterwards. It is public because
    // the free builders below call it.
    static lbi::Object at(const char *id, uint8_t kind, float x, float y, float w, float h, const Part &part)
    {
        lbi::Object o = object(id, x, y, w, h);
        o.kind = kind;
        o.flags = 0;
        o.kindBytes = part.bytes;
        o.clip[2] = w;
        o.clip[3] = h;
        return o;
    }
protected:
    // Looks only in the top screen, so it works once the page has been opened and updated. An id
    // that is not there gives null.
    static FrontEndObject *find(const char *id)
    {
        return FEOBJ_findChild(SCREEN_top(), lbi::id(id));
    }
    // Shape flags come after the layout: the object loads again with them.
    static void shapeFlags(const char *id, uint32_t flags)
    {
        FrontEndObject *o = find(id);
        // This replaces the whole flag word, so flags set by an earlier call are gone.
        o->shapeFlags = flags;
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
    }
    // A frame as the shell runs one: the update (its ticks mark the pointer
    // for redraw), then the whole page drawn.
    static ImagePicture frame(bool whole = true)
    {
        // With whole false only what is already marked gets drawn, over the pixels the surface
        // still holds from the frame before. The pointer test depends on that.
        FE_update();
        if (whole)
            SCREEN_redrawAll();
        // Both sends have to lie between the begin and the end of the frame, and the pixels are
        // read only after the end.
        FEDRAW_beginFrame();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
        FEDRAW_endFrame();
        Window *s = FEDRAW_surface();
        ImagePicture p = IMAGEIO_picture({s->pixels, s->width, s->height, s->pitch, IMAGEIO_RGB565, nullptr});
        // 565 pixels carry no alpha. Making every pixel opaque leaves colour as the only thing a
        // comparison can differ in.
        for (uint32_t &c : p.argb)
            c |= 0xFF000000u;
        return p;
    }
};

// For objects in the row at y 130 that share the size 40 x 30 and differ only in kind, record and
// x.
lbi::Object at12(const char *id, uint8_t kind, const Part &part, float x)
{
    return KindsGolden::at(id, kind, x, 130, 40, 30, part);
}

// Builds the page that two tests share. The backdrop is first in the list so that the others lie
// over it, and the tests find the objects again by the ids given here. Places are spaced so that
// no two visible objects overlap.
std::vector<lbi::Object> everyKind()
{
    std::vector<lbi::Object> objects;
    // A backdrop, so that each full redraw starts from a clear page.
    Part back(200);
    // Four equal colour words at 184, 188, 192 and 196 give a flat fill. SHP1 below uses four
    // different ones in the same places.
    for (uint32_t i = 0; i < 4; i++)
        back.u32(184 + 4 * i, 0xFF101820);
    objects.push_back(KindsGolden::at("BACK", 12, 0, 0, 640, 480, back));
    for (uint32_t s = 0; s < 4; s++) {
        Part p(672);
        p.name(185, "kinds.fsh");
        // Four blocks of 32 bytes start at 520, one for each button state. Block k holds k twice,
        // and k is also the position of btn0 to btn3 in kinds.fsh.
        for (uint32_t k = 0; k < 4; k++)
            p.u16(520 + 32 * k, (uint16_t)k).u16(522 + 32 * k, (uint16_t)k);
        char id[5] = {'B', 'T', 'N', (char)('1' + s), 0};
        objects.push_back(KindsGolden::at(id, 8, 10 + 80.0f * (float)s, 10, 64, 20, p));
    }
    // back() is still BTN4 here, so this line has to stay right behind the loop. BTN1 keeps its
    // plain state, and the test itself gives BTN2 and BTN3 theirs.
    objects.back().flags = FEOBJ_DISABLED;
    for (uint32_t c = 0; c < 2; c++) {
        // A cycler record is 220 bytes followed by 100 bytes for each entry, so two entries need
        // 420. The 2 at offset 216 has to agree with that size.
        Part p(220 + 2 * 100);
        p.u8(216, 2).u8(217, 1);
        for (uint32_t i = 0; i < 2; i++) {
            p.name(220 + 100 * i + 2, "kinds.fsh");
            for (uint32_t k = 0; k < 4; k++) {
                char shape[5] = {'c', 'y', 'c', (char)('0' + k), 0};
                // The four shape ids sit 68 bytes into an entry: 288 to 300 for the first entry
                // and 388 to 400 for the second.
                p.u32(220 + 100 * i + 68 + 4 * k, TEXT_toId(shape));
            }
        }
        lbi::Object o = KindsGolden::at(c ? "CYC2" : "CYC1", 2, 10 + 60.0f * (float)c, 40, 48, 20, p);
        // The state belongs to the object and not to its kind record, so it is set after at() has
        // built the object. CYC1 shows entry 0 and CYC2 entry 1.
        o.state = c ? 1 : 0;
        objects.push_back(o);
    }
    const char *checkShapes[] = {"chk0", "chk1", "chk2", "chk3", "chkn", "chkf"};
    for (uint32_t c = 0; c < 2; c++) {
        Part p(304);
        // The word at 188 is the check itself: CHK1 starts on and CHK2 off.
        p.u32(188, c ? 0 : 1).name(192, "kinds.fsh");
        // Ids at 256 to 268 are the box in its four states. The last two, at 272 and 276, are the
        // marks for on and off.
        for (uint32_t k = 0; k < 6; k++)
            p.u32(256 + 4 * k, TEXT_toId(checkShapes[k]));
        objects.push_back(KindsGolden::at(c ? "CHK2" : "CHK1", 10, 140 + 30.0f * (float)c, 40, 20, 20, p));
    }
    const char *sliderShapes[] = {"sld0", "sld1", "sld2", "sld3", "sldk"};
    for (uint32_t c = 0; c < 2; c++) {
        Part p(360);
        p.name(184, "kinds.fsh");
        for (uint32_t k = 0; k < 5; k++)
            p.u32(248 + 4 * k, TEXT_toId(sliderShapes[k]));
        // These sizes repeat those of the shapes: the knob sldk is 10 x 16 and the track 110 wide.
        // The 10 at 336 is the same number the test later sends to SLD2 to move it to its far end.
        p.f32(296, 4).f32(316, 10).f32(320, 16).f32(328, 110).u32(336, 10);
        objects.push_back(KindsGolden::at(c ? "SLD2" : "SLD1", 9, 210 + 130.0f * (float)c, 40, 110, 16, p));
    }
    for (uint32_t g = 0; g < 3; g++) {
        Part p(340);
        // Only the file is named, not the shapes. The pieces in gauge.fsh are 8 pixels wide, so
        // eight of them fill the gauge's 64.
        p.name(184, "gauge.fsh");
        char id[5] = {'S', 'E', 'G', (char)('1' + g), 0};
        objects.push_back(KindsGolden::at(id, 5, 10 + 80.0f * (float)g, 80, 64, 12, p));
    }
    for (uint32_t d = 0; d < 4; d++) {
        Part p(340);
        // The byte at 336 is the direction, 0 to 3. The gauges are square, so each direction has
        // the same 40 pixels to fill.
        p.name(184, "kinds.fsh").u32(248, TEXT_toId("gbar")).u8(336, (uint8_t)d);
        char id[5] = {'S', 'T', 'R', (char)('1' + d), 0};
        objects.push_back(KindsGolden::at(id, 5, 270 + 50.0f * (float)d, 70, 40, 40, p));
    }
    for (uint32_t c = 0; c < 3; c++) {
        Part p(1564);
        p.name(184, "kinds.fsh").u16(248, 1).u32(260, TEXT_toId("pict")).u16(264, 0xFFFF);
        char id[5] = {'P', 'I', 'C', (char)('1' + c), 0};
        // PIC1 and PIC2 have the picture's own size of 24 x 16, and PIC3 has twice that. The size
        // alone is not the whole case: the test also gives PIC2 and PIC3 their shape flags.
        objects.push_back(KindsGolden::at(id, 0, 10 + 40.0f * (float)c, 130, c == 2 ? 48.0f : 24.0f,
                                          c == 2 ? 32.0f : 16.0f, p));
    }
    Part filled(208);
    filled.u32(184, 0xFFFF0000).u32(188, 0xFF00FF00).u32(192, 0xFF0000FF).u32(196, 0xFFFFFFFF);
    objects.push_back(at12("SHP1", 12, filled, 160));
    objects.push_back(at12("SHP2", 13, filled, 210));
    // Hidden: the golden shows nothing where it lies.
    Part magenta(208);
    for (uint32_t i = 0; i < 4; i++)
        magenta.u32(184 + 4 * i, 0xFFFF00FF);
    objects.push_back(KindsGolden::at("SHP3", 12, 500, 300, 60, 40, magenta));
    objects.back().flags = FEOBJ_HIDDEN;
    // As bits, 15 is all four, 5 is bits 0 and 2, and 10 is bits 1 and 3. The last two are
    // opposites, so a swapped bit shows up in the golden.
    const uint32_t masks[] = {15, 5, 10};
    const uint8_t roundedKinds[] = {24, 25, 27};
    for (uint32_t r = 0; r < 3; r++) {
        Part p(196);
        p.u32(184, masks[r]).u32(188, 0xFFE0A020).u32(192, 0xFF604010);
        char id[5] = {'R', 'N', 'D', (char)('1' + r), 0};
        objects.push_back(KindsGolden::at(id, roundedKinds[r], 270 + 70.0f * (float)r, 130, 60, 30, p));
    }
    Part row(1705);
    row.name(184, "row.fsh").u16(248, 4).u16(252, 3).u16(254, 1);
    const char *rowShapes[] = {"rowa", "rowb", "rowc", "rowd"};
    for (uint32_t i = 0; i < 4; i++)
        row.u32(420 + 16 * i, TEXT_toId(rowShapes[i]));
    // The three numbers from 284 pick rowa, rowb and rowc, and the one at 292 picks rowd. The 3
    // and the 1 at offsets 252 and 254 match these two groups.
    row.u16(284, 0).u16(286, 1).u16(288, 2).u16(292, 3);
    objects.push_back(KindsGolden::at("ROWW", 29, 10, 200, 1, 1, row));
    // Flag and badge have records without a picture. Theirs arrives later through the flag art
    // calls, which find the two objects by id.
    objects.push_back(KindsGolden::at("FLAG", 0, 200, 200, 24, 16, Part(1564)));
    objects.push_back(KindsGolden::at("BADG", 0, 240, 200, 24, 24, Part(1564)));
    return objects;
}

// The layout gives each object its first state. Focus, values, shape flags and flag art are
// applied once the page is up, and only then is the picture taken.
TEST_F(KindsGolden, EveryKindInItsStates)
{
    SCREEN_register("kinds", fetest::traceScreen, 25);
    layout("kinds.lbi", {}, everyKind());
    FE_gotoScreen("kinds", 0);
    FE_update();
    // find() searches the top screen, so the test stops here if the page did not open.
    ASSERT_NE(SCREEN_top(), nullptr);
    find("BTN2")->flags |= FEOBJ_FOCUSED;
    find("BTN3")->flags |= FEOBJ_FOCUSED | FEOBJ_PRESSED;
    FEOBJ_send(find("SLD2"), 1300, 0, 10);
    // 14 of 100 over 64 pixels is 8.96, just more than one 8 pixel piece. The other two values are
    // the empty and the full gauge.
    const int32_t values[] = {0, 14, 100};
    for (int32_t g = 0; g < 3; g++) {
        char id[5] = {'S', 'E', 'G', (char)('1' + g), 0};
        FEOBJ_send(find(id), 1102, values[g], 0);
    }
    for (int32_t d = 0; d < 4; d++) {
        char id[5] = {'S', 'T', 'R', (char)('1' + d), 0};
        // The reload comes before the value is sent, so the value reaches a gauge that already has
        // its flag. At 60 the gauge is neither empty nor full, which makes the direction visible.
        shapeFlags(id, 1u << 6);
        FEOBJ_send(find(id), 1102, 60, 0);
    }
    // Mirrored, the picture has its blue half on the left and its red half on the right.
    shapeFlags("PIC2", FEDRAW_MIRRORX);
    shapeFlags("PIC3", 1u << 6);
    FLAGART_init();
    // Flag and badge use slots 0 and 1. Giving both the same slot number would make them share
    // one.
    FLAGART_setFlag(0, SCREEN_top(), lbi::id("FLAG"), 13, 2);
    FLAGART_setLeagueBadge(1, SCREEN_top(), lbi::id("BADG"), 13);
    // A position is one word with x in the low 11 bits and y above them: 300 + 300 * 2048 =
    // 614700. The message takes the word's address, so it has to stay alive during the send.
    uint32_t pointer = 300 | 300u << 11;
    FEOBJ_send(SCREEN_mousePointer(), OMSG_SETPOS, (intptr_t)&pointer, 0);
    // This picture is dropped. The golden is compared with the second frame, when the page has
    // already been drawn once.
    frame();
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("fe/kinds_16", frame(), 0, 0, &report)) << report;
    // The second language has one shape 40 pixels wide where the first had 75 pixels of shapes.
    // The backdrop of the full redraw has to clear what the longer row left.
    FEOBJ_send(find("ROWW"), 2400, 0, 1);
    EXPECT_TRUE(IMAGEIO_golden("fe/kinds_row1_16", frame(), 0, 0, &report)) << report;
}

// The columns and rows of a picture's band (rows top..bottom - 1) that hold
// anything but the backdrop.
struct Ink {
    // -1 means that nothing was found, and callers test left for it before they use the rest. Rows
    // are in rising order with no row twice.
    int32_t left = -1, right = -1;
    std::vector<int32_t> rows;
};
Ink inkIn(const ImagePicture &p, int32_t top, int32_t bottom, uint32_t backdrop)
{
    Ink ink;
    for (int32_t y = top; y < bottom; y++) {
        bool any = false;
        for (int32_t x = 0; x < p.width; x++) {
            // Alpha is masked off since not every picture passed in has it filled. The match is
            // exact, so the backdrop must be a colour that 565 keeps unchanged, as black is.
            if ((p.argb[(size_t)(y * p.width + x)] & 0xFFFFFFu) == (backdrop & 0xFFFFFFu))
                continue;
            any = true;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            ink.right = x > ink.right ? x : ink.right;
        }
        if (any)
            ink.rows.push_back(y);
    }
    return ink;
}

// The pointer erases where it was with a black box 2 pixels wider on each
// side; what lies under that box draws itself again there, so neither a
// resting pointer nor the place it left shows any black.
TEST_F(KindsGolden, ThePointersBoxLeavesNoBlackBehind)
{
    SCREEN_register("kinds", fetest::traceScreen, 25);
    layout("kinds.lbi", {}, everyKind());
    FE_gotoScreen("kinds", 0);
    FE_update();
    ASSERT_NE(SCREEN_top(), nullptr);
    // Inside this test the name hides the fixture's at(): here it moves the pointer, with x and y
    // packed into one word as in the test above.
    auto at = [](int32_t x, int32_t y) {
        uint32_t word = (uint32_t)x | (uint32_t)y << 11;
        FEOBJ_send(SCREEN_mousePointer(), OMSG_SETPOS, (intptr_t)&word, 0);
    };
    // Black anywhere in the box round (x, y), the pointer's own pixels apart.
    auto blackNear = [](const ImagePicture &p, int32_t x, int32_t y, bool pointerThere) {
        int32_t found = 0;
        // The pointer is 8 x 12, so with 2 pixels on each side the box is 12 x 16: dx runs from -2
        // to 9 and dy from -2 to 13. Positions must keep that distance from the page's edges.
        for (int32_t dy = -2; dy < 14; dy++)
            for (int32_t dx = -2; dx < 10; dx++) {
                bool inside = dx >= 0 && dx < 8 && dy >= 0 && dy < 12;
                if (pointerThere && inside)
                    continue;
                // The backdrop 0x101820 stays above black in 565 too, so on an empty part of the
                // page only the erasing box could be counted.
                found += (p.argb[(size_t)((y + dy) * p.width + x + dx)] & 0xFFFFFFu) == 0;
            }
        return found;
    };
    at(300, 300);
    frame();
    // A whole redraw would cover any black box. Only a partial frame after it shows what the
    // pointer's own redraw leaves.
    ImagePicture resting = frame(false);
    EXPECT_EQ(blackNear(resting, 300, 300, true), 0);
    // The pixel (303, 305) lies inside the pointer. Its colour has 0xFA of red and the backdrop
    // 0x10, so the limit 0xE0 separates them. Without this check a pointer that is never drawn
    // would pass.
    uint32_t pointer = resting.argb[(size_t)(305 * resting.width + 303)] & 0xFFFFFFu;
    EXPECT_GT(pointer >> 16, 0xE0u) << "the pointer itself is drawn";
    at(100, 300);
    ImagePicture moved = frame(false);
    // The pointer has left this place, so the whole box is searched, including the part it used to
    // cover.
    EXPECT_EQ(blackNear(moved, 300, 300, false), 0);
    EXPECT_EQ(blackNear(moved, 100, 300, true), 0);
}

TEST_F(KindsGolden, StaticTextsAlignInTheirWidthAndWrapIntoLines)
{
    const uint32_t backdrop = 0xFF000000;
    // Every character an 8 x 8 cell: the ink shows where each line went.
    fegridfontuse();
    std::vector<lbi::Object> objects;
    Part back(200);
    for (uint32_t i = 0; i < 4; i++)
        back.u32(184 + 4 * i, backdrop);
    objects.push_back(at("BACK", 12, 0, 0, 640, 480, back));
    const char *ids[] = {"LEFT", "CENT", "RGHT"};
    for (uint8_t a = 0; a < 3; a++) {
        Part p(196);
        // The byte at 193 is the alignment: 0 left, 1 centre, 2 right. The objects start at y 40,
        // 100 and 160 and are 40 high, so each has a band of its own.
        p.u8(192, 0).u8(193, a).u8(194, 1);
        objects.push_back(at(ids[a], 1, 100, 40.0f + 60.0f * a, 400, 40, p));
    }
    Part wrapped(196);
    // The high bit of the alignment byte turns wrapping on. The low bits stay 0, which keeps the
    // lines at the left.
    wrapped.u8(192, 0).u8(193, 0x80).u8(194, 1);
    objects.push_back(at("WRAP", 1, 100, 240, 120, 200, wrapped));
    SCREEN_register("texts", fetest::traceScreen, 25);
    layout("texts.lbi", {}, objects);
    FE_gotoScreen("texts", 0);
    FE_update();
    ASSERT_NE(SCREEN_top(), nullptr);
    // The texts are measured as they are set, between frames: on the path
    // the off-screen page draws with.
    FM_setPath(FM_PATHSOFT);
    const char16_t *line = u"Kick off";
    for (const char *id : ids)
        FEOBJ_send(find(id), 601, (intptr_t)line, 0);
    const char16_t *words = u"one two three four five six seven";
    FEOBJ_send(find("WRAP"), 601, (intptr_t)words, 0);
    frame();
    const ImagePicture page = frame();

    FM_setPath(FM_PATHSOFT);
    FEDRAW_setFont(0);
    int32_t left = 0, top = 0, width = 0, height = 0;
    // The expected places come from measuring the same line with the font, so no glyph widths are
    // written into the test.
    FEDRAW_measureText(line, &left, &top, &width, &height);
    ASSERT_GT(width, 0);
    // Where each alignment puts the start of the text: left at x; centre and
    // right in a box six wider than the text.
    const float starts[] = {100.0f, 100.0f + (400.0f - (float)(width + 6)) * 0.5f, 100.0f + 400.0f - (float)(width + 6)};
    for (int a = 0; a < 3; a++) {
        SCOPED_TRACE(ids[a]);
        Ink ink = inkIn(page, 40 + 60 * a, 40 + 60 * a + 40, backdrop);
        ASSERT_GE(ink.left, 0) << "nothing drawn";
        EXPECT_NEAR(ink.left, starts[a] + (float)left, 2.0f);
        EXPECT_NEAR(ink.right - ink.left + 1, width, 3.0f);
    }

    Ink wrap = inkIn(page, 240, 440, backdrop);
    ASSERT_GE(wrap.left, 0) << "nothing drawn";
    EXPECT_GE(wrap.left, 100);
    EXPECT_LE(wrap.right, 100 + 120) << "no line is wider than the object";
    // Lines go down by their height + 2: the ink falls into several bands.
    int32_t bands = 1;
    // Each gap in the row numbers starts another band. Rows 240 to 247 followed by 250 to 257 make
    // two. The count starts at 1 because the check above made sure there is ink.
    for (size_t i = 1; i < wrap.rows.size(); i++)
        bands += wrap.rows[i] != wrap.rows[i - 1] + 1;
    EXPECT_GE(bands, 3);
    // Three lines put the third one 2 * (height + 2) below the first. One height is taken off
    // because glyphs need not fill their cell: for height 8 the ink must span at least 12 rows.
    EXPECT_GE(wrap.rows.back() - wrap.rows.front(), 2 * (height + 2) - height);

    // Redrawn inside a rectangle (what lies over it changed) a text draws
    // only there: blanking its area and asking for a corner back leaves the
    // rest blank.
    FrontEndObject *centre = find("CENT");
    // This draws by hand and not through frame(), so that the one message sent is the only thing
    // that can put ink back.
    FEDRAW_beginFrame();
    FEDRAW_fillBox(100, 100, 400, 40, backdrop, backdrop, backdrop, backdrop);
    // The right edge lies 8 pixels past the start of the centred text, so some of its ink falls
    // inside the rectangle and most of it outside.
    const FeRect corner{100, 100, starts[1] + 8, 140};
    FEOBJ_send(centre, OMSG_OVERLAP, (intptr_t)&corner, 0);
    FEDRAW_endFrame();
    Window *s = FEDRAW_surface();
    ImagePicture redrawn = IMAGEIO_picture({s->pixels, s->width, s->height, s->pitch, IMAGEIO_RGB565, nullptr});
    Ink part = inkIn(redrawn, 100, 140, backdrop);
    ASSERT_GE(part.left, 0) << "the corner is drawn";
    EXPECT_LT(part.right, (int32_t)corner.x1) << "nothing past the rectangle";
}

} // namespace
