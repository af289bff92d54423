// Glyph quads to the driver: the lazy driver block and its update, the
// select the batch spares, the shared index buffer's growth, meshes moved
// and recoloured without a new layout, and the null-mesh aborts.
#include "engine/font/font.h"

#include "tests/engine/font/fonttest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SubmitTest = FontTest;

// The driver block is made by the first print rather than by FONT_create, and the palette goes up
// again only after a setting changed it. FONT_release gives back the block but leaves the font
// usable, so the print after it makes a second one.
TEST_F(SubmitTest, TheFirstDrawMakesAndFillsTheDriverBlock)
{
    Font *f = make(ascii());
    FONT_print(f, 0, 0, "!!");
    FontRecorder &r = recorder();
    EXPECT_EQ(r.creates, 1);
    EXPECT_EQ(r.updates, 1);
    ASSERT_EQ(r.draws.size(), 1u);
    // Two glyphs at four vertices each.
    EXPECT_EQ(r.draws[0].quads.size(), 8u);
    EXPECT_EQ(r.draws[0].block, f->driverblock);
    EXPECT_EQ(f->driver, &RECORDINGDRIVER);
    EXPECT_EQ(r.palette[15], 0xFFFFFFFFu);

    FONT_print(f, 0, 0, "!");
    EXPECT_EQ(r.creates, 1);
    EXPECT_EQ(r.updates, 1) << "nothing changed";
    FONT_setattr(f, FONT_ATTR_FOREGROUND, (int32_t)0xFF00FF00u);
    FONT_print(f, 0, 0, "!");
    EXPECT_EQ(r.updates, 2) << "a new colour makes a new palette";
    EXPECT_EQ(r.palette[15], 0xFF00FF00u);
    FONT_release(f);
    EXPECT_EQ(r.frees, 1);
    FONT_print(f, 0, 0, "!");
    EXPECT_EQ(r.creates, 2);
    // One draw for each of the four prints, the one after the release included.
    EXPECT_EQ(r.draws.size(), 4u);
}

// With no allocations left recordcreate returns null. FONT_NEEDUPDATE has to stay set after that
// failure, since it is what makes the later print try the block again.
TEST_F(SubmitTest, WithoutADriverBlockNothingIsDrawnAndTheNextDrawTriesAgain)
{
    Font *f = make(ascii());
    recorder().allocationsleft = 0;
    FONT_print(f, 0, 0, "!");
    EXPECT_TRUE(recorder().draws.empty());
    EXPECT_TRUE(f->flags & FONT_NEEDUPDATE);
    EXPECT_EQ(FONT_tupdate(f), 0);
    recorder().allocationsleft = -1;
    FONT_print(f, 0, 0, "!");
    EXPECT_EQ(recorder().draws.size(), 1u);
    EXPECT_FALSE(f->flags & FONT_NEEDUPDATE);
}

// Only the block selected last is remembered, so inside the batch the order a, a, b, b, a costs
// three selects: coming back to a selects it anew. The print after FONT_endbatch selects again
// although a was the last block, giving 2 + 3 + 1 = 6.
TEST_F(SubmitTest, ABatchSelectsEachBlockOnce)
{
    Font *a = make(ascii()), *b = make(ascii());
    FONT_print(a, 0, 0, "!");
    FONT_print(a, 0, 0, "!");
    EXPECT_EQ(recorder().selects, 2) << "no batch: every draw selects";
    FONT_beginbatch();
    FONT_print(a, 0, 0, "!");
    FONT_print(a, 0, 0, "!");
    FONT_print(b, 0, 0, "!");
    FONT_print(b, 0, 0, "!");
    FONT_print(a, 0, 0, "!");
    EXPECT_EQ(recorder().selects, 2 + 3);
    FONT_endbatch();
    FONT_print(a, 0, 0, "!");
    EXPECT_EQ(recorder().selects, 6);
}

// Text that lays out no glyphs, empty or only line breaks, returns before the driver is touched,
// so not even the block is made.
TEST_F(SubmitTest, WithoutGlyphsNothingIsSubmitted)
{
    Font *f = make(ascii());
    FONT_print(f, 0, 0, "");
    FONT_print(f, 0, 0, "\n\n");
    EXPECT_TRUE(recorder().draws.empty());
    EXPECT_EQ(recorder().creates, 0);
    // Glyphs the clip drops all still bring the driver block up to date.
    FONT_setclip(f, 100, 100, 10, 10);
    FONT_print(f, 0, 0, "!!");
    EXPECT_EQ(recorder().creates, 1);
    ASSERT_EQ(recorder().draws.size(), 1u);
    // The draw call still reaches the driver, with zero quads.
    EXPECT_TRUE(recorder().draws[0].quads.empty());
}

// Capacity counts indices, four a glyph. 100 glyphs need exactly 400 and fit; 150 need 600, less
// than twice 400, so it doubles to 800; 500 need 2000, more than twice 800, so it takes the need
// itself.
TEST_F(SubmitTest, TheIndexBufferGrowsToTheNeedOrTwiceItsSize)
{
    Font *f = make(ascii());
    EXPECT_EQ(FONT_indexcapacity(), 400);
    const std::string hundred(100, '!'), long_(150, '!'), longer(500, '!');
    FONT_print(f, 0, 0, hundred.c_str());
    EXPECT_EQ(FONT_indexcapacity(), 400);
    FONT_print(f, 0, 0, long_.c_str());
    EXPECT_EQ(FONT_indexcapacity(), 800);
    FONT_print(f, 0, 0, longer.c_str());
    EXPECT_EQ(FONT_indexcapacity(), 2000);
    ASSERT_EQ(recorder().draws.size(), 3u);
    EXPECT_EQ(recorder().draws[2].quads.size(), 2000u);
}

TEST_F(SubmitTest, PrintfCutsALongResultTo511Characters)
{
    Font *f = make(ascii());
    FONT_printf(f, 0, 0, "%d%s", 42, std::string(600, '!').c_str());
    ASSERT_EQ(recorder().draws.size(), 1u);
    // The cut counts the formatted result: "42" and 509 of the exclamation marks, each with a
    // glyph in this font.
    EXPECT_EQ(recorder().draws[0].quads.size(), 4u * 511);
}

TEST_F(SubmitTest, AMeshIsMovedRecolouredAndDepthChangedWithoutANewLayout)
{
    Font *f = make(ascii());
    FONT_setattrf(f, FONT_ATTR_Z, 0.5f);
    FontMesh *m = FONT_createmesh(f, 10, 20, "!\"");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexcount, 8);
    // Start 10 plus two glyphs 4 wide.
    EXPECT_EQ(m->endx, 18.0f);
    EXPECT_EQ(m->z, 0.5f);
    EXPECT_EQ(m->changes, 0u);
    const BlinthVertex first = m->vertices[0];

    FONT_movemesh(m, 10, 20);
    EXPECT_EQ(m->changes, 0u) << "no move to where it stands";
    FONT_movemesh(m, 15, 18);
    // The order matters: CORNERS colours all four corners, then BOTTOMLEFT replaces one of them.
    // Vertices 4 and 7 below show both colours in the second glyph.
    FONT_setmeshattr(m, FONT_ATTR_CORNERS, 0xFF112233);
    FONT_setmeshattr(m, FONT_ATTR_BOTTOMLEFT, 0xFF445566);
    FONT_setmeshattrf(m, FONT_ATTR_W, 0.25f);
    // The setters only mark what changed; the vertices are brought up to date by the next
    // FONT_drawmesh, which clears the marks.
    EXPECT_EQ(m->changes, FONT_MESHMOVED | FONT_MESHCOLOURS | FONT_MESHDEPTH);
    EXPECT_EQ(FONT_getmeshattr(m, FONT_ATTR_CORNERS), 0xFF112233u);
    EXPECT_EQ(FONT_getmeshattr(m, FONT_ATTR_BOTTOMLEFT), 0xFF445566u);
    // An attribute that a mesh does not hold reads as zero, here and for XSCALE below.
    EXPECT_EQ(FONT_getmeshattr(m, FONT_ATTR_FOREGROUND), 0u);
    EXPECT_EQ(FONT_getmeshattrf(m, FONT_ATTR_W), 0.25f);
    EXPECT_EQ(FONT_getmeshattrf(m, FONT_ATTR_XSCALE), 0.0f);

    // The second pass has no changes pending and must give the same quads. As recorddraw
    // overwrites every x it is handed, it would fail if the driver were given the mesh's own
    // vertices, or if the move were applied twice.
    for (int32_t pass = 0; pass < 2; pass++) {
        FONT_drawmesh(m);
        ASSERT_EQ(recorder().draws.size(), (size_t)pass + 1);
        const std::vector<BlinthVertex> &q = recorder().draws.back().quads;
        ASSERT_EQ(q.size(), 8u);
        EXPECT_EQ(q[0].x, first.x + 5) << pass;
        EXPECT_EQ(q[0].y, first.y - 2) << pass;
        EXPECT_EQ(q[0].u, first.u);
        EXPECT_EQ(q[4].colour, 0xFF112233u);
        EXPECT_EQ(q[7].colour, 0xFF445566u);
        EXPECT_EQ(q[5].z, 0.5f);
        EXPECT_EQ(q[5].w, 0.25f);
        EXPECT_EQ(m->changes, 0u);
    }
    EXPECT_EQ(m->layoutx, 15.0f);
    EXPECT_EQ(m->vertices[0].x, first.x + 5) << "the mesh keeps its own vertices, the driver got a copy";
    // The font's later settings do not reach a mesh already laid out.
    FONT_setattrf(f, FONT_ATTR_XSCALE, 3);
    FONT_drawmesh(m);
    // Still the unscaled glyph width; a scale of 3 would give 12.
    EXPECT_EQ(recorder().draws.back().quads[1].x - recorder().draws.back().quads[0].x, 4.0f);
    FONT_freemesh(m);
}

// A mesh longer than the index buffer of the moment still draws whole: the
// buffer grows for it as for a print.
TEST_F(SubmitTest, DrawingAMeshGrowsTheIndexBuffer)
{
    Font *f = make(ascii());
    const std::string text(300, '!');
    FontMesh *m = FONT_createmesh(f, 0, 0, text.c_str());
    ASSERT_NE(m, nullptr);
    // Sets the capacity back to 400 after the mesh is made, so that the growth to 300 x 4 = 1200
    // indices has to come from FONT_drawmesh.
    FONT_initindices(0);
    ASSERT_EQ(FONT_indexcapacity(), 400);
    FONT_drawmesh(m);
    ASSERT_EQ(recorder().draws.size(), 1u);
    EXPECT_EQ(recorder().draws[0].quads.size(), 1200u);
    EXPECT_GE(FONT_indexcapacity(), 1200);
    FONT_freemesh(m);
}

TEST_F(SubmitTest, AMeshThatCannotBeHadIsNull)
{
    Font *f = make(ascii());
    const int32_t live = recorder().live;
    // Making a mesh takes more than one allocation. With 0 allowed the first fails; with 1 a later
    // one does, and the live count shows that the one already made is given back.
    for (int32_t allowed : {0, 1}) {
        recorder().allocationsleft = allowed;
        EXPECT_EQ(FONT_createmesh(f, 0, 0, "!!"), nullptr) << allowed;
        EXPECT_EQ(recorder().live, live) << allowed;
    }
    recorder().allocationsleft = -1;
    // Empty text is no failure: it gives a mesh that draws nothing and still has to be freed.
    FontMesh *empty = FONT_createmesh(f, 0, 0, "");
    ASSERT_NE(empty, nullptr);
    FONT_drawmesh(empty);
    EXPECT_TRUE(recorder().draws.empty());
    FONT_freemesh(empty);
    EXPECT_EQ(recorder().live, live);
}

// The capturing handler returns, so both functions must also leave without touching the mesh once
// they have reported it.
TEST_F(SubmitTest, NullMeshesAbortWithTheirMessages)
{
    FONT_drawmesh(nullptr);
    FONT_freemesh(nullptr);
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "FONT_drawmesh - NULL mesh\n");
    EXPECT_EQ(capturedaborts()[1], "FONT_freemesh - NULL mesh\n");
}

} // namespace
