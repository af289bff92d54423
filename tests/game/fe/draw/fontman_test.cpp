// The font manager's cache: which draws make instances, the colour rules of
// each path, registering after a flush, and what it does when full.
#include "game/fe/draw/fontman.h"

#include "engine/gfx/displayprofile.h"
#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "tests/support/fe_gridfont.h"
#include "tests/support/refz_driver.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

namespace {

class FontManagerTest : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        // Tests switch the renderer flag, so its value is kept here and put back in TearDown.
        software_ = DISPLAY_issoftware();
        make(64, 32, 16, 0);
        // The driver path uploads glyph pages: a stub driver takes them.
        StubControl *c = stub_.control();
        ASSERT_NE(c, nullptr);
        // The formats are filled in before the stub is opened and before DTEX_readdriver, so that
        // the texture layer finds them when it asks the driver.
        for (int32_t type : {2, 3, 4, 6, 7})
            c->formats.typeflags[type] = BLINTH_FORMAT_NATIVE;
        c->formats.highesttype = 7;
        c->formats.clutflags[4] = BLINTH_FORMAT_NATIVE;
        c->formats.highestclut = 4;
        c->texturelimit = 100;
        ASSERT_EQ(stub_.open(), 1);
        DTEX_reset();
        DTEX_readdriver();
    }
    void TearDown() override
    {
        // The font manager goes first, while the texture layer and driver that its pages may use
        // are still there; the driver is unset after both.
        FM_shutdown();
        DTEX_reset();
        DTEX_initpool(0);
        BLINTH_setdriver(nullptr);
        DISPLAY_setsoftware(software_);
        MemoryWindowTest::TearDown();
    }
    // Draws in three colours on the path: the instances it took.
    int32_t threeColours(int32_t path, int32_t software)
    {
        // Each call starts and shuts down its own font manager, so the count begins at nothing and
        // does not depend on the calls before it.
        DISPLAY_setsoftware(software);
        FM_init(5, 25, path);
        FM_setFont(FM_addFont(fegridfontimage().data()));
        for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
            FM_setColour(colour);
            FM_select();
        }
        const int32_t n = FM_instanceCount();
        FM_shutdown();
        return n;
    }
    int32_t software_ = 0;
    HeldStub stub_;
};

TEST_F(FontManagerTest, InstancesByPathAndColour)
{
    EXPECT_EQ(threeColours(FM_PATHSOFT, 0), 3) << "software: the colour is baked into the instance";
    EXPECT_EQ(threeColours(FM_PATHDRIVER, 0), 1) << "driver: one instance recoloured";
    // The driver path alone is not enough to share an instance: with the software renderer on,
    // each of the three colours takes its own, as on the software path.
    EXPECT_EQ(threeColours(FM_PATHDRIVER, 1), 3) << "driver with the software renderer: palettised";
}

TEST_F(FontManagerTest, ColourAlphaRegisteringAndTheCacheLimit)
{
    // Room for two fonts and two instances, so the third of either meets the limit.
    FM_init(2, 2, FM_PATHSOFT);
    // The alpha of 0 passed in is replaced by 0xFF.
    FM_setColour(0x00FF0000u);
    EXPECT_EQ(FM_requestedColour(), 0xFFFF0000u) << "the software path has no alpha";
    EXPECT_EQ(FM_addFont(fegridfontimage().data()), 0);
    EXPECT_EQ(FM_addFont(fegridfontimage().data()), 1);
    EXPECT_EQ(FM_addFont(fegridfontimage().data()), -1) << "past the capacity: refused";
    // Numbering begins at 0 again after a flush, so font numbers handed out earlier must not be
    // kept across it.
    FM_flush();
    EXPECT_EQ(FM_addFont(fegridfontimage().data()), 0) << "a flush starts the table again";
    FM_setFont(0);
    Font *first = nullptr;
    // Three colours need three instances but there is room for two: the third takes the place of
    // 0xFF000001, the one used longest ago, and the count stays at 2.
    for (uint32_t colour : {0xFF000001u, 0xFF000002u, 0xFF000003u}) {
        FM_setColour(colour);
        Font *f = FM_select();
        ASSERT_NE(f, nullptr) << "a full cache frees the entry used longest ago";
        if (!first)
            first = f;
    }
    EXPECT_EQ(FM_instanceCount(), 2);
    FM_setColour(0xFF000003u);
    FM_select();
    EXPECT_EQ(FM_instanceCount(), 2);
    FM_setFont(7);
    EXPECT_EQ(FM_select(), nullptr) << "an unregistered font draws nothing";
}

TEST_F(FontManagerTest, AMeshDrawnWhereItWasMadeIsNotMoved)
{
    FM_init(5, 25, FM_PATHSOFT);
    FM_setFont(FM_addFont(fegridfontimage().data()));
    FM_setColour(0xFFFFFFFFu);
    FmMesh *mesh = FM_mesh(4, 4, u"ab");
    ASSERT_NE(mesh, nullptr);
    // The mesh keeps its layout position between draws. Drawing at 4, 4, where it was made, must
    // leave the value exactly equal; drawing at x 10 moves the same mesh.
    const float x = mesh->mesh->layoutx;
    FM_drawMesh(4, 4, mesh);
    EXPECT_EQ(mesh->mesh->layoutx, x);
    FM_drawMesh(10, 4, mesh);
    EXPECT_NE(mesh->mesh->layoutx, x);
    FM_freeMesh(mesh);
}

} // namespace
