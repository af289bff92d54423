// Interim hardware voices: no device buffer is made for a voice yet, so a
// hardware kind fails its start with -9 and the caller takes the next kind.
#include "game/audio/snd/sndhwvoice.h"

int32_t SND_hwvoicesetup(VoiceMixState *, const SndVoiceStart *, uint16_t, const SndHwBuffer *)
{
    return 0;
}

int32_t SND_hwstreamsetup(VoiceMixState *, int32_t, const SndVoiceStart *)
{
    return 0;
}

void SND_hwstreamrelease(VoiceMixState *mix)
{
    mix->stream = nullptr;
}

int32_t SND_hwvoicestart(VoiceMixState *)
{
    return -1;
}
