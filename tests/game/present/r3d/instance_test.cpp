// Model instances: levels of detail, node matrices and the shadow cell,
// visibility (own, followed, per mesh), bindings and their limits, the
// shared buffer, colours and the setters.
#include "game/present/r3d/instance.h"

#include "game/present/r3d/r3dcore.h"
#include "tests/game/present/r3d/r3dframe.h"
#include "tests/support/printcapture.h"

#include <cfloat>
#include <cmath>

namespace {

using R3dInstances = R3dFrame;

// Starting from the identity leaves the nine rotation words right. The origin sits in the last
// three words, 9 to 11, as matrices here act on row vectors.
Matrix34 translation(float x, float y, float z)
{
    Matrix34 m = *R3D_identity();
    m.m[9] = x;
    m.m[10] = y;
    m.m[11] = z;
    return m;
}

void expectMatrix(const Matrix34 &a, const Matrix34 &b, const char *what)
{
    for (int j = 0; j < 12; j++)
        EXPECT_NEAR(a.m[j], b.m[j], 1e-5) << what << " word " << j;
}

TEST_F(R3dInstances, LevelsOfDetailHoldTheirSlotWhereRangesOverlap)
{
    scene();
    // The two slots overlap from 80 to 100. At 90 both fit and the current slot is kept, so the
    // answer depends on where the case starts. From slot 0, 100 still stays and 100.5 moves on to
    // slot 1; from slot 1, 79 falls back to slot 0. Without the overlap an instance near one
    // threshold could change its level on every frame.
    std::vector<LodSlot> one(1), two(2);
    one[0].farMetric = FLT_MAX;
    two[0].farMetric = 100;
    two[1].nearMetric = 80;
    two[1].farMetric = FLT_MAX;
    // The cases are in the units of nearMetric and farMetric, while selectLod takes the value
    // before scaling, hence the division. The scale must be read after scene() has set the view.
    const float scale = R3D_projection()->lodScale;
    struct Case {
        const std::vector<LodSlot> *slots;
        uint32_t from;
        float metric;
        uint32_t to;
    } cases[] = {
        {&one, 0, 0, 0},    {&one, 0, 1e30f, 0}, {&two, 0, 90, 0},  {&two, 1, 90, 1},
        {&two, 0, 100, 0},  {&two, 0, 100.5f, 1}, {&two, 1, 79, 0}, {&two, 1, 1e30f, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r3d::selectLod(*c.slots, c.from, c.metric / scale), c.to) << c.from << " at " << c.metric;
}

TEST_F(R3dInstances, ASetOfOneSlotDrawsAtEveryDistance)
{
    scene();
    ModelFile *file = open(squareFile());
    // 60000 is still nearer than the far limit of 65535 the fixture sets, so only the choice of
    // level could drop the second instance.
    RenderInstance *near = place(file, 0, 0, 10), *far = place(file, 0, 0, 60000);
    std::string log = frame();
    EXPECT_EQ(lines(log, "drawtrimesh").size(), 2u);
    EXPECT_EQ(near->lods[0].farMetric, FLT_MAX);
    EXPECT_EQ(far->lod, 0u);
}

// World matrices are local x parent (row vectors: the child's own matrix first).
TEST_F(R3dInstances, AChainsWorldMatricesAreLocalTimesParent)
{
    scene();
    RavFile rav = squareFile();
    // A node's parent is a step back from its own index, so -1 twice makes the chain 0, 1, 2 and
    // not two children of node 0.
    rav.models[0].nodes = {RavNode{}, RavNode{-1, RAV_IDENTITY, RAV_IDENTITY}, RavNode{-1, RAV_IDENTITY, RAV_IDENTITY}};
    rav.meshes[0].vertices[0].influences = {{2, 1}};
    RenderInstance *i = place(open(rav), 0, 0, 10);
    Matrix34 turn = *R3D_matrixFromAngles(0, 0, 0.5f, 1, 2, 3), move = translation(0, 4, 0);
    R3D_setNodeMatrix(i, 1, &turn);
    R3D_setNodeMatrix(i, 2, &move);
    r3d::instanceVisibility(i);
    r3d::nodeMatrices(i, i->lods[0]);
    Matrix34 world1 = r3d::product(turn, i->world[0]);
    expectMatrix(i->world[1], world1, "node 1");
    expectMatrix(i->world[2], r3d::product(move, world1), "node 2");
    // Node 2's origin: (0, 4, 0) through node 1's turn and move, then node 0's place.
    EXPECT_NEAR(i->world[2].m[9], 1 - 4 * std::sin(0.5f), 1e-5);
    // In numbers: node 1 turns (0, 4, 0) into about (-1.918, 3.510, 0) and adds (1, 2, 3); node 0
    // adds z = 10. The origin ends at about (-0.918, 5.510, 13).
    EXPECT_NEAR(i->world[2].m[10], 2 + 4 * std::cos(0.5f), 1e-5);
    EXPECT_NEAR(i->world[2].m[11], 13, 1e-5);
}

TEST_F(R3dInstances, TheShadowCellClampsAtTheGridsEdges)
{
    scene();
    RenderInstance *i = place(open(squareFile()), 0, 0, 10);
    RenderLight *light = R3D_createLight();
    R3D_setLightDirection(light, 0, 1, 0);
    // Rows run along x. The 30 x 20 rectangle makes each cell 10 x 10, so x = 15, z = 5 is column
    // 1 of row 0, value 20, and x = -1, z = 15 clamps to column 0 of row 1, value 40.
    const uint8_t cells[6] = {10, 20, 30, 40, 50, 60}; // 3 x 2
    R3D_setLightGrid(light, 3, 2, cells);
    R3D_placeLightGrid(light, 0, 0, 30, 20);
    R3D_addLight(light, i);
    struct Case {
        float x, z;
        uint8_t cell;
    } cases[] = {{15, 5, 20}, {-50, -50, 10}, {1000, 5, 30}, {25, 1000, 60}, {-1, 15, 40}};
    for (const Case &c : cases) {
        Matrix34 at = translation(c.x, 0, c.z);
        R3D_setNodeMatrix(i, 0, &at);
        // The cell is looked up from node 0's place while the matrices are made, so a move shows
        // in gridCell only after this call. The field holds the cell's value, not its number.
        r3d::nodeMatrices(i, i->lods[0]);
        EXPECT_EQ(i->gridCell, c.cell) << c.x << ", " << c.z;
    }
    R3D_removeLight(light, i);
    r3d::nodeMatrices(i, i->lods[0]);
    // With no light grid left, the next pass resets the cell to 255 instead of leaving the 40 of
    // the last case.
    EXPECT_EQ(i->gridCell, 255);
}

TEST_F(R3dInstances, AMeshWithoutNodesIsNeverInView)
{
    scene();
    RavFile rav = squareFile();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(RAVW_write(rav, &bytes, &error));
    // The square is written as usual and then loses its nodes through this word of the mesh
    // record. That has to happen before ModelImage copies and opens the bytes.
    putImageWord(&bytes, imageRecord(bytes, 1) + 52, 0);
    images_.push_back(std::make_unique<ModelImage>(bytes));
    place(images_.back()->file(), 0, 0, 10);
    EXPECT_TRUE(lines(frame(), "drawtrimesh").empty());
    // Without mesh tests the mesh takes the instance's visibility.
    R3D_setState(nullptr, R3D_CORE + R3D_STATE_MESHTEST, 0);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 1u);
}

TEST_F(R3dInstances, AFollowerTakesTheVisibilityOfTheInstanceItHangsFrom)
{
    scene();
    ModelFile *file = open(squareFile());
    RenderInstance *leader = place(file, 0, 0, 10), *follower = place(file, 0, 0, -100);
    // The state's value is the leader's address, so the leader must live as long as the follower
    // uses it. By its own place, z = -100, the follower would be behind the camera.
    R3D_setState(R3D_getInstanceStates(follower), R3D_CORE + R3D_STATE_FOLLOW, (intptr_t)leader);
    R3D_setState(R3D_getInstanceStates(follower), R3D_CORE + R3D_STATE_FOLLOWNODE, 0);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 2u);
    EXPECT_EQ(follower->visibility, 2);
    // The leader's matrix replaces the follower's own node 0 instead of multiplying it: z is 10,
    // not 10 - 100 = -90.
    expectMatrix(follower->world[0], leader->world[0], "node 0");
    EXPECT_TRUE(R3D_isVisible(follower));
}

TEST_F(R3dInstances, ABindingsTexturesAreBoundByPrefixAndMoveTheirCoordinates)
{
    scene();
    RavFile a = squareFile(), b = squareFile();
    // The prefix "shirt" fits "shirt" and "shirt_back" but not "shorts", whose handle stays 0
    // until the empty prefix, which fits every name. A binding keeps one handle per texture name,
    // in the file's order.
    a.textures = {"shirt", "shorts"};
    b.textures = {"shirt_back"};
    ModelFile *fa = open(a), *fb = open(b);
    RenderInstance *i = place(fa, 0, 0, 10);
    ASSERT_NE(R3D_addMeshes(fb, "", i, 0, 0), nullptr);
    ASSERT_EQ(i->bindings.size(), 2u);
    TextureBinding page = {0x100, 0.5f, 0.25f, 0.5f, 0.75f};
    R3D_bindTexture(i, "SHIRT", &page);
    EXPECT_EQ(i->bindings[0]->handles, (std::vector<intptr_t>{0x100, 0}));
    EXPECT_EQ(i->bindings[1]->handles, (std::vector<intptr_t>{0x100}));
    // The square's corners run over u, v 0..1: now over the rectangle.
    const RenderMesh *m = i->lods[0].meshes[0];
    // The page scales by 0.5, 0.25 and then adds 0.5, 0.75: u 0 and 1 become 0.5 and 1.0, v 0 and
    // 1 become 0.75 and 1.0. These values are exact in binary, so == will do.
    for (const BlinthVertex &v : m->buffer->buffer->vertices) {
        EXPECT_TRUE(v.u == 0.5f || v.u == 1.0f) << v.u;
        EXPECT_TRUE(v.v == 0.75f || v.v == 1.0f) << v.v;
    }
    TextureBinding all = {0x200, 1, 1, 0, 0};
    R3D_bindTexture(i, "", &all);
    EXPECT_EQ(i->bindings[0]->handles, (std::vector<intptr_t>{0x200, 0x200}));
    EXPECT_EQ(i->bindings[1]->handles, (std::vector<intptr_t>{0x200}));
}

// A shared-buffer mesh takes its u, v from its own array.
TEST_F(R3dInstances, ASharedBufferMeshKeepsItsOwnCoordinates)
{
    scene(1, 1, 0);
    RenderInstance *i = place(open(squareFile()), 0, 0, 10);
    // With private buffers off the mesh has no buffer until this call makes the shared one, and
    // the checks below read its vertices.
    R3D_finishLoading();
    TextureBinding page = {0x100, 0.5f, 0.5f, 0.25f, 0.25f};
    R3D_bindTexture(i, "", &page);
    const RenderMesh *m = i->lods[0].meshes[0];
    ASSERT_EQ(m->uvs.size(), 8u);
    // Binding changes the mesh's own array, 4 vertices times 2 values; the buffer is looked at
    // only after a frame. Corners at 0 and 1 become 0.25 and 0.25 + 0.5 = 0.75.
    frame();
    for (const BlinthVertex &v : m->buffer->buffer->vertices) {
        EXPECT_TRUE(v.u == 0.25f || v.u == 0.75f) << v.u;
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
}

TEST_F(R3dInstances, HiddenTexturesHideTheirGroupsUntilShown)
{
    scene();
    RavFile rav = squareFile();
    rav.textures = {"skin", "logo"};
    RavGroup logo = rav.meshes[0].groups[0];
    logo.texture = 1;
    rav.meshes[0].groups.push_back(logo);
    ModelFile *file = open(rav);
    RenderInstance *i = place(file, 0, 0, 10), *j = place(file, 3, 0, 10);
    R3D_showTextures(i, "lo", 0);
    R3D_showTextures(j, "lo", 0);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 2u);
    R3D_showTextures(i, "LOGO", 1);
    // Two groups of i and one of j make 3: hiding is kept per instance, though both come from one
    // file.
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 3u);
}

TEST_F(R3dInstances, AGroupColourOfASharedBufferMeshColoursEveryInstanceOfTheFile)
{
    scene(1, 1, 0);
    ModelFile *file = open(squareFile(0xFF102030u));
    RenderInstance *a = R3D_createInstance(file, "", 0, 0, 0, 0), *b = place(file, 0, 0, 10);
    // This group belongs to a alone, yet its colour must show in b: without private buffers the
    // colour goes into the file's own array, which both draw from.
    MeshGroup *group = R3D_addMeshes(file, "", a, 0, 0);
    R3D_finishLoading();
    R3D_setGroupColour(group, 0x80FFEEDDu);
    frame();
    for (const BlinthVertex &v : b->lods[0].meshes[0]->buffer->buffer->vertices)
        EXPECT_EQ(v.colour, 0x80FFEEDDu);
    // A private buffer's colour stays its own.
    R3D_setOption(R3D_OPTION_PRIVATEBUFFERS, 1);
    RenderInstance *c = R3D_createInstance(file, "", 0, 0, 0, 0);
    MeshGroup *own = R3D_addMeshes(file, "", c, 0, 0);
    // Made from the file's colours, opaque.
    EXPECT_EQ(c->lods[0].meshes[0]->buffer->buffer->vertices[0].colour, 0xFFFFEEDDu);
    R3D_setGroupColour(own, 0xFF00FF00u);
    EXPECT_EQ(c->lods[0].meshes[0]->buffer->buffer->vertices[0].colour, 0xFF00FF00u);
    // Green went into c's buffer only. The file still has the colour set through the shared mesh,
    // with its alpha of 0x80.
    EXPECT_EQ(r3d::u32(file->meshes[0].sets[0].colours), 0x80FFEEDDu);
}

TEST_F(R3dInstances, AMeshAddedAfterTheSharedBufferGetsItsOwn)
{
    scene(1, 1, 0);
    ModelFile *file = open(squareFile());
    RenderInstance *early = place(file, 0, 0, 10);
    EXPECT_EQ(early->lods[0].meshes[0]->buffer, nullptr);
    EXPECT_TRUE(lines(frame(), "drawtrimesh").empty()); // no buffer yet: nothing drawn
    R3D_finishLoading();
    // The option still asks for sharing, but the shared buffer has already been built, so the late
    // mesh gets a private one.
    RenderInstance *late = place(file, 0, 0, 10);
    const RenderMesh *m = late->lods[0].meshes[0];
    ASSERT_NE(m->buffer, nullptr);
    EXPECT_EQ(m->privateBuffer, 1);
    EXPECT_NE(m->buffer, early->lods[0].meshes[0]->buffer);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 2u);
}

TEST_F(R3dInstances, BindingsAndLightsStopAtTheirTables)
{
    scene();
    std::vector<ModelFile *> files;
    // Each open makes a separate ModelFile, even from equal contents, and each file takes its own
    // binding. place uses the first, the loop adds 19, and the 21st file is one too many.
    for (int n = 0; n < 21; n++)
        files.push_back(open(squareFile()));
    RenderInstance *i = place(files[0], 0, 0, 10);
    for (int n = 1; n < 20; n++)
        EXPECT_NE(R3D_addMeshes(files[n], "", i, 0, 0), nullptr);
    startprintcapture(PRINT_3D);
    EXPECT_EQ(R3D_addMeshes(files[20], "", i, 0, 0), nullptr);
    EXPECT_EQ(i->bindings.size(), 20u);
    EXPECT_TRUE(printedline("at most 20 model files"));

    RenderLight *lights[5];
    for (RenderLight *&l : lights) {
        l = R3D_createLight();
        R3D_addLight(l, i);
    }
    // The table is full and already holds this light. The count stays 4, and the one removal below
    // is enough to take the light out.
    R3D_addLight(lights[0], i);
    EXPECT_EQ(i->lightCount, 4u);
    EXPECT_TRUE(printedline("at most 4 lights"));
    PRINT_shutdown();
    R3D_removeLight(lights[0], i);
    EXPECT_EQ(i->lightCount, 3u);
    EXPECT_EQ(i->lights[0], lights[1]);
    EXPECT_EQ(i->lights[1], lights[2]);
    EXPECT_EQ(i->lights[2], lights[3]);
}

TEST_F(R3dInstances, NodeMatricesPastTheGivenOnesTakeTheRestMatricesIfThereAreAny)
{
    scene();
    for (bool rest : {true, false}) {
        RavFile rav = squareFile();
        rav.models[0] = RAVS_bar("bar", 4);
        rav.models[0].rest = rest;
        RenderInstance *i = place(open(rav), 0, 0, 10);
        // A mark found in neither the rest matrix nor the given ones, to tell a node left alone
        // from one that was reset.
        Matrix34 odd = translation(7, 7, 7);
        R3D_setNodeMatrix(i, 2, &odd);
        float given[2][16] = {};
        for (int m = 0; m < 2; m++) {
            for (int w = 0; w < 16; w++)
                given[m][w] = (float)(100 * m + w);
        }
        // Two matrices for nodes 1 and 2 of three; then one past the end is cut.
        R3D_setNodeMatrices(i, 1, 1, given[0]);
        // The given matrices are 4 x 4 by rows and lose their fourth column: word 11, row 3 column
        // 2, comes from given word 4 * 3 + 2 = 14.
        EXPECT_EQ(i->local[1].m[3], 4.0f) << "word 3 is row 1's first";
        EXPECT_EQ(i->local[1].m[11], 14.0f);
        EXPECT_EQ(i->local[2].m[10], rest ? 2.0f : 7.0f) << (rest ? "the rest matrix" : "as it was");
        // Five matrices from node 2 on would reach node 6 of a three-node model. The count must be
        // cut to one before reading, as given[1] holds 16 floats and five matrices need 80. Node
        // 1, before the first, keeps its matrix.
        R3D_setNodeMatrices(i, 2, 5, given[1]);
        EXPECT_EQ(i->local[2].m[0], 100.0f);
        EXPECT_EQ(i->local[1].m[3], 4.0f);
    }
}

// Clearing the second set leaves the first set's texture bindings alone,
// and no group keeps a deleted mesh.
TEST_F(R3dInstances, ClearingASetDeletesItsMeshesAndTheirGroupsForgetThem)
{
    scene();
    ModelFile *file = open(squareFile());
    RenderInstance *i = place(file, 0, 0, 10, 0, 1, 0);
    MeshGroup *second = R3D_addMeshes(file, "", i, 0, 1);
    ASSERT_NE(second, nullptr);
    R3D_clearLods(i, 1);
    EXPECT_TRUE(i->copyLods[0].meshes.empty());
    EXPECT_TRUE(second->meshes.empty());
    // A group that still kept the deleted mesh would write through a dangling pointer here.
    R3D_setGroupColour(second, 0); // nothing left to colour
    ASSERT_EQ(i->bindings.size(), 1u);
    EXPECT_EQ(lines(frame(), "drawtrimesh").size(), 1u);
    R3D_clearLods(i, 0);
    EXPECT_TRUE(i->bindings.empty());
    EXPECT_TRUE(lines(frame(), "drawtrimesh").empty());
}

TEST_F(R3dInstances, AMeshNamingANodeTheInstanceLacksIsLeftOut)
{
    scene();
    RavFile meshes = squareFile();
    meshes.models.clear();
    // The file opens because it has no model to check node 5 against. The check against the
    // instance's single node comes when the meshes are added.
    meshes.meshes[0].vertices[0].influences = {{5, 1}};
    ModelFile *head = open(meshes);
    RenderInstance *i = place(open(squareFile()), 0, 0, 10);
    startprintcapture(PRINT_3D);
    EXPECT_EQ(R3D_addMeshes(head, "", i, 0, 0), nullptr);
    EXPECT_TRUE(printedline("uses node 5 of a model of 1"));
    PRINT_shutdown();
}

// A file's lists become blocks of the codes the tables hold: the others
// would never be applied.
TEST_F(R3dInstances, StateListsKeepOnlyTheCodesOfTheTables)
{
    scene();
    RavFile rav = squareFile();
    // 500 and R3D_CORE + 30 lie outside the tables and are dropped. In the block core codes come
    // first, with R3D_CORE taken off (14), then the others, 1 and 10; coreCount marks the border.
    rav.meshes[0].groups[0].states = {{500, 1}, {R3D_CORE + 30, 2}, {10, 2}, {R3D_CORE + 14, (uint32_t)-3}};
    for (uint32_t code = 100; code < 400; code++)
        rav.meshes[0].states.push_back({code, code});
    RenderInstance *i = place(open(rav), 0, 0, 10);
    const RenderMesh *m = i->lods[0].meshes[0];
    const RenderStateBlock &group = m->groupStates[0];
    ASSERT_EQ(group.pairs.size(), 3u);
    EXPECT_EQ(group.coreCount, 1u);
    EXPECT_EQ(group.pairs[0].code, 14u);
    EXPECT_EQ(group.pairs[0].value, -3) << "signed, as the core reads s32 states";
    EXPECT_EQ(group.pairs[1].code, 1u); // the texture index
    EXPECT_EQ(group.pairs[2].code, 10u);
    EXPECT_EQ(m->states.pairs.size(), 2u); // the binding's tables alone
}

TEST_F(R3dInstances, NamesAreMatchedByPrefixIgnoringCase)
{
    // A name shorter than its prefix does not match, so "hand" fails against "hand_". "gloves" and
    // "glow" part at the fourth letter.
    struct Case {
        const char *name, *prefix;
        bool match;
    } cases[] = {{"hand_open_r", "HAND_", true}, {"hand", "hand_", false}, {"x", "", true},
                 {"Glov_closed", "glov_closed", true}, {"gloves", "glow", false}};
    for (const Case &c : cases)
        EXPECT_EQ(r3d::startsWith(c.name, c.prefix), c.match) << c.name << " / " << c.prefix;
    // Compared in place: a prefix of any length.
    std::string name(300, 'a'), prefix = name;
    EXPECT_TRUE(r3d::startsWith(name.c_str(), prefix.c_str()));
    // Only letter 300 differs, so a compare that stopped early or used a shortened copy would
    // still call it a match.
    prefix.back() = 'b';
    EXPECT_FALSE(r3d::startsWith(name.c_str(), prefix.c_str()));
}

} // namespace
