// Drawing layers into the recording stub driver: submission in the three
// index modes, the clip pipeline's index size, the depth split, sorting by
// state, trails, the per-triangle depth step and the depth-sorted list.
#include "game/present/r3d/draw.h"

#include "tests/game/present/r3d/r3dframe.h"

#include <cmath>

namespace {

class R3dDraw : public R3dFrame {
protected:
    // The driver told 4-byte indexes, as the core then believes.
    void wideIndexes()
    {
        // The option alone tells the driver nothing; it takes a drawn frame. The previous mode is
        // put back afterwards, so the next frame runs in the test's own mode with the driver still
        // at 4 bytes.
        uint32_t mode = R3D_option(R3D_OPTION_INDEXMODE);
        R3D_setOption(R3D_OPTION_INDEXMODE, 1);
        frame();
        R3D_setOption(R3D_OPTION_INDEXMODE, mode);
    }
    // A null block stands for the defaults, which apply where nothing more specific is set.
    void setDefault(uint32_t code, intptr_t value) { R3D_setState(nullptr, code, value); }
};

TEST_F(R3dDraw, AWhollyVisibleMeshIsOneDriverMeshWithoutAnIndexWidth)
{
    scene();
    place(open(squareFile()), 0, 0, 10);
    // Puts the driver at 4 bytes beforehand, so any index width sent in the next frame would show
    // up in its log.
    wideIndexes();
    std::string log = frame();
    // The square is two triangles, sent in a single call.
    EXPECT_EQ(lines(log, "drawtrimesh"), (std::vector<std::string>{"drawtrimesh 2"}));
    EXPECT_TRUE(lines(log, "setstate 70").empty()) << log;
}

TEST_F(R3dDraw, IndexModesZeroThenOneTellTheDriverTwoThenFourBytes)
{
    scene(1, 0);
    place(open(squareFile()), 0, 0, 10);
    // Starting from 4 bytes makes the 2 a real change. The second frame must then stay silent,
    // since the width is sent only when it differs from what the driver last heard.
    wideIndexes();
    EXPECT_EQ(lines(frame(), "setstate 70"), (std::vector<std::string>{"setstate 70 2"}));
    EXPECT_TRUE(lines(frame(), "setstate 70").empty());
    R3D_setOption(R3D_OPTION_INDEXMODE, 1);
    EXPECT_EQ(lines(frame(), "setstate 70"), (std::vector<std::string>{"setstate 70 4"}));
}

TEST_F(R3dDraw, ModeTwoHandsTheDriverTheIndexedMeshRecord)
{
    scene(1, 2);
    place(open(squareFile()), 0, 0, 10);
    std::string log = frame();
    // The last number is the index count: two triangles of three indexes each.
    EXPECT_EQ(lines(log, "indexedmesh"), (std::vector<std::string>{"indexedmesh 4 452 4 6"}));
    EXPECT_EQ(lines(log, "setstate 435"), (std::vector<std::string>{"setstate 435 p"}));
    EXPECT_TRUE(lines(log, "drawtrimesh").empty());
    // A 3dfx board: never the record.
    R3D_setOption(R3D_OPTION_NOINDEXEDMESH, 1);
    log = frame();
    EXPECT_TRUE(lines(log, "indexedmesh").empty());
    EXPECT_EQ(lines(log, "drawtrimesh").size(), 1u);
}

// The record's counts are u16: a larger group goes as a plain mesh.
TEST_F(R3dDraw, AGroupPastTheRecordsCountsIsAPlainMesh)
{
    scene(1, 2);
    RavFile rav = squareFile();
    // One triangle fewer would still fit: 65538 is just 3 past 65535, the largest u16.
    rav.meshes[0] = RAVS_strip("long", 4, 0.1f, 10923, 0); // 21846 triangles: 65538 indexes
    // Moves the strip's z into y and flattens z to 0, so it stands upright with all of it at one
    // depth. Taking 2 from x shifts it sideways towards the middle of the view.
    for (RavVertex &v : rav.meshes[0].vertices)
        v.position = {v.position[0] - 2, v.position[2], 0};
    place(open(rav), 0, 0, 10);
    std::string log = frame();
    EXPECT_TRUE(lines(log, "indexedmesh").empty());
    EXPECT_EQ(lines(log, "drawtrimesh"), (std::vector<std::string>{"drawtrimesh 21846"}));
}

// u16 indexes reach the clip pipeline with 2-byte index slots, and the
// driver is left taking 2-byte indexes afterwards.
TEST_F(R3dDraw, ModeZeroClipsWithTwoByteIndexSlots)
{
    scene(1, 0);
    place(open(squareFile()), -5.5f, 0, 10); // half past the left edge
    std::string log = frame();
    EXPECT_FALSE(lines(log, "drawtrimesh").empty()) << log;
    std::vector<std::string> widths = lines(log, "setstate 70");
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), "setstate 70 2");
    EXPECT_EQ(CLIP_state()->indexsize, 4);
}

TEST_F(R3dDraw, ASplitLayerClearsTheDepthBetweenItsPasses)
{
    // What must stand between the two passes: the other window is cleared and window 2 is chosen
    // again before drawing goes on.
    const char *clear = "flushwindow\nwindow 3\nclearwindow\nwindow 2\n";
    struct Case {
        std::vector<float> depths;
        // With the split at 100, depths 500 and 600 belong to the far pass and 5 and 6 to the near
        // one. With nothing near, no clear is expected either.
        size_t far, near;
    } cases[] = {{{500, 5}, 1, 1}, {{500, 600}, 2, 0}, {{5, 6}, 0, 2}};
    for (const Case &c : cases) {
        scene();
        ModelFile *file = open(squareFile());
        // Copies have no main drawing: the split draws each instance once.
        for (float z : c.depths)
            place(file, 0, 0, z, 0, 1, 0);
        // The split is compared in scaled depth, so 100 scene units are multiplied by the
        // projection's scale.
        R3D_setStatef(&R3D_getLayer(0)->states, R3D_CORE + R3D_STATE_SPLIT, 100 * R3D_projection()->lodScale);
        std::string log = frame();
        size_t at = log.find(clear);
        // Without a clear, at is npos: the first substr then takes the whole log as the far pass,
        // while the second would throw and is therefore avoided.
        std::string farPass = log.substr(0, at), nearPass = at == std::string::npos ? "" : log.substr(at);
        EXPECT_EQ(lines(farPass, "drawtrimesh").size(), c.far) << log;
        EXPECT_EQ(lines(nearPass, "drawtrimesh").size(), c.near) << log;
        EXPECT_EQ(at == std::string::npos, c.near == 0) << log;
        // Each case builds its own scene, so the old one goes before the next begins.
        R3D_freeScene();
    }
}

TEST_F(R3dDraw, ASortedLayerChangesTextureAndBlendOncePerKey)
{
    scene();
    RavFile rav = squareFile();
    rav.textures = {"a", "b"};
    // The second group copies the first and differs in texture and blend alone, so each instance
    // adds one opaque and one blended record.
    RavGroup blended = rav.meshes[0].groups[0];
    blended.texture = 1;
    blended.states = {{BLINTH_STATE_BLEND, 2}};
    rav.meshes[0].groups.push_back(blended);
    ModelFile *file = open(rav);
    // Both defaults are set outright because blend and culling are part of the sort key.
    setDefault(BLINTH_STATE_BLEND, 0);
    setDefault(BLINTH_STATE_CULL, 0);
    // Driver ids (16 or less) reach the driver as they are; larger values
    // would be texture-manager records.
    TextureBinding a = {4, 1, 1, 0, 0}, b = {8, 1, 1, 0, 0};
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        RenderInstance *i = place(file, x, 0, 10);
        R3D_bindTexture(i, "a", &a);
        R3D_bindTexture(i, "b", &b);
    }
    R3D_setState(&R3D_getLayer(0)->states, R3D_CORE + R3D_STATE_SORTBYSTATE, 1);
    // A hidden texture's groups are not drawn here either.
    RenderInstance *hidden = place(file, 0, 2, 10);
    R3D_bindTexture(hidden, "", &a);
    R3D_showTextures(hidden, "", 0);
    std::string log = frame();
    std::vector<std::string> seen;
    for (const std::string &l : lines(log, "")) {
        // The space after 10 keeps states such as 100 out of the comparison.
        if (l.rfind("settexture", 0) == 0 || l.rfind("setstate 10 ", 0) == 0 || l.rfind("drawtrimesh", 0) == 0)
            seen.push_back(l);
    }
    // Comparison starts at the first sorted texture, leaving out the calls made while the frame is
    // set up.
    auto first = std::find(seen.begin(), seen.end(), "settexture 4");
    ASSERT_NE(first, seen.end()) << log;
    // Placed as a, b, a, b, a, b, the groups come out as three of a and then three of b, with one
    // texture change for each and a single blend change.
    EXPECT_EQ(std::vector<std::string>(first, seen.end()),
              (std::vector<std::string>{"settexture 4", "drawtrimesh 2", "drawtrimesh 2", "drawtrimesh 2",
                                        "settexture 8", "setstate 10 2", "drawtrimesh 2", "drawtrimesh 2",
                                        "drawtrimesh 2"}));
    // Three instances of two groups each. The hidden instance adds no records.
    EXPECT_EQ(r3d::stateRecordCount(), 6u);
}

// Past the 8192 records a layer was once held to.
TEST_F(R3dDraw, ASortedLayerTakesMoreThan8192Groups)
{
    scene();
    RavFile rav = squareFile();
    RavGroup one = rav.meshes[0].groups[0];
    // Two instances of 4200 groups give 8400 records, 208 past 8192. All groups share the same
    // triangles, which keeps the file small.
    rav.meshes[0].groups.assign(4200, one);
    ModelFile *file = open(rav);
    place(file, -1, 0, 10);
    place(file, 1, 0, 10);
    R3D_setState(&R3D_getLayer(0)->states, R3D_CORE + R3D_STATE_SORTBYSTATE, 1);
    frame();
    EXPECT_EQ(r3d::stateRecordCount(), 8400u);
}

TEST_F(R3dDraw, StateKeysCarryBlendTextureAndCulling)
{
    // Bit 63 holds blend, bit 0 culling, and the texture without its two low bits lies between:
    // 0x1234 / 4 = 0x48D, moved up by one. With blend on top, opaque groups sort before blended
    // ones whatever their texture. The last row shows that a very large texture value still stays
    // clear of bit 63.
    struct Case {
        intptr_t texture;
        uint32_t blend, cull;
        uint64_t key;
        intptr_t decoded;
    } cases[] = {
        {0x1234, 2, 2, 1ull << 63 | 0x48Dull << 1 | 1, 0x1234},
        {0x1237, 0, 0, 0x48Dull << 1, 0x1234}, // the two low bits are not kept
        {(intptr_t)0x7FFFFFFFFFFFFFF0, 1, 0, 1ull << 63 | 0x1FFFFFFFFFFFFFFCull << 1, (intptr_t)0x7FFFFFFFFFFFFFF0},
    };
    for (const Case &c : cases) {
        uint64_t key = r3d::stateKey(c.texture, c.blend, c.cull);
        EXPECT_EQ(key, c.key) << std::hex << c.texture;
        intptr_t texture;
        uint32_t blend, cull;
        r3d::decodeStateKey(key, &texture, &blend, &cull);
        EXPECT_EQ(texture, c.decoded);
        // One bit cannot hold the value itself, so any nonzero blend or culling comes back as 2.
        EXPECT_EQ(blend, c.blend ? 2u : 0u);
        EXPECT_EQ(cull, c.cull ? 2u : 0u);
    }
}

TEST_F(R3dDraw, AMovingMeshDrawsTrailImagesFadingByHalves)
{
    scene();
    RenderInstance *i = place(open(squareFile(0xFF808080u)), 0, 0, 10);
    // Three counts the mesh itself, so two trail images are added.
    setDefault(R3D_CORE + R3D_STATE_TRAILS, 3);
    R3D_setStatef(nullptr, R3D_CORE + R3D_STATE_TRAILSTRENGTH, 0.5f);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 1u) << "no trail before a frame in view";
    // The projected x of the first frame, read now because the next frame overwrites it.
    float before = i->lods[0].meshes[0]->buffer->buffer->vertices[0].x;
    Matrix34 at = *R3D_identity();
    at.m[9] = 1;
    at.m[11] = 10;
    R3D_setNodeMatrix(i, 0, &at);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 3u);
    const StubControl &c = *stub_.control();
    ASSERT_EQ(c.capturedcount, 3);
    // Each image steps half of the way back, so image 2 lies at now + 2 * 0.5 * (before - now),
    // exactly where the mesh was a frame ago.
    float now = c.captured[0].x, delta = (before - now) * 0.5f;
    EXPECT_NE(delta, 0.0f);
    // Halved as whole numbers: 255, 127, 63. The colour below the alpha must stay as it was.
    const uint32_t alpha[3] = {0xFF, 0x7F, 0x3F};
    for (int image = 0; image < 3; image++) {
        EXPECT_FLOAT_EQ(c.captured[image].x, now + image * delta) << image;
        EXPECT_EQ(c.captured[image].colour >> 24, alpha[image]) << image;
        EXPECT_EQ(c.captured[image].colour & 0xFFFFFF, 0x808080u) << image;
    }
    // A hidden texture is not drawn, but its trail images are.
    R3D_showTextures(i, "", 0);
    // The mesh is moved before each further frame, since the trail comes from the change in
    // position.
    at.m[9] = 2;
    R3D_setNodeMatrix(i, 0, &at);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 2u);
    // Past 8 halvings the alpha is 0: no more images are drawn.
    R3D_showTextures(i, "", 1);
    // A million images are asked for, yet 9 draws are expected: the mesh and 8 images. The alpha
    // ends the loop, not the count.
    setDefault(R3D_CORE + R3D_STATE_TRAILS, 1000000);
    at.m[9] = 3;
    R3D_setNodeMatrix(i, 0, &at);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 9u);
}

TEST_F(R3dDraw, ADepthStepRaisesEachTriangleAndPutsItBack)
{
    scene();
    RavFile rav = squareFile();
    rav.meshes[0] = RAVS_strip("strip", 3, 1, 3, 0);
    for (RavVertex &v : rav.meshes[0].vertices)
        v.position = {v.position[0], v.position[2], 0};
    RenderInstance *i = place(open(rav), -1.5f, 0, 10);
    // Step 2 raises triangle t by 2t / 32768, so the last of the six gets 10 / 32768, about
    // 0.0003.
    setDefault(R3D_CORE + R3D_STATE_DEPTHSTEP, 2);
    // Turning this off makes the mesh go out triangle by triangle, which the per-triangle step
    // needs.
    setDefault(R3D_CORE + R3D_STATE_MESHTEST, 0);
    std::string log = frame();
    ASSERT_EQ(lines(log, "drawtri").size(), 6u) << log;
    const StubControl &c = *stub_.control();
    const std::vector<BlinthVertex> &v = i->lods[0].meshes[0]->buffer->buffer->vertices;
    // The indexes are stored as bytes, two for each, so corner k of triangle t starts at byte 2 *
    // (3t + k).
    const uint8_t *indexes = i->lods[0].meshes[0]->record->groups[0].indexes;
    for (int t = 0; t < 6; t++) {
        for (int k = 0; k < 3; k++) {
            // Read from the buffer after the frame. Corners are shared between neighbours, so a
            // raise that was not taken back would add up and show here.
            float z = v[r3d::u16(indexes + 2 * (3 * t + k))].z;
            EXPECT_FLOAT_EQ(c.captured[3 * t + k].z, z + 2.0f * t / 32768) << t;
        }
    }
}

// The depth-sorted list, filled directly.
class R3dDepthList : public R3dDraw {
protected:
    void SetUp() override
    {
        R3dDraw::SetUp();
        // Order matters: the scene first, then states without culling or blending, so that no
        // triangle is dropped by its turn, then an empty list.
        scene();
        R3D_setState(&plain_, BLINTH_STATE_CULL, 0);
        R3D_setState(&plain_, BLINTH_STATE_BLEND, 0);
        R3D_applyStates(&plain_);
        r3d::beginDepthList();
    }
    void TearDown() override
    {
        // A test may leave culling applied, so the plain states return before the base fixture
        // closes down.
        R3D_applyStates(&plain_);
        R3dDraw::TearDown();
    }
    RenderStateBlock plain_;
    // Triangle t of depth z at x = 10 t.
    void add(float z, uint8_t code = 0)
    {
        // The x tells the triangles apart later: drawn() reads it back from the first corner, so
        // 30 means the fourth one added.
        float x = 10.0f * (float)(vertices_.size() / 3);
        for (int k = 0; k < 3; k++) {
            vertices_.push_back({x + (k == 1 ? 5.0f : 0.0f), k == 2 ? 5.0f : 0.0f, z, 1, 0xFFFFFFFFu, 0, 0, 0});
            codes_.push_back(code);
        }
    }
    void queue(bool withCodes)
    {
        std::vector<uint8_t> indexes;
        // Plain indexes 0, 1, 2 and so on, low byte first. The counter is 16 bits wide, so the
        // vertices must number fewer than 65536.
        for (uint16_t k = 0; k < vertices_.size(); k++)
            indexes.insert(indexes.end(), {(uint8_t)k, (uint8_t)(k >> 8)});
        // Held in the fixture so that the bytes outlive this call. When the outer vector grows,
        // the inner ones are moved and their bytes stay at the same address.
        indexes_.push_back(indexes);
        r3d::queueDepthList(vertices_.data(), withCodes ? codes_.data() : nullptr,
                            (uint32_t)vertices_.size() / 3, indexes_.back().data());
    }
    // The x of each triangle drawn, in order.
    std::vector<float> drawn()
    {
        // Empties the record first, so the captured corners come from this drawing alone.
        stub_.clearlog();
        r3d::drawDepthList();
        std::vector<float> xs;
        const StubControl &c = *stub_.control();
        for (int k = 0; k < c.capturedcount; k += 3)
            xs.push_back(c.captured[k].x);
        return xs;
    }
    std::vector<BlinthVertex> vertices_;
    std::vector<uint8_t> codes_;
    std::vector<std::vector<uint8_t>> indexes_;
};

TEST_F(R3dDepthList, FarthestTrianglesComeFirstAndEqualKeysKeepTheirOrder)
{
    // Keys 0.5 -> 32767, 0.25 -> 16383; past 1 and below 0 held to the ends.
    for (float z : {0.25f, 0.5f, 0.5f, 1.5f, -0.5f})
        add(z);
    queue(false);
    // Depth 1.5 is held to the largest key and comes first, the two at 0.5 stay in the order
    // added, and -0.5 is held to 0 and comes last.
    EXPECT_EQ(drawn(), (std::vector<float>{30, 10, 20, 0, 40}));
}

TEST_F(R3dDepthList, TrianglesOutOfViewAndTurnedAwayAreNotQueued)
{
    add(0.5f, CLIP_LEFT); // every corner off the left edge
    add(0.5f, 0);
    queue(true);
    EXPECT_EQ(r3d::depthListEntries(), 1u);
    // Adds to the same list: one entry from before and both triangles now make 3, in two batches.
    queue(false); // a wholly visible mesh queues every triangle
    EXPECT_EQ(r3d::depthListEntries(), 3u);
    EXPECT_EQ(r3d::depthListBatches(), 2u);

    // Starts the count afresh. The clip codes of the earlier triangles may stay, because the next
    // queue passes none.
    r3d::beginDepthList();
    vertices_.clear();
    add(0.5f);                                   // turned the way culling drops
    vertices_.push_back({50, 0, 0.5f, 1, 0, 0, 0, 0}); // degenerate: three points on a line
    vertices_.push_back({60, 0, 0.5f, 1, 0, 0, 0, 0});
    vertices_.push_back({70, 0, 0.5f, 1, 0, 0, 0, 0});
    // Swapping two corners reverses the direction the triangle is wound in, while the degenerate
    // one has no area in either direction.
    std::swap(vertices_[1], vertices_[2]);       // the first one turned to be kept
    RenderStateBlock cull;
    R3D_setState(&cull, BLINTH_STATE_CULL, 2);
    R3D_applyStates(&cull);
    queue(false);
    R3D_applyStates(&cull);
    EXPECT_EQ(r3d::depthListEntries(), 1u);
}

TEST_F(R3dDepthList, ACallThatDoesNotFitIsDroppedWhole)
{
    for (int t = 0; t < 100; t++)
        add(0.5f);
    // 327 calls of 100, then one of 100 more than fit.
    for (int n = 0; n < 327; n++)
        queue(false);
    EXPECT_EQ(r3d::depthListEntries(), 32700u);
    queue(false);
    EXPECT_EQ(r3d::depthListEntries(), 32700u);
}

// The list draws blended; the next layer's opaque group gets blend 0 back.
TEST_F(R3dDraw, TheBlendTheSortedListSetsIsPutBackForTheNextLayer)
{
    scene(2);
    RavFile clear = squareFile();
    clear.meshes[0].states = {{R3D_CORE + R3D_STATE_SORTED, 1}, {BLINTH_STATE_BLEND, 2}};
    place(open(clear), 0, 0, 10, 0);
    place(open(squareFile()), 0, 0, 10, 1);
    setDefault(BLINTH_STATE_BLEND, 0);
    // The first frame's log is dropped, so the one examined starts from the states a previous
    // frame left behind.
    frame();
    std::string log = frame();
    // The search for blend 0 starts at the list's blend 2, so an earlier reset cannot pass for the
    // one wanted. If it is absent, the result is npos, the largest value, and the last comparison
    // fails.
    size_t list = log.find("setstate 10 2"), opaque = log.find("setstate 10 0", list), mesh = log.find("drawtrimesh");
    ASSERT_NE(list, std::string::npos) << log;
    // The newline keeps drawtrimesh from matching: the sorted list draws single triangles.
    EXPECT_LT(list, log.find("drawtri\n"));
    EXPECT_LT(opaque, mesh) << log;
}

} // namespace
