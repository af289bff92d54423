// The two flags the assistant referees carry. Each is a model of its own
// (the flag file opened twice, so each has its own drawn vertices), posed
// once at load for the hand that holds it: flag 0 for the left wrist, flag 1
// for the right. The players' models hang them on a wrist each frame.
#include "game/present/pitchside/pitchside.h"

#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tpage.h"

#include <cstring>

namespace {

// Prepares the two assistant referees' flags and keeps a posed copy of their vertices. Loading
// creates both instances hidden, copies flag 0's vertices into two buffers, moves each by its own
// pose and writes the result back into the meshes. g_flags owns the buffers; the accessors hand
// out its instances and poses by index. Colouring matters only to the software driver and comes
// after loading.
constexpr int32_t kModel = 12;
constexpr uint32_t kSilver = 0xFFC0C0C0u;

struct FlagPose {
    float angles[3];
    float offset[3];
};
constexpr FlagPose kPoses[2] = {{{0.195f, -0.25f, 1.0f}, {19.5f, -10.0f, 9.0f}},
                                {{-0.105f, 0.275f, 1.0f}, {-18.5f, -10.0f, 12.5f}}};
constexpr const char *kPoseNames[2] = {"linesmenflag1", "linesmenflag2"};

struct LinesmanFlags {
    RenderInstance *flags[2];
    MeshGroup *flagMeshes[2];
    // Allocated at load and released by WORLD_freeLinesmanFlags; pointers handed out by
    // LINESMAN_flagPose are invalid after that.
    float *flagPose[2];
    uint32_t vertexCount;
};
LinesmanFlags g_flags;

void bind(RenderInstance *flag, const char *slotName, const char *material)
{
    // 0xFFFF means there is no such slot, and the material is then left as it is.
    uint16_t slot = TPAGE_findSlot(slotName);
    if (slot != 0xFFFF)
        TPAGE_bindToInstance(flag, material, slot);
}

} // namespace

void WORLD_loadLinesmanFlags()
{
    // Frees the pose buffers of an earlier load before their pointers are overwritten.
    WORLD_freeLinesmanFlags();
    for (int32_t k = 0; k < 2; k++) {
        ModelFile *file = WORLD_openModel(kModel);
        RenderInstance *flag = file ? R3D_createInstance(file, "", 11, 0, 0, 0) : nullptr;
        if (!flag)
            return;
        g_flags.flags[k] = flag;
        g_flags.flagMeshes[k] = R3D_addMeshes(file, "", flag, 0, 0);
        RenderStateBlock *states = R3D_getInstanceStates(flag);
        R3D_setState(states, 2, 0);
        R3D_setState(states, R3D_CORE + R3D_STATE_DEPTHBIAS, 0);
        bind(flag, "RED1", "red");
        bind(flag, "YEL1", "yel");
        if (!DISPLAY_issoftware() && WORLD_manager().light)
            R3D_addLight(WORLD_manager().light, flag);
        // Nothing here shows the flags again; that is left to the code that attaches them.
        R3D_setVisible(flag, 0);
    }
    float *positions[2] = {};
    uint32_t count = 0;
    for (int32_t k = 0; k < 2; k++)
        count = g_flags.flagMeshes[k] ? R3D_getGroupVertices(g_flags.flagMeshes[k], &positions[k], nullptr) : 0;
    if (!count || !positions[0] || !positions[1])
        return;
    // Both poses start from flag 0's rest shape, before either is drawn posed.
    for (int32_t k = 0; k < 2; k++) {
        // Twelve bytes per vertex, three floats: 100 vertices take 1200 bytes.
        g_flags.flagPose[k] = static_cast<float *>(MEM_alloc(kPoseNames[k], (int32_t)(12 * count), MEM_defaultflags));
        if (!g_flags.flagPose[k])
            return;
        std::memcpy(g_flags.flagPose[k], positions[0], 12 * (size_t)count);
    }
    // Must stay a separate loop: it overwrites positions[0], and a copy made for flag 1 after that
    // would carry flag 0's pose as well as its own.
    for (int32_t k = 0; k < 2; k++) {
        const FlagPose &p = kPoses[k];
        const Matrix34 m = *R3D_matrixFromAngles(p.angles[0], p.angles[1], p.angles[2], p.offset[0], p.offset[1],
                                                 p.offset[2]);
        R3D_movePoints(g_flags.flagPose[k], count, &m);
        std::memcpy(positions[k], g_flags.flagPose[k], 12 * (size_t)count);
    }
    // Set last, so a nonzero count means that both poses are complete; every early return leaves
    // it 0.
    g_flags.vertexCount = count;
}

void WORLD_colourLinesmanFlags()
{
    if (!DISPLAY_issoftware())
        return;
    for (MeshGroup *g : g_flags.flagMeshes)
        if (g)
            R3D_setGroupColour(g, PAL_nearest(kSilver));
}

void WORLD_freeLinesmanFlags()
{
    // The loop variable is a reference to the pointer itself, so setting it to null changes
    // g_flags and not a copy.
    for (float *&pose : g_flags.flagPose) {
        if (pose)
            MEM_free(pose);
        pose = nullptr;
    }
    g_flags = LinesmanFlags{};
}

RenderInstance *LINESMAN_flag(int32_t k)
{
    return k == 0 || k == 1 ? g_flags.flags[k] : nullptr;
}

// count must not be null, as it is written for any k, even one that returns null. After a load
// that broke off, a buffer may be returned with count 0, so callers have to go by the count.
const float *LINESMAN_flagPose(int32_t k, uint32_t *count)
{
    *count = g_flags.flagPose[0] ? g_flags.vertexCount : 0;
    return k == 0 || k == 1 ? g_flags.flagPose[k] : nullptr;
}

RenderInstance *PMODEL_linesmanFlag(int32_t k)
{
    return LINESMAN_flag(k);
}
