// zantdata y3d: the text source's refusals, and the bar asset as the
// object library loads it.
#include "tools/zantdata/y3d/y3d_writer.h"

#include "engine/mem/heap.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"
#include "tools/y3dlab/y3dscene.h"

#include <gtest/gtest.h>

namespace {

// Checks the text parser by its exact refusals, then the finished asset by loading it. The first
// test feeds broken sources to the parser and compares whole messages, line number included. The
// second starts the heap, builds the bar in memory, loads it through the object library and reads
// its bones, elements, vertices and material back.
TEST(Y3dWriter, BadSourcesAreRefusedWithTheirLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"name a\nbone -1 0 0\n", "line 2: bad or missing field in \"bone\""},
        {"bone 0 0 0 0 0 0 0\n", "line 1: bad or missing field in \"bone\""}, // its own parent
        {"face 0 0 0 0 0 0 0 0 0 0\n", "line 1: a face before any element"},
        {"\n# note\nmesh 1\n", "line 3: unknown record \"mesh\""},
        {"bone -1 0 0 0 0 0 0\nnormal 0 0 1 0\nvertex 1 0 0 0 0 0 0 0 0\n",
         "line 3: a vertex names a normal or bone that does not exist"},
        {"bone -1 0 0 0 0 0 0\nmaterial m 0 0 0 0 0\nelement e 0 0 0 0 0 0 0 0\nface 0 0 0 0 0 0 0 0 0 0\n",
         "line 4: a face names a vertex or material that does not exist"},
        {"material m zz 0 0 0 0\n", "line 1: bad or missing field in \"material\""},
    };
    for (const Case &c : cases) {
        Y3dSource source;
        std::string error;
        EXPECT_FALSE(Y3DW_parse(c.text, &source, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Y3dWriter, TheBarLoadsWithItsTwoBonesAndElements)
{
    ASSERT_GT(MEM_init(4 << 20), 0);
    std::string error;
    std::vector<uint8_t> bar = Y3DLAB_bar(&error);
    ASSERT_FALSE(bar.empty()) << error;
    int32_t n = Y3D_loadObject(bar.data(), (uint32_t)bar.size(), nullptr);
    // Later lines look the object up by this handle, so a refused load has to end the test here.
    ASSERT_GT(n, 0);
    Y3dObject *o = Y3D_object(n);
    EXPECT_EQ(o->boneCount, 2);
    EXPECT_EQ(o->bones[1].parent, 0);
    // Both elements are indexed below, so a wrong count stops the test before those reads.
    ASSERT_EQ(o->elementCount, 2);
    EXPECT_STREQ(o->elements[0].name, "left");
    EXPECT_STREQ(o->elements[1].name, "right");
    EXPECT_EQ(o->elements[1].bone, 1);
    EXPECT_EQ(o->vertexCount, 40);
    int blended = 0;
    for (int32_t v = 0; v < o->vertexCount; v++)
        if (o->vertices[v].flags & Y3D_VERTEX_BLENDED) {
            blended++;
            // The equality is exact, so the loaded weights must add up to 1 without rounding
            // error.
            EXPECT_EQ(o->vertices[v].weight1 + o->vertices[v].weight2, 1.0f);
        }
    EXPECT_EQ(blended, 8) << "the middle ring follows both bones";
    EXPECT_EQ(o->materialCount, 1);
    EXPECT_TRUE(o->materials[0].flags & Y3D_MATERIAL_TEXTURED);
    Y3D_freeObject(n);
    MEM_shutdown();
}

} // namespace
