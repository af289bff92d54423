// Sample headers: the tag reader, the parse into a SampleHeader with every
// default, the voice-kind choice, the check that a header can be played from
// its image, and the hardware sample buffer a bank registration makes for it.
#include "game/audio/snd/sndheader.h"

#include "engine/mem/byteorder.h"
#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndstream.h"

#include <cstring>

namespace {

// Voice-kind bytes: the kind group, the reverb route and the hardware sub-kind.
constexpr int32_t KIND_GROUP = 0x1C;
constexpr int32_t KIND_ROUTE = 0xE0;
constexpr int32_t KIND_SUB = 0x03;
// Of the three route bits, only 0x20 stays open to a header with several channels.
constexpr int32_t KIND_MONOONLY = 0xC0; // routes a voice of several channels cannot take

// Gives the values that hold for tags a header leaves out. The loop points start at -1 because
// SND_checkheader takes a loop end of 0 or less as no loop, and one segment without an envelope
// pointer is the pairing it accepts for the built-in envelope.
void defaults(SampleHeader *h)
{
    std::memset(h, 0, sizeof *h);
    h->velocityhigh = 127;
    h->keyhigh = 127;
    h->rootkey = 60;
    h->releasesegment = -1;
    h->envelopesegments = 1;
    h->pan = 64;
    h->volume = 127;
    h->envelopestart = 127;
    h->panspread = 1;
    h->channels = 1;
    h->samplerate = 22050;
    h->loopstart = -1;
    h->loopend = -1;
    h->format = SND_FMT_XA;
}

// Data position + value, inside the image or null.
const uint8_t *target(const SndTagReader *r, SampleHeader *h)
{
    // The sum is done in 64 bits so a large offset cannot wrap. An offset equal to the image size
    // still passes here; SND_checkheader later tests whether the table behind the pointer fits.
    int64_t at = (int64_t)(r->data - r->base) + r->value;
    if (at < 0 || at > (int64_t)(r->end - r->base)) {
        h->outside = 1;
        return nullptr;
    }
    return r->base + at;
}

// Tag 161's bits 0, 1, 7 and 6 stand for kind bits 0x01, 0x02, 0x20, 0x40.
uint8_t alternativekinds(int32_t bits)
{
    // Bits 0xC1, for example, become kind bits 0x61.
    return (uint8_t)(((bits & 0x01) ? 0x01 : 0) | ((bits & 0x02) ? 0x02 : 0) | ((bits & 0x80) ? 0x20 : 0) |
                     ((bits & 0x40) ? 0x40 : 0));
}

// Values arrive sign-extended and the casts bring them back to the field's width: a volume byte of
// 200 is read as -56 and stored as 200. Tags with longer payloads keep r->data instead, as
// r->value is refreshed only for payloads of up to four bytes. Those pointers refer into the
// image, which must outlive the header.
void store(const SndTagReader *r, SampleHeader *h, int32_t *kinds, int32_t *altkinds)
{
    int32_t v = r->value;
    switch (r->tag) {
    case 1: h->velocitylow = (uint8_t)v; break;
    case 2: h->velocityhigh = (uint8_t)v; break;
    case 3: h->keylow = (uint8_t)v; break;
    case 4: h->keyhigh = (uint8_t)v; break;
    case 6: h->priority = (uint8_t)v; break;
    case 7: h->rootkey = (uint8_t)v; break;
    case 8: h->releasesegment = (int8_t)v; break;
    case 9: h->envelopesegments = (uint8_t)v; break;
    case 10: h->bendrange = (uint8_t)v; break;
    case 12: h->pan = (uint8_t)v; break;
    case 13: h->randompan = (uint8_t)v; break;
    case 14: h->volume = (uint8_t)v; break;
    case 15: h->randomvolume = (uint8_t)v; break;
    case 16: h->finetune = (int16_t)v; break;
    case 17: h->randompitch = (int16_t)v; break;
    case 18: h->volumecurve = target(r, h); break;
    case 19: h->reverbsend = (uint8_t)v; break;
    case 20:
        // A fifth hook entry has no slot and is passed over.
        if (h->hookcount < SND_HOOKENTRIES) {
            h->hookentry[h->hookcount] = r->data;
            h->hooklength[h->hookcount] = r->length;
            h->hookcount++;
        }
        break;
    case 23: h->bendcurve = target(r, h); break;
    case 25: h->envelope = target(r, h); break;
    case 28: h->envelopestart = (uint8_t)v; break;
    case 29: h->volmod = target(r, h); break;
    case 30: h->volmodlength = (uint8_t)v; break;
    case 31: h->volmodrandom = (uint8_t)v; break;
    case 32: h->pitchmod = target(r, h); break;
    case 33: h->pitchmodlength = (uint8_t)v; break;
    case 34: h->pitchmoddepth = (int16_t)v; break;
    case 35: h->pitchmodrandom = (uint8_t)v; break;
    case 36: h->grouprandompitch = (int16_t)v; break;
    case 37: h->panspread = (int8_t)v; break;
    case 128: h->planar = (uint8_t)v; break;
    case 130: h->channels = (uint8_t)v; break;
    case 132: h->samplerate = (uint16_t)v; break;
    case 133: h->length = (uint32_t)v; break;
    case 134: h->loopstart = v; break;
    case 135: h->loopend = v; break;
    case 136: h->channeloffset[0] = (uint32_t)v; break;
    case 137: h->channeloffset[1] = (uint32_t)v; break;
    case 138: h->tag138data = r->data; break;
    // Held aside with tag 161's value until the header ends, so the order of the two tags does not
    // matter.
    case 140: *kinds = v; break;
    case 148: h->channeloffset[2] = (uint32_t)v; break;
    case 149: h->channeloffset[3] = (uint32_t)v; break;
    case 152:
    case 153:
    case 154:
    case 155:
        // Tags 152 to 155 fill slots 0 to 3, and only the position and length are kept.
        h->periodtable[r->tag - 152] = r->data;
        h->periodlength[r->tag - 152] = (uint16_t)r->length;
        break;
    case 156:
    case 157:
    case 158:
    case 159: h->channelangle[r->tag - 156] = v; break;
    case 160: h->format = (uint8_t)v; break;
    case 161: *altkinds = v; break;
    default: break;
    }
}

// Compares the room left instead of computing at + bytes, so an oversized count cannot form a
// pointer past the image. Null fails, as does a start beyond the end.
bool fits(const uint8_t *at, int64_t bytes, const uint8_t *end)
{
    return at && bytes >= 0 && (int64_t)(end - at) >= bytes;
}

} // namespace

const uint8_t SND_BUILTIN_ENVELOPE[SND_SEGMENT_BYTES] = {0xFF, 0xFF, 0xFF, 0x7F, 127, 0, 0, 0};

// Reads at most four bytes as a signed big-endian number; the two bytes FF 38 give -200, and a
// count of 0 gives 0.
int32_t SND_readbe(const uint8_t *position, int32_t n)
{
    if (n <= 0)
        return 0;
    uint32_t value = MEM_getbe(position, n > 4 ? 4 : n);
    // Four bytes already fill the value, and the guard also keeps the shift below 32.
    if (n < 4 && (value & (1u << (8 * n - 1))))
        value |= ~0u << (8 * n);
    return (int32_t)value;
}

// Gives 1 for a tag, 0 for the end tag and -1 when the image runs out or a tag is cut short. The
// position stays on the end tag, so a further call gives 0 again.
int32_t SND_nexttag(SndTagReader *r)
{
    const uint8_t *p = r->position;
    while (p < r->end && *p == SND_TAG_PAD)
        p++;
    r->position = p;
    if (p >= r->end)
        return -1;
    uint8_t tag = *p;
    if (tag == SND_TAG_END) {
        r->tag = tag;
        r->data = p;
        r->length = 0;
        return 0;
    }
    if (tag == SND_TAG_NEXT || tag == SND_TAG_MARK) {
        r->tag = tag;
        r->data = p + 1;
        r->length = 0;
        r->position = p + 1;
        return 1;
    }
    if (r->end - p < 2)
        return -1;
    const uint8_t *data = p + 2;
    uint32_t length = p[1];
    // 255 announces a four-byte length, so a payload of 255 bytes or more needs the long form and
    // starts six bytes after its tag.
    if (length == 255) {
        if (r->end - data < 4)
            return -1;
        length = MEM_getbe(data, 4);
        data += 4;
    }
    // Tested before the position moves, so the reader never steps past the end.
    if ((uint64_t)(r->end - data) < length)
        return -1;
    r->tag = tag;
    r->data = data;
    r->length = length;
    if (length <= 4)
        r->value = SND_readbe(data, (int32_t)length);
    r->position = data + length;
    return 1;
}

// Gives 1 when another header follows at the reader's position, 0 when this was the last, and -1
// on a damaged tag, which leaves the header only partly filled.
int32_t SND_parseheader(SndTagReader *r, SampleHeader *h)
{
    defaults(h);
    // Taken before any padding is skipped; this address later serves as the key of the header's
    // hardware buffer.
    h->headerstart = r->position;
    int32_t kinds = 0, altkinds = 0;
    for (;;) {
        int32_t more = SND_nexttag(r);
        if (more < 0)
            return -1;
        if (more == 0 || r->tag == SND_TAG_NEXT) {
            // Tag 161 counts only when tag 140 is absent or zero.
            h->kindflags = kinds ? (uint8_t)kinds : alternativekinds(altkinds);
            return more;
        }
        store(r, h, &kinds, &altkinds);
    }
}

// Start the cursor at 0 and call again for the next choice; each call resumes after the option
// last tried, and 0 means the options are used up.
int32_t SND_nextvoicekind(int32_t *cursor, const SampleHeader *header)
{
    const SoundOptions *o = SND_options();
    int32_t flags = header->kindflags;
    int32_t count = o->kindcount < 4 ? o->kindcount : 4;
    while (*cursor < count) {
        int32_t c = o->kinds[(*cursor)++];
        // A header that names no bits of a field takes the option's own; otherwise only the bits
        // both share survive. Flags 0x24 against option 0x6C leave group 0x04 and route 0x20.
        int32_t group = (flags & KIND_GROUP) ? flags & c & KIND_GROUP : c & KIND_GROUP;
        int32_t route = (flags & KIND_ROUTE) ? flags & c & KIND_ROUTE : c & KIND_ROUTE;
        // The header named bits here and the option shares none of them, so the option is dropped.
        if (((flags & KIND_GROUP) && !group) || ((flags & KIND_ROUTE) && !route))
            continue;
        int32_t result = group | route;
        if (c & SND_KIND_HARDWARE) {
            int32_t sub = (flags & KIND_SUB) ? flags & c & KIND_SUB : c & KIND_SUB;
            if ((flags & KIND_SUB) && !sub)
                continue;
            result |= sub;
        }
        if (header->channels > 1 && (result & KIND_MONOONLY))
            continue;
        // An empty result is passed over, because returning it would look like the end of the
        // options.
        if (result)
            return result;
    }
    return 0;
}

// Bytes one channel of this many frames takes, or -1 for formats whose size is not worked out from
// the length. XA packs 28 frames into 15 bytes and rounds up to whole blocks, so 29 frames need 30
// bytes.
int64_t SND_channelbytes(int32_t format, uint32_t length)
{
    switch (format) {
    case SND_FMT_PCM8: return length;
    case SND_FMT_XA: return ((int64_t)length + 27) / 28 * 15;
    case SND_FMT_SPEECH:
    case SND_FMT_LPC: return -1;
    default: return (int64_t)length * 2;
    }
}

// Bytes from the channel's start to the bank's end: offset 600 in a bank of 1000 leaves 400. An
// offset past the end gives 0, not a negative number, since SND_hwbuffercreate reads -1 as the
// size the length needs.
int32_t SND_channelroom(const SampleHeader *header, int32_t c, int32_t bankbytes)
{
    uint32_t offset = header->channeloffset[c];
    return bankbytes > 0 && offset <= (uint32_t)bankbytes ? bankbytes - (int32_t)offset : 0;
}

// Gives null for a header that can be played, or else the reason as a phrase. The checks run in
// order and the first failure wins.
const char *SND_checkheader(const SampleHeader *h, const uint8_t *base, const uint8_t *end)
{
    if (h->outside)
        return "a table offset leaves the image";
    // Must come before the channel loop below, which indexes the offsets by this count.
    if (h->channels < 1 || h->channels > 4)
        return "its channel count is outside 1..4";
    if (h->volumecurve && !fits(h->volumecurve, SND_CURVE_BYTES, end))
        return "its volume curve leaves the image";
    if (h->bendcurve && !fits(h->bendcurve, SND_CURVE_BYTES, end))
        return "its bend curve leaves the image";
    // A count of 0 is checked as one segment.
    int32_t segments = h->envelopesegments > 1 ? h->envelopesegments : 1;
    if (h->envelope && !fits(h->envelope, (int64_t)segments * SND_SEGMENT_BYTES, end))
        return "its envelope segments leave the image";
    if (!h->envelope && h->envelopesegments > 1)
        return "it counts more envelope segments than the built-in one";
    if (h->volmod && !fits(h->volmod, h->volmodlength, end))
        return "its volume modulation table leaves the image";
    if (h->volmodrandom > h->volmodlength)
        return "its volume modulation starts past the table's end";
    if (h->pitchmod && !fits(h->pitchmod, h->pitchmodlength, end))
        return "its pitch modulation table leaves the image";
    if (h->pitchmodrandom && h->pitchmodlength == 0)
        return "its pitch modulation starts at random in an empty table";
    // Without frames there is no loop and no sample data to check, so a header of parameters alone
    // passes.
    if (h->length == 0)
        return nullptr;
    // The loop end is the index of a frame inside the sample: with length 1000 it may be 999 at
    // most.
    if (h->loopend > 0 && !(h->loopstart >= 0 && h->loopstart <= h->loopend && (uint32_t)h->loopend < h->length))
        return "its loop is not inside its length";
    int64_t bytes = SND_channelbytes(h->format, h->length);
    for (int32_t c = 0; c < h->channels; c++) {
        if (h->channeloffset[c] > (uint64_t)(end - base))
            return "its channel data start outside the image";
        // For a size of -1 only the start of the data has been checked.
        if (bytes >= 0 && !fits(base + h->channeloffset[c], bytes, end))
            return "its channel data leave the image";
    }
    return nullptr;
}

// Makes at most one hardware buffer for a mono header. The result is 8 whether or not a buffer was
// made.
int32_t SND_headerregister(const SampleHeader *header, const uint8_t *bankbase, int32_t bankbytes)
{
    if (header->channels != 1)
        return 8;
    uintptr_t key = (uintptr_t)header->headerstart;
    int32_t cursor = 0;
    for (int32_t kind = SND_nextvoicekind(&cursor, header); kind; kind = SND_nextvoicekind(&cursor, header)) {
        // The key look-up stops a second static kind among the options from making another buffer
        // for the same header.
        if (!(kind & SND_KIND_HWSTATIC) || SND_keylookup(key))
            continue;
        int32_t entry = SND_hwbuffercreate(bankbase + header->channeloffset[0], (int32_t)header->length,
                                           header->loopstart, header->loopend, header->samplerate, header->format,
                                           SND_channelroom(header, 0, bankbytes));
        // Without a key no look-up could find the buffer again to free it, so it is released at
        // once.
        if (entry && !SND_keyregister(key, entry))
            SND_hwbufferrelease(entry);
    }
    return 8;
}

int32_t SND_headerunregister(const SampleHeader *header)
{
    uintptr_t key = (uintptr_t)header->headerstart;
    int32_t entry = SND_keylookup(key);
    if (entry) {
        // The key goes first, so no look-up can return an entry that is already released.
        SND_keyunregister(key);
        SND_hwbufferrelease(entry);
    }
    return 0;
}

// Compression 0 gives 2 for 8 bits and 0 for other widths; a compression not listed also gives 0.
int32_t SND_streamformat(int32_t compression, int32_t bits)
{
    if (compression == 0)
        return bits == 8 ? 2 : 0;
    if (compression == 7)
        return 3;
    if (compression == 9)
        return 4;
    return 0;
}

void SND_copy(void *destination, const void *source, int32_t bytes)
{
    uint8_t *d = static_cast<uint8_t *>(destination);
    const uint8_t *s = static_cast<const uint8_t *>(source);
    // Whole groups of four go first, then the rest byte by byte: 10 bytes are two groups and two
    // single bytes. A count of 0 or less copies nothing.
    int32_t words = bytes / 4;
    for (int32_t i = 0; i < words; i++, d += 4, s += 4)
        std::memcpy(d, s, 4);
    for (int32_t i = words * 4; i < bytes; i++)
        *d++ = *s++;
}

void SND_streamparamsinit(SndStreamParams *params)
{
    // Clearing comes first, as it would wipe the two defaults set after it.
    std::memset(params, 0, sizeof *params);
    params->gain = 127;
    params->basepan = 64;
}
