// The speech layer's one state record, shared by its playback and by the
// opening of its resources; the resources' file layouts and their checks.
#pragma once

#include "game/audio/speech.h"
#include "game/audio/srm.h"

#include <cstdint>

constexpr int32_t SPEECH_INDEXENTRIES = 1473;
constexpr int32_t SPEECH_MAXSAMPLES = 8192; // the index's 13 bits
constexpr int32_t SPEECH_NAMELENGTH = 260;
constexpr int32_t SPEECH_FILES = 3; // phrases, team names, player names

struct SpeechNameNode {
    uint32_t key;
    int32_t offset[2];
};

struct SpeechState {
    uint32_t open;
    SrmStream *stream;
    char file[SPEECH_FILES][SPEECH_NAMELENGTH];
    uint16_t *phraseIndex;  // SPEECH_INDEXENTRIES
    uint8_t *sampleTable;   // 3 bytes a sample
    int32_t samples;
    int32_t language;
    int32_t teamNames[2][3];
    SpeechNameNode *nodes;  // SPEECH_NODES
    uint8_t order[SPEECH_NODES]; // node numbers sorted by key
    int32_t named;
    int32_t speechVolume;
    int32_t duckPercent, boostPercent, attackTicks, releaseTicks;
    int32_t playState; // 0 idle, 1 armed, 2 speaking
    int32_t holdState;
    uint32_t holdPosition;
    SrmPacket *nameRequest;
};
SpeechState *SPEECH_state();

// "phrase.idx": "ZSPI", u16 version 1, u16 language, the index entries,
// u32 sample count, then the 24-bit big-endian sample table. 1 when the
// entry is whole and every phrase's samples lie in the table and every
// sample inside a phrase file of the given size; its parts through the
// pointers.
int32_t SPEECH_checkindex(const uint8_t *entry, int32_t size, uint64_t phrasebytes, int32_t *language,
                          const uint8_t **index, int32_t *samples, const uint8_t **table);

// "teams.off" and "players.off": N keys, F values each. 1 when the table
// fits its entry and has at least minvalues values per key.
struct SpeechOffsets {
    const uint8_t *data;
    uint32_t count, values;
};
int32_t SPEECH_checkoffsets(const uint8_t *entry, int32_t size, uint32_t minvalues, SpeechOffsets *out);
// The values of the key's first entry, 0 when the key is not there.
const uint8_t *SPEECH_findoffsets(const SpeechOffsets *table, uint32_t key);

// Opens the resources from the loaded archive image: 1 when speech is open.
int32_t SPEECH_open(const void *archive, int32_t size);
