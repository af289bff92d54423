// The software mixer: one mix channel per software voice slot, each pulling
// its samples through a chain of units (source, time-stretch, resampler,
// high-pass, low-pass) and adding them, one gain per speaker, into float
// accumulators; then each speaker's output chain turns them into 16-bit
// output. Blocks of at most 256 samples.
#pragma once

#include "game/audio/snd/sndunit.h"
#include "game/audio/snd/sndvoice.h"

#include <cstdint>

constexpr int32_t SND_MIXBLOCK = 256;
constexpr int32_t SND_MOSTSPEAKERS = 4;
// Floats a scratch block holds past its 64-byte aligned start.
constexpr int32_t SND_SCRATCHFLOATS = 2288;

struct MixConfig {
    int32_t rate;
    uint8_t channels;   // mix channels: one per software voice
    uint8_t speakers;   // 1..4
    uint8_t interleave; // two speakers into one stereo buffer
    void (*endofchannel)(int32_t channel);
};

// The position (frames) a source has reached.
using MixPositionQuery = int32_t (*)(const MixUnit *source);

enum : uint8_t {
    SND_MIX_FREE = 0,
    SND_MIX_SETUP = 1,
    SND_MIX_PLAYING = 2,
};

struct MixChannel {
    uint8_t state;
    uint8_t ramppending; // new gains wait to be ramped to
    float send;          // reverb send 0..1
    float wetgain;       // gain x send x 1.5, the reverb's input level
    float gain;
    float targetgain;
    float speakergain[SND_MOSTSPEAKERS];
    float targetspeakergain[SND_MOSTSPEAKERS];
    MixUnit *units; // the output end of the chain
    MixPositionQuery positionof;
    MixUnit *source;    // priority 4
    MixUnit *stretch;   // 3
    MixUnit *resampler; // 2
    MixUnit *lowpass;   // 0
    MixUnit *highpass;  // 1
};

enum : int16_t {
    SND_PRIO_LOWPASS = 0,
    SND_PRIO_HIGHPASS = 1,
    SND_PRIO_RESAMPLER = 2,
    SND_PRIO_STRETCH = 3,
    SND_PRIO_SOURCE = 4,
};

// What a source constructor is given, and what it answers.
struct SndSourceArgs {
    const void *data; // null for a streamed source
    int32_t loopstart;
    int32_t loopend; // inclusive
    int32_t length;  // frames
    uint8_t sixteen; // 0 only for 8-bit PCM
    int32_t channel; // the mix channel (voice slot) it feeds
    uint8_t cpuflags;
    MixPositionQuery positionof; // out
    int32_t bytes; // how far the data may be read; -1: what the length needs
};

// Fills the unit (its MixUnit fields, then its own state): 1, or 0 when it
// cannot serve the arguments.
using SndSourceMaker = int32_t (*)(MixUnit *unit, SndSourceArgs *args);

struct SndSourceType {
    SndSourceMaker make; // null: no source of this form
    int32_t bytes;       // of the unit with its state
};

// Source variants.
enum : int32_t {
    SND_SOURCE_MEMORY = 0,
    SND_SOURCE_LOOPING = 1,
    SND_SOURCE_STREAMED = 2,
};

// Hooks of the reverb, empty unless it is on: a reset for the effect, a
// per-channel hook after each channel's samples (count samples of data,
// mixed at offset), and a hook after all channels of a block.
struct SndMixHooks {
    void (*reset)();
    void (*post)(const MixChannel *channel, int32_t count, const float *data, int32_t offset);
    void (*block)(int32_t count);
};

// 0, or -9 when its buffers do not fit the sound heap.
int32_t SND_mixinit(const MixConfig *config);
void SND_mixshutdown();
// count frames into the outputs: one interleaved buffer, or one 16-bit
// buffer per speaker.
void SND_mixrender(void *const *outputs, int32_t count);
// One block of count (at most 256) frames into one 16-bit buffer per speaker.
void SND_mixblock(int32_t count, void *const *outputs);
// Frame i of the n frames: left[i] in the low half, right[i] in the high.
void SND_interleave(int32_t n, const int16_t *left, const int16_t *right, void *destination);

// The mix channel of a software voice slot (null outside the table).
MixChannel *SND_mixchannel(int32_t channel);
void SND_mixsethooks(const SndMixHooks *hooks);
// A speaker's accumulator for the block being mixed (null past the last
// speaker), and the output rate.
float *SND_mixaccumulator(int32_t speaker);
int32_t SND_mixrate();

// The table's form of a format: group (8-bit PCM 0, 16-bit PCM 1, XA 2,
// speech 3, LPC 4) times 3 plus the variant.
int32_t SND_sourceindex(int32_t format, int32_t variant);
// Installs the constructor of one form (the decoders register theirs).
void SND_registersource(int32_t index, SndSourceMaker make, int32_t bytes);

// Sets the channel up on a new source (and a time-stretch unit when a
// period table is given): 1, or 0 when the format has no source of the
// form (the channel stays free).
int32_t SND_mixsetupchannel(int32_t channel, int32_t format, int32_t haslength, const void *data, const void *periods,
                            int32_t length, int32_t loopstart, int32_t loopend, int32_t bytes = -1);
// A source for the hardware-fed kind: variant from the data and the loop.
// Null when the format has none of that form.
MixUnit *SND_makesource(int32_t format, const void *data, int32_t length, int32_t loopstart, int32_t loopend,
                        int32_t channel, MixPositionQuery *positionof, int32_t bytes = -1);
void SND_freeunit(MixUnit *unit);
void SND_mixstartchannel(int32_t channel);
void SND_mixsetgains(int32_t channel, float volume, const float *pan);
// Fades out over at most 32 samples into the accumulators, then frees the
// chain. The voice layer's own stop.
void SND_mixstopchannel(int32_t channel);
// The source has ended: the stop, then the end-of-channel callback.
void SND_mixendchannel(int32_t channel);
void SND_mixsetsend(int32_t channel, float send);
// Resampling step 16.16, capped at 4.0.
void SND_mixsetpitch(int32_t channel, int32_t step);
void SND_mixsetspeed(int32_t channel, int32_t speed);
void SND_mixsetlowpass(int32_t channel, float coefficient);
void SND_mixsethighpass(int32_t channel, int32_t cutoff);
// The source's position, or -1 when it has no query.
int32_t SND_mixposition(int32_t channel);
void SND_mixmasterlowpass(float coefficient);
// Ramps the channel's gains to their targets over min(n, 32) samples: the
// samples mixed, or 0 when its chain gave none.
int32_t SND_mixramp(int32_t channel, int32_t n);

// Unit lists sorted by priority, the output end first; a new unit goes
// before those of equal priority.
void SND_unitinsert(MixUnit **list, MixUnit *unit);
void SND_unitremove(MixUnit **list, MixUnit *unit);

// The float-to-16-bit unit: pulls from its next when it has one, then
// converts its input to the nearest integer (ties to even), saturated.
int32_t SND_tosixteen(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra);
// One such unit from the sound heap (null when it has no room).
MixUnit *SND_maketosixteen(int16_t priority);

// The handlers of software-mixed voices.
const SndHandlerSet *SND_swhandlers();

// Decodes frames of a sample (from frame 0) into floats on the 16-bit
// scale: the frames made, 0 when the format has no memory source.
int32_t SND_mixdecode(int32_t format, const void *data, int32_t length, int32_t loopend, float *out, int32_t frames,
                      int32_t bytes = -1);
