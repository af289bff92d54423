// Fuzz entry for sample banks: any bytes registered as a bank with the
// library running on the memory device (hardware static buffers included,
// so registration decodes samples too), then every sample played at a low,
// a middle and a high note and mixed for a few fills, then all stopped and
// the bank unloaded. Nothing may read outside the bytes handed over.
#include "engine/debug/print.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndbank.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/memory/sndmem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int32_t MOST_PLAYED = 64;

alignas(16) uint8_t g_block[204800];

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool startlibrary()
{
    // Refused samples are reported; the reports are expected, not read.
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SNDDEV_memswitches()->hw3dbuffers = 4;
    SNDDEV_memswitches()->dropframes = 1;
    SoundOptions o;
    require(SND_getoptions(&o) == 0);
    o.hwvoices = 2;
    o.kindcount = 2;
    o.kinds[1] = 0x91;
    o.quality = 100;
    SND_setoptions(&o);
    require(SND_init(g_block, sizeof g_block) == 0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static bool started = startlibrary();
    require(started);
    int32_t bank = -1;
    if (SND_bankregister(&bank, data, (int32_t)size) != 8)
        return 0;
    SndBankDirectory directory;
    require(SND_bankdirectory(data, (int32_t)size, &directory) == 1);
    int32_t played = directory.count < MOST_PLAYED ? directory.count : MOST_PLAYED;
    for (int32_t n = 0; n < played; n++) {
        for (uint8_t note : {0, 60, 127}) {
            SoundPlayParams p;
            SND_defaultparams(&p);
            p.note = note;
            int32_t handle = SND_playsample(bank, n, &p);
            require(handle >= 0 || handle == -8 || handle == -9);
        }
        SNDDEV_advance(300);
        SND_mixerstep();
    }
    for (int32_t fill = 0; fill < 4; fill++) {
        SNDDEV_advance(441);
        SND_mixerstep();
    }
    SND_stopall();
    require(SND_bankunload(bank) == 0);
    // Once unloaded nothing may still mix from the bank's bytes, which the
    // caller is now free to release.
    for (int32_t c = 0; c < SND_MOSTVOICES; c++)
        require(!SND_mixchannel(c) || SND_mixchannel(c)->state == SND_MIX_FREE);
    return 0;
}
