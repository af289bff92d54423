// Registration of the codecs' sources.
#include "game/audio/snd/sndcodecs.h"

#include "game/audio/snd/sndheader.h"
#include "game/audio/snd/sndlpc.h"
#include "game/audio/snd/sndspeech.h"
#include "game/audio/snd/sndxa.h"

// Enters the codecs' source routines in the mixer's table, each under the index of its format and
// source kind and with the size of its codec's source struct. The speech codec gets no looping
// entry, and the LPC one only a streamed entry.
void SND_registercodecs()
{
    SND_registersource(SND_sourceindex(SND_FMT_XA, SND_SOURCE_MEMORY), SND_xamemory, sizeof(XaSource));
    SND_registersource(SND_sourceindex(SND_FMT_XA, SND_SOURCE_LOOPING), SND_xalooping, sizeof(XaSource));
    SND_registersource(SND_sourceindex(SND_FMT_XA, SND_SOURCE_STREAMED), SND_xastream, sizeof(XaSource));
    SND_registersource(SND_sourceindex(SND_FMT_SPEECH, SND_SOURCE_MEMORY), SND_speechmemory, sizeof(SpeechSource));
    SND_registersource(SND_sourceindex(SND_FMT_SPEECH, SND_SOURCE_STREAMED), SND_speechstream, sizeof(SpeechSource));
    SND_registersource(SND_sourceindex(SND_FMT_LPC, SND_SOURCE_STREAMED), SND_lpcstream, sizeof(LpcSource));
}
