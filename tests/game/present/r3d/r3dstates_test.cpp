// Render-state blocks and the state cache with the recording stub driver:
// setting and finding codes, applying twice, and what a commit sends.
#include "game/present/r3d/r3d.h"

#include "engine/clip/clip.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class R3dStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(stub_.open(), 1);
        r3dforget({2, 10, 36, 41});
        R3D_resetStates();
        stub_.clearlog();
    }
    void TearDown() override
    {
        BLINTH_setdriver(nullptr);
        CLIP_setmode(0);
        CLIP_setvertexformat(0);
    }
    // Commits and returns what reached the driver.
    std::string commit()
    {
        stub_.clearlog();
        R3D_commitStates();
        return stub_.log();
    }
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
};

std::vector<uint32_t> codes(const RenderStateBlock &b)
{
    std::vector<uint32_t> out;
    for (const RenderStatePair &p : b.pairs)
        out.push_back(p.code);
    return out;
}

TEST_F(R3dStates, CodesAreReplacedInPlaceAndCoreCodesGoAheadOfDriverCodes)
{
    RenderStateBlock b;
    R3D_setState(&b, 10, 2);
    R3D_setState(&b, R3D_CORE + 8, 3);
    R3D_setState(&b, 41, 1);
    R3D_setState(&b, R3D_CORE + 16, 350);
    R3D_setState(&b, 10, 0);
    R3D_setState(&b, R3D_CORE + 8, 0);
    EXPECT_EQ(b.coreCount, 2u);
    EXPECT_EQ(codes(b), (std::vector<uint32_t>{8, 16, 10, 41}));
    ASSERT_NE(R3D_findState(&b, 10), nullptr);
    EXPECT_EQ(*R3D_findState(&b, 10), 0);
    // Driver code 8 is not core code 8.
    EXPECT_EQ(R3D_findState(&b, 8), nullptr);
    EXPECT_EQ(R3D_findState(&b, R3D_CORE + 10), nullptr);
}

TEST_F(R3dStates, ApplyingABlockTwiceRestoresCacheAndBlockBitForBit)
{
    TextureHandleTable table = {0, nullptr};
    RenderStateBlock outer, b;
    R3D_setState(&outer, R3D_CORE + 16, 100);
    R3D_setState(&b, R3D_CORE + 16, -350);
    R3D_setState(&b, R3D_CORE + 4, (intptr_t)&table);
    R3D_setStatef(&b, R3D_CORE + 10, 10.0f);
    R3D_setState(&b, R3D_CORE + 9, 1); // the cache's own value
    R3D_setState(&b, 10, 2);
    R3D_setState(&b, 1, -1);
    R3D_applyStates(&outer);
    RenderStateCache cache;
    std::memcpy(&cache, R3D_stateCache(), sizeof cache);
    std::vector<RenderStatePair> pairs = b.pairs;

    R3D_applyStates(&b);
    EXPECT_EQ(R3D_stateCache()->core[R3D_STATE_DEPTHBIAS], -250);
    EXPECT_EQ(R3D_coreStatef(R3D_STATE_NEARZ), 10.0f);
    EXPECT_EQ(R3D_stateCache()->driver[10], 2u);
    R3D_applyStates(&b);
    // Every value as it was (the dirty marks stay, for the next commit to look at).
    const RenderStateCache *now = R3D_stateCache();
    EXPECT_EQ(std::memcmp(cache.core, now->core, sizeof cache.core), 0);
    EXPECT_EQ(std::memcmp(cache.driver, now->driver, sizeof cache.driver), 0);
    EXPECT_EQ(std::memcmp(cache.applied, now->applied, sizeof cache.applied), 0);
    ASSERT_EQ(b.pairs.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); i++) {
        EXPECT_EQ(b.pairs[i].code, pairs[i].code);
        EXPECT_EQ(b.pairs[i].value, pairs[i].value) << "entry " << i;
    }
    R3D_applyStates(&outer);
    EXPECT_EQ(R3D_stateCache()->core[R3D_STATE_DEPTHBIAS], 0);
}

TEST_F(R3dStates, ACommitSendsChangedDriverStatesOnceInRisingOrder)
{
    RenderStateBlock b;
    for (uint32_t code : {41u, 10u, 2u, 36u})
        R3D_setState(&b, code, code == 36 ? 16 : 0);
    R3D_setState(&b, 2, 2);
    R3D_applyStates(&b);
    EXPECT_EQ(commit(), "settexture 0\nsetstate 2 2\nsetstate 10 0\nsetstate 36 16\nsetstate 41 0\n");
    EXPECT_EQ(commit(), "");

    // A reset, then the same values again: nothing the driver does not have
    // (the texture manager told to forget its current texture as well).
    R3D_resetStates();
    DTEX_settexture(DTEX_DRIVERIDS);
    RenderStateBlock same = b;
    R3D_applyStates(&same);
    EXPECT_EQ(commit(), "settexture 0\n");

    // Marked dirty by a change and a change back: equal to what was sent, so not sent.
    RenderStateBlock there, back;
    R3D_setState(&there, 10, 2);
    R3D_setState(&back, 10, 0);
    R3D_applyStates(&there);
    R3D_applyStates(&back);
    EXPECT_EQ(commit(), "");
}

// Handles with bit 0 set are hidden groups' textures: the bit is no part of
// the texture. An index past the table names none.
TEST_F(R3dStates, ATextureIsSentOnlyWhenItChanges)
{
    const intptr_t handles[3] = {10, 12, 13};
    TextureHandleTable table = {3, handles};
    RenderStateBlock b;
    R3D_setState(&b, R3D_CORE + 4, (intptr_t)&table);
    R3D_applyStates(&b);
    struct Step {
        intptr_t index;
        const char *sent;
    } steps[] = {{0, "settexture 10\n"}, {0, ""},  {1, "settexture 12\n"}, {2, ""}, {-1, "settexture 0\n"},
                 {2, "settexture 12\n"}, {3, "settexture 0\n"}};
    for (const Step &s : steps) {
        RenderStateBlock select;
        R3D_setState(&select, 1, s.index);
        R3D_applyStates(&select);
        EXPECT_EQ(commit(), s.sent) << "index " << s.index;
    }
    R3D_applyStates(&b); // no table: texture 0, as already sent
    EXPECT_EQ(commit(), "");

    EXPECT_EQ(R3D_setTexture(12), 1);
    EXPECT_EQ(R3D_stateCache()->texture, 12);
    stub_.clearlog();
    R3D_setTextureBlend(12, 2);
    R3D_setTextureBlend(12, 2);
    R3D_setTextureBlendCull(10, 2, 0);
    EXPECT_EQ(stub_.log(), "setstate 10 2\nsettexture 10\nsetstate 2 0\n");
}

TEST_F(R3dStates, TheClipModeAndVertexFormatAreSetOnlyOnChange)
{
    commit();
    EXPECT_EQ(CLIP_state()->mode, 0);
    EXPECT_EQ(CLIP_state()->vertexformat, 1u);
    // Set behind the cache's back: a commit with unchanged states leaves them.
    CLIP_setmode(7);
    CLIP_setvertexformat(0x10001);
    commit();
    EXPECT_EQ(CLIP_state()->mode, 7);
    EXPECT_EQ(CLIP_state()->vertexformat, 0x10001u);
    RenderStateBlock b;
    R3D_setState(&b, R3D_CORE + 8, 3);
    R3D_applyStates(&b);
    commit();
    EXPECT_EQ(CLIP_state()->mode, 3);
    EXPECT_EQ(CLIP_state()->vertexformat, 0x10001u);
}

} // namespace
