// The cue parameter block: 444 little-endian bytes loaded from "audsfx.w" or
// "audsfx2.w", their built-in defaults, and the native record the cues read.
#pragma once

#include <cstdint>

constexpr int32_t MAUD_PARAMBYTES = 444;
constexpr int32_t MAUD_EFFECTS = 55;
constexpr int32_t MAUD_CROWDKINDS = 16;

// The block unpacked, every value widened to 32 bits; pairs are {min, max}.
struct CueParams {
    int32_t firstChantDelay[2];
    int32_t nextChantDelay[2];
    int32_t chantFadeIn[2];
    int32_t chantHold[2];
    int32_t chantFadeOut[2];
    int32_t cuedChantDelay[2];
    int32_t finalChantDelay[2];
    int32_t preMatchChantHold[2];
    int32_t finalChantHold[2];
    int32_t chantVolume;
    int32_t distantInterval[2];
    int32_t unused84[14];
    int32_t distantNear[2]; // low L0, high H0 at the centre line
    int32_t distantFar[2];  // low L1, high H1 one pitch length away
    int32_t distantScale;
    int32_t unused150;
    int32_t distantPan;
    int32_t unused154;
    int32_t crowdLayerLevel;
    int32_t moodMiddle[2];    // centre line, goal line; centre of the width
    int32_t moodTouchline[2]; // the same at the touchline
    int32_t unused162[2];
    int32_t crowdCueLevel[MAUD_CROWDKINDS];
    int32_t crowdCueScale;
    int32_t unused198[74];
    int32_t softKickBands[3];
    int32_t hardKickBands[3];
    int32_t bounceBands[3];
    int32_t headerBands[2];
    int32_t distanceMin;
    int32_t distanceMax;
    int32_t unused320[3];
    int32_t effectBase[MAUD_EFFECTS];
    int32_t effectScale; // the low 16 bits of the word
    int32_t jingleLevel;
};

// One field of the block: its name in the text sources, file offset, width
// in bytes, count, signedness, place in CueParams and default values.
struct MaudField {
    const char *name;
    int32_t offset;
    int32_t width;
    int32_t count;
    bool isSigned;
    int32_t native; // byte offset in CueParams
    int32_t defaults[74];
};

const MaudField *MAUD_fields(int32_t *count);
const MaudField *MAUD_findField(const char *name);

// The built-in values.
void MAUD_defaultParams(CueParams *params);
// The 444 bytes of a record (the builder's writer and the round trip).
void MAUD_packParams(const CueParams *params, uint8_t out[MAUD_PARAMBYTES]);
// Unpacks the first 444 bytes of size; 0 with *field naming the first
// refused field (or "size" for a short block) and params untouched, else 1.
int32_t MAUD_unpackParams(const uint8_t *data, int32_t size, CueParams *params, const char **field);
// The field of a record whose values the cues cannot divide by, or null.
const char *MAUD_checkParams(const CueParams *params);

// The record the cues read; the file of the bank (1 the alternate one),
// loaded over it: 1, or 0 with the record unchanged.
const CueParams *MAUD_params();
// Puts a checked record in force (the tests' and tools' own values).
void MAUD_setParams(const CueParams *params);
int32_t MAUD_loadParams(int32_t bank);
// The name of the bank's cue file.
const char *MAUD_paramFileName(int32_t bank);
