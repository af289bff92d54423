// The dynamic texture manager: groups and their bytes, format costs,
// loading by priorities, selecting and swapping within a group, the swap
// callback, freeing, a pool without room and the 65th group. Call counts
// come from the recording stub driver; swaps that must show the right
// pixels are drawn through refz with a budget of two textures.
#include "engine/dtex/dtex.h"

#include "engine/blinth/blinth.h"
#include "engine/debug/print.h"
#include "engine/dtex/dtexstate.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/printcapture.h"
#include "tests/support/refz_driver.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t RGB565 = TEXTURE_RGB_565, ARGB4444 = TEXTURE_ARGB_4444, INDEX8 = TEXTURE_INDEX_8;
constexpr int32_t CLUT8888 = 4;

// refz's offer: indexed 8-bit with an ARGB table, 1:5:5:5, 5:6:5, 8888 and
// 4:4:4:4, each native.
BlinthTextureFormats refzformats()
{
    // The arrays are indexed by type number, and entries not named stay 0, meaning not offered.
    // The two highest fields give the last entry in use and must be raised if a larger type is
    // added.
    BlinthTextureFormats f = {};
    for (int32_t type : {2, 3, 4, 6, 7})
        f.typeflags[type] = BLINTH_FORMAT_NATIVE;
    f.highesttype = 7;
    f.clutflags[CLUT8888] = BLINTH_FORMAT_NATIVE;
    f.highestclut = 4;
    return f;
}

// The log's lines of the texture entries only (the cost rule's state probes
// left out).
std::string texturecalls(const std::string &log)
{
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line)) {
        // A name counts only at the start of a line. Kept lines stay in order and each ends in a
        // newline, so tests can compare whole call sequences as one string.
        for (const char *name : {"talloc", "tupdate", "settexture", "tfree", "treset"}) {
            if (line.rfind(name, 0) == 0)
                out += line + "\n";
        }
    }
    return out;
}

// The swap callback is a plain function and cannot carry a list of its own, so it writes to this
// shared one, which the fixture clears.
std::vector<std::string> &events()
{
    static std::vector<std::string> e;
    return e;
}

// Either side may be null and is then written as "-". A first load reads "in c out -", and a real
// swap names both textures.
void recordswap(const DtexInfo *in, const DtexInfo *out)
{
    events().push_back(std::string("in ") + (in ? in->name : "-") + " out " + (out ? out->name : "-"));
}

class DtexTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        // The base class sets up the heap, so it must run before anything here makes textures.
        HeapZeroTest::SetUp();
        capturedaborts().clear();
        // Aborts are recorded instead of ending the process, which lets a test assert that none,
        // or a certain one, took place.
        old_ = DBG_setabort(captureabort);
        StubControl *c = stub_.control();
        ASSERT_NE(c, nullptr);
        // The offer and the texture limit are filled in before the stub is opened and before the
        // manager reads the driver, so the formats it works with are these.
        c->formats = refzformats();
        c->texturelimit = 100;
        ASSERT_EQ(stub_.open(), 1);
        DTEX_reset();
        DTEX_readdriver();
        events().clear();
    }
    void TearDown() override
    {
        // The callback goes first, so the clean-up below cannot add events. The textures are
        // dropped while the driver is still there, and the heap they live in is released last.
        DTEX_setswapcallback(nullptr);
        DTEX_reset();
        DTEX_initpool(0);
        DTEX_disable();
        BLINTH_setdriver(nullptr);
        DBG_setabort(old_);
        HeapZeroTest::TearDown();
    }
    DtexTexture *make(int32_t size, int32_t type, const char *name, int32_t clut = 0, int32_t mips = 0)
    {
        DtexTexture *t = DTEX_create(size, size, type, clut, mips, name);
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // reported and null is still returned to the test.
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    std::string calls()
    {
        std::string out = texturecalls(stub_.log());
        // Reading also empties the log, so each comparison covers only the calls made since the
        // last one.
        stub_.clearlog();
        return out;
    }
    HeldStub stub_;
    DbgAbortHandler old_ = nullptr;
};

TEST(DtexBytes, EveryMipLevelAQuarterOfTheLast)
{
    // The first case adds 65536, 16384 and 4096, two levels below the full size, for 86016. The
    // compressed type takes half a byte a pixel plus 8: 64 * 64 / 2 + 8 = 2056. With one level
    // more, 4104 gains a quarter, 1026, for 5130. A count of 0 still pays for the full-size level.
    const struct {
        int32_t width, height, type;
        uint32_t mips;
        int32_t bytes;
    } cases[] = {
        {256, 256, TEXTURE_INDEX_8, 2, 65536 + 16384 + 4096},
        {64, 64, TEXTURE_TEX_565, 0, 2048 + 8},
        {64, 64, TEXTURE_TEX_4565, 1, 4096 + 8 + (4096 + 8) / 4},
        {64, 64, TEXTURE_RGB_565, 0x00030000, 8192}, // the stage bits are no levels
        {32, 16, TEXTURE_ARGB_8888, 1, 2048 + 512},
        {64, 64, TEXTURE_RGB_555, 0, 8192},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DTEX_groupbytes(c.width, c.height, c.type, c.mips), c.bytes) << c.type << " " << c.mips;
}

TEST_F(DtexTest, TexturesOfOneKindShareAGroup)
{
    // Size and format together decide the group, so c gets its own although it is as large as a
    // and b. Serials count up within a group from 0.
    DtexTexture *a = make(64, RGB565, "a"), *b = make(64, RGB565, "b"), *c = make(64, ARGB4444, "c");
    EXPECT_EQ(a->group, b->group);
    EXPECT_NE(a->group, c->group);
    EXPECT_EQ(a->serial, 0);
    EXPECT_EQ(b->serial, 1);
    DtexTexture *indexed = make(256, INDEX8, "idx", CLUT8888, 2);
    ASSERT_NE(indexed->colourtable, nullptr);
    startprintcapture(PRINT_GRAPHICS);
    DTEX_dumpinfo();
    // The service is shut down before the captured lines are searched.
    PRINT_shutdown();
    EXPECT_TRUE(printedline("Texture Slot Type 2 Info \n"));
    EXPECT_TRUE(printedline("Width 64 Height 64 Format TEXTURE_RGB_565 ClutType 0 Bytes 8192 Mips 0 Stage 0\n"));
    EXPECT_TRUE(printedline("Width 256 Height 256 Format TEXTURE_INDEX_8 ClutType 4 Bytes 86016 Mips 2 Stage 0\n"))
        << "an indexed request keeps its indexes in the driver's indexed type";
    EXPECT_TRUE(printedline("Number textures in this list 2 \n"));
    EXPECT_TRUE(printedline("Texture number    1 name b currently"));
    // Three 64 x 64 textures of 8192 bytes and the indexed one of 86016 make 110592. The colour
    // table is not counted, and nothing is loaded yet.
    EXPECT_TRUE(printedline("Total RAM overall 110592 currently loaded in video mem 0\n"));
}

TEST_F(DtexTest, FormatCosts)
{
    DTEX_readdriver();
    // Both first in their lists, against 5:6:5 at its place in the indexed
    // request's list plus the cost of leaving the indexes.
    EXPECT_EQ(DTEX_formatcost(INDEX8, CLUT8888, INDEX8, CLUT8888), 0);
    // 14 is place 4 in the list for indexed requests plus 10 for giving up the indexes. A cost is
    // a place in the request's preference list plus penalties, so the lowest wins and 10000 marks
    // a pair that cannot be used.
    EXPECT_EQ(DTEX_formatcost(INDEX8, CLUT8888, RGB565, 0), 14);
    int32_t type = INDEX8, clut = CLUT8888;
    // Type and colour table are passed by address, as the choice may change them. Here the request
    // is already the cheapest offer, so both stay.
    EXPECT_EQ(DTEX_chooseformat(&type, &clut), INDEX8);
    EXPECT_EQ(clut, CLUT8888);
    // True colour never becomes indexes; an indexed request needs its table.
    EXPECT_EQ(DTEX_formatcost(RGB565, 0, INDEX8, CLUT8888), 10000);
    EXPECT_EQ(DTEX_formatcost(TEXTURE_ARGB_8888, 0, TEXTURE_INDEX_4, 1), 10000);
    EXPECT_EQ(DTEX_formatcost(INDEX8, 0, INDEX8, CLUT8888), 10000);
    // Alpha the driver type lacks costs 20 more; so does a type not native.
    EXPECT_EQ(DTEX_formatcost(TEXTURE_ARGB_8888, 0, RGB565, 0), 4 + 20);
    EXPECT_EQ(DTEX_formatcost(TEXTURE_ARGB_8888 | 0x100, 0, RGB565, 0), 4) << "option: alpha need not be kept";
    EXPECT_EQ(DTEX_formatcost(RGB565, 0, TEXTURE_RGB_888, 0), 3 + 20);
    // The converter never reaches 5:5:5 from another type: never chosen.
    EXPECT_EQ(DTEX_formatcost(RGB565, 0, TEXTURE_RGB_555, 0), 10000);
    EXPECT_EQ(DTEX_formatcost(TEXTURE_RGB_555, 0, TEXTURE_RGB_555, 0), 20) << "itself, not native here";
    type = TEXTURE_ARGB_8888;
    EXPECT_EQ(DTEX_chooseformat(&type, nullptr), TEXTURE_ARGB_8888);
    EXPECT_EQ(DTEX_bestformat(TEXTURE_ALPHAINTENSITY_44), ARGB4444) << "expanded nibble by nibble";
    // Type 0 is no format and gives 0, the same answer as when nothing suitable is found.
    EXPECT_EQ(DTEX_bestformat(0), 0);
}

TEST_F(DtexTest, ADriverOfferingOnlyUnreachableTypesGivesNone)
{
    BlinthTextureFormats f = {};
    f.typeflags[TEXTURE_RGB_555] = BLINTH_FORMAT_NATIVE;
    f.highesttype = TEXTURE_RGB_555;
    stub_.control()->formats = f;
    DTEX_readdriver();
    // 5:6:5 pixels cannot be turned into the one type offered, so the answer is 0. A 5:5:5 request
    // needs no conversion and still gets its own type.
    EXPECT_EQ(DTEX_bestformat(RGB565), 0);
    EXPECT_EQ(DTEX_bestformat(TEXTURE_RGB_555), TEXTURE_RGB_555);
}

TEST_F(DtexTest, PixelsAreConvertedIntoTheDriverFormat)
{
    BlinthTextureFormats f = {};
    f.typeflags[RGB565] = f.typeflags[ARGB4444] = BLINTH_FORMAT_NATIVE;
    f.highesttype = ARGB4444;
    stub_.control()->formats = f;
    DtexTexture *t = DTEX_create(2, 1, TEXTURE_RGB_888 | 0x100, 0, 0, "bgr");
    ASSERT_NE(t, nullptr);
    intptr_t info[6];
    ASSERT_EQ(DTEX_getinfo(t, info), 1);
    // Entry 4 holds the type the driver gets and entry 5 the type asked for, with the 0x100 option
    // stripped.
    EXPECT_EQ(info[4], RGB565);
    EXPECT_EQ(info[5], TEXTURE_RGB_888) << "the options are no part of the request kept";
    const uint8_t bgr[6] = {0, 0, 255, 255, 0, 0}; // red, blue
    DTEX_update(t, bgr, nullptr);
    // The two bytes are joined low byte first. Source bytes run blue, green, red, so 0, 0, 255 is
    // red and fills the top five bits, while 255, 0, 0 is blue and fills the lowest five.
    EXPECT_EQ(t->pixels[0] | t->pixels[1] << 8, 0xF800);
    EXPECT_EQ(t->pixels[2] | t->pixels[3] << 8, 0x001F);
    // The update only stores the pixels. The upload mark stays clear until the driver has received
    // them.
    EXPECT_EQ(t->flags & (DTEX_USED | DTEX_UPLOADED), DTEX_USED);
    // Alpha-intensity bytes become 4:4:4:4 nibble by nibble.
    DtexTexture *ai = DTEX_create(2, 1, TEXTURE_ALPHAINTENSITY_44, 0, 0, "ai");
    // The high nibble is the alpha and the low one is repeated for the three colours: 0xA5 gives
    // alpha A and colours 5, so 0xA555.
    const uint8_t bytes[2] = {0xA5, 0x3C};
    DTEX_update(ai, bytes, nullptr);
    EXPECT_EQ(ai->pixels[0] | ai->pixels[1] << 8, 0xA555);
    EXPECT_EQ(ai->pixels[2] | ai->pixels[3] << 8, 0x3CCC);
    EXPECT_EQ(DTEX_getinfo(nullptr, info), 0);
}

// Group A has priorities {2, 0, 0}, group B none: one each at level -1, two
// more to A at level 0, then one to each per level from level 3 on.
TEST_F(DtexTest, LoadingFollowsThePriorities)
{
    // The priority is set before any texture is made, so it is already in place when the group
    // appears: two of these are wanted at level 0.
    DTEX_settypeparam(0, 2, 64, 64, RGB565, 0, 0);
    for (int i = 0; i < 5; i++)
        make(64, RGB565, "a");
    for (int i = 0; i < 3; i++)
        make(32, RGB565, "b");
    stub_.clearlog();
    // The result is the last level needed. One a and one b load at level -1, two a at level 0,
    // then an a and a b at each of levels 3 and 4, for five and three in all.
    EXPECT_EQ(DTEX_loadvram(), 4);
    std::string a = "talloc 64 64 4 0 0\n", b = "talloc 32 32 4 0 0\n";
    std::string expect;
    for (const std::string &line : {a, b, a, a, a, b, a, b})
        expect += line;
    // Uploads are filtered out, because only the order in which driver textures are allocated
    // shows the levels.
    std::istringstream in(calls());
    std::string line, allocations;
    while (std::getline(in, line)) {
        if (line.rfind("talloc", 0) == 0)
            allocations += line + "\n";
    }
    EXPECT_EQ(allocations, expect);
    EXPECT_EQ(DTEX_loadvram(), -1) << "loaded already";
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(DtexTest, SelectingAgainIsOneDriverCall)
{
    DtexTexture *t = make(64, RGB565, "t");
    // Null pixels still mark the texture as changed, so it is uploaded although no data is passed.
    DTEX_update(t, nullptr, nullptr);
    DTEX_loadvram();
    stub_.clearlog();
    EXPECT_EQ(DTEX_settexture((intptr_t)t), 1);
    // The manager remembers what the driver has selected and drops a repeated request, so two
    // calls leave one line in the log.
    EXPECT_EQ(DTEX_settexture((intptr_t)t), 1);
    EXPECT_EQ(calls(), "settexture 1\n");
    EXPECT_EQ(DTEX_current(), t);
    // Small numbers are the driver's own ids, not addresses of textures, and go through unchanged.
    // They too are remembered.
    DTEX_settexture(3);
    DTEX_settexture(3);
    EXPECT_EQ(calls(), "settexture 3\n");
    EXPECT_EQ(DTEX_current(), nullptr) << "a driver id is no texture";
    // New pixels are uploaded before the texture is selected again.
    DTEX_settexture((intptr_t)t);
    DTEX_update(t, nullptr, nullptr);
    DTEX_settexture((intptr_t)t);
    // The first line is the switch back from id 3. For the changed texture the driver is then set
    // to none, so that the upload does not touch a selected texture, and selected again
    // afterwards.
    EXPECT_EQ(calls(), "settexture 1\nsettexture 0\ntupdate 1\nsettexture 1\n");
}

TEST_F(DtexTest, NotLoadedATextureSelectsNone)
{
    DtexTexture *t = make(64, RGB565, "t");
    EXPECT_EQ(DTEX_settexture(3), 1);
    EXPECT_EQ(DTEX_settexture((intptr_t)t), 1);
    // The manager is not enabled, so it does not load t by itself. Selecting none keeps the driver
    // from drawing with the texture of id 3 in its place.
    EXPECT_EQ(calls(), "settexture 3\nsettexture 0\n");
    EXPECT_EQ(DTEX_current(), nullptr);
    EXPECT_EQ(DTEX_isresident(t), 0);
    EXPECT_EQ(DTEX_settexture(3), 1);
    EXPECT_EQ(calls(), "settexture 3\n") << "the driver holds none, so the id goes again";
    // Binding loads video memory when enabled.
    DTEX_enable();
    // Enabled, one bind does the whole sequence: make a driver texture, upload the pixels, select
    // it. An unloaded texture can then be used without an explicit load.
    EXPECT_EQ(DTEX_bind((intptr_t)t), 1);
    EXPECT_EQ(calls(), "talloc 64 64 4 0 0\ntupdate 1\nsettexture 1\n");
    EXPECT_EQ(DTEX_isresident(t), 1);
}

// Two resident in a group of three: the least recently used one gives its
// driver texture to the one made current, in the order the callback hears.
TEST_F(DtexTest, TheLeastRecentlyUsedGivesItsDriverTextureUp)
{
    // The stub refuses a third driver texture, so the group has to share two among three.
    stub_.control()->texturelimit = 2;
    DtexTexture *a = make(64, RGB565, "a"), *b = make(64, RGB565, "b"), *c = make(64, RGB565, "c");
    DTEX_setswapcallback(recordswap);
    DTEX_loadvram();
    // c is loaded first and gets driver texture 1, b gets 2, and a, the oldest, stays out. Nobody
    // leaves yet, so the out side is empty.
    EXPECT_EQ(events(), (std::vector<std::string>{"in c out -", "in b out -"})) << "the newest made first";
    EXPECT_EQ(DTEX_isresident(a), 0);
    EXPECT_EQ(capturedaborts().size(), 0u) << "the group's first texture is resident";
    stub_.clearlog();
    DTEX_settexture((intptr_t)a);
    EXPECT_EQ(calls(), "settexture 0\ntupdate 1\nsettexture 1\n") << "c's driver texture, uploaded again";
    EXPECT_EQ(DTEX_isresident(a), 1);
    EXPECT_EQ(DTEX_isresident(c), 0);
    // Selecting a resident texture only makes it the newest. After a and b the oldest is a, so c
    // takes its place, and with the two loads and the first swap that makes four events.
    DTEX_settexture((intptr_t)b);
    DTEX_settexture((intptr_t)c);
    EXPECT_EQ(DTEX_isresident(a), 0) << "b was used after a";
    EXPECT_EQ(events().back(), "in c out a");
    EXPECT_EQ(events().size(), 4u);
    // Used last but demoted, b goes before c would.
    DTEX_settexture((intptr_t)b);
    // Demoting moves b behind c, although it has just been selected, so the next swap takes b and
    // keeps c.
    DTEX_demote(b);
    DTEX_settexture((intptr_t)a);
    EXPECT_EQ(events().back(), "in a out b");
    std::vector<std::string> order;
    // The walk takes a plain function pointer, so the lambda captures nothing and gets the list
    // through the user argument.
    DTEX_foreach([](const DtexInfo *info, void *list) {
        static_cast<std::vector<std::string> *>(list)->push_back(info->name);
    }, &order);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"})) << "the one out, then oldest to newest";
}

// The fault cases of the resident lists.
TEST_F(DtexTest, ATextureMadeAfterLoadingGetsADriverTextureOfItsOwn)
{
    // Nothing exists yet, so this load leaves no resident texture behind for a later one to take
    // over.
    DTEX_loadvram();
    DtexTexture *t = make(64, RGB565, "late");
    stub_.clearlog();
    DTEX_settexture((intptr_t)t);
    EXPECT_EQ(calls(), "talloc 64 64 4 0 0\ntupdate 1\nsettexture 1\n");
    EXPECT_EQ(DTEX_isresident(t), 1);
    // The limit counts what the driver already holds. With t in place there is no room for u, and
    // its group has no resident texture to swap with.
    stub_.control()->texturelimit = 1;
    DtexTexture *u = make(32, RGB565, "none");
    DTEX_settexture((intptr_t)u);
    EXPECT_EQ(calls(), "talloc 32 32 4 0 0\nsettexture 0\n") << "the driver has no room: nothing selected";
    EXPECT_EQ(DTEX_current(), nullptr);
    EXPECT_EQ(DTEX_isresident(u), 0);
}

TEST_F(DtexTest, FreeingAResidentTextureGivesItsDriverTextureBack)
{
    stub_.control()->texturelimit = 2;
    DtexTexture *a = make(64, RGB565, "a"), *b = make(64, RGB565, "b");
    DTEX_loadvram();
    DTEX_settexture((intptr_t)b);
    stub_.clearlog();
    DTEX_free(b);
    // The driver texture is freed, not kept for the group. Since b was also current, the driver's
    // selection is set to none so that it does not point at a freed texture.
    EXPECT_EQ(calls(), "tfree 1\nsettexture 0\n") << "b was made last, so loaded first";
    EXPECT_EQ(DTEX_current(), nullptr);
    DtexTexture *c = make(64, RGB565, "c");
    DTEX_settexture((intptr_t)c);
    // The loads gave b driver texture 1 and a number 2. After b is gone only a's is left in the
    // group, so c takes 2 and a goes out.
    EXPECT_EQ(calls(), "settexture 0\ntupdate 2\nsettexture 2\n") << "a's, not the freed one's";
    EXPECT_EQ(DTEX_isresident(a), 0);
    std::vector<std::string> order;
    DTEX_foreach([](const DtexInfo *info, void *list) {
        static_cast<std::vector<std::string> *>(list)->push_back(info->name);
    }, &order);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
}

TEST_F(DtexTest, APoolWithoutRoomLeavesNothingBehind)
{
    // The pool has 65536 bytes. A 32 x 32 texture needs 2048 for its pixels and fits, while 256 x
    // 256 needs 131072 and cannot.
    ASSERT_EQ(DTEX_initpool(64 << 10), 1);
    make(32, RGB565, "fits");
    int32_t heap = DTEX_state().heap;
    int32_t free = MEM_largestfreein(heap);
    EXPECT_EQ(DTEX_create(256, 256, RGB565, 0, 0, "big"), nullptr);
    // One row of indexes that leaves too little for the colour table.
    EXPECT_EQ(DTEX_create(free - 400, 1, INDEX8, CLUT8888, 0, "nearly"), nullptr);
    // An unchanged largest free block shows that whatever was taken before the failure was given
    // back and merged again.
    EXPECT_EQ(MEM_largestfreein(heap), free);
    EXPECT_EQ(DTEX_foreach(nullptr, nullptr), 1) << "no group for what was not made";
}

TEST_F(DtexTest, TheSixtyFifthKindEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each width is a kind of its own, so the loop fills the group table exactly. In the
    // threadsafe style the child runs the test from its start, so it fills the table too before it
    // reaches the statement below.
    for (int32_t i = 1; i <= DTEX_GROUPS; i++)
        ASSERT_NE(DTEX_create(i, 1, RGB565, 0, 0, "k"), nullptr);
    // The print service starts afresh in the child with the graphics channel on, so that the
    // message reaches standard error. The expected code is 255, not the 1 of an ordinary abort.
    EXPECT_EXIT(
        {
            PRINT_shutdown();
            PRINT_init();
            PRINT_setchannel(PRINT_GRAPHICS, 1);
            DTEX_create(100, 1, RGB565, 0, 0, "k");
        },
        ::testing::ExitedWithCode(255), "too many different texture types used");
}

TEST_F(DtexTest, ReleasingKeepsTheTexturesForTheNextLoad)
{
    DtexTexture *a = make(64, RGB565, "a");
    DTEX_loadvram();
    DTEX_settexture((intptr_t)a);
    stub_.clearlog();
    DTEX_releasevram();
    // One driver reset replaces freeing textures one by one. The textures keep their pixels in
    // memory, but no longer count as resident.
    EXPECT_EQ(calls(), "treset\n");
    EXPECT_EQ(DTEX_isresident(a), 0);
    EXPECT_EQ(DTEX_current(), nullptr);
    DTEX_releasevram();
    // A second release finds nothing loaded and must leave the driver alone.
    EXPECT_EQ(calls(), "") << "nothing loaded";
    EXPECT_EQ(DTEX_loadvram(), -1) << "all in at the first level";
    // The same texture is made and uploaded again from the kept pixels, with no new update by the
    // caller.
    EXPECT_EQ(calls(), "talloc 64 64 4 0 0\ntupdate 1\n");
    DTEX_enable();
    DTEX_treset();
    EXPECT_EQ(calls(), "treset\n");
    // A null function is allowed and leaves just the count.
    EXPECT_EQ(DTEX_foreach(nullptr, nullptr), 0) << "enabled, the reset forgets every texture";
    DTEX_disable();
    DTEX_treset();
    // Disabled, the manager still passes the reset on to the driver.
    EXPECT_EQ(calls(), "treset\n");
}

TEST_F(DtexTest, NamesUsersAndTheDisabledPassThrough)
{
    DtexTexture *t = make(8, RGB565, "abcdefghij");
    // A name keeps seven characters and is cut, not refused, when longer.
    EXPECT_STREQ(DTEX_name(t), "abcdefg");
    DTEX_setname(t, "x");
    EXPECT_STREQ(DTEX_name(t), "x");
    DTEX_setuser(t, 77);
    EXPECT_EQ(DTEX_user(t), 77u);
    EXPECT_EQ(DTEX_talloc(16, 16, RGB565, 0, 0), 1) << "disabled: the driver's own handle";
    DTEX_enable();
    intptr_t made = DTEX_talloc(16, 16, RGB565, 0, 0);
    // Enabled, the same call returns the address of a managed texture. It lies above the range of
    // driver ids, which is how selecting can tell the two apart.
    EXPECT_GT(made, DTEX_DRIVERIDS);
    EXPECT_STREQ(DTEX_name(reinterpret_cast<DtexTexture *>(made)), "BLINTH");
    EXPECT_EQ(DTEX_defaulttype(), RGB565);
    DTEX_setindexedpref(0);
    DTEX_readdriver();
    // With the indexed preference off, 5:6:5 moves from place 4 to place 0, and only the 10 for
    // leaving the indexes remains of the former 14.
    EXPECT_EQ(DTEX_formatcost(INDEX8, CLUT8888, RGB565, 0), 10) << "5:6:5 first for indexes now";
    DTEX_setindexedpref(1);
    // The list ends at 0. With type 6 alone in it, 8:8:8:8 costs 0 even for a 5:6:5 request, and
    // 5:6:5 itself, no longer listed, costs 20.
    const int32_t only[] = {6, 0};
    DTEX_setpreflist(RGB565, only);
    EXPECT_EQ(DTEX_formatcost(RGB565, 0, TEXTURE_ARGB_8888, 0), 0);
    EXPECT_EQ(DTEX_formatcost(RGB565, 0, RGB565, 0), 20);
    const int32_t back[] = {4, 11, 3, 5, 7, 6, 0};
    // The lists are shared by the whole process, so the usual order is put back for later tests.
    DTEX_setpreflist(RGB565, back);
}

// Through refz with room for two 64 x 64 5:6:5 textures: the third one made
// current is drawn with its own pixels in the driver texture it took over.
class DtexRefz : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::string error;
        ASSERT_TRUE(LAB_open(16, &error)) << error;
        // One texture takes 64 * 64 * 2 = 8192 bytes, so two use up the budget set here. It has to
        // be in force before anything is loaded, or the third would fit as well.
        ASSERT_EQ(BLINTH_setstate(1000, 16), 1);
        DTEX_reset();
    }
    void TearDown() override
    {
        // The textures are dropped while the driver is still open, then the driver closes, and the
        // heap goes last.
        DTEX_reset();
        LAB_close();
        HeapZeroTest::TearDown();
    }
};

uint32_t drawnwith(DtexTexture *t)
{
    // The background is opaque black, which matches none of the three test colours, so a quad that
    // was not drawn cannot pass. With blending off and white corners, the texture's colour reaches
    // the screen unchanged.
    LAB_clear(0xFF000000u);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    DTEX_settexture((intptr_t)t);
    BlinthVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                         {64, 0, 0, 1, 0xFFFFFFFFu, 0, 1, 0},
                         {64, 64, 0, 1, 0xFFFFFFFFu, 0, 1, 1},
                         {0, 64, 0, 1, 0xFFFFFFFFu, 0, 0, 1}};
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    // The picture is 640 pixels wide, so this is the pixel at column 10, row 10, well inside the
    // 64 x 64 quad and away from its edges.
    return LAB_capture().argb[10 * 640 + 10];
}

TEST_F(DtexRefz, ASwappedTextureShowsItsOwnPixels)
{
    const uint16_t pixels565[3] = {0xF800, 0x07E0, 0x001F};
    // The same red, green and blue as above, as they should read back after being widened to eight
    // bits a channel with full alpha.
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    DtexTexture *t[3];
    for (int i = 0; i < 3; i++) {
        t[i] = DTEX_create(64, 64, RGB565, 0, 0, "t");
        ASSERT_NE(t[i], nullptr);
        // This buffer is gone when the loop turn ends, before anything is loaded, so the test also
        // depends on the update taking a copy of the pixels.
        std::vector<uint16_t> pixels(64 * 64, pixels565[i]);
        DTEX_update(t[i], pixels.data(), nullptr);
    }
    DTEX_loadvram();
    EXPECT_EQ(DTEX_isresident(t[0]), 0) << "no room for the third";
    // The first round starts with t[1] already loaded and needs two swaps. In the second the
    // texture wanted is each time the one used longest ago, and so just pushed out, which makes
    // every draw a swap.
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(drawnwith(t[i]), colours[i]) << round << " " << i;
            EXPECT_EQ(DTEX_isresident(t[0]) + DTEX_isresident(t[1]) + DTEX_isresident(t[2]), 2);
        }
    }
}

} // namespace
