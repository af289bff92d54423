// Y3D objects: the loader's refusals (each before anything is taken), the
// element filter, the slot table, clones, material binding, texture
// coordinate scaling, the leak report and the queue.
#include "tests/game/present/y3d/y3dkit.h"

#include "engine/mem/byteorder.h"
#include "game/present/tpage/tpage.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

// Where the writer puts things in the square's file.
constexpr size_t HEADER = 16, BONE = 128, MATERIAL = 80, NORMAL = 24, VERTEX = 68, FACE = 64;
// Each chunk starts with an 8-byte head, except the object chunk, whose 12 bytes end in the total
// number of faces. An element has a 4-byte tag and a 100-byte record before its faces. The offsets
// come to 16, 152, 240, 272, 552, 564 and 668, and hold for the square's one bone, material,
// normal and element and its four vertices.
constexpr size_t SKEL_AT = HEADER, MATR_AT = SKEL_AT + 8 + BONE, NORM_AT = MATR_AT + 8 + MATERIAL,
                 VERT_AT = NORM_AT + 8 + NORMAL, OBJT_AT = VERT_AT + 8 + 4 * VERTEX, ELEMENT_AT = OBJT_AT + 12,
                 FACES_AT = ELEMENT_AT + 4 + 100;

// Overwrites four bytes in little-endian order without changing the file's length; the offset must
// leave room for all four.
void put(Bytes &b, size_t at, uint32_t value)
{
    MEM_putle(b.data() + at, value, 4);
}

// A chunk head's tag renamed so the loader skips it (its records then read
// as further chunk heads), and its records cut out of the file.
Bytes without(const Bytes &file, size_t at, size_t bytes)
{
    // Joins what lies before the cut to what lies after it. No count elsewhere is adjusted, so a
    // caller that needs them to agree must write them itself.
    Bytes out(file.begin(), file.begin() + (long)at);
    out.insert(out.end(), file.begin() + (long)(at + bytes), file.end());
    return out;
}

// Adds the module's heading and a closing newline. A message that brings its own newline, such as
// "corrupt file\n", therefore ends in two.
std::string creation(const std::string &message)
{
    return "Y3D - Object creation module\nERROR - " + message + "\n";
}

// Heap bytes in use: a refused file must leave them as they were.
int32_t inuse()
{
    // The negated free total rises by what is taken, so two readings can be compared, but one
    // alone is not a number of bytes in use.
    return -MEM_totalfree();
}

TEST_F(Y3dTest, LoadedSquareKeepsItsRecordsAndIndexes)
{
    int32_t n = y3dload(Y3DW_write(y3dsquare()));
    ASSERT_GT(n, 0);
    Y3dObject *o = Y3D_object(n);
    EXPECT_EQ(Y3D_currentObject(), o);
    EXPECT_STREQ(o->name, "square");
    EXPECT_EQ(o->vertexCount, 4);
    EXPECT_EQ(o->elementCount, 1);
    EXPECT_EQ(o->position[2], 100.0f);
    // The second face is made of vertices 0, 2 and 3.
    EXPECT_EQ(o->elements[0].faces[1].corner[2].vertex, 3);
    EXPECT_EQ(o->elements[0].faceList[1], 2);
    // One bit for each vertex the element's faces use: 0 to 3 give 0xF. The single normal gives
    // 0x1.
    EXPECT_EQ(o->elements[0].vertexMask[0], 0xFu);
    EXPECT_EQ(o->elements[0].normalMask[0], 0x1u);
    EXPECT_STREQ(o->materials[0].name, "Paint");
    // Unlit colours at creation: light colour plus base colour, opaque.
    EXPECT_EQ(o->target[2].colour, 0xFF000000u | ((100u << 16 | 50u << 8 | 20u) + 0x00010203u));
}

// One way to spoil a good file. The edit takes its bytes by value and returns the changed copy, so
// a case cannot affect the next.
struct Refusal {
    const char *what;
    std::function<Bytes(Bytes)> edit;
    std::string printed;
};

TEST_F(Y3dTest, BadFilesAreRefusedWithTheirMessageAndTakeNothing)
{
    const Bytes good = Y3DW_write(y3dsquare());
    // The index cases use the first number out of range where the count is small: vertex 4 of
    // four, material 1 of one, normal 1 of one. For "faces past the total" the element claims 3
    // faces against a total of 2; for "faces past the file" both say 9, so the counts agree and it
    // is the file's length that gives it away.
    const Refusal cases[] = {
        {"tag", [](Bytes b) { b[3] = '!'; return b; }, creation("not a Y3D file\n")},
        {"version", [](Bytes b) { float f = 2.5f; std::memcpy(&b[4], &f, 4); return b; },
         creation("wrong Y3D file version (found 2.500000, expecting 2.565950), convert it again")},
        {"no skeleton", [](Bytes b) { return without(b, SKEL_AT, 8 + BONE); }, creation("missing skeleton chunk\n")},
        {"no material", [](Bytes b) { return without(b, MATR_AT, 8 + MATERIAL); }, creation("missing material chunk\n")},
        {"no normal", [](Bytes b) { return without(b, NORM_AT, 8 + NORMAL); }, creation("missing normal chunk\n")},
        {"no vertex", [](Bytes b) { return without(b, VERT_AT, 8 + 4 * VERTEX); }, creation("missing vertex chunk\n")},
        {"no element", [](Bytes b) { return without(b, OBJT_AT, b.size() - 8 - OBJT_AT); },
         creation("no element loaded\n")},
        {"element tag", [](Bytes b) { b[ELEMENT_AT] = 'X'; return b; }, creation("corrupt file\n")},
        {"faces past the total", [](Bytes b) { put(b, ELEMENT_AT + 4 + 76, 3); return b; }, creation("corrupt file\n")},
        {"faces past the file",
         [](Bytes b) { put(b, OBJT_AT + 8, 9); put(b, ELEMENT_AT + 4 + 76, 9); return b; }, creation("corrupt file\n")},
        {"corner vertex", [](Bytes b) { put(b, FACES_AT + 16, 4); return b; }, creation("corrupt file\n")},
        {"face material", [](Bytes b) { put(b, FACES_AT + 48, 1); return b; }, creation("corrupt file\n")},
        {"vertex normal", [](Bytes b) { put(b, VERT_AT + 8 + 44, 1); return b; }, creation("corrupt file\n")},
        {"vertex bone", [](Bytes b) { put(b, VERT_AT + 8 + 16, 7); return b; }, creation("corrupt file\n")},
        {"no end", [](Bytes b) { b.resize(b.size() - 8); return b; }, creation("corrupt file\n")},
        {"empty element", [](Bytes b) { put(b, OBJT_AT + 8, 0); put(b, ELEMENT_AT + 4 + 76, 0);
                                        // The faces are cut out and both counts are 0, so the file
                                        // agrees with itself and gets past the corrupt-file
                                        // checks. The refusal then comes from the compiling step,
                                        // under another module's heading.
                                        return without(b, FACES_AT, 2 * FACE); },
         "Y3D - Script compiler module\nERROR - element has no faces in it\n"},
    };
    // Taken once, ahead of the loop, so a few bytes lost in one case would also show in the cases
    // after it.
    int32_t before = inuse();
    for (const Refusal &c : cases) {
        Bytes bad = c.edit(good);
        int32_t code = -1;
        EXPECT_EQ(y3dfatal([&] { y3dload(bad); }, &code), c.printed) << c.what;
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(inuse(), before) << c.what;
        // Slot 1 is still the first free one, so the refusal has not used up a slot either.
        EXPECT_EQ(Y3D_firstFreeSlot(), 1) << c.what;
    }
}

// Every cut of the file short of its end tag is refused and takes nothing
// (the end tag's count is never read).
TEST_F(Y3dTest, EveryTruncationIsRefused)
{
    const Bytes good = Y3DW_write(y3dsquare());
    int32_t before = inuse();
    // The last four bytes are the end tag's count, so the loop stops before lengths that still
    // contain the whole tag.
    for (size_t length = 0; length < good.size() - 4; length++) {
        Bytes cut(good.begin(), good.begin() + (long)length);
        std::string out = y3dfatal([&] { y3dload(cut); });
        // Just the heading is compared, because the message depends on which chunk the cut falls
        // in.
        EXPECT_EQ(out.rfind("Y3D - Object creation module\nERROR - ", 0), 0u) << length << ": " << out;
        // An assertion, since one leak would make every later length fail as well.
        ASSERT_EQ(inuse(), before) << length;
    }
}

// The hand-made files of tests/data/y3d: bytes the writer never makes.
TEST_F(Y3dTest, HandMadeFilesAreReadOrRefused)
{
    struct Case {
        const char *file;
        const char *printed; // null: loads
    } cases[] = {
        {"skipped.y3d", nullptr},
        {"faceindex.y3d", "corrupt file\n"},
        {"hugecount.y3d", "corrupt file\n"},
        {"endsearly.y3d", "missing material chunk\n"},
        {"zeronorm.y3d", "corrupt file\n"},
        {"endtag.y3d", nullptr},
    };
    for (const Case &c : cases) {
        // Opened as binary so that no byte is translated on the way in.
        std::ifstream in(std::string(ZANT_GOLDEN_DIR) + "/../data/y3d/" + c.file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as the
        // declaration of a function.
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened gives no bytes, and those would be refused too, so it is
        // caught here rather than passing for a refusal.
        ASSERT_FALSE(bytes.empty()) << c.file;
        if (!c.printed) {
            int32_t n = y3dload(bytes);
            ASSERT_GT(n, 0) << c.file;
            Y3D_freeObject(n);
        } else {
            EXPECT_EQ(y3dfatal([&] { y3dload(bytes); }), creation(c.printed)) << c.file;
        }
    }
}

TEST_F(Y3dTest, TheFilterKeepsNamedElementsInTheirShareOfTheFaces)
{
    Y3dSource s = y3dsquare();
    s.elements.push_back(s.elements[0]);
    s.elements[1].name = "backSIDE";
    // Marks the second element's first face, so that the check below can tell whose faces were
    // kept.
    s.elements[1].faces[0].vertex[0] = 3;
    // The written zero and the literal's own put two zero bytes after the name.
    static const char FILTER[] = "BACKSIDE\0";
    int32_t n = y3dload(Y3DW_write(s), FILTER);
    ASSERT_GT(n, 0);
    Y3dObject *o = Y3D_object(n);
    ASSERT_EQ(o->elementCount, 1);
    EXPECT_STREQ(o->elements[0].name, "backSIDE");
    // The element left out still has its two faces' room at the front of the array, so the kept
    // faces start at index 2.
    EXPECT_EQ(o->elements[0].faces, o->faces + 2);
    EXPECT_EQ(o->elements[0].faces[0].corner[0].vertex, 3);
    EXPECT_EQ(Y3D_findElement(o, "BACKSIDE"), &o->elements[0]);
    // The element exists in the file but was filtered out, and looking for it ends the program
    // rather than returning null.
    EXPECT_EQ(y3dfatal([&] { Y3D_findElement(o, "front"); }), "Y3D - Object handling module\nERROR - element not found\n");
}

TEST_F(Y3dTest, CompilingAgainRebuildsTheMasksAndKeepsNothingOld)
{
    int32_t n = y3dload(Y3DW_write(y3dsquare()));
    Y3dObject *o = Y3D_object(n);
    // The face becomes 0, 2, 1, so the mask must drop from 0xF to 0x7. The masks are not updated
    // by the edit itself, only by compiling again.
    o->elements[0].faces[1].corner[2].vertex = 1; // vertex 3 no longer used
    Y3D_compileElement(o, "front");
    EXPECT_EQ(o->elements[0].vertexMask[0], 0x7u);
    // Once the blocks have settled, compiling again takes no more.
    int32_t before = inuse();
    for (int i = 0; i < 3; i++)
        Y3D_compileElement(o, "front");
    // Each compile must give back the blocks of the one before, or three rounds would show as
    // growth.
    EXPECT_EQ(inuse(), before);
}

TEST_F(Y3dTest, MoreThan128ElementsAreTooMany)
{
    Y3dSource s = y3dsquare();
    // The copies share one name, which the loader accepts.
    while (s.elements.size() < 129)
        s.elements.push_back(s.elements[0]);
    Bytes file = Y3DW_write(s);
    EXPECT_EQ(y3dfatal([&] { y3dload(file); }), creation("too many elements\n"));
    // One element fewer is exactly the limit of 128, and that file must load.
    s.elements.pop_back();
    int32_t n = y3dload(Y3DW_write(s));
    ASSERT_GT(n, 0);
    EXPECT_EQ(Y3D_object(n)->elementCount, 128);
}

TEST_F(Y3dTest, SlotsRunFrom1To510)
{
    Bytes file = Y3DW_write(y3dsquare());
    // Each load takes the lowest free slot, starting at 1, so the numbers run without a gap.
    for (int32_t expected = 1; expected <= Y3D_LASTOBJECT; expected++)
        ASSERT_EQ(y3dload(file), expected);
    int32_t before = inuse();
    EXPECT_EQ(y3dfatal([&] { y3dload(file); }), creation("no more objects\n"));
    EXPECT_EQ(inuse(), before);
    // A slot freed in the middle is the one handed out next.
    Y3D_freeObject(77);
    EXPECT_EQ(y3dload(file), 77);
}

// A clone made the way its caller makes one: its own records over the
// source's arrays.
int32_t clone(int32_t source)
{
    // The clone gets its own bones, materials and elements, while its vertices, normals and faces
    // are the source's arrays. The source must therefore outlive it.
    Y3dObject *s = Y3D_object(source);
    // The blocks come from the library's allocator, because the object takes them over and they go
    // when it is freed.
    auto copy = [](const void *from, int32_t bytes, const char *name) {
        void *to = Y3D_alloc(bytes, name);
        std::memcpy(to, from, (size_t)bytes);
        return to;
    };
    auto *bones = (Y3dBone *)copy(s->bones, s->boneCount * (int32_t)sizeof(Y3dBone), "bones");
    auto *materials = (Y3dMaterial *)copy(s->materials, s->materialCount * (int32_t)sizeof(Y3dMaterial), "materials");
    auto *elements = (Y3dElement *)copy(s->elements, s->elementCount * (int32_t)sizeof(Y3dElement), "elements");
    int32_t n = Y3D_createObject(s, s->vertices, s->vertexCount, s->normals, s->normalCount, bones, s->boneCount,
                                 materials, s->materialCount, elements, s->elementCount, s->faces, nullptr, "clone");
    // Creating the object does not tie it to its source, so the link and the source's count are
    // set here. Freeing the clone lowers that count again.
    Y3D_object(n)->cloneOf = s;
    s->clones++;
    return n;
}

TEST_F(Y3dTest, ClonesAreFreedBeforeTheirSource)
{
    int32_t before = inuse();
    // The first round tries to free the source too early and the second does not. Both must end
    // with the heap as it began, so the refusal itself leaves nothing behind.
    for (bool sourceFirst : {true, false}) {
        int32_t source = y3dload(Y3DW_write(y3dsquare()));
        int32_t copy = clone(source);
        if (sourceFirst) {
            EXPECT_EQ(y3dfatal([&] { Y3D_freeObject(source); }),
                      "Y3D - Object handling module\nERROR - this object has clones, you have to remove them before\n\n");
            // The refused call has changed nothing: the source is still in its slot with its one
            // clone.
            EXPECT_EQ(Y3D_object(source)->clones, 1);
        }
        Y3D_freeObject(copy);
        EXPECT_EQ(Y3D_object(source)->clones, 0);
        Y3D_freeObject(source);
        EXPECT_EQ(inuse(), before) << sourceFirst;
    }
}

TEST_F(Y3dTest, MaterialsAreBoundByNameIgnoringCase)
{
    ASSERT_GT(y3dload(Y3DW_write(y3dsquare())), 0);
    Y3dMaterial &m = Y3D_currentObject()->materials[0];
    // The first colour is stored whole and the second is split into channels: 0x102030 gives 16,
    // 32 and 48.
    Y3D_setMaterialColour("PAINT", 0x00ABCDEF, 0x00102030);
    EXPECT_EQ(m.colour, 0x00ABCDEFu);
    EXPECT_EQ(m.red, 16.0f);
    EXPECT_EQ(m.green, 32.0f);
    EXPECT_EQ(m.blue, 48.0f);
    // No material has this name, so the call changes nothing and does not end the program. It also
    // shows that a name which merely begins alike is no match.
    Y3D_setMaterialColour("paint2", 1, 0x00FFFFFF);
    EXPECT_EQ(m.colour, 0x00ABCDEFu);
    // The material's colours become its corners' vertex colours; a vertex
    // of no such corner keeps only an opaque black base.
    Y3dObject *o = Y3D_currentObject();
    // Marks the material as one that hands its colours to its vertices, and must be set before the
    // update below.
    m.flags |= Y3D_MATERIAL_LIGHTCOLOUR;
    o->elements[0].faces[1].corner[2].vertex = 1; // vertex 3 now unused
    y3d_updatematerialrgb();
    EXPECT_EQ(o->vertices[0].base, 0xFFABCDEFu);
    EXPECT_EQ(o->vertices[0].red, 16.0f);
    EXPECT_EQ(o->vertices[2].blue, 48.0f);
    EXPECT_EQ(o->vertices[3].base, 0xFF000000u);
    EXPECT_EQ(o->vertices[3].red, 0.0f);
    EXPECT_EQ(o->target[3].colour, 0xFF000000u) << "an unlit object's colours are reset";

    // The slot lies at (64, 32) on a 128 x 64 page, with a different size on each axis so that
    // swapped axes would show.
    static const char PAGE[] = "TPAGE\n{\nNAME=p\nWIDTH=128\nHEIGHT=64\nTYPE=RGB_565\nTSLOT\n{\nNAME=s\nWIDTH=32\n"
                               "HEIGHT=16\nUOFFSET=64\nVOFFSET=32\n}\n}\n}\n";
    TPAGE_init(1, 1);
    ASSERT_EQ(TPAGE_load(PAGE, (uint32_t)std::strlen(PAGE), 0), 1);
    TPAGE_getSlot(0)->page->texture = 12;
    // Binding takes the texture handle and the page size from the slot's page, and the texture
    // size from the slot.
    Y3D_setMaterialTexture("pAiNt", 0);
    EXPECT_EQ(m.texture, 12);
    EXPECT_EQ(m.pageWidth, 128);
    EXPECT_EQ(m.textureWidth, 32);
    EXPECT_EQ(m.textureHeight, 16);
    // The offset points to the middle of the slot's first texel: 64 + 0.5 over the page width of
    // 128.
    EXPECT_FLOAT_EQ(m.uoffset, 64.5f / 128);
    EXPECT_FLOAT_EQ(m.voffset, 32.5f / 64);
    TPAGE_shutdown();
}

TEST_F(Y3dTest, ScalingTextureCoordinatesRoundTrips)
{
    ASSERT_GT(y3dload(Y3DW_write(y3dsquare())), 0);
    Y3dObject *o = Y3D_currentObject();
    Y3dMaterial &m = o->materials[0];
    m.texture = 5;
    Y3dFace &face = o->elements[0].faces[0];
    Y3D_scaleMaterialUVs(o);
    EXPECT_TRUE(m.flags & Y3D_MATERIAL_SCALED);
    // The factor is the texture size less one over the page size: (17 - 1) / 64 takes u from 16 to
    // 4, and (9 - 1) / 32 takes v from 8 to 2.
    EXPECT_FLOAT_EQ(face.corner[1].u, 16.0f * 16 / 64);
    EXPECT_FLOAT_EQ(face.corner[1].v, 8.0f * 8 / 32);
    // Scaling also copies the material's texture handle into its faces.
    EXPECT_EQ(face.texture, 5);
    // The flag on the material guards the coordinates; without it a second call would take u from
    // 4 to 1.
    Y3D_scaleMaterialUVs(o); // already scaled: unchanged
    EXPECT_FLOAT_EQ(face.corner[1].u, 4.0f);
    // Divides by the same factors and clears the flag, so the material's sizes must not change
    // between scaling and this call.
    Y3D_unscaleMaterialUVs(o, &m);
    EXPECT_FALSE(m.flags & Y3D_MATERIAL_SCALED);
    EXPECT_FLOAT_EQ(face.corner[1].u, 16.0f);
    EXPECT_FLOAT_EQ(face.corner[2].u, 32.0f);
    EXPECT_FLOAT_EQ(face.corner[1].v, 8.0f);
}

TEST_F(Y3dTest, TheLeakReportNamesObjectsNeverFreed)
{
    Y3dSource s = y3dsquare();
    ASSERT_EQ(y3dload(Y3DW_write(s)), 1);
    // All three objects are called "square", so the new element name shows that the report prints
    // the first element's name and not the object's.
    s.elements[0].name = "Second";
    ASSERT_EQ(y3dload(Y3DW_write(s)), 2);
    ASSERT_EQ(y3dload(Y3DW_write(s)), 3);
    Y3D_freeObject(2);
    testing::internal::CaptureStdout();
    Y3D_reportLeaks();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "object 1 not freed : Front\nobject 3 not freed : Second\n2 errors\n");
    // After the report no object is selected.
    EXPECT_EQ(Y3D_currentObject(), nullptr);
}

TEST_F(Y3dTest, TheQueueDrawsNearestFirstAndHolds128)
{
    Y3dSource square = y3dsquare();
    // Both faces are drawn whichever way they are turned, so the number of triangles does not
    // depend on culling.
    square.elements[0].flags = Y3D_ELEMENT_DOUBLESIDED;
    int32_t n[3];
    for (int i = 0; i < 3; i++) {
        n[i] = y3dload(Y3DW_write(square));
        // The objects stand at x 100, 200 and 300, so the place of a triangle on the screen tells
        // whose it is.
        Y3D_object(n[i])->position[0] = 100.0f * (float)(i + 1);
    }
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 480, 0, 0);
    Y3D_beginFrame();
    Y3D_clearQueue();
    const float depths[3] = {5, 1, 3};
    for (int i = 0; i < 3; i++) {
        Y3D_selectObject(n[i]);
        // Queues the object selected at that moment, which is why each is selected first.
        ASSERT_EQ(Y3D_queueObject(depths[i]), 1);
    }
    // A negative depth is refused.
    EXPECT_EQ(Y3D_queueObject(-1), 0);
    // Flushing selects objects as it draws, so the selection is set to a known one to see that it
    // comes back.
    Y3D_selectObject(n[0]);
    cliprecord() = {};
    Y3D_flushQueue();
    EXPECT_EQ(Y3D_currentObjectId(), n[0]);
    EXPECT_EQ(Y3D_queueLength(), 0);
    // Two faces an object, in the order 1, 3, 5: the objects 2, 3, 1.
    ASSERT_EQ(cliprecord().tris.size(), 18u);
    const int drawn[3] = {1, 2, 0};
    // An object gives two triangles, six corners, so every sixth corner is its vertex 0, which
    // lies 10 left of its place. The second object has 200 - 10 = 190, and 320 - 0.8 * 190 = 168;
    // the third gives 88 and the first 248.
    for (int k = 0; k < 3; k++) {
        float x = cliprecord().tris[(size_t)(6 * k)].x;
        float expected = 320 - 0.8f * (100.0f * (float)(drawn[k] + 1) - 10);
        EXPECT_NEAR(x, expected, 0.01f) << k;
    }
    // The same object may be queued again and again; each call takes a place of its own.
    for (int i = 0; i < Y3D_QUEUESIZE; i++)
        ASSERT_EQ(Y3D_queueObject((float)i), 1);
    EXPECT_EQ(Y3D_queueObject(1), 0) << "the queue holds 128";
    // Emptied so that no entry is left for the objects that TearDown frees.
    Y3D_clearQueue();
}

} // namespace
