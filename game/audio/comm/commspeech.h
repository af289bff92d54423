// The speech layer as the commentary reaches it: the speech module's calls
// by default, a recorder in tests; and the log of every phrase handed to it.
#pragma once

#include <cstdint>

struct CommSpeechLayer {
    bool (*play)(uint16_t phraseId, uint8_t variant, uint8_t mode);
    int32_t (*busy)();
    int32_t (*elapsed)();
    int32_t (*variants)(uint16_t phraseId);
};

// Null puts the speech module back.
void COMM_setSpeechLayer(const CommSpeechLayer *layer);
const CommSpeechLayer &COMM_speechLayer();

// Where a phrase came from: queue index 0..5, or COMM_SAID for an immediate
// line; mode -1 when the linking rules refused it before the speech layer.
constexpr int32_t COMM_SAID = -1;
using CommPlayLog = void (*)(uint16_t phraseId, uint8_t variant, int32_t queue, int32_t mode, int32_t accepted);
void COMM_setPlayLog(CommPlayLog log);
// Hands a phrase to the speech layer and logs it.
int32_t COMM_play(uint16_t phraseId, uint8_t variant, int32_t queue, int32_t mode);
void COMM_logRefusal(uint16_t phraseId, uint8_t variant, int32_t queue);
