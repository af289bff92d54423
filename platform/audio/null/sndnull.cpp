// The null sound device: clocked cursors, no output.
#include "platform/audio/null/sndnull.h"

#include "platform/audio/sndbuf.h"
#include "platform/clock/clock.h"

#include <atomic>

namespace {

// Keeps a silent device whose cursors follow a clock instead of hardware. nullplay stamps the
// start time, and nullposition asks SNDBUF_clock how far that clock has carried the cursor,
// passing no sink, so the bytes are dropped. Buffers belong to the list in g_null from creation
// until release or close. The clock pointer is atomic, and the WAV device reads the same clock
// through SNDDEV_now.
struct NullDevice {
    int32_t open = 0;
    SndBufList buffers;
    std::atomic<SndClock> clock{nullptr};
};
NullDevice g_null;

int32_t nullopen(SndDevCaps *caps)
{
    g_null.open = 1;
    if (caps)
        *caps = {0, 0, 0, 0, 0};
    return 0;
}

void nullclose()
{
    SNDBUF_dropall(&g_null.buffers);
    g_null.open = 0;
}

SndDevBuffer *nullcreate(int32_t kind, const SndDevFormat *format)
{
    // Only the primary and interleaved kinds exist here, and neither before nullopen.
    if (!g_null.open || (kind != SNDDEV_PRIMARY && kind != SNDDEV_INTERLEAVED))
        return nullptr;
    SndDevBuffer *buffer = SNDBUF_create(kind, format);
    if (buffer)
        SNDBUF_add(&g_null.buffers, buffer);
    return buffer;
}

void nullrelease(SndDevBuffer *buffer)
{
    SNDBUF_drop(&g_null.buffers, buffer);
}

int32_t nullposition(SndDevBuffer *buffer, int32_t *play, int32_t *write)
{
    // Time is turned into cursor movement here, on demand; no thread does it.
    SNDBUF_clock(buffer, SNDDEV_now(), nullptr, nullptr);
    return SNDBUF_cursors(buffer, play, write);
}

int32_t nullplay(SndDevBuffer *buffer, int32_t looping)
{
    return SNDBUF_play(buffer, looping, SNDDEV_now());
}

} // namespace

const SndDevice SNDDEV_null = {
    "null",        nullopen,      nullclose,     nullcreate,    nullrelease,    SNDBUF_lock,
    SNDBUF_unlock, nullposition,  SNDBUF_status, nullplay,      SNDBUF_setposition,
    SNDBUF_restore, SNDBUF_no3d,  SNDBUF_noquery, SNDBUF_noset, SNDBUF_nocapture,
    SNDBUF_nocaptureposition, SNDBUF_nocaptureread, SNDBUF_nocaptureclose, nullptr, nullptr, nullptr, nullptr,
};

void SNDDEV_setclock(SndClock clock)
{
    g_null.clock.store(clock);
}

int64_t SNDDEV_now()
{
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    SndClock clock = g_null.clock.load();
    return clock ? clock() : CLOCK_counter();
}
