// Fuzz entry for the crowd-layer player: any bytes as a "CRDl" image of
// exactly their size. A file the open takes is started, driven through
// events, intensity, pause and resume for a few hundred ticks, and closed;
// no curve may be read outside the image.
#include "engine/debug/abort.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/memory/sndmem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quietabort(const char *, ...) {}

alignas(16) uint8_t g_block[204800];

bool startlibrary()
{
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SoundOptions options;
    if (SND_getoptions(&options) < 0)
        return false;
    SND_setoptions(&options);
    return SND_init(g_block, sizeof g_block) == 0;
}

void ticks(int32_t n)
{
    SND_lock();
    for (int32_t i = 0; i < n; i++)
        SND_tick();
    SND_unlock();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 14))
        return 0;
    static bool started = startlibrary();
    require(started);
    DbgAbortHandler previous = DBG_setabort(quietabort);
    std::vector<uint8_t> input(data, data + size);
    int32_t code = CRD_open(0, input.data(), (int32_t)input.size());
    require(code == 0 || code == CRD_ERR_FORMAT || code == CRD_ERR_VERSION);
    if (code == 0) {
        require(CRD_start(100) == 0);
        for (int32_t e = 0; e < CRD_EVENTS; e++) {
            CRD_event(e);
            CRD_setintensity((e * 37) % 512);
            ticks(20);
        }
        require(CRD_pause(5) == 0);
        ticks(10);
        require(CRD_resume(5) == 0);
        ticks(20);
        require(CRD_close() == 0);
    }
    require(CRD_state() == CRD_CLOSED);
    DBG_setabort(previous);
    return 0;
}
