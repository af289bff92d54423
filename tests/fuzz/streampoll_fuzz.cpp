// Fuzz entry for the stream slots' poll: any bytes as one memory request of
// a slot's engine stream (chunk heads, header tags, frame counts, planar
// offsets as they come), polled and mixed on the memory device for a fixed
// number of turns. No read or write may leave a chunk, every call must
// return, and the slot must stop and close cleanly afterwards.
#include "engine/debug/abort.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndstreams.h"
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

constexpr uint32_t SCEL = 0x6C454353u;
constexpr int32_t TURNS = 60;

alignas(16) uint8_t g_block[204800];

bool startlibrary()
{
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    // One process runs millions of inputs: the played frames are not kept.
    SNDDEV_memswitches()->dropframes = 1;
    SoundOptions options;
    if (SND_getoptions(&options) < 0)
        return false;
    SND_setoptions(&options);
    return SND_init(g_block, sizeof g_block) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static bool started = startlibrary();
    require(started);
    DbgAbortHandler previous = DBG_setabort(quietabort);
    SoundPlayParams params;
    SND_defaultparams(&params);
    std::vector<uint8_t> buffer((size_t)SND_streambuffersize(3, 8, 1) + STREAM_MINRING + 16);
    int32_t slot = SND_streamopen(&params, 3, 8, buffer.data(), (int32_t)buffer.size());
    require(slot >= 0);
    // The input in a block of exactly its size, queued as it stands.
    std::vector<uint8_t> input(data, data + size);
    uint32_t engine = size ? STREAM_queuemem(SND_streamslot(slot)->stream, input.data(), (uint32_t)size, SCEL) : 0;
    if (engine)
        require(SND_streamqueuerequest(slot, 0, engine) >= 0);
    int32_t step = SND_options()->rate / 100;
    for (int32_t turn = 0; turn < TURNS; turn++) {
        SND_poll();
        SNDDEV_advance(step);
        SND_mixerstep();
        uint32_t info[3];
        require(SND_streaminfo(slot, info) == 0);
        require(info[0] <= 3);
    }
    require(SND_streamstop(slot) == 0);
    require(SND_streamclose(slot) == 0);
    DBG_setabort(previous);
    return 0;
}
