// The sound library's own state, shared by its modules: the applied options,
// the tables made at start-up, the lock, the hook lists and the slots that
// later modules fill (stream and sequence shutdown, bank unload, effect).
#pragma once

#include "game/audio/snd/snd.h"
#include "engine/thread/lock.h"

#include <cstdint>

struct SoundVoice;
struct VoiceMixState;

// One bank table entry.
struct SndBankEntry {
    const uint8_t *data; // 0: free
    const uint8_t *copy;
    uint8_t usecount;
    uint8_t clearonunload; // unloading clears the samples' directory words
    int32_t bytes;         // of the image
    uint8_t *refused;      // a bit per sample that cannot be played; null: none
};

constexpr int32_t SND_TICKHOOKS = 6;
constexpr int32_t SND_POLLHOOKS = 6;
constexpr int32_t SND_HEADERHOOKS = 4;

struct SndHookList {
    SndHook hook[SND_TICKHOOKS];
    uint8_t count;
};

struct SoundLibrary {
    int32_t initialised;
    uint8_t mastervolume;
    uint8_t locknesting;
    uint32_t tickcount;
    int16_t voicetotal; // voices + hwvoices, at most 256
    SoundVoice *voices;
    VoiceMixState *mixstates; // made by the driver start
    SndBankEntry *banks;
    LockHandle lock;
    void (*tickcallback)();
    SndHookList tickhooks;
    SndHookList pollhooks;
    SndHookList headerhooks;
    // Empty until their modules install them.
    void (*streamshutdown)();
    void (*sequenceshutdown)();
    int32_t (*bankunloadall)(int32_t bank);
    // Derived from the kind list by the options check.
    uint8_t hwvoices;
    uint8_t hwstream;
    uint8_t hwendpoll;
    uint8_t cpuflags;
    // Source-channel angles by source channel count 1..4.
    uint16_t sourceangles[5][4];
    uint8_t pangain[256][4];
};

SoundLibrary *SND_library();
// The options in force (the applied copy while running).
SoundOptions *SND_options();

// The options check: clamps the settings to the probe, derives the voice
// total and the voice-kind flags.
void SND_checkoptions();
// Makes the options as they are now the applied copy (the driver changes
// them when it falls back from speaker buffers).
void SND_keepoptions();
// Forgets the probe and every applied option, so that the next
// SND_getoptions probes the device in use again (tests and tools that change
// devices).
void SND_forgetoptions();

// The sample-header hooks (at most 4): 0, -9 when full.
int32_t SND_addheaderhook(SndHook hook);
int32_t SND_removeheaderhook(SndHook hook);
// Runs the tick hooks in list order (a hook may remove itself).
void SND_runtickhooks();

// Builds the source-channel angles and the pan gain table for the output.
void SND_buildpans();

// Lays the heap over the block (used up to a multiple of 16 bytes); 0 when
// the block is too small to hold it. SND_heapforget lets go of it.
int32_t SND_heapinit(void *block, int32_t size);
void SND_heapforget();

// Holds the library lock for a scope (the entries that change a player's
// state while its tick may run).
struct SndLocked {
    SndLocked() { SND_lock(); }
    ~SndLocked() { SND_unlock(); }
    SndLocked(const SndLocked &) = delete;
    SndLocked &operator=(const SndLocked &) = delete;
};

// One error line on the "alert" channel.
void SND_report(const char *format, ...) __attribute__((format(printf, 1, 2)));
