// The front end's music playlist.
#pragma once

// Started and stopped with the sound system.
void MUSIC_init();
void MUSIC_shutdown();

// Once per front-end frame: the next track when the current one has ended.
void MUSIC_update();
// Starts the playlist at volume 100 unless music plays.
void MUSIC_play();
// Fades the music out over 250 ms.
void MUSIC_fadeoutfast();

// The match's jingles ("oops" stream): loaded per match, updated each frame,
// stopped under the menus, freed at the end.
void MUSIC_loadoops();
void MUSIC_oopsupdate();
void MUSIC_stopoops();
void MUSIC_freeoops();
