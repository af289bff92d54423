// Texture pages: reading descriptions (defaults, half size, damaged and
// oversized texts), slot lookups and claims, where shapes land, page
// textures made and drawn (through a recording texture service), the
// binding rectangles, the memory parameters and the tint of shapes.
#include "game/present/tpage/tpage.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/shape/shapetype.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/renderparams.h"
#include "game/present/scene/scenedesc.h"
#include "tests/support/heap_zero.h"
#include "tests/support/printcapture.h"
#include "tests/support/shape_builder.h"
#include "tools/zantdata/tpl_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The recorder's own textures, handed out as the manager's.
struct FakeTexture {
    // Points into the byte buffer that create() added to Recorder::memory, so it is not freed
    // together with the FakeTexture.
    ShapeHeader *shape;
    // Counts from 1 in creation order; the update and markused log lines name a texture by this
    // number.
    int32_t serial;
};
// Undoes the cast made in create(). The page code only carries the pointer around as an opaque
// handle, so the recorder may put its own struct behind it.
FakeTexture *fake(const DtexTexture *t)
{
    return reinterpret_cast<FakeTexture *>(const_cast<DtexTexture *>(t));
}

// What the pages asked of the texture manager, one line a call.
struct Recorder {
    std::vector<std::string> log;
    std::vector<FakeTexture *> textures;
    // One buffer per texture, header and pixels together. Growing the outer vector moves the inner
    // ones without moving their bytes, so the shape pointers taken from earlier buffers stay
    // valid.
    std::vector<std::vector<uint8_t>> memory;
    int32_t indexedAs = 2; // chooseformat: what an 8-bit request becomes
};
// The service table holds plain functions with no context argument, so they reach the running
// test's recorder through this pointer. It must be set before any page call that can reach a
// service.
Recorder *g_rec = nullptr;

void note(const std::string &line)
{
    g_rec->log.push_back(line);
}

// Logs size, type, colour table type, mip count and name, as in "create 64x64 4 0 3 p". It then
// builds a real shape in memory so that the page code's drawing can be read back pixel by pixel.
DtexTexture *create(int32_t w, int32_t h, int32_t type, int32_t clut, int32_t mips, const char *name)
{
    note("create " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(type) + " " +
         std::to_string(clut) + " " + std::to_string(mips) + " " + name);
    int32_t code = TEXTURE_shapetype(type);
    // Room for the header and the full-size level only, whatever the mip count. The zero fill
    // matters: tests take a pixel of 0 as proof that nothing was drawn there.
    std::vector<uint8_t> &bytes = g_rec->memory.emplace_back(SHAPE_HEADERSIZE + FSHW_stride(code, w) * h, 0);
    auto *shape = reinterpret_cast<ShapeHeader *>(bytes.data());
    SHAPE_setfields(shape, ShapeFields{code, 0, w, h, 0, 0, 0});
    auto *t = new FakeTexture{shape, (int32_t)g_rec->textures.size() + 1};
    g_rec->textures.push_back(t);
    return reinterpret_cast<DtexTexture *>(t);
}
// Fills only the serial and the shape address; the other four entries are left as the caller had
// them.
int32_t getinfo(const DtexTexture *t, intptr_t out[6])
{
    out[0] = fake(t)->serial;
    out[1] = reinterpret_cast<intptr_t>(fake(t)->shape);
    return 1;
}
void update(DtexTexture *t, const void *, const void *)
{
    note("update " + std::to_string(fake(t)->serial));
}
void markused(DtexTexture *t)
{
    note("markused " + std::to_string(fake(t)->serial));
}
int32_t loadvram()
{
    note("loadvram");
    return 0;
}
void reset()
{
    note("reset");
}
// Stands for a driver that may refuse 8-bit textures. With indexedAs 4 a request of type 2 and
// colour table 4 becomes type 4 and 0; other types pass through unchanged.
int32_t choose(int32_t *type, int32_t *clut)
{
    if (*type == 2) {
        *type = g_rec->indexedAs;
        *clut = g_rec->indexedAs == 2 ? *clut : 0;
    }
    return *type;
}
// Logs in the order kind, value, size, type, colour table type, mips, so "param 0 5 256x256 4 0 0"
// sets kind 0 to 5 for 256 x 256 textures of type 4.
void settypeparam(int32_t kind, int32_t value, int32_t w, int32_t h, int32_t type, int32_t clut, int32_t mips)
{
    note("param " + std::to_string(kind) + " " + std::to_string(value) + " " + std::to_string(w) + "x" +
         std::to_string(h) + " " + std::to_string(type) + " " + std::to_string(clut) + " " + std::to_string(mips));
}
// Filled by position, so the order here has to follow the members of TpageTextureServices.
const TpageTextureServices g_services = {create, getinfo, update, markused, loadvram, reset, choose, settypeparam};

// Drops the const from the display's own profile so that a test can change the machine it seems to
// run on. Writes reach global state, which is why the fixture saves and restores the whole struct.
MachineProfile &profile()
{
    return const_cast<MachineProfile &>(*DISPLAY_machineprofile());
}

// Gives each test a fresh recorder behind the texture services, and undoes the global changes to
// services, profile, season stage and tint afterwards. Tests open the page tables themselves,
// because the room they ask for is part of what is tested.
class Tpage : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        g_rec = &rec_;
        TPAGE_setTextureServices(&g_services);
        // Taken before the display calls below and before any test writes to the profile.
        saved_ = profile();
        DISPLAY_setsize(640, 480, 16);
        DISPLAY_setsoftware(1); // no memory parameters unless a test asks
        startprintcapture(PRINT_3D);
    }
    void TearDown() override
    {
        // Runs while the recorder and its services are still in place, since shutting down calls
        // the texture reset, which logs through g_rec. Some tests have already shut down by now,
        // so a second call must be harmless.
        TPAGE_shutdown();
        TPAGE_setTextureServices(nullptr);
        // The FakeTexture structs were made with new in create(); the pixels they point to go with
        // rec_.memory.
        for (FakeTexture *t : rec_.textures)
            delete t;
        profile() = saved_;
        // The tint is worked out from the season stage, so the stage goes back to 0 first and the
        // tint is computed again after it.
        WORLD_sceneDescription()->seasonStage = 0;
        WORLD_initTextureTint();
        PRINT_shutdown();
        g_rec = nullptr;
        HeapZeroTest::TearDown();
    }

    // Returns 1 when the text was read to its end, even if a page or slot in it was refused, and 0
    // when the text is cut short or the tables fill up.
    int32_t load(const std::string &text, int32_t half = 0)
    {
        return TPAGE_load(text.data(), (uint32_t)text.size(), half);
    }

    // Makes the description with the writer of the data tools, so these tests also hold writer and
    // reader to the same format. A refused layout fails the test but still returns whatever text
    // there is.
    static std::string layout(const std::vector<TplPage> &pages)
    {
        std::string text, error;
        EXPECT_TRUE(TPLW_text(pages, &text, &error)) << error;
        return text;
    }

    // at() throws if no page has had its texture made yet, which is clearer than reading through a
    // bad pointer.
    ShapeHeader *page0()
    {
        return rec_.textures.at(0)->shape;
    }
    // Reads a little-endian 16-bit texel and takes rows as width * 2 bytes without padding, so it
    // suits only the 16-bit pages used here.
    uint16_t pixel(ShapeHeader *shape, int32_t x, int32_t y)
    {
        const uint8_t *p = SHAPE_pixels(shape) + (y * SHAPE_width(shape) + x) * 2;
        return (uint16_t)(p[0] | p[1] << 8);
    }

    Recorder rec_;
    MachineProfile saved_;
};

// The last closing brace matches no opening one: it ends the list of pages. The texts in these
// tests that load with result 1 all finish with it.
const char *const KITS = "TPAGE\n{\nNAME=kits\nWIDTH=256\nHEIGHT=256\nTYPE=RGB_565\nTSLOT\n{\nNAME=pblb\n"
                         "WIDTH=64\nHEIGHT=128\nUOFFSET=64\nVOFFSET=0\n}\n}\n}\n";

TEST_F(Tpage, ADescriptionGivesItsPagesAndSlotsAtFullAndHalfSize)
{
    // Half size halves the page and the slot's size and offset alike: page 256 to 128, slot 64 x
    // 128 at 64 to 32 x 64 at 32. The page also carries TPAGE_HALF.
    struct Case {
        int32_t half;
        int32_t side, w, h, u;
        uint32_t flags;
    } cases[] = {{0, 256, 64, 128, 64, 0}, {1, 128, 32, 64, 32, TPAGE_HALF}};
    for (const Case &c : cases) {
        ASSERT_EQ(TPAGE_init(4, 8), 1);
        ASSERT_EQ(load(KITS, c.half), 1);
        ASSERT_EQ(TPAGE_pageCount(), 1);
        ASSERT_EQ(TPAGE_slotCount(), 1);
        const TexturePage *p = TPAGE_getPage(0);
        EXPECT_STREQ(p->name, "kits");
        EXPECT_EQ(p->width, c.side);
        EXPECT_EQ(p->height, c.side);
        EXPECT_EQ(p->type, 4);
        EXPECT_EQ(p->flags, c.flags);
        const TextureSlot *s = TPAGE_getSlot(0);
        // The slot points at the entry in the page table itself, not at a copy.
        EXPECT_EQ(s->page, p);
        EXPECT_STREQ(s->name, "pblb");
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
        EXPECT_EQ(s->u, c.u);
        EXPECT_EQ(s->v, 0);
        TPAGE_shutdown();
    }
}

TEST_F(Tpage, PagesKeepTheirDefaultsAndAnEightBitDisplayMakesThemIndexed)
{
    ASSERT_EQ(TPAGE_init(4, 8), 1);
    ASSERT_EQ(load("TPAGE\n{\nTYPE=RGB_888\nMIPMAPS=2\n}\nTPAGE\n{\nTYPE=ARGB_1555\n}\n}\n"), 1);
    EXPECT_EQ(TPAGE_getPage(0)->type, 7) << "an unknown type keeps the default";
    EXPECT_EQ(TPAGE_getPage(0)->width, 256);
    EXPECT_EQ(TPAGE_getPage(0)->height, 256);
    EXPECT_EQ(TPAGE_getPage(0)->mipmaps, 2);
    EXPECT_EQ(TPAGE_getPage(1)->type, 3);
    // The depth is looked at while loading: the same RGB_565 that gives type 4 on a 16-bit display
    // gives type 2 here. The second load adds to the tables, so its page has index 2.
    DISPLAY_setsize(640, 480, 8);
    ASSERT_EQ(load("TPAGE\n{\nTYPE=RGB_565\n}\n}\n"), 1);
    EXPECT_EQ(TPAGE_getPage(2)->type, 2);
}

TEST_F(Tpage, DamagedAndOversizedTextsKeepWhatWasReadAndReportIt)
{
    std::string longname = "NAME=" + std::string(20, 'a');
    std::string longtoken = "NAME=" + std::string(300, 'b');
    // A refused page takes its slots with it, as the height 4096 case shows, while a refused slot
    // leaves the page and the slots after it alone. In the slot case the offset 64 on a page 64
    // wide starts just past the last column.
    struct Case {
        const char *what;
        std::string text;
        int32_t result, pages, slots;
        const char *line; // on "3d", or empty
    } cases[] = {
        {"no last line feed or closing brace", "TPAGE\n{\nWIDTH=64\n}", 0, 1, 0, ""},
        {"cut inside a slot", "TPAGE\n{\nTSLOT\n{\nNAME=ab\nWIDTH=8\nHEIGHT=8", 0, 1, 1, ""},
        {"width 0", "TPAGE\n{\nWIDTH=0\n}\n}\n", 1, 0, 0, "refused"},
        {"height 4096", "TPAGE\n{\nHEIGHT=4096\nTSLOT\n{\nWIDTH=8\nHEIGHT=8\n}\n}\n}\n", 1, 0, 0, "refused"},
        {"a slot of no width", "TPAGE\n{\nTSLOT\n{\nNAME=a\nHEIGHT=8\n}\nTSLOT\n{\nNAME=b\nWIDTH=8\nHEIGHT=8\n}\n}\n}\n",
         1, 1, 1, "off page"},
        {"a slot off the page", "TPAGE\n{\nWIDTH=64\nTSLOT\n{\nWIDTH=8\nHEIGHT=8\nUOFFSET=64\n}\n}\n}\n", 1, 1, 0,
         "off page"},
        {"more pages than room", "TPAGE\n{\n}\nTPAGE\n{\n}\nTPAGE\n{\n}\n}\n", 0, 2, 0, "tables full"},
        {"more slots than room",
         "TPAGE\n{\n" + std::string(5, ' ') + "\nTSLOT\n{\nWIDTH=1\nHEIGHT=1\n}\nTSLOT\n{\nWIDTH=1\nHEIGHT=1\n}\n"
         "TSLOT\n{\nWIDTH=1\nHEIGHT=1\n}\nTSLOT\n{\nWIDTH=1\nHEIGHT=1\n}\n}\n}\n",
         0, 1, 3, "tables full"},
    };
    for (const Case &c : cases) {
        // Room for two pages and three slots, so the third page and the fourth slot are the first
        // that do not fit.
        ASSERT_EQ(TPAGE_init(2, 3), 1);
        // Without this a line printed by an earlier case could satisfy the check of a later one.
        capturedprints().clear();
        // The text is copied into a buffer of its own size: nothing past it is read.
        std::vector<char> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(TPAGE_load(bytes.data(), (uint32_t)bytes.size(), 0), c.result) << c.what;
        EXPECT_EQ(TPAGE_pageCount(), c.pages) << c.what;
        EXPECT_EQ(TPAGE_slotCount(), c.slots) << c.what;
        // Cases with an empty line make no claim about what is printed.
        if (*c.line) {
            EXPECT_TRUE(printedline(c.line)) << c.what;
        }
        TPAGE_shutdown();
    }
    // Names are cut to 15 characters and still end in a zero. The 300-character token also has to
    // be skipped up to its line feed, or the WIDTH after it would be lost.
    ASSERT_EQ(TPAGE_init(2, 3), 1);
    ASSERT_EQ(load("TPAGE\n{\n" + longname + "\nTSLOT\n{\n" + longtoken + "\nWIDTH=2\nHEIGHT=2\n}\n}\n}\n"), 1);
    EXPECT_STREQ(TPAGE_getPage(0)->name, "aaaaaaaaaaaaaaa");
    EXPECT_STREQ(TPAGE_getSlot(0)->name, "bbbbbbbbbbbbbbb");
    EXPECT_EQ(TPAGE_getSlot(0)->width, 2) << "the long token's line ended at its line feed";
}

TEST_F(Tpage, SlotsAreFoundClaimedAndReleasedByName)
{
    ASSERT_EQ(TPAGE_init(2, 8), 1);
    // Two slots named "head" with "kit" between them, so that a search by name has to step over a
    // slot and the second match has index 2, not 1.
    std::vector<TplPage> pages = {{"p", 128, 128, 0, "RGB_565",
                                   {{"head", 32, 32, 0, 0}, {"kit", 32, 32, 32, 0}, {"head", 32, 32, 64, 0}}}};
    ASSERT_EQ(load(layout(pages)), 1);
    EXPECT_EQ(TPAGE_findSlot("head"), 0);
    EXPECT_EQ(TPAGE_findSlot("Head"), TPAGE_NOSLOT) << "names compare exactly";
    EXPECT_EQ(TPAGE_findSlotNth("head", 0), 0);
    EXPECT_EQ(TPAGE_findSlotNth("head", 1), 2);
    EXPECT_EQ(TPAGE_findSlotNth("head", 2), -1);
    EXPECT_EQ(TPAGE_findSlotNth("kit", 0), 1);
    // A claim takes the first slot of that name that nobody holds: 0, then 2, then none. Releasing
    // 0 makes it the next one handed out again.
    EXPECT_EQ(TPAGE_claimSlot("head"), 0);
    EXPECT_EQ(TPAGE_claimSlot("head"), 2);
    EXPECT_EQ(TPAGE_claimSlot("head"), TPAGE_NOSLOT);
    TPAGE_releaseSlot(0);
    EXPECT_EQ(TPAGE_claimSlot("head"), 0);
    // The tables have room for eight slots but hold three, so the index is checked against the
    // slots in use and not against the room.
    EXPECT_EQ(TPAGE_getSlot(3), nullptr);
    EXPECT_EQ(TPAGE_getSlot(-1), nullptr);
}

TEST_F(Tpage, AShapeLandsScaledToItsSlotAtFullAndHalfSize)
{
    // Twice the slot in both directions. The rectangle given in shape texels is scaled by slot
    // size over shape size: x 16 becomes 16 * 64 / 128 = 8, height 64 becomes 64 * 128 / 256 = 32,
    // and half size halves both again. A rectangle of all zeros means the whole shape.
    BuiltShape big = makeshape(SHAPE_TYPE_565, 128, 256, std::vector<uint32_t>(128 * 256, 0xFF000000));
    BuiltShape zero = makeshape(SHAPE_TYPE_565, 0, 4, {});
    struct Case {
        int32_t half;
        int32_t x, y, w, h;
        uint16_t dx, dy, dw, dh;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 64, 128},   {1, 0, 0, 0, 0, 0, 0, 32, 64},
        {0, 16, 0, 32, 64, 8, 0, 16, 32}, {1, 16, 0, 32, 64, 4, 0, 8, 16},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(TPAGE_init(1, 2), 1);
        std::vector<TplPage> pages = {{"p", 256, 256, 0, "RGB_565", {{"slot", 64, 128, 0, 0}}}};
        ASSERT_EQ(load(layout(pages), c.half), 1);
        TPAGE_setSlotShape(0, 0, big.get(), nullptr, c.x, c.y, c.w, c.h);
        const TextureSlot *s = TPAGE_getSlot(0);
        EXPECT_EQ(s->destX, c.dx) << c.half << " " << c.x;
        EXPECT_EQ(s->destY, c.dy);
        EXPECT_EQ(s->destWidth, c.dw) << c.half << " " << c.x;
        EXPECT_EQ(s->destHeight, c.dh);
        // Compared whole, so setting a shape marks the slot for drawing but does not claim it.
        EXPECT_EQ(s->flags, TPAGE_PENDING);
        EXPECT_EQ(TPAGE_getPage(0)->flags & TPAGE_CHANGED, TPAGE_CHANGED);
        TPAGE_shutdown();
    }
    ASSERT_EQ(TPAGE_init(1, 2), 1);
    ASSERT_EQ(load(layout({{"p", 64, 64, 0, "RGB_565", {{"slot", 8, 8, 0, 0}}}})), 1);
    TPAGE_setSlotShape(0, 0, zero.get(), nullptr, 0, 0, 0, 0);
    EXPECT_EQ(TPAGE_getSlot(0)->shape, nullptr) << "a shape of no width divides nothing";
    EXPECT_EQ(TPAGE_getPage(0)->flags, 0u);
    // Slot numbers outside the table have to be ignored; there is nothing to compare, the calls
    // only have to return.
    TPAGE_setSlotShape(-1, 0, big.get(), nullptr, 0, 0, 0, 0);
    TPAGE_setSlotShape(5, 0, big.get(), nullptr, 0, 0, 0, 0);
}

TEST_F(Tpage, AShapesMipCountBecomesItsPages)
{
    FshShape s = fshshape(SHAPE_TYPE_565, 8, 8, std::vector<uint32_t>(64, 0));
    // The mip count sits in the bits from 28 up. The file must then hold the smaller levels too: 4
    // x 4, 2 x 2 and 1 x 1 make 16 + 4 + 1 texels of two bytes.
    s.flags = 3u << 28;
    s.pixels.resize(s.pixels.size() + (16 + 4 + 1) * 2);
    BuiltShape mipped{fshfile({s})};
    ASSERT_EQ(TPAGE_init(1, 2), 1);
    ASSERT_EQ(load(layout({{"p", 64, 64, 0, "RGB_565", {{"slot", 8, 8, 0, 0}}}})), 1);
    TPAGE_setSlotShape(0, 0, mipped.get(), nullptr, 0, 0, 0, 0);
    // The description said 0; the count has to be raised before createPages, because it is passed
    // on when the texture is made.
    EXPECT_EQ(TPAGE_getPage(0)->mipmaps, 3);
    TPAGE_createPages();
    TPAGE_upload();
    // With mip levels the page goes through update before it is marked used. A page without them,
    // as in the next test, logs only markused.
    EXPECT_EQ(rec_.log, (std::vector<std::string>{"create 64x64 4 0 3 p", "update 1", "markused 1"}));
}

TEST_F(Tpage, PagesAreMadeOnceAndUploadsDrawOnlyTheSlotsMarkedSince)
{
    ASSERT_EQ(TPAGE_init(2, 4), 1);
    ASSERT_EQ(load(layout({{"p", 64, 64, 0, "RGB_565", {{"a", 16, 16, 0, 0}, {"b", 32, 32, 16, 0}}},
                           {"idle", 64, 64, 0, "INDEX_8", {}}})),
              1);
    BuiltShape red = makeshape(SHAPE_TYPE_565, 16, 16, std::vector<uint32_t>(256, 0xFFFF0000));
    BuiltShape green = makeshape(SHAPE_TYPE_565, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF00FF00));
    TPAGE_setSlotShape(0, 0, red.get(), nullptr, 0, 0, 0, 0);
    // Nothing has been created yet, so this call must not log. Of the calls after it, only the
    // first createPages and the first loadTextures that follows it do any work.
    TPAGE_loadTextures();
    TPAGE_createPages();
    TPAGE_createPages();
    TPAGE_loadTextures();
    TPAGE_loadTextures();
    EXPECT_EQ(rec_.log, (std::vector<std::string>{"create 64x64 4 0 0 p", "loadvram"}))
        << "the unchanged page gets no texture, the loading follows the one creation";
    TPAGE_upload();
    EXPECT_EQ(pixel(page0(), 0, 0), 0xF800) << "copied 1:1";
    EXPECT_EQ(pixel(page0(), 15, 15), 0xF800);
    // Column 16 belongs to slot b, which has no shape yet, so any colour here would have spilled
    // over from slot a.
    EXPECT_EQ(pixel(page0(), 16, 0), 0) << "the slot's clip holds";
    EXPECT_EQ(TPAGE_getPage(0)->flags & TPAGE_CHANGED, 0u);
    EXPECT_EQ(TPAGE_getSlot(0)->flags & TPAGE_PENDING, 0u);

    // A mark of the first slot's texels shows whether it is drawn again.
    uint8_t *first = SHAPE_pixels(page0());
    first[0] = 0x34;
    first[1] = 0x12;
    rec_.log.clear();
    // Marks only slot b, which covers columns 16 to 47 and rows 0 to 31. The pixel checks below
    // sit on its corners and one step outside them.
    TPAGE_setSlotShape(1, 0, green.get(), nullptr, 0, 0, 0, 0);
    TPAGE_createPages();
    TPAGE_upload();
    // The first upload cleared the marks, so this second one finds nothing to do and the log keeps
    // a single line.
    TPAGE_upload();
    EXPECT_EQ(rec_.log, (std::vector<std::string>{"markused 1"}));
    EXPECT_EQ(pixel(page0(), 0, 0), 0x1234) << "an unmarked slot is not drawn again";
    EXPECT_EQ(pixel(page0(), 16, 0), 0x07E0) << "the twice-as-large shape drawn scaled";
    EXPECT_EQ(pixel(page0(), 47, 31), 0x07E0);
    EXPECT_EQ(pixel(page0(), 48, 0), 0);
    EXPECT_EQ(pixel(page0(), 16, 32), 0);
}

TEST_F(Tpage, APaletteShapesColoursReplaceTheShapesOwnWhileItIsDrawn)
{
    std::vector<uint32_t> red(256, 0xFFFF0000u), green(256, 0xFF00FF00u);
    // Both pixels use index 5, so the colour seen depends only on which table is in force: red
    // from the shape, green from the palette shape.
    BuiltShape shape = makeshape(SHAPE_TYPE_8, 2, 1, {5, 5}, {FSHW_clut(SHAPE_CLUT_8888, red)});
    BuiltShape palette = makeshape(SHAPE_TYPE_8, 1, 1, {0}, {FSHW_clut(SHAPE_CLUT_8888, green)});
    uint32_t next = SHAPE_nextoffset(shape.get());
    ASSERT_EQ(TPAGE_init(1, 2), 1);
    ASSERT_EQ(load(layout({{"p", 8, 8, 0, "RGB_565", {{"a", 2, 1, 0, 0}, {"b", 2, 1, 0, 4}}}})), 1);
    TPAGE_setSlotShape(0, 0, shape.get(), palette.get(), 0, 0, 0, 0);
    // The same shape again without a palette: if the borrowed table stayed attached, this slot
    // would come out green as well.
    TPAGE_setSlotShape(1, 0, shape.get(), nullptr, 0, 0, 0, 0);
    TPAGE_createPages();
    TPAGE_upload();
    EXPECT_EQ(pixel(page0(), 0, 0), 0x07E0) << "drawn with the palette shape's colours";
    EXPECT_EQ(pixel(page0(), 1, 0), 0x07E0);
    EXPECT_EQ(pixel(page0(), 0, 4), 0xF800) << "and alone with its own";
    EXPECT_EQ(SHAPE_nextoffset(shape.get()), next) << "its colour table is put back";
    EXPECT_EQ(SHAPE_position(palette.get()) & SHAPE_REMAPPEDFLAG, 0u) << "no tint, no recolouring";
}

TEST_F(Tpage, BindingsKeepHalfATexelInsideSlotsNarrowerThanTheirPage)
{
    ASSERT_EQ(TPAGE_init(1, 4), 1);
    ASSERT_EQ(load(layout({{"p", 256, 128, 0, "RGB_565",
                            {{"edge", 64, 32, 224, 0}, {"full", 256, 128, 0, 0}, {"mid", 32, 64, 32, 64}}}})),
              1);
    // A slot narrower than the page runs from the middle of its first texel to the middle of its
    // last: for "mid", scale (32 - 1) / 256 and offset 32.5 / 256. "edge" would reach column 288
    // on a page of 256, so only its 32 columns on the page count. "full" keeps the plain 0 to 1
    // range.
    struct Case {
        int32_t slot;
        float su, sv, ou, ov;
    } cases[] = {
        {0, 31.0f / 256, 31.0f / 128, 224.5f / 256, 0.5f / 128},
        {1, 1.0f, 1.0f, 0.0f, 0.0f},
        {2, 31.0f / 256, 63.0f / 128, 32.5f / 256, 64.5f / 128},
    };
    for (const Case &c : cases) {
        TextureBinding b;
        ASSERT_EQ(TPAGE_slotBinding(c.slot, &b), 1);
        EXPECT_FLOAT_EQ(b.su, c.su) << c.slot;
        EXPECT_FLOAT_EQ(b.sv, c.sv) << c.slot;
        EXPECT_FLOAT_EQ(b.ou, c.ou) << c.slot;
        EXPECT_FLOAT_EQ(b.ov, c.ov) << c.slot;
    }
    TextureBinding b;
    EXPECT_EQ(TPAGE_slotBinding(3, &b), 0);
    EXPECT_EQ(TPAGE_slotBinding(-1, &b), 0);
}

TEST_F(Tpage, FillingFromAShapeFileClaimsOneSlotPerEntry)
{
    FshShape a = fshshape(SHAPE_TYPE_565, 4, 4, std::vector<uint32_t>(16, 0));
    // Padded with spaces on purpose: the entry still has to match the slot named "ab".
    a.name = "ab  ";
    FshShape b = a;
    b.name = "zz";
    std::vector<uint8_t> file = fshfile({a, a, b});
    ASSERT_EQ(TPAGE_init(1, 4), 1);
    ASSERT_EQ(load(layout({{"p", 64, 64, 0, "RGB_565", {{"ab", 4, 4, 0, 0}, {"ab", 4, 4, 4, 0}}}})), 1);
    // The result is 0 as soon as one entry finds no slot, yet the two entries named "ab" are
    // placed, each in a slot of its own.
    EXPECT_EQ(TPAGE_applyToModel(nullptr, file.data(), 1), 0) << "zz found no slot";
    EXPECT_EQ(TPAGE_getSlot(0)->flags, TPAGE_CLAIMED | TPAGE_PENDING);
    EXPECT_EQ(TPAGE_getSlot(1)->flags, TPAGE_CLAIMED | TPAGE_PENDING);
    // Filling makes the page's texture but does not draw into it; that is left to a later upload.
    EXPECT_EQ(rec_.log, (std::vector<std::string>{"create 64x64 4 0 0 p"}));
}

TEST_F(Tpage, MemoryParametersFollowTheVideoMemoryAndGoAtShutdown)
{
    DISPLAY_setsoftware(0);
    // Opens and closes the tables once on a machine with kb of video memory and returns what each
    // step logged. The first log is copied and cleared before the shutdown so the two do not mix.
    auto params = [](int32_t kb, int32_t indexedAs) {
        g_rec->log.clear();
        g_rec->indexedAs = indexedAs;
        profile().word[6] = kb;
        TPAGE_init(1, 1);
        std::vector<std::string> init = g_rec->log;
        g_rec->log.clear();
        TPAGE_shutdown();
        return std::make_pair(init, g_rec->log);
    };
    auto [low, lowEnd] = params(2048, 2);
    // Seven rows of three kinds: the 8-bit 256 x 256 textures, then types 4 and 7 at 64, 128 and
    // 256.
    EXPECT_EQ(low, (std::vector<std::string>{
                       "param 0 1 256x256 2 4 0", "param 1 1 256x256 2 4 0", "param 2 0 256x256 2 4 0",
                       "param 0 0 64x64 4 0 0", "param 1 0 64x64 4 0 0", "param 2 0 64x64 4 0 0",
                       "param 0 2 128x128 4 0 0", "param 1 3 128x128 4 0 0", "param 2 1 128x128 4 0 0",
                       "param 0 5 256x256 4 0 0", "param 1 2 256x256 4 0 0", "param 2 4 256x256 4 0 0",
                       "param 0 0 64x64 7 0 0", "param 1 0 64x64 7 0 0", "param 2 0 64x64 7 0 0",
                       "param 0 9 128x128 7 0 0", "param 1 5 128x128 7 0 0", "param 2 5 128x128 7 0 0",
                       "param 0 4 256x256 7 0 0", "param 1 5 256x256 7 0 0", "param 2 2 256x256 7 0 0"}));
    ASSERT_EQ(lowEnd.size(), 22u) << "the texture reset, then every parameter at 0";
    EXPECT_EQ(lowEnd[0], "reset");
    EXPECT_EQ(lowEnd[1], "param 0 0 256x256 2 4 0");
    EXPECT_EQ(lowEnd[21], "param 2 0 256x256 7 0 0");

    // An 8-bit request the driver takes as 5:6:5 shares the 256 x 256 row.
    auto [mid, midEnd] = params(3500, 4);
    // The 8-bit row has merged into the type 4 row of the same size, which leaves six rows of
    // three; the shutdown adds its reset to make 19.
    ASSERT_EQ(mid.size(), 18u);
    EXPECT_EQ(mid[0], "param 0 8 256x256 4 0 0") << "2 + 7 textures, less the first";
    EXPECT_EQ(mid[1], "param 1 3 256x256 4 0 0");
    EXPECT_EQ(mid[2], "param 2 3 256x256 4 0 0");
    EXPECT_EQ(midEnd.size(), 19u);

    auto [high, highEnd] = params(16384, 2);
    ASSERT_EQ(high.size(), 21u);
    // Each row takes three lines. Ten characters cover kind and value, and with this much memory
    // kinds 0 and 1 stay at 0 for every row; kind 2 is not checked.
    for (size_t i = 0; i < high.size(); i += 3) {
        EXPECT_EQ(high[i].substr(0, 10), "param 0 0 ") << i;
        EXPECT_EQ(high[i + 1].substr(0, 10), "param 1 0 ") << i;
    }

    DISPLAY_setsoftware(1);
    auto [soft, softEnd] = params(16384, 2);
    EXPECT_TRUE(soft.empty());
    EXPECT_EQ(softEnd, (std::vector<std::string>{"reset"}));
}

TEST_F(Tpage, ShapesAreTintedOnceByType)
{
    // Season stage 4 is what turns the tint on; it has to be set before the tint is initialised.
    WORLD_sceneDescription()->seasonStage = 4;
    WORLD_initTextureTint();
    ASSERT_EQ(WORLD_getTextureTint(), 1u);
    BuiltShape s565 = makeshape(SHAPE_TYPE_565, 1, 1, {0xFFFF0000});
    BuiltShape s8888 = makeshape(SHAPE_TYPE_8888, 1, 1, {0x80FF0000});
    BuiltShape s4444 = makeshape(SHAPE_TYPE_4444, 1, 1, {0x70FF0000});
    BuiltShape s8 = makeshape(SHAPE_TYPE_8, 1, 1, {0}, {FSHW_clut(SHAPE_CLUT_8888, {0xFFFF0000})});
    BuiltShape s888 = makeshape(SHAPE_TYPE_8, 1, 1, {0}, {FSHW_clut(SHAPE_CLUT_888, {0xFFFF0000})});
    // Puts the first texel together from its bytes, lowest first, so the expected values do not
    // depend on the byte order of the machine.
    auto word = [](ShapeHeader *shape, int bytes) {
        const uint8_t *p = SHAPE_pixels(shape);
        uint32_t v = 0;
        for (int i = 0; i < bytes; i++)
            v |= (uint32_t)p[i] << (8 * i);
        return v;
    };
    auto clut = [](ShapeHeader *shape, int bytes) {
        const uint8_t *p = SHAPE_pixels(const_cast<ShapeHeader *>(SHAPE_clut(shape)));
        uint32_t v = 0;
        for (int i = 0; i < bytes; i++)
            v |= (uint32_t)p[i] << (8 * i);
        return v;
    };
    // The second pass must give the same values: a shape already tinted is left alone, and
    // SHAPE_REMAPPEDFLAG in its position word records that.
    for (int pass = 0; pass < 2; pass++) {
        for (ShapeHeader *s : {s565.get(), s8888.get(), s4444.get(), s8.get(), s888.get()})
            TPAGE_tintShape(s);
        // Red (hue 0, full saturation and value) becomes hue 22, saturation
        // 147, value 245, each channel through its own steps.
        EXPECT_EQ(word(s8888.get(), 4), 0x80F5B167u) << pass;
        // Not the 8-bit result cut down: 245 >> 3 would be 30, but red is 29 here because the
        // colour is worked out in the format's own steps. The same holds for 4:4:4:4 below, where
        // red is 14 and the alpha of 7 is kept.
        EXPECT_EQ(word(s565.get(), 2), (uint32_t)(29 << 11 | 43 << 5 | 12)) << pass;
        EXPECT_EQ(word(s4444.get(), 2), 0x7EA6u) << pass;
        EXPECT_EQ(clut(s8.get(), 4), 0xFFF5B167u) << pass;
        EXPECT_EQ(clut(s888.get(), 3), 0x67B1F5u) << pass << " (red, green, blue bytes)";
        EXPECT_NE(SHAPE_position(s8.get()) & SHAPE_REMAPPEDFLAG, 0u);
    }
}

} // namespace
