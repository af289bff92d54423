// The music stream: the front end's playlist (also under the movies and the
// in-match pause menu) and the jingles of the match's cut-scenes, which take
// the same stream over.
#pragma once

#include <cstdint>

constexpr int32_t MUSIC_MAXTRACKS = 10;

// Started and stopped with the sound system.
void MUSIC_init();
void MUSIC_shutdown();

// Once per front-end frame: the next track when the current one has ended.
void MUSIC_update();
// Starts the playlist at volume 100 unless music plays.
void MUSIC_play();
// Fades the music out over 250 ms.
void MUSIC_fadeoutfast();
// Queues the whole playlist at a level (0..100) in an order: 0 shuffled,
// 1 from a random track, 2 in list order.
void MUSIC_playlist(int32_t level, int32_t mode);
void MUSIC_fadeout(int32_t ms);
void MUSIC_fadeto(int32_t level, int32_t ms);
void MUSIC_applyvolume();

// The match's jingles ("oops" stream): loaded per match, updated each frame,
// stopped under the menus, freed at the end.
void MUSIC_loadoops();
void MUSIC_oopsupdate();
void MUSIC_stopoops();
void MUSIC_freeoops();
void MUSIC_setvolume(int32_t level);
void MUSIC_oopsduck(int32_t ticks);

// The entries a "music.inf" or "oop.inf" of this size holds whole (a count
// word, then 8-character names), at most limit; 0 when it holds none.
int32_t MUSIC_checklist(const uint8_t *list, int32_t size, int32_t limit);

// For the match's checks: 0 stopped, 1 playing, 2 fading out; the current
// order; the jingle state.
int32_t MUSIC_state();
int32_t MUSIC_order(uint16_t *order);
int32_t MUSIC_jinglestate();
