// The library tick's players: sixteen looping sequences and the crowd-layer
// player's eight layers, stepped together once per library tick (the goal is
// 5 us for both).
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndseq.h"
#include "platform/audio/memory/sndmem.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/bank_writer.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times one step of the tick hooks with the sequence player and the crowd player both loaded, and
// separately the writing of the whole audio install. The first benchmark makes its inputs in
// memory: a bank of eight tones, one sequence per slot and a crowd file. It starts the library,
// then the sequencer, registers the bank, and only then starts the players, which refer to the
// bank by its index. The timed loop calls SND_runtickhooks itself and mixes nothing.
alignas(16) uint8_t g_block[204800];

std::vector<uint8_t> tones(int count)
{
    std::vector<BankSample> samples((size_t)count);
    for (BankSample &s : samples) {
        s.present = true;
        BankLayer layer;
        layer.tags = {BANKW_value(132, 22050), BANKW_value(130, 1), BANKW_value(133, 256, 4), BANKW_channel(136, 0)};
        // 512 bytes are the 256 samples at two bytes each, all of one constant level.
        layer.channels.push_back(std::vector<uint8_t>(512, 0x10));
        layer.tags.push_back(BANKW_value(160, 8));
        s.layers.push_back(layer);
    }
    std::vector<uint8_t> image;
    std::string error;
    BANKW_write(samples, &image, &error);
    return image;
}

// A chant-like figure repeated for ever: notes, volume and pan moves, bends.
std::vector<uint8_t> figure(uint8_t program)
{
    // Only the program byte differs from one sequence to another.
    return {0, 0xC0, program, 0, 0xB0, 20, 6, 0x90, 60, 100, 2, 0xB0, 7, 90, 2, 0xE0, 0, 70, 4, 0x80, 60, 0,
            3, 0x90, 64, 100, 0, 0xB0, 10, 30, 5, 0x80, 64, 0, 0, 0xB0, 30, 200, 0, 0xFF, 0x2F};
}

std::vector<uint8_t> crowdfile()
{
    std::vector<uint8_t> b(CRD_HEADBYTES + 2 * CRD_CURVEBYTES, 0);
    std::memcpy(b.data(), "CRDl", 4);
    b[4] = 2;
    b[7] = 50;
    b[8] = 100;
    b[12] = 200;
    b[20] = 200;
    b[21] = 1;
    b[24] = 150;
    for (int i = 0; i < 8; i++) {
        b[32 + (size_t)i] = (uint8_t)i;
        // Each offset counts from the field that holds it, not from the start of the file. For i =
        // 1 the first field lies at 300 and holds CRD_HEADBYTES - 300. All eight layers thus share
        // the same two curves.
        uint32_t v = (uint32_t)(CRD_HEADBYTES - (296 + 4 * i));
        uint32_t w = (uint32_t)(CRD_HEADBYTES + CRD_CURVEBYTES - (328 + 4 * i));
        for (int k = 0; k < 4; k++) {
            // Stored low byte first: 0x0150 becomes 50, 01, 00, 00.
            b[296 + 4 * (size_t)i + (size_t)k] = (uint8_t)(v >> (8 * k));
            b[328 + 4 * (size_t)i + (size_t)k] = (uint8_t)(w >> (8 * k));
        }
    }
    for (int l = 0; l < CRD_CURVEBYTES; l++) {
        // Two rising curves, the first much steeper: at l = 100 the formulas give 25 and 58. The
        // first fits a byte up to l = 1023.
        b[CRD_HEADBYTES + (size_t)l] = (uint8_t)(l / 4);
        b[CRD_HEADBYTES + CRD_CURVEBYTES + (size_t)l] = (uint8_t)(54 + l / 25);
    }
    return b;
}

void BM_PlayersPerLibraryTick(benchmark::State &state)
{
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SND_forgetoptions();
    SoundOptions options;
    SND_getoptions(&options);
    options.voices = 64;
    SND_setoptions(&options);
    // SND_seqinit runs only if SND_init has returned 0.
    if (SND_init(g_block, sizeof g_block) != 0 || SND_seqinit() != 0) {
        state.SkipWithError("the library did not start");
        return;
    }
    std::vector<uint8_t> bank = tones(8);
    int32_t index = -1;
    SND_bankregister(&index, bank.data(), (int32_t)bank.size());
    std::vector<std::vector<uint8_t>> sequences;
    // The remainder keeps the program within 0 to 7, matching the eight samples of the bank.
    for (int s = 0; s < SND_SEQSLOTS; s++)
        sequences.push_back(figure((uint8_t)(s % 8)));
    SoundPlayParams p;
    SND_defaultparams(&p);
    for (const auto &s : sequences)
        SND_seqstart(&p, s.data(), (int32_t)s.size(), index, -1);
    // Like the bank and the sequences, this buffer lives until the function ends, past CRD_close
    // and SND_shutdown, so the pointers handed over stay valid while the players run.
    std::vector<uint8_t> crowd = crowdfile();
    CRD_open(index, crowd.data(), (int32_t)crowd.size());
    CRD_start(100);
    int32_t intensity = 0;
    for (auto _ : state) {
        SND_lock();
        SND_runtickhooks();
        SND_unlock();
        // Sweeps the intensity through 0 to 511 and round again. It starts at 0 and is raised
        // before the test, so the event first fires in iteration 512 and then once every 512.
        intensity = (intensity + 1) & 511;
        if (intensity == 0)
            CRD_event(0);
        CRD_setintensity(intensity);
    }
    // The crowd player is closed while the library is still up.
    CRD_close();
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_memreset();
    SNDDEV_use(nullptr);
}
BENCHMARK(BM_PlayersPerLibraryTick);

// The audio part of "zantdata data": every bank synthesised and encoded,
// the crowd files and event scores compiled, the archives written.
void BM_AudioData(benchmark::State &state)
{
    // The process number keeps two runs at the same time out of each other's folder.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("zant_bench_audio_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::string error;
        if (!AUDW_writeinstall(root.string(), &error)) {
            // SkipWithError does not leave a range-for loop, hence the break. The folder is
            // removed after a failure too.
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_AudioData)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
