// The memory sound device: a hand-turned clock, kept output and failure
// switches for tests and offline renders.
#include "platform/audio/memory/sndmem.h"

#include "platform/audio/sndbuf.h"

#include <cstring>

namespace {

// Implements the device's function table over one static g_mem, so every call works on the same
// buffer list, switches and counters. Time stands still until memadvance runs: it moves the live
// buffers, passing keep as the callback that stores what they played, and feeds the capture ring.
// Creation, locking and cursor queries consult the switches, which a test sets through
// SNDDEV_memswitches, and the SNDDEV_mem functions at the end read the results back. memopen must
// succeed before memcreate or memcaptureopen accepts a call.
constexpr int32_t PROPERTY_SETS = 2;
constexpr int32_t PROPERTIES = 16;

struct PropertyWrite {
    int32_t count;
    uint32_t value;
};

struct MemoryDevice {
    int32_t open = 0;
    SndMemSwitches switches = {};
    SndBufList buffers;
    int32_t created = 0;
    int32_t locks = 0;
    PropertyWrite property[PROPERTY_SETS][PROPERTIES] = {};
    // Capture: a looping mono buffer that advance fills.
    SndDevFormat capture = {};
    // Null while no capture is open; the capture functions test this pointer instead of a separate
    // flag.
    uint8_t *capturedata = nullptr;
    int32_t captureplay = 0;
    int64_t captureframes = 0;
};
MemoryDevice g_mem;

int32_t countof(int32_t kind)
{
    int32_t n = 0;
    for (SndDevBuffer *buffer : g_mem.buffers.live)
        n += buffer->kind == kind;
    return n;
}

int32_t memopen(SndDevCaps *caps)
{
    if (g_mem.switches.openfail)
        return g_mem.switches.openfail;
    g_mem.open = 1;
    if (caps) {
        caps->hw3dbuffers = g_mem.switches.hw3dbuffers;
        caps->emulated = g_mem.switches.emulated ? 1 : 0;
        caps->manualclock = 1;
        caps->minrate = g_mem.switches.minrate ? g_mem.switches.minrate : 100;
        caps->maxrate = g_mem.switches.maxrate ? g_mem.switches.maxrate : 100000;
    }
    return 0;
}

void memcaptureclose()
{
    delete[] g_mem.capturedata;
    g_mem.capturedata = nullptr;
}

void memclose()
{
    // Switches, counts and property writes survive a close, so a test can still read them
    // afterwards; only SNDDEV_memreset clears them.
    SNDBUF_dropall(&g_mem.buffers);
    memcaptureclose();
    g_mem.open = 0;
}

SndDevBuffer *memcreate(int32_t kind, const SndDevFormat *format)
{
    // The attempt is counted before anything can refuse it, duplicates included. With failbuffer 3
    // the third call fails even if the second was refused for another reason, and 0 matches no
    // attempt because the count is already 1 here.
    g_mem.created++;
    if (!g_mem.open || g_mem.created == g_mem.switches.failbuffer)
        return nullptr;
    bool hardware = kind == SNDDEV_MONO3D || kind == SNDDEV_STATIC;
    // The limit applies to buffers alive now: with hw3dbuffers 2, a third fails while two exist.
    // Static buffers below only need the number to be nonzero and do not use it up.
    if (kind == SNDDEV_MONO3D && countof(SNDDEV_MONO3D) >= g_mem.switches.hw3dbuffers)
        return nullptr;
    if (kind == SNDDEV_STATIC && g_mem.switches.hw3dbuffers == 0)
        return nullptr;
    SndDevBuffer *buffer = SNDBUF_create(kind, format);
    if (!buffer)
        return nullptr;
    // The switch is read once, at creation; flipping it later leaves existing buffers as they are.
    buffer->properties = hardware && g_mem.switches.propertyset;
    SNDBUF_add(&g_mem.buffers, buffer);
    return buffer;
}

// A duplicate holds its own copy of the data: the memory device's buffers
// are small and each keeps what its own cursor passes.
SndDevBuffer *memduplicate(SndDevBuffer *original)
{
    if (original->kind != SNDDEV_STATIC)
        return nullptr;
    // Going through memcreate makes a duplicate subject to the same failure switches and count.
    // Both buffers share one format, so the copy size fits both; volume and position are not
    // carried over here.
    SndDevBuffer *buffer = memcreate(SNDDEV_STATIC, &original->format);
    if (buffer)
        std::memcpy(buffer->data, original->data, (size_t)original->format.bytes);
    return buffer;
}

// The buffer's own rate is its playback rate: the clock moves it in
// proportion to the primary buffer's.
int32_t memfrequency(SndDevBuffer *buffer, int32_t hz)
{
    if (buffer->kind != SNDDEV_MONO3D && buffer->kind != SNDDEV_STATIC)
        return -1;
    // These bounds are fixed; the minrate and maxrate switches change only what memopen reports.
    if (hz < 100 || hz > 100000)
        return -1;
    buffer->format.rate = hz;
    return 0;
}

int32_t memvolume(SndDevBuffer *buffer, int32_t millibels)
{
    if (buffer->kind != SNDDEV_MONO3D && buffer->kind != SNDDEV_STATIC)
        return -1;
    if (millibels < -10000 || millibels > 0)
        return -1;
    buffer->volume = millibels;
    return 0;
}

void memrelease(SndDevBuffer *buffer)
{
    SNDBUF_drop(&g_mem.buffers, buffer);
}

int32_t memlock(SndDevBuffer *buffer, int32_t offset, int32_t bytes, SndDevLock *out)
{
    // A failing lock counts too, so only the n-th fails and the next one goes through.
    g_mem.locks++;
    if (g_mem.locks == g_mem.switches.faillock)
        return -1;
    return SNDBUF_lock(buffer, offset, bytes, out);
}

int32_t memposition(SndDevBuffer *buffer, int32_t *play, int32_t *write)
{
    if (!buffer->data)
        return -1;
    // The write cursor wraps with the ring: play 96, a gap of 4 frames of 2 bytes and a 100-byte
    // buffer give 104 % 100 = 4. Under freezewrite the sum is dropped and lastwrite keeps its
    // earlier value.
    int32_t ahead = (buffer->play + g_mem.switches.writegap * buffer->framebytes) % buffer->format.bytes;
    if (!g_mem.switches.freezewrite)
        buffer->lastwrite = ahead;
    if (play)
        *play = buffer->play;
    if (write)
        *write = buffer->lastwrite;
    return 0;
}

int32_t memplay(SndDevBuffer *buffer, int32_t looping)
{
    return SNDBUF_play(buffer, looping, 0);
}

int32_t memset3d(SndDevBuffer *buffer, float x, float y, float z)
{
    if (buffer->kind != SNDDEV_MONO3D && buffer->kind != SNDDEV_STATIC)
        return -1;
    buffer->position[0] = x;
    buffer->position[1] = y;
    buffer->position[2] = z;
    return 0;
}

int32_t mempropertyquery(SndDevBuffer *buffer, int32_t set, uint32_t property, uint32_t *support)
{
    if (!buffer->properties || set < 0 || set >= PROPERTY_SETS || property >= PROPERTIES)
        return -1;
    if (support)
        *support = SNDDEV_SUPPORT_GET | SNDDEV_SUPPORT_SET;
    return 0;
}

int32_t mempropertyset(SndDevBuffer *buffer, int32_t set, uint32_t property, const void *data, int32_t bytes)
{
    if (!buffer->properties || set < 0 || set >= PROPERTY_SETS || property >= PROPERTIES || !data ||
        bytes != 4)
        return -1;
    // Writes are recorded per device, not per buffer: two buffers setting the same property raise
    // one count, and the later value stays.
    PropertyWrite &write = g_mem.property[set][property];
    std::memcpy(&write.value, data, 4);
    write.count++;
    return 0;
}

int32_t memcaptureopen(const SndDevFormat *format)
{
    // An even byte count keeps whole 16-bit samples in the ring, so the cursor lands exactly on 0
    // when it wraps. A second open is refused until the first is closed.
    if (!g_mem.open || g_mem.capturedata || !format || format->channels != 1 || format->bits != 16 ||
        format->bytes <= 0 || format->bytes % 2 || format->rate <= 0)
        return -1;
    g_mem.capture = *format;
    g_mem.capturedata = new uint8_t[(size_t)format->bytes]();
    g_mem.captureplay = 0;
    g_mem.captureframes = 0;
    return 0;
}

int32_t memcaptureposition(int32_t *offset)
{
    if (!g_mem.capturedata || !offset)
        return -1;
    *offset = g_mem.captureplay;
    return 0;
}

int32_t memcaptureread(int32_t offset, void *destination, int32_t bytes)
{
    int32_t size = g_mem.capture.bytes;
    if (!g_mem.capturedata || !destination || offset < 0 || offset >= size || bytes < 0 || bytes > size)
        return -1;
    // A read across the end is split in two: with size 100, offset 90 and 30 bytes, 10 come from
    // the end and 20 from the start. Capping bytes at size keeps the second part inside the ring.
    int32_t first = bytes < size - offset ? bytes : size - offset;
    std::memcpy(destination, g_mem.capturedata + offset, (size_t)first);
    std::memcpy((uint8_t *)destination + first, g_mem.capturedata, (size_t)(bytes - first));
    return 0;
}

void keep(void *, SndDevBuffer *buffer, const uint8_t *bytes, int32_t count)
{
    if (!g_mem.switches.dropframes)
        buffer->kept.insert(buffer->kept.end(), bytes, bytes + count);
}

void advancecapture(int32_t frames)
{
    for (int32_t i = 0; i < frames; i++) {
        // The mask keeps samples nonnegative: frame 32767 records 32767 and frame 32768 starts
        // again at 0, so a reader can spot a skipped or repeated frame.
        int16_t value = (int16_t)(g_mem.captureframes++ & 0x7FFF);
        std::memcpy(g_mem.capturedata + g_mem.captureplay, &value, 2);
        g_mem.captureplay = (g_mem.captureplay + 2) % g_mem.capture.bytes;
    }
}

void memadvance(int32_t frames)
{
    SNDBUF_advanceall(&g_mem.buffers, frames, keep, nullptr);
    // Capture gains one sample per clock frame, whatever rate it was opened with. The test is
    // needed because a closed capture has no memory to write to.
    if (g_mem.capturedata)
        advancecapture(frames);
}

} // namespace

// The entries are matched by position, so their order must follow SndDevice's members.
const SndDevice SNDDEV_memory = {
    "memory",          memopen,           memclose,           memcreate,      memrelease,     memlock,
    SNDBUF_unlock,     memposition,       SNDBUF_status,      memplay,        SNDBUF_setposition,
    SNDBUF_restore,    memset3d,          mempropertyquery,   mempropertyset, memcaptureopen,
    memcaptureposition, memcaptureread,   memcaptureclose,    memadvance,     memduplicate,
    memfrequency,      memvolume,
};

SndMemSwitches *SNDDEV_memswitches()
{
    return &g_mem.switches;
}

void SNDDEV_memreset()
{
    // Assigned in place, so a pointer from SNDDEV_memswitches stays valid. Live buffers, the open
    // state and a running capture are untouched.
    g_mem.switches = {};
    g_mem.created = 0;
    g_mem.locks = 0;
    std::memset(g_mem.property, 0, sizeof g_mem.property);
}

int32_t SNDDEV_memcount()
{
    return (int32_t)g_mem.buffers.live.size();
}

int32_t SNDDEV_meminfo(int32_t index, SndMemBufferInfo *out)
{
    if (index < 0 || index >= SNDDEV_memcount() || !out)
        return 0;
    const SndDevBuffer *buffer = g_mem.buffers.live[(size_t)index];
    out->kind = buffer->kind;
    out->format = buffer->format;
    out->playing = buffer->playing;
    out->looping = buffer->looping;
    out->lost = buffer->lost;
    out->play = buffer->play;
    std::memcpy(out->position, buffer->position, sizeof out->position);
    out->volume = buffer->volume;
    // Borrowed from the buffer: a later advance may reallocate the storage, so fetch the info
    // again after turning the clock.
    out->kept = buffer->kept.data();
    out->keptbytes = (int64_t)buffer->kept.size();
    return 1;
}

void SNDDEV_memmarklost()
{
    for (SndDevBuffer *buffer : g_mem.buffers.live)
        buffer->lost = 1;
}

int32_t SNDDEV_memcreated()
{
    return g_mem.created;
}

int32_t SNDDEV_memlocks()
{
    return g_mem.locks;
}

int32_t SNDDEV_memproperty(int32_t set, uint32_t property, uint32_t *value)
{
    // An out-of-range request returns 0 like a property never written, but leaves value untouched.
    if (set < 0 || set >= PROPERTY_SETS || property >= PROPERTIES)
        return 0;
    if (value)
        *value = g_mem.property[set][property].value;
    return g_mem.property[set][property].count;
}

int32_t SNDDEV_memcaptureopen()
{
    return g_mem.capturedata ? 1 : 0;
}
