// Capture from the device: a mono looping buffer of about 300 ms read out a
// chunk at a time. Nothing in the game records; the path is kept whole.
#include "game/audio/snd/snddriver.h"

#include "game/audio/snd/snd.h"

// Keeps two running frame counts for one recording at a time: captured follows the device's
// position around the looping buffer, and captureconsumed counts what SND_captureread has handed
// out. A read succeeds only once a whole chunk lies between them, so the caller polls. Polls must
// come less than one lap of the buffer apart, because a full lap leaves the position unchanged and
// would not be counted.
int32_t SND_captureopen(int32_t chunkframes, int32_t bits, int32_t rate)
{
    SndDriver &d = *SND_driverrecord();
    if (d.captureopen)
        return SND_ERR_INUSE;
    if (!d.device || chunkframes <= 0 || (bits != 8 && bits != 16) || rate <= 0 || rate > 192000)
        return SND_ERR_FAILED;
    // At 22050 Hz with chunks of 1024 frames this is 6615 / 1024 + 1 = 7 chunks. A whole number of
    // chunks keeps a read from straddling the buffer's end.
    int32_t chunks = rate * 300 / 1000 / chunkframes + 1;
    int32_t frames = (chunks > 3 ? chunks : 3) * chunkframes;
    int32_t shift = bits == 16 ? 1 : 0;
    if (frames > (64 << 20) >> shift)
        return SND_ERR_FAILED;
    SndDevFormat format = {rate, 1, bits, frames << shift};
    if (d.device->captureopen(&format) != 0)
        return SND_ERR_FAILED;
    d.captureopen = 1;
    d.capturechunk = chunkframes;
    d.captureframes = frames;
    d.captureshift = shift;
    d.captured = d.captureconsumed = d.capturelast = 0;
    return 0;
}

int32_t SND_captureread(void *destination)
{
    SndDriver &d = *SND_driverrecord();
    int32_t offset;
    if (!d.captureopen || !destination || d.device->captureposition(&offset) != 0)
        return SND_ERR_FAILED;
    int32_t at = offset >> d.captureshift;
    int32_t moved = at - d.capturelast;
    d.captured += moved < 0 ? moved + d.captureframes : moved;
    d.capturelast = at;
    if (d.captured - d.captureconsumed < d.capturechunk)
        return SND_ERR_FAILED;
    int32_t from = (d.captureconsumed % d.captureframes) << d.captureshift;
    if (d.device->captureread(from, destination, d.capturechunk << d.captureshift) != 0)
        return SND_ERR_FAILED;
    d.captureconsumed += d.capturechunk;
    return 0;
}

void SND_captureclose()
{
    SndDriver &d = *SND_driverrecord();
    if (d.captureopen && d.device)
        d.device->captureclose();
    d.captureopen = 0;
}
