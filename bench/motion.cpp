// Motion sampling speed: a 20-bone pose at an arbitrary time (goal: under
// 2 microseconds, so 25 actors cost under 50 per frame), playing forward,
// whole keys, and a chain's pose with its bone matrices.
#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_keys.h"
#include "game/motion/motion_pose.h"
#include "tools/zantdata/motion_writer.h"
#include "tools/zantdata/motions_command.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Holds the compiled motion archive and its directory. The motion calls get pointers into both
// vectors, so the object must outlive every benchmark that samples; motions() keeps it in a static
// for that.
struct Motions {
    std::vector<unsigned char> archive;
    std::vector<uint8_t> directory;
    bool ready = false;

    Motions()
    {
        std::string error;
        std::string scripts = (std::filesystem::path(__FILE__).parent_path() / "../assets/motions").string();
        // The heap and the pool come up before the scripts are compiled. The first failure returns
        // with ready still false, which the benchmarks turn into a skip.
        if (MEM_init(16 << 20) <= 0 || MOTION_createPool(69, 0) != 0 || !MOTIONS_compile(scripts, &archive, &error))
            return;
        std::vector<std::string> names;
        char name[64];
        for (int32_t i = 0; BIG_entryname(archive.data(), archive.size(), i, name, sizeof name); i++) {
            // '!' entries are face clip lists, not motions.
            if (name[0] != '!')
                names.push_back(name);
        }
        directory = MOTW_directory(names);
        MOTION_setDirectory(directory.data(), directory.size());
        MOTION_markAllMissing();
        // Every listed name has to bind: with 30 names and 29 motions bound the counts differ, and
        // ready stays false.
        ready = MOTION_bindArchive(archive.data(), archive.size()) == (int32_t)names.size() &&
                MOTION_bindDefaultPose(nullptr);
    }
};

Motions &motions()
{
    static Motions m;
    return m;
}

// Times spread over the whole clip in a fixed order, seeking back and forth.
void sampleAt(benchmark::State &state, const char *name, int32_t step)
{
    if (!motions().ready) {
        state.SkipWithError("no motions");
        return;
    }
    const MotionDirEntry *entry = MOTION_findByName(name);
    int32_t length = MOTION_getLength(entry);
    PoseBuffer pose = *MOTION_getReferencePose();
    uint32_t seed = 12345;
    int32_t time = 0;
    for (auto _ : state) {
        if (step) {
            // The remainder carries over the wrap: with step 256 and a clip 1000 long the times
            // run 256, 512, 768, 24, 280, so later passes land on other times.
            time = (time + step) % length;
        } else {
            // The fixed seed repeats the same times on every run, so results can be compared. The
            // low eight bits are dropped because they repeat soonest in such a generator.
            seed = seed * 1664525u + 1013904223u;
            time = (int32_t)((seed >> 8) % (uint32_t)length);
        }
        MOTION_samplePose(entry, time, 0, 77, &pose);
        benchmark::DoNotOptimize(pose);
    }
}

void BM_SamplePoseArbitraryTime(benchmark::State &state)
{
    sampleAt(state, "DIVEMID", 0);
}
BENCHMARK(BM_SamplePoseArbitraryTime);

void BM_SamplePosePlayingForward(benchmark::State &state)
{
    sampleAt(state, "DIVEMID", 256);
}
BENCHMARK(BM_SamplePosePlayingForward);

void BM_SamplePoseWholeKeys(benchmark::State &state)
{
    sampleAt(state, "KICK", 0);
}
BENCHMARK(BM_SamplePoseWholeKeys);

void BM_ChainPoseAndMatrices(benchmark::State &state)
{
    if (!motions().ready) {
        state.SkipWithError("no motions");
        return;
    }
    MotionState *chain = nullptr;
    MotionRequest run{}, kick{};
    run.entry = MOTION_findByName("RUN");
    run.flags = MOTION_LOOP;
    kick.entry = MOTION_findByName("KICK");
    MOTION_startNow(&chain, &run);
    // KICK is blended onto the chain RUN has begun, so the order of the two starts matters.
    MOTION_startBlend(&chain, &kick, 2048);
    BoneMatrix matrices[MOTION_BONES];
    PoseBuffer work;
    for (auto _ : state) {
        MOTION_chainMatrices(chain, matrices, &work);
        benchmark::DoNotOptimize(matrices);
    }
    // Each release hands back the rest of the chain, until null. The library may call this
    // function several times, and unreleased states would pile up in the pool.
    while (chain)
        chain = MOTION_releaseState(chain);
}
BENCHMARK(BM_ChainPoseAndMatrices);

} // namespace
