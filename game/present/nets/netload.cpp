// The two goals' nets and their support bars in layer 11, and the one cloth
// both nets show: it sags into shape on the first draw, then moves only for
// a while after the ball strikes a net, as many steps as game frames pass.
// A replay shows the offsets recorded with its frames instead.
#include "game/present/nets/nets.h"
#include "game/present/nets/netcloth.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/world.h"

#include "engine/debug/print.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/match/matchtime.h"
#include "game/match/pitch.h"
#include "game/match/props.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/tpage/tpage.h"

#include <cmath>
#include <cstring>

namespace {

// Two instances of one net model are placed at the goal lines, and that model's vertices are
// copied through the node map into the cloth. The layer callback then settles, replays or steps
// the cloth and copies its positions back into the same vertices. A net hit only changes node
// velocities and sets the frame at which stepping ends. The vertices pointer is set last in
// loading and cleared on freeing, so the other functions test it to know whether there is a cloth.
constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kNetModel = 13, kBarModel = 17;
constexpr uint32_t kLayer = 11;
constexpr uint32_t kNetHit = 60;
// Seven 32-bit words, the amount the handler copies out of the payload.
constexpr int32_t kNetHitBytes = 28;
// The settling steps all run within one update. The other limit caps the steps of one draw, so
// after 20 stepped frames the cloth moves 11 steps and drops the other 9.
constexpr int32_t kSettleSteps = 480, kMostSteps = 11;
constexpr uint32_t kStrikeFrames = 300;
constexpr float kMass = 300.0f, kStiffness = 2.5f, kScale = 1.08f;

struct NetState {
    uint32_t settlePending;
    // Compared with the match's frame count, not with a number of draws.
    uint32_t simulateUntil;
    RenderInstance *nets[2], *bars[2];
    float *vertices; // the net model's drawn positions; null: no cloth
    float halfLength;
};

NetCloth g_cloth;
NetState g_nets;

// Turn and z go into node 0's matrix. On failure it returns null and leaves the caller's group as
// it was.
RenderInstance *place(ModelFile *file, float turn, float z, MeshGroup **group)
{
    RenderInstance *instance = R3D_createInstance(file, "", kLayer, 0, 0, 1);
    if (!instance)
        return nullptr;
    RenderStateBlock *states = R3D_getInstanceStates(instance);
    R3D_setState(states, 2, 0);
    R3D_setNodeMatrix(instance, 0, R3D_matrixFromAngles(0, turn, 0, 0, 0, z));
    MeshGroup *meshes = R3D_addMeshes(file, "", instance, 0, 0);
    if (group)
        *group = meshes;
    return instance;
}

// Returns zeroed memory, or null when the allocation fails. The fill is bytewise, so T must be a
// plain data type.
template <typename T> T *allocate(const char *name, int32_t count)
{
    void *p = MEM_alloc(name, (int32_t)sizeof(T) * count, MEM_defaultflags);
    if (p)
        std::memset(p, 0, sizeof(T) * (size_t)count);
    return static_cast<T *>(p);
}

// Takes the pointer by reference and nulls it, so a repeated call finds nothing to free.
template <typename T> void release(T *&p)
{
    if (p)
        MEM_free(p);
    p = nullptr;
}

void writeVertices()
{
    for (int32_t v = 0; v < CLOTH_NODES; v++)
        std::memcpy(g_nets.vertices + 3 * v, g_cloth.positions[CLOTH_vertexMap[v]], sizeof(float) * 3);
}

} // namespace

void WORLD_loadNets()
{
    // Frees the arrays of an earlier load first, since the pointers to them are overwritten below.
    WORLD_freeNets();
    g_nets = NetState{};
    const PitchGeometry *pitch = PITCH_get();
    g_nets.halfLength = pitch ? (float)pitch->halfLength : 0;
    float half = g_nets.halfLength;
    uint16_t netSlot = TPAGE_findSlot("nett"), barSlot = TPAGE_findSlot("sbar");
    MeshGroup *group = nullptr;
    if (ModelFile *net = WORLD_openModel(kNetModel)) {
        g_nets.nets[0] = place(net, 0, half, nullptr);
        // The far net is the same model turned by half a turn. Its mesh group is the one whose
        // vertices feed the cloth.
        g_nets.nets[1] = place(net, PI, -half, &group);
        for (RenderInstance *net : g_nets.nets) {
            if (!net)
                continue;
            RenderStateBlock *states = R3D_getInstanceStates(net);
            R3D_setState(states, 10, DISPLAY_issoftware() ? 1 : 2);
            R3D_setState(states, R3D_CORE + R3D_STATE_SORTED, 1);
            if (netSlot != 0xFFFF)
                TPAGE_bindToInstance(net, "nett", netSlot);
        }
    }
    if (ModelFile *bars = WORLD_openModel(kBarModel)) {
        g_nets.bars[0] = place(bars, PI, half, nullptr);
        g_nets.bars[1] = place(bars, 0, -half, nullptr);
        for (RenderInstance *bar : g_nets.bars)
            if (bar && barSlot != 0xFFFF)
                TPAGE_bindToInstance(bar, "sbar", barSlot);
    }
    float *positions = nullptr;
    uint32_t count = group ? R3D_getGroupVertices(group, &positions, nullptr) : 0;
    if (!group)
        return;
    // The cloth reads and writes the model's vertices through the node map:
    // a model of another size would be written past its end.
    if (count != (uint32_t)CLOTH_NODES || !positions) {
        PRINT_printf(PRINT_3D, "WORLD_loadNets - the net model has %u vertices, not %d: drawn without cloth\n",
                     (unsigned)count, (int)CLOTH_NODES);
        return;
    }
    g_cloth.rows = CLOTH_ROWS;
    g_cloth.columns = CLOTH_COLUMNS;
    g_cloth.links = allocate<NetLinks>("netlinks", CLOTH_CELLS);
    g_cloth.nodes = allocate<NetNode>("netprops", CLOTH_CELLS);
    g_cloth.startPositions = reinterpret_cast<float(*)[3]>(allocate<float>("netstartpoints", 3 * CLOTH_CELLS));
    g_cloth.replayOffsets = allocate<int8_t>("replaypoints", 3 * CLOTH_CELLS);
    // One failed allocation gives up the whole cloth, and the arrays that did succeed are
    // released.
    if (!g_cloth.links || !g_cloth.nodes || !g_cloth.startPositions || !g_cloth.replayOffsets) {
        WORLD_freeNets();
        return;
    }
    // The positions are a member array that outlives a load, so cells the map does not name would
    // otherwise keep old values.
    std::memset(g_cloth.positions, 0, sizeof g_cloth.positions);
    for (int32_t v = 0; v < CLOTH_NODES; v++)
        std::memcpy(g_cloth.positions[CLOTH_vertexMap[v]], positions + 3 * v, sizeof(float) * 3);
    // The rest shape must be taken before any step moves the nodes, as replay offsets are measured
    // from it.
    std::memcpy(g_cloth.startPositions, g_cloth.positions, sizeof g_cloth.positions);
    CLOTH_setup(&g_cloth, kMass, kStiffness, kScale, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH);
    // From here on the cloth counts as present, so this follows the setup.
    g_nets.vertices = positions;
    g_nets.settlePending = 1;
    R3D_setLayerCallback(kLayer, WORLD_updateNets, 0);
    EVENT_register(kNetHit, kNetHitBytes, WORLD_onNetHit);
}

void WORLD_freeNets()
{
    // The instances and the model files go with the scene.
    release(g_cloth.links);
    release(g_cloth.nodes);
    release(g_cloth.startPositions);
    release(g_cloth.replayOffsets);
    // Also clears the vertices pointer, which belongs to the model and is not freed here. Updates
    // and hits then do nothing to the cloth.
    g_nets = NetState{};
}

void WORLD_updateNets(uint32_t)
{
    if (!g_nets.vertices)
        return;
    // Settling comes before the replay test, so the first update always runs it, even during a
    // replay.
    if (g_nets.settlePending) {
        for (int32_t i = 0; i < kSettleSteps; i++)
            CLOTH_step(&g_cloth, 0);
        g_nets.settlePending = 0;
    } else if (MATCH_isReplayRunning()) {
        // Offsets are stored halved and with the sign of rest minus position: a byte of 10 puts
        // the coordinate 20 units below its rest value. With no recorded state the positions stay
        // as they are.
        if (const int8_t *offsets = static_cast<const int8_t *>(MATCH_getReplayNetState()))
            for (int32_t i = 0; i < CLOTH_CELLS; i++)
                for (int32_t k = 0; k < 3; k++)
                    g_cloth.positions[i][k] = g_cloth.startPositions[i][k] - 2.0f * (float)offsets[3 * i + k];
    } else if (MATCH_getFrameCount() < g_nets.simulateUntil) {
        // Zero stepped frames means no movement. Once the window has passed, the cloth keeps the
        // shape of its last step.
        int32_t n = MATCH_getFramesStepped();
        for (int32_t i = 0; i < (n < kMostSteps ? n : kMostSteps); i++)
            CLOTH_step(&g_cloth, 0);
    }
    writeVertices();
}

int32_t WORLD_onNetHit(uint32_t, void *payload)
{
    // Words 0 to 2 are the velocity and 3 to 5 the position. In 16.16, 98304 becomes 1.5.
    int32_t words[7];
    std::memcpy(words, payload, sizeof words);
    float velocity[3], position[3];
    for (int32_t k = 0; k < 3; k++) {
        velocity[k] = (float)words[k] * (1.0f / 65536.0f);
        position[k] = (float)words[3 + k] * (1.0f / 65536.0f);
    }
    // Into the cloth's frame: the goal line at z = 0, the net behind it, x
    // as the mirrored scene sees it.
    if (position[2] >= 0) {
        position[0] = -position[0];
        velocity[0] = -velocity[0];
        position[2] -= g_nets.halfLength;
    } else {
        // At this end, a ball 30 units behind the line has z = -(halfLength + 30), which becomes
        // 30. Velocity z changes sign to match, so motion into the net is positive at both ends.
        position[2] = std::fabs(g_nets.halfLength + position[2]);
        velocity[2] = -velocity[2];
    }
    if (!SETTINGS_getNetMotion(SETTINGS_get()) || !g_nets.vertices)
        return 0;
    CLOTH_strike(&g_cloth, position, velocity);
    // A later hit restarts the window from the current frame and does not add to it.
    g_nets.simulateUntil = MATCH_getFrameCount() + kStrikeFrames;
    return 0;
}

// The caller's buffer needs 567 bytes, three for each of 189 cells. Without a cloth it is left
// untouched.
void WORLD_getNetState(void *out)
{
    if (g_cloth.replayOffsets && g_nets.vertices)
        std::memcpy(out, g_cloth.replayOffsets, 3 * CLOTH_CELLS);
}

const NetCloth *NETS_cloth()
{
    return g_nets.vertices ? &g_cloth : nullptr;
}

RenderInstance *NETS_instance(int32_t k)
{
    // Index 3 gives bars[1]. Negative numbers and those from 4 up give null.
    return k >= 0 && k < 4 ? (k < 2 ? g_nets.nets[k] : g_nets.bars[k - 2]) : nullptr;
}
