// The front end's music playlist.
#pragma once

// Once per front-end frame: the next track when the current one has ended.
void MUSIC_update();
// Starts the playlist at volume 100 unless music plays.
void MUSIC_play();
// Fades the music out over 250 ms.
void MUSIC_fadeoutfast();
