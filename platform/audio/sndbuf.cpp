// The shared sound buffer: ring bookkeeping that every backend's slots use.
#include "platform/audio/sndbuf.h"

#include <cstring>

namespace {

// Holds the ring arithmetic behind the backends: checking formats, splitting locked ranges at the
// wrap, moving play cursors and owning lists of buffers. Cursor movement ends in SNDBUF_advance,
// reached either from SNDBUF_clock, which turns elapsed time into frames, or from
// SNDBUF_advanceall, which scales a frame count between sample rates. Both carry their rounding
// forward, so small steps do not drift. No function here takes the buffer's guard; a backend with
// a second thread must hold it around the call.
constexpr int32_t MOST_BYTES = 64 << 20;
constexpr int32_t MOST_RATE = 192000;
constexpr int32_t MOST_CHANNELS = 8;

bool validformat(int32_t kind, const SndDevFormat *format)
{
    if (!format || kind < SNDDEV_PRIMARY || kind > SNDDEV_STATIC)
        return false;
    if (format->rate < 1 || format->rate > MOST_RATE)
        return false;
    if (format->channels < 1 || format->channels > MOST_CHANNELS)
        return false;
    if (format->bits != 8 && format->bits != 16)
        return false;
    // For example, 2 channels of 16 bits make 4-byte frames. Requiring whole frames keeps the end
    // of the ring on a frame boundary.
    int32_t framebytes = format->channels * format->bits / 8;
    if (kind == SNDDEV_PRIMARY)
        return format->bytes == 0;
    return format->bytes > 0 && format->bytes <= MOST_BYTES && format->bytes % framebytes == 0;
}

} // namespace

SndDevBuffer *SNDBUF_create(int32_t kind, const SndDevFormat *format)
{
    if (!validformat(kind, format))
        return nullptr;
    SndDevBuffer *buffer = new SndDevBuffer();
    buffer->kind = kind;
    buffer->format = *format;
    buffer->framebytes = format->channels * format->bits / 8;
    // A primary buffer keeps data null, which later makes locking, advancing and reading cursors
    // refuse it.
    if (format->bytes > 0)
        buffer->data = new uint8_t[(size_t)format->bytes]();
    return buffer;
}

void SNDBUF_release(SndDevBuffer *buffer)
{
    if (!buffer)
        return;
    delete[] buffer->data;
    delete buffer;
}

int32_t SNDBUF_lock(SndDevBuffer *buffer, int32_t offset, int32_t bytes, SndDevLock *out)
{
    int32_t size = buffer->format.bytes;
    // A range may be as long as the ring and start anywhere inside it, but an empty one is
    // refused. On failure neither out nor the lock state changes.
    if (!out || buffer->locked || !buffer->data || offset < 0 || offset >= size || bytes <= 0 || bytes > size)
        return -1;
    // Bytes up to the end of the ring go in part one and the rest wrap to the start. Locking 200
    // bytes at 4000 in a 4096-byte ring gives 96 and 104.
    int32_t first = bytes < size - offset ? bytes : size - offset;
    out->part1 = buffer->data + offset;
    out->bytes1 = first;
    out->part2 = first < bytes ? buffer->data : nullptr;
    out->bytes2 = bytes - first;
    buffer->lockout = *out;
    buffer->locked = 1;
    return 0;
}

int32_t SNDBUF_unlock(SndDevBuffer *buffer, const SndDevLock *locked)
{
    // Only the pointers are compared, not the byte counts. A mismatch leaves the buffer locked.
    if (!locked || !buffer->locked || locked->part1 != buffer->lockout.part1 ||
        locked->part2 != buffer->lockout.part2)
        return -1;
    buffer->locked = 0;
    return 0;
}

void SNDBUF_advance(SndDevBuffer *buffer, int64_t frames, SndBufSink sink, void *context)
{
    if (!buffer->playing || !buffer->data || frames <= 0)
        return;
    int32_t size = buffer->format.bytes;
    int64_t bytes = frames * buffer->framebytes;
    // Each turn covers one stretch without a wrap, so the sink gets contiguous bytes. A one-shot
    // buffer clears playing at the end, which ends the loop and discards whatever is left of the
    // step.
    while (bytes > 0 && buffer->playing) {
        int32_t run = size - buffer->play;
        if (bytes < run)
            run = (int32_t)bytes;
        if (sink)
            sink(context, buffer, buffer->data + buffer->play, run);
        buffer->play += run;
        bytes -= run;
        if (buffer->play == size) {
            buffer->play = 0;
            if (!buffer->looping)
                buffer->playing = 0;
        }
    }
}

void SNDBUF_clock(SndDevBuffer *buffer, int64_t now, SndBufSink sink, void *context)
{
    if (!buffer->playing || now <= buffer->clockstart)
        return;
    // Whole seconds apart so that a long run cannot overflow the product.
    int64_t elapsed = now - buffer->clockstart;
    int64_t rate = buffer->format.rate;
    // Frames due since the start, not since the last call, so fractions lost to rounding are never
    // added up. At 22050 Hz, 1.5 seconds gives 22050 + 11025 = 33075.
    int64_t due = elapsed / 1000000000 * rate + elapsed % 1000000000 * rate / 1000000000;
    // Only the difference from the frames already counted is moved.
    SNDBUF_advance(buffer, due - buffer->clockframes, sink, context);
    buffer->clockframes = due;
}

int32_t SNDBUF_cursors(const SndDevBuffer *buffer, int32_t *play, int32_t *write)
{
    if (!buffer->data)
        return -1;
    if (play)
        *play = buffer->play;
    if (write)
        *write = buffer->play;
    return 0;
}

int32_t SNDBUF_status(SndDevBuffer *buffer)
{
    return (buffer->playing ? SNDDEV_PLAYING : 0) | (buffer->lost ? SNDDEV_LOST : 0);
}

int32_t SNDBUF_play(SndDevBuffer *buffer, int32_t looping, int64_t now)
{
    if (buffer->lost)
        return -1;
    // A buffer already playing keeps its time base and only takes the new looping flag; resetting
    // the clock would drop the frames due since the last update.
    if (!buffer->playing) {
        buffer->clockstart = now;
        buffer->clockframes = 0;
        buffer->fraction = 0;
    }
    buffer->playing = 1;
    buffer->looping = looping ? 1 : 0;
    return 0;
}

int32_t SNDBUF_setposition(SndDevBuffer *buffer, int32_t offset)
{
    if (offset < 0 || offset >= buffer->format.bytes)
        return -1;
    // Rounds down to a whole frame: with 4-byte frames, 4099 becomes 4096.
    buffer->play = offset - offset % buffer->framebytes;
    return 0;
}

int32_t SNDBUF_restore(SndDevBuffer *buffer)
{
    buffer->lost = 0;
    buffer->playing = 0;
    return 0;
}

void SNDBUF_add(SndBufList *list, SndDevBuffer *buffer)
{
    // From here the list owns the buffer, and SNDBUF_drop or SNDBUF_dropall frees it.
    list->live.push_back(buffer);
}

void SNDBUF_drop(SndBufList *list, SndDevBuffer *buffer)
{
    // Compares pointers without reading through them; one that is not on the list is neither
    // removed nor freed.
    for (size_t i = 0; i < list->live.size(); i++) {
        if (list->live[i] == buffer) {
            list->live.erase(list->live.begin() + (long)i);
            SNDBUF_release(buffer);
            return;
        }
    }
}

void SNDBUF_dropall(SndBufList *list)
{
    for (SndDevBuffer *buffer : list->live)
        SNDBUF_release(buffer);
    list->live.clear();
}

int32_t SNDBUF_primaryrate(const SndBufList *list, const SndDevBuffer *buffer)
{
    for (const SndDevBuffer *each : list->live)
        if (each->kind == SNDDEV_PRIMARY)
            return each->format.rate;
    // Without a primary buffer the ratio in SNDBUF_advanceall becomes 1.
    return buffer->format.rate;
}

void SNDBUF_advanceall(SndBufList *list, int32_t frames, SndBufSink sink, void *context)
{
    for (SndDevBuffer *buffer : list->live) {
        if (buffer->kind == SNDDEV_PRIMARY || !buffer->playing)
            continue;
        int64_t primary = SNDBUF_primaryrate(list, buffer);
        // A 22050 Hz buffer under a 44100 Hz primary, moved by 3 frames, gives 66150: one frame,
        // with 22050 carried. The next 3 give 88200, exactly two frames.
        int64_t scaled = (int64_t)frames * buffer->format.rate + buffer->fraction;
        buffer->fraction = scaled % primary;
        SNDBUF_advance(buffer, scaled / primary, sink, context);
    }
}

int32_t SNDBUF_no3d(SndDevBuffer *, float, float, float)
{
    return -1;
}

// The support word is left unwritten, so callers must go by the return code.
int32_t SNDBUF_noquery(SndDevBuffer *, int32_t, uint32_t, uint32_t *)
{
    return -1;
}

int32_t SNDBUF_noset(SndDevBuffer *, int32_t, uint32_t, const void *, int32_t)
{
    return -1;
}

int32_t SNDBUF_nocapture(const SndDevFormat *)
{
    return -1;
}

int32_t SNDBUF_nocaptureposition(int32_t *)
{
    return -1;
}

int32_t SNDBUF_nocaptureread(int32_t, void *, int32_t)
{
    return -1;
}

void SNDBUF_nocaptureclose() {}
