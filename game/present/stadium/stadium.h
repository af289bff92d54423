// The surroundings of the pitch: sky, stadium with side stands and crowd,
// the cover light of clear days and the trophy. Their names, loads and
// frame steps are the scene's (sceneobjects.h); what is here is what the
// tests and the players' models read.
#pragma once

#include <cstdint>

struct RenderInstance;

// The three sky colours (top, middle, bottom) the last SKY_initColours chose.
const uint32_t *SKY_colours();
// The screen row of the horizon through view 0: the smallest y of the
// horizon points in front of the camera, the display height when none is.
float SKY_horizonLine();
// Layer 0's pre-draw step: clears or paints the sky.
void SKY_draw(uint32_t layer);

// Whether the stadium must be drawn from this view: some display corner
// misses the ground or meets it on or outside the stadium rectangle.
bool STADIUM_isNeeded();
// The stadium rectangle (x minimum, x maximum, z minimum, z maximum).
const float *STADIUM_rectangle();
// The stadium (0), side stands (1) and crowd (2) instances, or null.
RenderInstance *STADIUM_instance(int32_t k);
// The crowd's texture-animation track now running, or null.
const char *STADIUM_crowdTrack();

// The trophy instance, or null (none for this competition).
RenderInstance *TROPHY_instance();

// The weather letter ('c', 'h', 'r', 's') and time letter ('d', 'n') of
// the scene's files.
char WORLD_weatherLetter(int32_t weather);
char WORLD_timeLetter(int32_t time);
