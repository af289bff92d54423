// Pictures and their frames, the flag art's cache and frames, the shape
// row's width and the shapes' colours.
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/flagart.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/kinds/shaperow.h"
#include "game/fe/kinds/shapes.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"
#include "engine/shape/shapetype.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Width and height default to 2, so a test that cares only about ids can write {"pic0"} and leave
// the size out.
struct Shape {
    std::string name;
    int32_t width = 2, height = 2;
};

// Builds a shape file in memory from names and sizes. Each shape is 16-bit 565 and filled with one
// colour, so tests can tell shapes apart by id, order and size but not by their pixels.
std::vector<uint8_t> shapeFile(const std::vector<Shape> &list)
{
    std::vector<FshShape> shapes;
    for (const Shape &s : list) {
        FshShape shape;
        shape.name = s.name;
        shape.type = SHAPE_TYPE_565;
        shape.width = s.width;
        shape.height = s.height;
        shape.pixels = FSHW_pixels(SHAPE_TYPE_565, s.width, s.height,
                                   std::vector<uint32_t>((size_t)(s.width * s.height), 0xFF00FF00u));
        shapes.push_back(shape);
    }
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write("SHPI", "G264", shapes, &file, &error);
    return file;
}

// Names count up from first with at least four digits: numbered(9, 1) gives "0009" and
// numbered(1000, 90) gives "1000" to "1089". The buffer takes seven digits and the terminator.
std::vector<Shape> numbered(int32_t first, int32_t count)
{
    std::vector<Shape> list;
    for (int32_t n = first; n < first + count; n++) {
        char name[8];
        std::snprintf(name, sizeof name, "%04d", n);
        list.push_back({name});
    }
    return list;
}

// For shape and frame ids. Objects on a screen are looked up with lbi::id instead, so the two must
// not be swapped.
uint32_t id(const char *text)
{
    return TEXT_toId(text);
}

// Puts two shape files into the global archive and opens a page of hand-built layout records.
// Tests then send messages to the objects and read the result from their kind parts.
class Pictures : public fetest::FrontEnd {
protected:
    // The archive is in the file table before start() runs, so it is there for anything start()
    // opens.
    void SetUp() override
    {
        FrontEnd::SetUp();
        std::vector<uint8_t> archive;
        std::string error;
        // The four row shapes differ in width and height, so a total width tells which of them
        // were added up.
        BIGW_write(2,
                   {{"pics.fsh", shapeFile({{"pic0"}, {"pic1"}, {"pic2"}})},
                    {"row.fsh", shapeFile({{"rowa", 20, 5}, {"rowb", 30, 9}, {"rowc", 25, 7}, {"rowd", 40, 3}})}},
                   &archive, &error);
        fetest::files()["global/global.abg"] = archive;
        start();
    }
    // Lays out the objects as "page", goes there and runs one update before the top screen is
    // read. The pointers that tests take from the result belong to that screen.
    Screen *open(const std::vector<lbi::Object> &objects)
    {
        SCREEN_register("page", fetest::traceScreen, 25);
        layout("page.lbi", {}, objects);
        FE_gotoScreen("page", 0);
        FE_update();
        return SCREEN_top();
    }
    // Writes a picture's record by hand. Offsets are those of the whole record, less the 184 bytes
    // of the common part that kindBytes leaves out.
    static lbi::Object picture(const char *name, const char *file, std::vector<const char *> frames)
    {
        lbi::Object o = object(name, 0, 0, 40, 40);
        o.kind = 0;
        o.kindBytes.assign(1564 - 184, 0);
        // The terminator is not copied; the zero fill ends the name. The name has to stay shorter
        // than 64 bytes, because byte 64 holds the frame count.
        std::memcpy(o.kindBytes.data(), file, std::strlen(file));
        o.kindBytes[248 - 184] = (uint8_t)frames.size();
        for (size_t i = 0; i < frames.size(); i++) {
            // Frames are 16 bytes apart from record offset 260, each starting with its id, low
            // byte first. Frame 1 is at 260 - 184 + 16 = byte 92 of kindBytes.
            uint32_t at = 260 - 184 + 16 * (uint32_t)i, v = id(frames[i]);
            for (int b = 0; b < 4; b++)
                o.kindBytes[at + b] = (uint8_t)(v >> (8 * b));
            // The 16-bit index after the id is set to 0xFFFF, -1, which marks it as unknown and
            // leaves the picture to find it from the id.
            o.kindBytes[at + 4] = o.kindBytes[at + 5] = 0xFF;
        }
        return o;
    }
    // The cast is unchecked, so the name must be that of a picture object on the given screen.
    static Picture *part(Screen *screen, const char *name)
    {
        return static_cast<Picture *>(FEOBJ_findChild(screen, lbi::id(name))->kindPart);
    }
};

TEST_F(Pictures, FramesComeFromTheShapeFileAndAreChosenByIdIndexOrLanguage)
{
    // ONEF lists its shapes out of file order: frame 0 has index 2 and frame 1 has index 0. That
    // keeps a frame's number and its shape index from being confused in the steps below.
    Screen *s = open({picture("TITL", "pics.fsh", {}), picture("ONEF", "pics.fsh", {"pic2", "pic0"})});
    Picture *title = part(s, "TITL");
    ASSERT_EQ(title->count, 3) << "the title picture takes every shape without flag 0";
    EXPECT_EQ(title->frames[1].id, id("pic1"));
    Picture *one = part(s, "ONEF");
    ASSERT_EQ(one->count, 2);
    EXPECT_EQ(one->frames[0].index, 2) << "an unknown index is found from the shape id";
    FrontEndObject *o = FEOBJ_findChild(s, lbi::id("ONEF"));
    struct Step {
        int32_t message;
        intptr_t b;
        int16_t current;
    } steps[] = {
        {700, (intptr_t)id("pic0"), 1}, {700, (intptr_t)id("none"), 2}, {701, 2, 0},
        {702, 0, 1}, // index 0 to 1: no frame has index 1, the count
        {701, 0, 1}, {703, 0, 0}, // below index 0 wraps to the last index, 2
    };
    // The steps share one object, so each starts from the frame the last one left. An id that no
    // frame has leaves current at 2, the count, which stands for no frame. Message 702 then starts
    // at frame 0, index 2, and ends on frame 1, index 0.
    for (const Step &k : steps) {
        FEOBJ_send(o, k.message, 0, k.b);
        EXPECT_EQ(one->current, k.current) << k.message << " " << k.b;
    }
    std::vector<int32_t> frames;
    // Languages 0 to 7 each get a different frame out of 0 to 7; 8 is one past them and gets -1.
    for (int32_t language = 0; language <= 8; language++)
        frames.push_back(WIDGET_languageFrame(language));
    EXPECT_EQ(frames, (std::vector<int32_t>{6, 0, 1, 2, 3, 7, 4, 5, -1}));
}

// The pause menus show the frozen match through a texture entry of the
// picture's own: sized from the shape's header, replaced when set again,
// freed on unload while the shape itself stays the caller's.
TEST_F(Pictures, AnOwnTextureTakesTheShapesSizeAndGoesOnUnload)
{
    Screen *s = open({picture("BACK", "pics.fsh", {"pic0"})});
    FrontEndObject *o = FEOBJ_findChild(s, lbi::id("BACK"));
    Picture *p = part(s, "BACK");
    // A 16-byte header and two bytes for each pixel.
    std::vector<uint8_t> shape(16 + 640 * 480 * 2, 0x5A);
    // The size is stored low byte first, width at byte 4 and height at byte 6: 640 is 0x280, so
    // bytes 0x80 and 0x02.
    shape[4] = 640 & 0xFF, shape[5] = 640 >> 8, shape[6] = 480 & 0xFF, shape[7] = 480 >> 8;
    // Kept to show at the end that setting and unloading the texture wrote nothing into the
    // caller's shape.
    const std::vector<uint8_t> before = shape;
    WIDGET_pictureOwnTexture(o, nullptr);
    EXPECT_FALSE(p->flags & PICTURE_OWNTEXTURE);
    WIDGET_pictureOwnTexture(o, shape.data());
    // The second call finds an own texture already in place and has to replace it.
    WIDGET_pictureOwnTexture(o, shape.data());
    ASSERT_TRUE(p->flags & PICTURE_OWNTEXTURE);
    ASSERT_NE(p->frames[0].texture, nullptr);
    EXPECT_EQ(p->frames[0].texture->width, 640);
    EXPECT_EQ(p->frames[0].texture->height, 480);
    // The entry points at the caller's bytes and not at a copy, so they must outlive the texture.
    EXPECT_EQ(static_cast<void *>(p->frames[0].texture->shape), shape.data());
    EXPECT_EQ(p->frames[0].index, -1);
    EXPECT_GE(p->count, 1);
    FEOBJ_send(o, OMSG_UNLOAD, 0, 0);
    EXPECT_EQ(p->frames[0].texture, nullptr);
    EXPECT_FALSE(p->flags & PICTURE_OWNTEXTURE);
    EXPECT_EQ(shape, before);
}

TEST_F(Pictures, PutTexturesAndCountsPastTheNinetySixFramesAreIgnored)
{
    Screen *s = open({picture("ONEF", "pics.fsh", {"pic0"})});
    FrontEndObject *o = FEOBJ_findChild(s, lbi::id("ONEF"));
    Picture *p = part(s, "ONEF");
    TextureEntry *entry = p->frames[0].texture;
    ASSERT_NE(entry, nullptr);
    // Message 705 takes the texture in a and the frame number in b. 95 is the last frame; 96 and
    // 5000 would land past the array if they were not refused.
    FEOBJ_send(o, 705, (intptr_t)entry, 95);
    FEOBJ_send(o, 705, (intptr_t)entry, 96);
    FEOBJ_send(o, 705, (intptr_t)entry, 5000);
    EXPECT_EQ(p->frames[95].texture, entry);
    EXPECT_EQ(p->frames[95].index, 95);
    // Message 706 sets the count, so its limit is 96 itself, one more than the highest frame
    // number. The count of 1 also shows that putting a texture in frame 95 did not raise it.
    FEOBJ_send(o, 706, 0, 97);
    EXPECT_EQ(p->count, 1);
    FEOBJ_send(o, 706, 0, 96);
    EXPECT_EQ(p->count, 96);
}

TEST_F(Pictures, AShapeRowIsAsWideAsItsLanguagesPictures)
{
    // The object is laid out as 1 x 1, so the sizes checked below can come only from the pictures.
    lbi::Object row = object("ROWW", 0, 0, 1, 1);
    row.kind = 29;
    row.kindBytes.assign(1705 - 184, 0);
    std::memcpy(row.kindBytes.data(), "row.fsh", 7);
    row.kindBytes[248 - 184] = 4;
    const char *names[] = {"rowa", "rowb", "rowc", "rowd"};
    // Picture ids start at record offset 420, 16 bytes apart, low byte first.
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t v = id(names[i]);
        for (int b = 0; b < 4; b++)
            row.kindBytes[420 - 184 + 16 * i + (uint32_t)b] = (uint8_t)(v >> (8 * b));
    }
    // Language 0 shows pictures 0, 1, 2; language 1 picture 3 alone.
    row.kindBytes[252 - 184] = 3;
    // The counts for each language are two bytes apart from offset 252, so this is language 1's.
    row.kindBytes[254 - 184] = 1;
    for (uint8_t i = 0; i < 3; i++)
        row.kindBytes[284 - 184 + 2 * i] = i;
    // Each language has room for four two-byte picture numbers from offset 284, so language 1's
    // list starts 8 bytes in.
    row.kindBytes[284 - 184 + 8] = 3;
    Screen *s = open({row});
    FrontEndObject *o = FEOBJ_findChild(s, lbi::id("ROWW"));
    // 20 + 30 + 25.
    EXPECT_EQ(o->width, 75.0f);
    EXPECT_EQ(o->height, 9.0f) << "the tallest picture";
    FEOBJ_send(o, 2400, 0, 1);
    EXPECT_EQ(o->width, 40.0f);
    // Sent while language 1 is shown, so a width of 75 proves a real change back to group 0 and
    // not a message that was ignored.
    FEOBJ_send(o, 2400, 0, 14);
    EXPECT_EQ(o->width, 75.0f) << "languages above 13 show group 0";
}

TEST_F(Pictures, AShapeRecoloursAllFourCorners)
{
    lbi::Object box = object("BOXX", 0, 0, 10, 10);
    box.kind = 12;
    // All 16 bytes start as 0x11, so a corner that the message missed would still read 0x11111111.
    box.kindBytes.assign(200 - 184, 0x11);
    Screen *s = open({box});
    FrontEndObject *o = FEOBJ_findChild(s, lbi::id("BOXX"));
    FEOBJ_send(o, 515, 0, (intptr_t)0xFF8040C0u);
    for (uint32_t c : static_cast<PlainShape *>(o->kindPart)->colours)
        EXPECT_EQ(c, 0xFF8040C0u);
}

// Adds the flag files and a picture for the flag art to fill. In these tests league 13 uses
// england1, 4 belgium1, 77 restwrld and 53 spain.
class FlagArt : public Pictures {
protected:
    void SetUp() override
    {
        Pictures::SetUp();
        fetest::files()["flags/leagues.fsh"] = shapeFile({{"0004"}, {"0013"}, {"0077"}});
        fetest::files()["flags/england1.fsh"] = shapeFile(numbered(1, 2));
        fetest::files()["flags/belgium1.fsh"] = shapeFile(numbered(3, 1));
        // Shape 0009 is here so that asking for team 9 of league 77 could find its own number; the
        // test shows that 0325 is chosen all the same.
        std::vector<Shape> rest = numbered(9, 1);
        rest.push_back({"0325"});
        fetest::files()["flags/restwrld.fsh"] = shapeFile(rest);
        fetest::files()["flags/denmark1.fsh"] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'h', 'a', 'p', 'e'};
        // 90 shapes, more than the 80 that a file slot holds.
        fetest::files()["flags/spain.fsh"] = shapeFile(numbered(100, 90));
        screen = open({picture("FLAG", "", {})});
        FLAGART_init();
    }
    void TearDown() override
    {
        // The flag art is freed while the front end is still up, the reverse of the order in
        // SetUp.
        FLAGART_free();
        Pictures::TearDown();
    }
    Picture *flag() { return part(screen, "FLAG"); }
    // A current frame at or past the count means no frame, and gives 0.
    uint32_t shown() { return flag()->current < flag()->count ? flag()->frames[flag()->current].id : 0; }
    Screen *screen = nullptr;
};

TEST_F(FlagArt, NumbersAreFourDigitsAndBadgesAreShiftedOffTheFlags)
{
    EXPECT_EQ(FLAGART_numberId(12), id("0012"));
    // Each character moves up by ten, '0' to ':' and '2' to '<', so a badge and a flag with the
    // same number keep different ids within one picture.
    EXPECT_EQ(FLAGART_badgeId(id("0012")), id("::;<"));
    EXPECT_EQ(FLAGART_badgeId(id("::;<")), id("::;<")) << "an id ending above '9' stays";
}

TEST_F(FlagArt, BadgesComeFirstAndALeaguesFlagsFollowThem)
{
    FLAGART_setLeagueBadge(0, screen, lbi::id("FLAG"), 13);
    EXPECT_EQ(flag()->count, 3);
    EXPECT_EQ(shown(), FLAGART_badgeId(id("0013")));

    // England's two flags follow the three badges, so team 2 is frame 3 + 1 = 4.
    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 13, 2);
    EXPECT_EQ(flag()->count, 5);
    EXPECT_EQ(flag()->current, 4);
    EXPECT_EQ(shown(), id("0002"));
    // The users of each file slot are noted so that the next call can be shown to take or drop no
    // file.
    int32_t users[4];
    for (int32_t i = 0; i < 4; i++)
        users[i] = FLAGART_fileUsers(i);

    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 13, 1);
    EXPECT_EQ(shown(), id("0001")) << "the same league only changes the frame";
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(FLAGART_fileUsers(i), users[i]);

    // A change of league replaces the flags after the badges: 3 badges and belgium's single shape.
    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 4, 3);
    EXPECT_EQ(flag()->count, 4);
    EXPECT_EQ(shown(), id("0003"));
    int32_t total = 0;
    for (int32_t i = 0; i < 4; i++)
        total += FLAGART_fileUsers(i);
    EXPECT_EQ(total, 2) << "england's file lost its only user: the badges and belgium are left";

    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 77, 9);
    EXPECT_EQ(shown(), id("0325")) << "the rest of the world shows one flag";

    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 99, 9);
    EXPECT_EQ(shown(), id("0325")) << "a league without a file shows nothing new";
}

TEST_F(FlagArt, AFileThatIsNoShapeFileIsNotCachedAndFramesStopAtNinetySix)
{
    EXPECT_EQ(FLAGART_loadFile("flags\\denmark1.fsh"), 0);
    EXPECT_EQ(FLAGART_loadFile("flags\\missing.fsh"), 0);
    FLAGART_setLeagueBadge(0, screen, lbi::id("FLAG"), 4);
    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 53, 100);
    EXPECT_EQ(flag()->count, 83) << "3 badges and the 80 shapes a file slot holds";
    FLAGART_setFlag(0, screen, lbi::id("FLAG"), 10, 1);
    EXPECT_EQ(flag()->count, 83) << "a failed file changes no frames";

    // Freeing and starting again empties the cache, so that the new leagues file is read in place
    // of the one already loaded.
    FLAGART_free();
    FLAGART_init();
    fetest::files()["flags/leagues.fsh"] = shapeFile(numbered(1000, 90));
    FLAGART_setLeagueBadge(1, screen, lbi::id("FLAG"), 1004);
    // Badges and flags together come to more than 96 here, so filling has to stop at the end of
    // the frame array.
    FLAGART_setFlag(1, screen, lbi::id("FLAG"), 53, 100);
    EXPECT_EQ(flag()->count, 96) << "90 badges and the flags up to the picture's 96 frames";
}

} // namespace
