// The match scene's per-frame cost: the description's update and mirror, the
// 25 people's pose reads from the snapshot and one update of the camera
// (camera 0 of the install's camera data, the ball moving); and one write of
// the pose snapshot after a step. The people are still poses without a
// motion chain, so the write measures the copies, not the motion module.
#include "game/present/cam.h"
#include "game/present/matchview.h"
#include "game/present/players/pmodel.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenesource.h"
#include "game/present/scene/snapshot.h"
#include "game/present/world.h"
#include "tools/zantdata/camera_writer.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"
#include "game/match/pitch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

PoseBuffer g_blocks[SNAPSHOT_PERSONS];
int32_t g_tick = 0;

void person(int32_t code, SnapshotPerson *out)
{
    out->position[0] = (code * 100 + g_tick) << 16;
    out->position[2] = (code * 50 - g_tick) << 16;
    out->block = &g_blocks[code];
}

struct Scene {
    std::vector<uint8_t> camera;
    Scene()
    {
        MEM_defaultflags = 0;
        MEM_init(8 << 20);
        PITCH_init(2);
        EVENT_reset();
        CameraSource source;
        std::string error;
        CAMW_readDefault(&source, &error);
        camera = CAMW_bytes(source);
        for (PoseBuffer &b : g_blocks) {
            for (auto &bone : b.bone)
                bone[7] = 65536;
        }
        SceneSource &s = *SCENE_source();
        for (auto &team : s.teams)
            team.playerCount = 11;
        for (auto &kit : s.kits)
            kit.kitNumber = 1;
        MatchView &v = *MATCHVIEW_get();
        v.teamSize[0] = v.teamSize[1] = 11;
        v.phase = 9;
        v.owner = -1;
        v.live = 1;
        v.renderFraction = 0x8000;
        for (int n = 0; n < MATCHVIEW_PLAYERS; n++)
            v.players[n].role = n % 11 == 0 ? 0 : 5;
        WORLD_setSnapshotSource(person);
        WORLD_buildScene();
        CAM_init(camera.data(), (uint32_t)camera.size(), 0);
        WORLD_writePoseSnapshot();
        WORLD_writePoseSnapshot();
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void stepBall()
{
    g_tick = (g_tick + 1) & 1023;
    MatchView &v = *MATCHVIEW_get();
    v.ball[0] = (g_tick - 512) << 17;
    v.ball[2] = (g_tick - 512) << 18;
    v.ticks = 1;
}

void BM_SceneFrame(benchmark::State &state)
{
    scene();
    float matrices[PMODEL_MOST_MATRICES * 16];
    for (auto _ : state) {
        stepBall();
        CAM_update(0);
        WORLD_updateScene();
        WORLD_mirrorScene();
        for (int32_t p = 0; p < SCENE_PERSONS; p++)
            benchmark::DoNotOptimize(WORLD_getPersonPose(p, matrices, nullptr));
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_WritePoseSnapshot(benchmark::State &state)
{
    scene();
    for (auto _ : state) {
        stepBall();
        WORLD_writePoseSnapshot();
    }
}
BENCHMARK(BM_WritePoseSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
