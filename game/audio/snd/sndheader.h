// Sample headers: the tag stream that describes a sound (where its data lie,
// its format, rate, loop, key and velocity range, and how its pitch, volume,
// pan, envelope and modulation behave), the record it is parsed into, the
// voice kinds a header may use, and the work bank registration does for each
// header. The same tags open a stream's header chunk.
#pragma once

#include <cstdint>

// Tag stream bytes that are no tag.
constexpr uint8_t SND_TAG_PAD = 252;
constexpr uint8_t SND_TAG_MARK = 253;
constexpr uint8_t SND_TAG_NEXT = 254; // this header ends, another follows
constexpr uint8_t SND_TAG_END = 255;  // the last header ends

// Format codes.
constexpr uint8_t SND_FMT_PCM16 = 8; // 7 too, and any code not listed
constexpr uint8_t SND_FMT_PCM8 = 9;
constexpr uint8_t SND_FMT_XA = 10;
constexpr uint8_t SND_FMT_SPEECH = 4;
constexpr uint8_t SND_FMT_LPC = 64;

constexpr int32_t SND_HOOKENTRIES = 4;
constexpr int32_t SND_CURVE_BYTES = 128;
constexpr int32_t SND_SEGMENT_BYTES = 8;

// One element of a tag stream. Positions stay inside base..end: an element
// or an offset that would leave it is reported, never followed.
struct SndTagReader {
    const uint8_t *base; // the image the stream lies in
    const uint8_t *end;
    const uint8_t *position;
    int32_t tag;
    int32_t value;       // of 0..4 data bytes, big-endian (1..3 sign-extended)
    const uint8_t *data;
    uint32_t length;
};

// A parsed header: one region of a sample.
struct SampleHeader {
    int16_t grouprandompitch;
    uint8_t planar;
    uint8_t channels;
    int16_t finetune;
    int16_t randompitch;
    uint8_t velocitylow, velocityhigh, keylow, keyhigh;
    uint8_t priority;
    uint8_t rootkey;
    int8_t releasesegment;
    uint8_t envelopesegments;
    uint8_t bendrange;
    uint8_t pan, randompan;
    uint8_t format;
    uint8_t volume, randomvolume;
    uint8_t reverbsend;
    uint8_t hookcount;
    uint8_t kindflags;
    uint8_t envelopestart;
    uint8_t volmodlength, volmodrandom;
    uint8_t pitchmodlength, pitchmodrandom;
    int8_t panspread;
    // Offset tags: data position + value, null when absent.
    const uint8_t *volumecurve;
    const uint8_t *bendcurve;
    const uint8_t *envelope; // null: the built-in single segment
    const uint8_t *volmod;
    const uint8_t *pitchmod;
    const uint8_t *hookentry[SND_HOOKENTRIES];
    uint32_t hooklength[SND_HOOKENTRIES];
    int16_t pitchmoddepth;
    uint16_t samplerate;
    uint32_t length; // frames; 0: the data come from the voice's stream
    int32_t loopstart, loopend;
    const uint8_t *tag138data;
    uint32_t channeloffset[4]; // from the start of the bank
    const uint8_t *periodtable[4];
    uint16_t periodlength[4];
    int32_t channelangle[4];
    const uint8_t *headerstart; // the key of the header's hardware sample buffer
    // Set by the parser when an offset tag points outside the image.
    uint8_t outside;
};

// The built-in envelope: one segment {0x7FFFFFFF ticks, level 127}, in the
// little-endian form of a bank's segments.
extern const uint8_t SND_BUILTIN_ENVELOPE[SND_SEGMENT_BYTES];

// The big-endian value of n bytes (0..4), sign-extended for 1..3.
int32_t SND_readbe(const uint8_t *position, int32_t n);
// One element: 0 at tag 255 (the position stays on it), 1 for any other,
// -1 when the element runs past the end (the reader is left on it).
int32_t SND_nexttag(SndTagReader *reader);
// Every default, then the elements up to tag 254 or 255: 1 after 254 (the
// position past it), 0 on 255 (the position on it), -1 when the stream
// leaves the image before either.
int32_t SND_parseheader(SndTagReader *reader, SampleHeader *header);

// The next voice kind of the options' kind list the header may use, from
// the cursor on (which moves past it); 0 when the list is exhausted.
int32_t SND_nextvoicekind(int32_t *cursor, const SampleHeader *header);

// Bytes of one channel's data of a sample of length frames, or -1 for a
// format whose size cannot be told from its length (its decoder bounds it).
int64_t SND_channelbytes(int32_t format, uint32_t length);

// Bytes from channel c's data to the end of a bank of bankbytes; 0 for data
// said to start past it (a sample of length 0 has its offsets unchecked).
int32_t SND_channelroom(const SampleHeader *header, int32_t c, int32_t bankbytes);

// Null when the header can be played from the image (base..end), else why
// not: every table it points at, every channel's data and its loop lie
// inside, and its counts fit their tables.
const char *SND_checkheader(const SampleHeader *header, const uint8_t *base, const uint8_t *end);

// Bank registration's work for one header: a hardware sample buffer for a
// one-channel header whose kinds include static hardware playback. 8.
int32_t SND_headerregister(const SampleHeader *header, const uint8_t *bankbase, int32_t bankbytes);
// Releases what registration made for the header. 0.
int32_t SND_headerunregister(const SampleHeader *header);

// A stream's format code from its compression and bits per sample.
int32_t SND_streamformat(int32_t compression, int32_t bits);
// Copies in 4-byte steps, then the remaining bytes.
void SND_copy(void *destination, const void *source, int32_t bytes);
