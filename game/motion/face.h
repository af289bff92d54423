// Face animation: clips of per-channel values played on a stack of face
// states per face actor, the newest blending in over the older ones, mixed
// into one frame of channel values for the renderer. Clips come in clip
// lists (motion-archive entries named '!...'), checked whole when bound.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t FACE_MAXCHANNELS = 51;
constexpr int32_t FACE_MAXWIDTH = 16;
constexpr int32_t FACE_MATCHSTATES = 46;
constexpr int32_t FACE_MATCHACTORS = 23;
constexpr int32_t FACE_MAXLISTS = 8;

// Results.
constexpr int32_t FACE_EOFF = -1;     // face animation is off
constexpr int32_t FACE_ENOSTATE = -2; // no state (or no free one)
constexpr int32_t FACE_ENOCLIP = -3;  // clip id not found
constexpr int32_t FACE_EDAMAGED = -4; // a clip list or clip that does not lie inside its data
constexpr int32_t FACE_ETOOMANY = -5; // every list slot is bound
constexpr int32_t FACE_ENOMEMORY = -6;

// Request flags.
constexpr uint32_t FACE_LOOP = 1;
constexpr uint32_t FACE_FOLLOWUP = 8;

struct FaceRequest {
    uint32_t clipId; // low 16 bits compared
    uint32_t blendKeys; // 0 = cut
    uint32_t flags;
};

// Channels above FACE_MAXCHANNELS are cut to it.
int32_t FACE_createPools(int32_t channels, int32_t states, int32_t actors, int32_t heapflags);
void FACE_freePools();
void FACE_setEnabled(int32_t on);
int32_t FACE_isEnabled();
void FACE_reset();
void FACE_forgetClips();

// Checks the whole list (entries, clip headers, every frame record inside
// size bytes; at most FACE_MAXCHANNELS channels, key length above 0, widths
// up to FACE_MAXWIDTH) and puts it first in the chain of bound lists: 0, or
// FACE_EDAMAGED / FACE_ETOOMANY with nothing bound. The list's own link word
// is never followed.
int32_t FACE_bindClips(const void *list, size_t size);
// -1 when the list's half-word at offset 2 is not 0, -2 when it is not bound,
// else 0. Every face state is cleared, as they may play clips of the list.
int32_t FACE_unbindClips(const void *list);
// Unbinds every bound list that starts inside [start, end).
void FACE_unbindRange(const void *start, const void *end);
int32_t FACE_boundLists();

void FACE_resetClock();
void FACE_advance(int32_t step);
int32_t FACE_getClock();

int32_t FACE_play(int32_t actor, const FaceRequest *request);
// rate 16.16; below 0.05 counts as 0.05.
int32_t FACE_setRate(int32_t actor, int32_t rate);
// out holds the newest clip's channel count of values.
int32_t FACE_mixFrame(int32_t actor, int16_t *out);
int32_t ANIM_playFace(int32_t actor, uint32_t clipId, uint32_t blendKeys);

int32_t FACE_hasState(int32_t actor);
int32_t FACE_isEnded(int32_t actor);
int32_t FACE_getNeutral(int16_t *out);
int32_t FACE_getFreeCount();
// States in the actor's stack, newest first (0 when none).
int32_t FACE_stackDepth(int32_t actor);
