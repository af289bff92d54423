// The sound library as its clients see it: the options block, start-up and
// shutdown, the library lock, the hook lists, the private heap inside the
// client's block, the speaker pans, and the controls of a playing sound.
#pragma once

#include <cstddef>
#include <cstdint>

// Codes every call returns (0 or a handle or index means success).
constexpr int32_t SND_ERR_FAILED = -1;       // the device failed; no such sequence
constexpr int32_t SND_ERR_DECODER = -6;      // a stream's decoder did not attach
constexpr int32_t SND_ERR_MULTICHANNEL = -7; // more than one channel on a hardware voice
constexpr int32_t SND_ERR_BADHANDLE = -8;    // bad handle, slot, bank or sample index
constexpr int32_t SND_ERR_NOROOM = -9;       // no free voice, slot or entry; no memory
constexpr int32_t SND_ERR_NOTINIT = -10;     // not initialised; the device has no driver
constexpr int32_t SND_ERR_QUEUEFULL = -13;   // a stream's buffer queue is full
constexpr int32_t SND_ERR_UNSUPPORTED = -15; // not supported; no sample buffer
constexpr int32_t SND_ERR_INUSE = -18;       // in use; the device is held elsewhere

// Voice-kind bytes: bit 2 software, bit 4 hardware; with bit 4, bit 0 plays a
// preloaded sample buffer (polled for its end) and bit 1 streams into one.
constexpr uint8_t SND_KIND_SOFTWARE = 0x04;
constexpr uint8_t SND_KIND_HARDWARE = 0x10;
constexpr uint8_t SND_KIND_HWSTATIC = 0x01;
constexpr uint8_t SND_KIND_HWSTREAM = 0x02;

// The options block a client fills before start-up. Angles are 65536 to the
// turn: 0 ahead, 16384 right, 32768 behind, 49152 left.
struct SoundOptions {
    // Written by the probe only.
    uint16_t minrate;
    uint16_t maxrate;
    uint8_t minchannels;
    uint8_t maxchannels;
    uint8_t maxvoices;
    uint8_t reserved0;
    uint8_t hw3dbuffers;
    uint8_t eaxpresent;
    uint8_t devkindcount;
    uint8_t devkinds[9];
    // The 24 setting words.
    uint32_t reserved1;
    uint16_t banks;
    uint16_t rate;
    uint8_t channels;
    uint8_t voices;
    uint8_t reserved2;
    uint8_t hwvoices;
    uint8_t reserved3;
    uint8_t mixsleep; // ms the mixer thread sleeps after each fill
    uint8_t usecpu;
    uint8_t useeax;
    uint8_t speakerbuffers; // one mono 3D buffer per speaker
    uint8_t quality;        // resampling quality 0..100
    uint8_t reserved4;
    uint8_t kindcount;
    uint8_t kinds[4];
    uint16_t panangles[5][4];     // by output channel count 0..4 (row 0 unused)
    uint16_t speakerangles[4][4]; // by output channel count 1..4
    // The callback words.
    int (*lockquery)(); // nonzero while the display is locked: streams wait
    void (*sparehook)();
};
static_assert(offsetof(SoundOptions, reserved1) == 20, "the settings start at byte 20");
static_assert(offsetof(SoundOptions, speakerangles) + sizeof(SoundOptions::speakerangles) == 116,
              "24 setting words");

// Fills the block; the first call probes the device and returns its code.
int32_t SND_getoptions(SoundOptions *options);
// Takes the settings and callbacks; while running the applied ones stay.
int32_t SND_setoptions(const SoundOptions *options);
// Installs the engine's display-lock query; the first call registers the
// library's poll with the system poll.
int32_t SND_attachengine();

// Starts the library on the client's block (the game's is 204800 bytes):
// 0, also when running already, or a negative code.
int32_t SND_init(void *block, int32_t size);
// -10 when not running; else the heap's peak use in percent.
int32_t SND_shutdown();
int32_t SND_isinit();

// The library lock, re-entrant: clients hold it around calls that must land
// in the same fill. -10 when not running.
int32_t SND_lock();
int32_t SND_unlock();

// Hooks: tick hooks run at every library tick on the mixer thread under the
// lock (at most 6; adding while not running is ignored); poll hooks at every
// system poll without it (at most 6). 0, -9 when the list is full, -10.
using SndHook = void (*)();
int32_t SND_addtickhook(SndHook hook);
int32_t SND_removetickhook(SndHook hook);
int32_t SND_addpollhook(SndHook hook);
int32_t SND_removepollhook(SndHook hook);
int32_t SND_poll();

// The private heap: blocks are 16-byte aligned; SND_free gives -8 for a
// pointer that is no block.
void *SND_alloc(int32_t size);
int32_t SND_free(void *pointer);
int32_t SND_heapusage();

// The output's speaker gains (0..127, one per output channel) for an angle.
void SND_pangains(uint16_t angle, uint8_t *gains);

// 32 x 32 -> 64-bit product; 64 / 32 quotient (low 32 bits).
uint64_t SND_mul64(uint32_t a, uint32_t b);
uint32_t SND_div64(uint32_t low, uint32_t high, uint32_t divisor);

// Controls of a playing sound by its handle: -10, -8 for a stale handle.
int32_t SND_voicevolume(int32_t handle, int32_t volume);
int32_t SND_voicefade(int32_t handle, int32_t ticks, int32_t target);
int32_t SND_voicebend(int32_t handle, int32_t bend);
int32_t SND_voicepan(int32_t handle, int32_t pan);
int32_t SND_voiceposition(int32_t handle, int32_t azimuth, int32_t elevation);
int32_t SND_voicesend(int32_t handle, int32_t effect, int32_t level);
int32_t SND_voicerelease(int32_t handle);
// The head's index, or -8.
int32_t SND_voicestop(int32_t handle);
int32_t SND_stopall();

// What every play request carries. SND_defaultparams fills the defaults.
struct SoundPlayParams {
    int32_t sample;    // -1
    uint8_t bank;      // 0xFF (stream voices)
    uint8_t note;      // 60: selects the layers and sets the pitch
    uint8_t velocity;  // 127: selects the layers, scales the gain
    uint8_t pan;       // 64, centre
    uint8_t volume;    // 127
    uint8_t bend;      // 64, none
    uint8_t send;      // 127
    uint8_t positional; // nonzero: azimuth and elevation instead of the pan
    uint16_t pitchmultiplier; // 4.12, 4096
    uint16_t timestretch;     // 4.12, 4096
    uint16_t tempo;           // 4.12, 4096 (sequences)
    uint16_t lowpass;         // Hz, 0xFFFF: none
    uint16_t highpass;        // Hz, 0: none
    uint16_t reserved;
    uint16_t azimuth;  // 0 ahead, 16384 right, 49152 left
    int16_t elevation; // -16384..16383
};
static_assert(sizeof(SoundPlayParams) == 28, "the play parameter block is 28 bytes");

int32_t SND_defaultparams(SoundPlayParams *params);
// Registers a bank image of bytes the client loaded (and keeps until the
// bank is unloaded): 8 with its index in *index, or -8 (the directory leaves
// the image), -9 (the bank table is full), -10; *index gets the code too.
// A sample that cannot be played from the image is reported and then plays
// as absent.
int32_t SND_bankregister(int32_t *index, const void *data, int32_t bytes);
// Stops the bank's sounds and lets it go; -1 unloads every bank. -8 for a
// bank not registered or in use.
int32_t SND_bankunload(int32_t bank);
// Plays every layer of the sample whose ranges hold the note and velocity:
// the handle of the sound, -8 for a bad bank or sample, -9 when no layer
// matches or no voice can be had.
int32_t SND_playsample(int32_t bank, int32_t sample, SoundPlayParams *params);
// The bank and sample already in the block.
int32_t SND_playsampleex(SoundPlayParams *params);

// One turn of the mixer (lock, fill, unlock): what the mixer thread does,
// for devices on a manual clock, where no thread runs.
int32_t SND_mixerstep();
