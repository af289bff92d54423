// Voices inside the sound library: the voice record, the per-voice mixing
// record with its handler slots, allocation and stealing, the voice start and
// stop, and the library tick that moves fades, envelopes and modulation.
#pragma once

#include <cstdint>

struct MixUnit;

constexpr int32_t SND_MOSTVOICES = 256;
// Envelope ticks that mean "hold until released".
constexpr int32_t SND_HOLD = 0x7FFFFFFF;
// Priority from which a voice is never stolen.
constexpr uint8_t SND_UNSTEALABLE = 101;

enum : uint8_t {
    SND_VOICE_FREE = 0,
    SND_VOICE_PLAYING = 1,
    SND_VOICE_HELD = 2, // a layer head kept for its handle until its layers end
};

struct SoundVoice {
    int32_t handle;         // head: index + generation (a multiple of 256); others -1
    uint16_t channelvoice[4]; // head: the group's voices, head first
    uint16_t sample;
    uint8_t bank;
    uint8_t state;
    uint32_t startword;     // a sample-header word for the handlers (0 for streams)
    uint16_t azimuth;
    int16_t elevation;      // -16384..16383
    uint16_t rate;          // the source's rate, Hz
    uint8_t priority;       // 101 and above are never stolen
    uint8_t layerhead;      // 1 on the head that stands for a multi-layer sound
    uint16_t owner;         // members: the head's index; 0xFFFF on the head
    uint8_t layerid;        // shared by a multi-layer sound's heads; 0 alone
    uint8_t pan;            // 0..127 as last requested
    uint32_t stamp;         // tick count when taken or freed
    int32_t fadestep;       // 16.16 per tick; 0 = no fade
    int32_t fadetarget;     // 16.16
    int32_t volume;         // 16.16, 0..127
    int32_t envstep;        // 16.16 per tick
    int32_t envlevel;       // 16.16
    int32_t envticks;       // ticks left in the segment; SND_HOLD
    uint8_t gain;           // the sample's level times the velocity
    uint8_t mixvolume;      // what the volume handler is given
    uint8_t basepan;
    uint8_t bend;           // 64 = none
    uint8_t envsegments;
    uint8_t envsegment;
    int8_t releasesegment;  // negative: a release stops at once
    int8_t panspread;       // 1 = unchanged
    uint8_t regionsend;
    uint8_t playsend;
    uint8_t softwaresend;
    uint8_t hardwaresend;
    uint8_t volmodlength;
    uint8_t pitchmodlength;
    uint8_t volmodindex;
    uint8_t pitchmodindex;
    uint16_t stretch;       // 4.12, 4096 = none
    uint16_t reserved;
    const uint8_t *envtable;      // 8-byte segments {i32 ticks, i32 level 0..127}, little-endian
    const uint8_t *volumecurve;   // 128 bytes, or null
    const int8_t *bendcurve;
    const int8_t *volmodtable;    // gain factors out of 127
    const int8_t *pitchmodtable;  // 64 = no offset
    int16_t pitchmoddepth;  // cents at full swing
    int16_t bendrange;      // cents at full bend
    int16_t pitch;          // cents from the sample's root
    uint16_t pitchcache;    // 4.12; 0 = recompute
    uint16_t pitchmultiplier; // 4.12
    uint16_t finalpitch;    // 4.12, what the pitch handler is given
};

// Handler slots of a voice, in this order; empty slots are skipped.
enum : int32_t {
    SND_SLOT_STOP = 0,
    SND_SLOT_PITCH = 1,      // final pitch 4.12
    SND_SLOT_STRETCH = 2,    // ratio 4.12
    SND_SLOT_VOLUME = 3,     // mix volume 0..127
    SND_SLOT_SEND = 4,       // effect send 0..127
    SND_SLOT_POSITION = 5,   // azimuth, elevation
    SND_SLOT_LOWPASS = 6,    // Hz
    SND_SLOT_HIGHPASS = 7,   // Hz
    SND_SLOT_LATENCY = 8,    // ms, hardware voices
    SND_SLOT_WANTED = 9,     // frames a hardware streaming voice can take
    SND_SLOT_PLAYPOS = 10,   // frames
    SND_SLOT_ENDPOLL = 11,   // nonzero when a hardware buffer has stopped
    SND_SLOTS = 12,
};

// Every handler takes its state and up to two values.
using SndHandler = int32_t (*)(void *state, int32_t a, int32_t b);

// Room for the largest handler state of the software and hardware sets.
constexpr int32_t SND_HANDLERSTATE_BYTES = 192;

struct VoiceMixState {
    int32_t kind;     // the voice-kind byte the voice was started with
    uint8_t channels; // of its source
    alignas(16) uint8_t handlerstate[SND_HANDLERSTATE_BYTES];
    void *slotstate[SND_SLOTS]; // what each slot is called with
    MixUnit *stream;            // a hardware streaming voice's source
    SndHandler slot[SND_SLOTS];
};

// What the sample and stream starts hand the voice start.
struct SndVoiceStart {
    int32_t kind;
    int32_t channels;   // of the source, 1..4
    int32_t format;     // source format code
    int32_t loopstart;
    int32_t loopend;
    int32_t lowpass;    // Hz
    int32_t highpass;   // Hz
    int32_t length;     // frames per channel; 0 for a stream
    const void *data[4];    // per channel
    int32_t databytes[4];   // per channel: how far its data may be read (to the image's end); -1 unknown
    const void *periods[4]; // per channel: time-stretch period tables, or null
    int32_t angleoffset[4]; // per channel
    uintptr_t hwkey;    // the hardware sample buffer's key (0: none)
};

// A handler set as the voice start installs it: the slots, then a set-up
// that readies the voice's channels and a start that sets them going.
struct SndHandlerSet {
    SndHandler slot[SND_SLOTS];
    int32_t (*setup)(VoiceMixState *mix, int32_t voice, const SndVoiceStart *start);
    int32_t (*start)(VoiceMixState *mix);
};

// The tables, while the library runs.
SoundVoice *SND_voice(int32_t index);
VoiceMixState *SND_mixstate(int32_t index);

// The voice of a valid handle, else -8.
int32_t SND_voiceindex(int32_t handle);
// Takes count voices (1..4) of first..end-1, free ones first, then stealing
// the lowest priority below 101, oldest first; the head's index or -9.
int32_t SND_allocvoices(int32_t count, int32_t priority, int32_t *handle, int32_t first, int32_t end);
// The voices a kind plays on: software 0..voices-1, hardware the rest.
void SND_voicerange(int32_t kind, int32_t *first, int32_t *end);
int32_t SND_startvoice(int32_t index, const SndVoiceStart *start);
void SND_stopvoice(int32_t index);
void SND_freevoice(int32_t index);
// The mixer's end of a software voice's channel: the sound ends with its
// last channel, so the head waits for the others.
void SND_endchannel(int32_t index);
// The next head of a head's sound after cursor (-1 to begin), or -1.
int32_t SND_nextvoice(int32_t head, int32_t cursor);
uint8_t SND_newlayerid();
// Stops every head of the handle's sound (the caller holds the lock): the
// head's index or -8.
int32_t SND_stopsound(int32_t handle);
// Enters an envelope segment: its ticks (0 counts as 1; negative holds with
// no step) and the step that reaches its level when they run out.
void SND_entersegment(SoundVoice *voice, int32_t segment);
void SND_calcvolume(int32_t index);
void SND_pushvolume(int32_t index);
void SND_pushpitch(int32_t index);
// The library tick: tick hooks, then every playing head's modulation, fade
// and envelope.
void SND_tick();

// Replaces the software handler set the voice start installs (null: the
// mixer's own), for tests that watch what the voice layer asks of a voice.
void SND_usesoftwareset(const SndHandlerSet *set);
