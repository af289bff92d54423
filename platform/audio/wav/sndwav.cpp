// The WAV sound device: what the output buffer plays, written to a file.
#include "platform/audio/wav/sndwav.h"

#include "platform/audio/null/sndnull.h"
#include "platform/audio/sndbuf.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Writes what one interleaved buffer plays into a WAV file. Bytes reach the file through record,
// the sink that runs whenever the play cursor moves: from wavposition when clocked, or from
// wavadvance when the clock is manual. The header is written at open with a default format, again
// once the buffer's real format is known, about once per second of sound, and at close.
// SNDDEV_setwav must come before open, and the settings mutex keeps the path fixed from then until
// wavclose ends.
constexpr int32_t HEADER_BYTES = 44;
// The RIFF size word counts the 36 bytes after it besides the data.
constexpr uint32_t MOST_DATA = 0xFFFFFFFFu - 36u;

struct WavDevice {
    std::mutex settings; // path and manual are set from any thread before open
    std::string path;
    int32_t manual = 0;
    int32_t open = 0;
    int32_t clockmanual = 0;
    FILE *file = nullptr;
    SndBufList buffers;
    SndDevBuffer *recorded = nullptr; // the interleaved buffer that goes to the file
    SndDevFormat format = {22050, 2, 16, 0};
    uint32_t data = 0;       // bytes of sound written
    uint32_t rewritten = 0;  // data when the sizes were last written
    int32_t failed = 0;
};
WavDevice g_wav;

// Stores the low byte first whatever the host's byte order, as WAV requires.
void put16(uint8_t *at, uint32_t value)
{
    at[0] = (uint8_t)value;
    at[1] = (uint8_t)(value >> 8);
}

// For example, 44100 is 0xAC44 and is stored as 44 AC 00 00.
void put32(uint8_t *at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

void fail(const char *what)
{
    // Only the first failure is reported; after it record drops everything until the next wavopen
    // clears the flag.
    if (!g_wav.failed)
        std::fprintf(stderr, "wav sound device: %s \"%s\" failed\n", what, g_wav.path.c_str());
    g_wav.failed = 1;
}

void writeheader()
{
    const SndDevFormat &f = g_wav.format;
    uint32_t align = (uint32_t)(f.channels * f.bits / 8);
    uint8_t header[HEADER_BYTES] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // Cannot overflow, because record holds data to MOST_DATA, where this sum is exactly
    // 0xFFFFFFFF.
    put32(header + 4, 36 + g_wav.data);
    put32(header + 16, 16);
    put16(header + 20, 1);
    put16(header + 22, (uint32_t)f.channels);
    put32(header + 24, (uint32_t)f.rate);
    // Bytes per second: 22050 Hz with 4-byte frames gives 88200.
    put32(header + 28, (uint32_t)f.rate * align);
    put16(header + 32, align);
    put16(header + 34, (uint32_t)f.bits);
    header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
    put32(header + 40, g_wav.data);
    // Remembered so that appending can resume after the header is rewritten at the front.
    long end = std::ftell(g_wav.file);
    if (std::fseek(g_wav.file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, HEADER_BYTES, g_wav.file) != HEADER_BYTES)
        fail("writing");
    // In a file with no sound yet, writing the header already leaves the position at byte 44,
    // where the data begins.
    if (end > HEADER_BYTES)
        std::fseek(g_wav.file, end, SEEK_SET);
    // Pushes header and sound out together, so the file can be read up to this point even if the
    // program never reaches wavclose.
    std::fflush(g_wav.file);
    g_wav.rewritten = g_wav.data;
}

void record(void *, SndDevBuffer *buffer, const uint8_t *bytes, int32_t count)
{
    // Other buffers still move their cursors, but their bytes are not written.
    if (buffer != g_wav.recorded || g_wav.failed)
        return;
    uint32_t room = MOST_DATA - g_wav.data;
    // Once the size limit is reached n is 0, fwrite returns 0 as well, and further sound is
    // dropped without counting as a failure.
    uint32_t n = (uint32_t)count < room ? (uint32_t)count : room;
    if (std::fwrite(bytes, 1, n, g_wav.file) != n) {
        fail("writing");
        return;
    }
    g_wav.data += n;
    // One second of sound in bytes, which limits how often the header is rewritten.
    uint32_t second = (uint32_t)(g_wav.format.rate * buffer->framebytes);
    if (g_wav.data - g_wav.rewritten >= second)
        writeheader();
}

int32_t wavopen(SndDevCaps *caps)
{
    {
        // Opening the file and setting open happen under one lock, so SNDDEV_setwav cannot change
        // the path in between. After a successful open it refuses changes, and the path can then
        // be read without the lock.
        std::lock_guard<std::mutex> hold(g_wav.settings);
        g_wav.file = std::fopen(g_wav.path.c_str(), "wb");
        // Copied so that the clock mode holds for the whole session.
        g_wav.clockmanual = g_wav.manual;
        g_wav.open = g_wav.file ? 1 : 0;
    }
    if (!g_wav.file) {
        std::fprintf(stderr, "wav sound device: cannot write \"%s\"\n", g_wav.path.c_str());
        return SNDDEV_ERR_FAILED;
    }
    g_wav.recorded = nullptr;
    g_wav.data = 0;
    g_wav.failed = 0;
    writeheader();
    if (caps)
        *caps = {0, 0, g_wav.clockmanual, 0, 0};
    return 0;
}

void wavclose()
{
    if (!g_wav.open)
        return;
    // Brings the sizes up to the final byte count, including sound recorded since the last
    // periodic rewrite.
    writeheader();
    std::fclose(g_wav.file);
    g_wav.file = nullptr;
    SNDBUF_dropall(&g_wav.buffers);
    g_wav.recorded = nullptr;
    std::lock_guard<std::mutex> hold(g_wav.settings);
    // Cleared last, which holds off new settings until the file and buffers are gone.
    g_wav.open = 0;
}

SndDevBuffer *wavcreate(int32_t kind, const SndDevFormat *format)
{
    if (!g_wav.open || (kind != SNDDEV_PRIMARY && kind != SNDDEV_INTERLEAVED))
        return nullptr;
    SndDevBuffer *buffer = SNDBUF_create(kind, format);
    if (!buffer)
        return nullptr;
    SNDBUF_add(&g_wav.buffers, buffer);
    // The first interleaved buffer is the one recorded; another made while it is held plays
    // without being written.
    if (kind == SNDDEV_INTERLEAVED && !g_wav.recorded) {
        g_wav.recorded = buffer;
        g_wav.format = *format;
        writeheader();
    }
    return buffer;
}

void wavrelease(SndDevBuffer *buffer)
{
    // Forgotten before it is freed, so a later buffer allocated at the same address is not
    // mistaken for it.
    if (buffer == g_wav.recorded)
        g_wav.recorded = nullptr;
    SNDBUF_drop(&g_wav.buffers, buffer);
}

int32_t wavposition(SndDevBuffer *buffer, int32_t *play, int32_t *write)
{
    // With a manual clock, reading the position moves nothing; wavadvance is then what drives the
    // cursor.
    if (!g_wav.clockmanual)
        SNDBUF_clock(buffer, SNDDEV_now(), record, nullptr);
    return SNDBUF_cursors(buffer, play, write);
}

int32_t wavplay(SndDevBuffer *buffer, int32_t looping)
{
    // The start time matters only when clocked, as SNDBUF_advanceall does not read it.
    return SNDBUF_play(buffer, looping, SNDDEV_now());
}

void wavadvance(int32_t frames)
{
    if (g_wav.open && g_wav.clockmanual)
        SNDBUF_advanceall(&g_wav.buffers, frames, record, nullptr);
}

} // namespace

const SndDevice SNDDEV_wav = {
    "wav",         wavopen,       wavclose,      wavcreate,     wavrelease,     SNDBUF_lock,
    SNDBUF_unlock, wavposition,   SNDBUF_status, wavplay,       SNDBUF_setposition,
    SNDBUF_restore, SNDBUF_no3d,  SNDBUF_noquery, SNDBUF_noset, SNDBUF_nocapture,
    SNDBUF_nocaptureposition, SNDBUF_nocaptureread, SNDBUF_nocaptureclose, wavadvance, nullptr, nullptr, nullptr,
};

void SNDDEV_setwav(const char *path, int32_t manual)
{
    std::lock_guard<std::mutex> hold(g_wav.settings);
    // Ignored while the device is open or without a path, leaving both earlier settings as they
    // were.
    if (g_wav.open || !path)
        return;
    g_wav.path = path;
    g_wav.manual = manual ? 1 : 0;
}
