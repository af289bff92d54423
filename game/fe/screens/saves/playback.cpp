// Whether the coming match is a highlight's playback.
#include "game/fe/screens/saves.h"

namespace {

int32_t g_playback = 0;

} // namespace

int32_t SAVESCR_isHighlightPlayback()
{
    return g_playback;
}

void SAVESCR_setHighlightPlayback(int32_t on)
{
    g_playback = on ? 1 : 0;
}
