// Interim music: the front end's playlist and the music's start and stop do
// nothing until the chants, music and jingles take their place.
#include "game/audio/music.h"

void MUSIC_init() {}
void MUSIC_shutdown() {}
void MUSIC_update() {}
void MUSIC_play() {}
void MUSIC_fadeoutfast() {}
