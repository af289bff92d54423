// The step every stream-fed source takes at the start of a mix.
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

bool SND_streamsourcebegin(int32_t voice, int32_t channel, int32_t *slot, int32_t *delivered)
{
    // The stream binds its voice after the source exists, so the slot is
    // looked up until one plays it.
    if (*slot < 0)
        *slot = SND_streamslotof(SND_voiceowner(voice));
    if (*slot < 0)
        return false;
    // Frames handed out last mix count as played only now that the mixer
    // has taken them.
    if (*delivered) {
        SND_streamconsumed(*slot, channel, *delivered);
        *delivered = 0;
    }
    return true;
}
