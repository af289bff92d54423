// What the playlist and the jingles share: the music stream and the start
// and stop of whatever plays on it.
#pragma once

#include "game/audio/srm.h"

#include <cstdint>

struct MusicStream {
    int32_t loaded;
    SrmStream *stream;
    int32_t state; // 0 stopped, 1 playing, 2 fading out
};
MusicStream *MUSIC_stream();
// The stream's slot, -1 without one.
int32_t MUSIC_slot();
// Stops the sound stream and cancels every request on it; the playlist
// stops with it.
void MUSIC_stopstream();
// Queues the named file of the music folder (format "%.8s" names) from its
// start, to play for at most 100 s of waiting: the request, or null.
SrmPacket *MUSIC_queue(const char *format, const char *name);
