// Model files: what opening reads, that it writes nothing, and the damaged
// files it refuses with a line on channel "3d".
#include "game/present/r3d/modelfile.h"

#include "tests/game/present/r3d/r3dmodels.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The second node hangs from the first and gives the damages below a parent to spoil and a node
// count of 2 to overstep.
RavFile boxFile()
{
    RavFile f = oneMeshFile(RAVS_box("crate", {1, 2, 3}, 0));
    f.meshes[0].groups[0].texture = 0;
    f.models[0].nodes.push_back({-1, RAV_IDENTITY, RAV_IDENTITY});
    return f;
}

std::vector<uint8_t> written(const RavFile &f)
{
    std::vector<uint8_t> out;
    std::string error;
    // EXPECT and not ASSERT: gtest's fatal macros return without a value, so they do not compile
    // in a function that returns one.
    EXPECT_TRUE(RAVW_write(f, &out, &error)) << error;
    return out;
}

TEST(ModelFile, OpenedTwiceReadsTheSameAndWritesNothing)
{
    std::vector<uint8_t> bytes = written(boxFile());
    ModelImage first(bytes);
    ASSERT_NE(first.file(), nullptr);
    // The second image starts from the first one's bytes after they were relocated and opened, so
    // a write into them would show here or in the comparison with the untouched copy.
    ModelImage second(first.bytes());
    ASSERT_NE(second.file(), nullptr);
    EXPECT_EQ(first.bytes(), bytes);
    EXPECT_EQ(second.bytes(), bytes);
    for (const ModelFile *f : {first.file(), second.file()}) {
        ASSERT_EQ(f->directory.size(), 2u);
        EXPECT_STREQ(f->directory[0].name, "model");
        EXPECT_STREQ(f->directory[1].name, "crate");
        ASSERT_EQ(f->textureNames.size(), 1u);
        EXPECT_STREQ(f->textureNames[0], "skin");
        EXPECT_EQ(f->colourCount, 1u);
        EXPECT_EQ(f->models[0].nodeCount, 2u);
        // Faces do not share vertices: 6 faces * 4 corners = 24, and 6 * 2 triangles * 3 = 36
        // indexes.
        EXPECT_EQ(f->meshes[0].sets[0].vertexCount, 24u);
        EXPECT_EQ(f->meshes[0].groups[0].indexCount, 36u);
        EXPECT_EQ(f->meshes[0].nodesNeeded, 1u);
    }
    // The result counts within the entry's type: the crate is directory entry 1 but mesh 0. A text
    // longer than the name finds nothing and gives -1.
    EXPECT_EQ(r3d::findEntry(first.file(), r3d::MESH_ENTRY, "CRA", 0, nullptr), 0);
    EXPECT_EQ(r3d::findEntry(first.file(), r3d::MESH_ENTRY, "crates", 0, nullptr), -1);
    EXPECT_EQ(r3d::findEntry(first.file(), r3d::MODEL_ENTRY, "", 0, nullptr), 0);
}

// The reason is a piece of the printed line; with a null reason only the general refusal is
// checked.
struct Damage {
    const char *what;
    std::function<void(std::vector<uint8_t> *)> apply;
    const char *reason;
};

// The set 0 record of the mesh, and the first group.
uint32_t set0(const std::vector<uint8_t> &b)
{
    return imageWord(b, imageRecord(b, 1) + 4);
}
uint32_t group0(const std::vector<uint8_t> &b)
{
    return imageWord(b, imageRecord(b, 1) + 24);
}
// Offset of the mesh's byte program. The damages change its byte 0, the number of matrices in a
// block, byte 3, a node index, and byte 5, the length of a run.
uint32_t program(const std::vector<uint8_t> &b)
{
    return imageWord(b, imageRecord(b, 1) + 8);
}

TEST(ModelFile, DamagedFilesAreRefusedWithTheirReason)
{
    // Several damages use the first bad value: node 2 of 2 nodes, index 24 of 24 vertices. The
    // group count 0x20000000 times a record size that is a multiple of 8 wraps to 0 in 32 bits, so
    // a check that multiplied in 32 bits would let it through.
    const Damage damages[] = {
        {"an offset past the end",
         [](std::vector<uint8_t> *b) { putImageWord(b, set0(*b) + 4, (uint32_t)b->size()); },
         "positions lie outside"},
        {"an overflowing count",
         [](std::vector<uint8_t> *b) { putImageWord(b, imageRecord(*b, 1) + 20, 0x20000000u); },
         "groups lie outside"},
        {"a node index at the count", [](std::vector<uint8_t> *b) { (*b)[program(*b) + 3] = 2; },
         "node past its model"},
        {"short runs", [](std::vector<uint8_t> *b) { (*b)[program(*b) + 5] = 3; }, "do not add up"},
        {"7 indexes", [](std::vector<uint8_t> *b) { putImageWord(b, group0(*b) + 4, 7); }, "multiple of 3"},
        {"an index past the vertices",
         [](std::vector<uint8_t> *b) { MEM_putle(b->data() + imageWord(*b, group0(*b) + 8), 24, 2); },
         "names a vertex past"},
        {"a name without NUL",
         [](std::vector<uint8_t> *b) {
             // The offset is set before the insert, while the size is still the place where the
             // new bytes will start. The name then runs to the last byte without a NUL.
             putImageWord(b, imageWord(*b, 32), (uint32_t)b->size());
             b->insert(b->end(), {'b', 'o', 'x'});
         },
         "does not end inside"},
        {"a forward parent",
         [](std::vector<uint8_t> *b) {
             uint32_t nodes = imageWord(*b, imageRecord(*b, 0) + 4);
             // Node records are 52 bytes with the parent first, so this is node 1's parent, and 1
             // - 2 = -1 is no node.
             putImageWord(b, nodes + 52, (uint32_t)-2);
         },
         "not an earlier node"},
        {"node 0 under another node",
         [](std::vector<uint8_t> *b) { putImageWord(b, imageWord(*b, imageRecord(*b, 0) + 4), (uint32_t)-1); },
         "not an earlier node"},
        {"a state list naming an address",
         [](std::vector<uint8_t> *b) {
             uint32_t list = imageWord(*b, group0(*b) + 12);
             // The value of this state is used as an instance's address, so a number from a file
             // would become a wild pointer.
             putImageWord(b, imageWord(*b, list + 4), R3D_CORE + R3D_STATE_FOLLOW);
         },
         "sets an address"},
        {"a material past the colours",
         [](std::vector<uint8_t> *b) { (*b)[imageWord(*b, imageRecord(*b, 1) + 16) + 1] = 1; },
         "colour past the file's"},
        {"a block of five matrices", [](std::vector<uint8_t> *b) { (*b)[program(*b)] = 5; }, "more than 4"},
        {"a program without its end",
         [](std::vector<uint8_t> *b) {
             putImageWord(b, imageRecord(*b, 1) + 8, (uint32_t)b->size());
             b->insert(b->end(), {1, 1, 1});
         },
         "runs outside the file"},
        {"a directory past the end", [](std::vector<uint8_t> *b) { putImageWord(b, 28, 1000000); },
         "directory lies outside"},
    };
    for (const Damage &d : damages) {
        // Each round damages a fresh image, so one damage cannot hide behind another.
        std::vector<uint8_t> bytes = written(boxFile());
        d.apply(&bytes);
        // Opening happens in ModelImage's constructor, so the capture must be running before it to
        // see the refusal.
        startprintcapture(PRINT_3D);
        ModelImage image(bytes);
        EXPECT_EQ(image.file(), nullptr) << d.what;
        EXPECT_TRUE(printedline("R3D_openModel - damaged model file")) << d.what;
        if (d.reason) {
            EXPECT_TRUE(printedline(d.reason)) << d.what << ": "
                                               << (capturedprints().empty() ? "" : capturedprints()[0]);
        }
        PRINT_shutdown();
    }
}

// Without colours the file lights nothing, so its material bytes are never read.
TEST(ModelFile, AFileWithoutColoursReadsNoMaterials)
{
    RavFile f = boxFile();
    std::vector<uint8_t> bytes = written(f);
    // The word at byte 20 is the file's colour count, 1 as written.
    putImageWord(&bytes, 20, 0);
    // LitColour numbers past any table, which nothing reads now.
    uint32_t materials = imageWord(bytes, imageRecord(bytes, 1) + 16);
    // With one colour in the file even a 1 in this byte is refused, as the damages above show.
    // 0xFF gets by only because a file without colours skips the check and leaves the materials
    // pointer null.
    bytes[materials + 1] = 0xFF;
    ModelImage image(bytes);
    ASSERT_NE(image.file(), nullptr);
    EXPECT_EQ(image.file()->meshes[0].materials, nullptr);
}

} // namespace
