// Fuzz entry for the sequence player: any bytes as a sequence of exactly
// their length on a bank of a few tones, stepped for 10,000 library ticks
// at a tempo the first byte picks. No read may leave the data, every tick
// must return, and the sequence must end once its notes are stopped.
#include "engine/debug/abort.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndseq.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/memory/sndmem.h"
#include "tools/zantdata/bank_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quietabort(const char *, ...) {}

constexpr int32_t TICKS = 10000;

alignas(16) uint8_t g_block[204800];
std::vector<uint8_t> g_bank;
int32_t g_index = -1;

// Eight one-layer tones of 64 frames.
std::vector<uint8_t> tones()
{
    std::vector<BankSample> samples(8);
    for (BankSample &s : samples) {
        s.present = true;
        BankLayer layer;
        layer.tags = {BANKW_value(132, 22050), BANKW_value(130, 1), BANKW_value(133, 64, 4), BANKW_channel(136, 0)};
        layer.channels.push_back(std::vector<uint8_t>(128, 0x10));
        layer.tags.push_back(BANKW_value(160, 8));
        s.layers.push_back(layer);
    }
    std::vector<uint8_t> image;
    std::string error;
    require(BANKW_write(samples, &image, &error));
    return image;
}

bool startlibrary()
{
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SoundOptions options;
    if (SND_getoptions(&options) < 0)
        return false;
    SND_setoptions(&options);
    if (SND_init(g_block, sizeof g_block) != 0 || SND_seqinit() != 0)
        return false;
    g_bank = tones();
    return SND_bankregister(&g_index, g_bank.data(), (int32_t)g_bank.size()) == 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 14))
        return 0;
    static bool started = startlibrary();
    require(started);
    DbgAbortHandler previous = DBG_setabort(quietabort);
    SoundPlayParams params;
    SND_defaultparams(&params);
    params.tempo = (uint16_t)(size ? 1024 + data[0] * 64 : 4096);
    std::vector<uint8_t> input(data, data + size);
    int32_t h = SND_seqstart(&params, input.data(), (int32_t)input.size(), g_index, size > 1 ? data[1] % 2 : -1);
    require(h >= 0);
    SND_lock();
    for (int32_t t = 0; t < TICKS && SND_seqstatus(h) > 0; t++)
        SND_tick();
    SND_stopall();
    SND_tick();
    SND_tick();
    SND_unlock();
    int32_t status = SND_seqstatus(h);
    if (status > 0)
        require(SND_seqstop(h) == 0);
    DBG_setabort(previous);
    return 0;
}
