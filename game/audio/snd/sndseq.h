// The sequence player: compact note sequences played through bank samples on
// the library tick, sixteen slots and a shared table of 24 live notes.
#pragma once

#include "game/audio/snd/snd.h"

#include <cstdint>

constexpr int32_t SND_SEQSLOTS = 16;
constexpr int32_t SND_SEQNOTES = 24;

// Slot states as SND_seqstatus reports them.
enum : int32_t {
    SND_SEQ_UNUSED = 0,
    SND_SEQ_STOPPED = 2,
    SND_SEQ_PLAYING = 3,
    SND_SEQ_PAUSED = 5,
    SND_SEQ_FADING = 6, // playing with a fade running
};

int32_t SND_seqinit();
int32_t SND_seqshutdown();
// Starts the sequence in data[0..length): the handle, -9 with every slot
// busy, -10. The end of the data ends the sequence as its end event would,
// so data cut short is never read past. The data stay with the caller until
// the sequence stops.
int32_t SND_seqstart(const SoundPlayParams *params, const void *data, int32_t length, int32_t bank,
                     int32_t drumbank);
int32_t SND_seqstop(int32_t handle);
int32_t SND_seqpause(int32_t handle);
int32_t SND_seqresume(int32_t handle);
int32_t SND_seqstatus(int32_t handle);
// Fades to target 0..127 over the ticks; -1 fades out and stops.
int32_t SND_seqfade(int32_t handle, int32_t ticks, int32_t target);
int32_t SND_seqgetvolume(int32_t handle);

// The library's constant pan tables: pan of an angle / 256, angle of a pan.
extern const uint8_t SND_angletopan[256];
extern const uint16_t SND_pantoangle[128];
