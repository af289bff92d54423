// The commentary's one door to the speech layer.
#include "game/audio/comm/commspeech.h"

#include "game/audio/speech.h"

namespace {

// The order must match the members of CommSpeechLayer: busy and elapsed share a type, so swapping
// them would still compile.
const CommSpeechLayer SPEECHMODULE = {SPEECH_play, SPEECH_busy, SPEECH_elapsed, SPEECH_phraseVariants};
CommSpeechLayer g_layer = SPEECHMODULE;
CommPlayLog g_log = nullptr;

} // namespace

void COMM_setSpeechLayer(const CommSpeechLayer *layer)
{
    // The layer is copied, so the caller's struct need not outlive the call.
    g_layer = layer ? *layer : SPEECHMODULE;
}

const CommSpeechLayer &COMM_speechLayer()
{
    return g_layer;
}

void COMM_setPlayLog(CommPlayLog log)
{
    g_log = log;
}

int32_t COMM_play(uint16_t phraseId, uint8_t variant, int32_t queue, int32_t mode)
{
    int32_t accepted = g_layer.play(phraseId, variant, (uint8_t)mode) ? 1 : 0;
    // Logged after the attempt, so refused phrases appear too, with accepted at 0.
    if (g_log)
        g_log(phraseId, variant, queue, mode, accepted);
    return accepted;
}

void COMM_logRefusal(uint16_t phraseId, uint8_t variant, int32_t queue)
{
    if (g_log)
        g_log(phraseId, variant, queue, -1, 0);
}
