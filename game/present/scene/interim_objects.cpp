// INTERIM scene objects: none of the match scene's objects exists yet, so
// each of their steps does nothing. Each object's issue replaces its
// functions here with its own module.
#include "game/present/scene/sceneobjects.h"

void STADIUM_initNames() {}
void SKY_initNames() {}
void TROPHY_initNames() {}
void STADIUM_load() {}
void TROPHY_load() {}
void STADIUM_update() {}
void TROPHY_update() {}
void PROPS_initNames() {}
void PROPS_load() {}
void PROPS_updatePoles() {}
void PROPS_free() {}
void FLARE_drawAll() {}
void WORLD_nameBoards() {}
void WORLD_loadBoards() {}
void WORLD_loadArrow() {}
void WORLD_loadLinesmanFlags() {}
void WORLD_colourBoards() {}
void WORLD_colourLinesmanFlags() {}
void WORLD_showBoards() {}
void WORLD_updateArrow() {}
void WORLD_freeLinesmanFlags() {}
void WORLD_nameMiscShapes() {}
void WORLD_loadLogos() {}
void WORLD_loadLines() {}
void WORLD_loadCornerFlags() {}
void WORLD_updateCornerFlags() {}
void WORLD_loadNets() {}
void WORLD_freeNets() {}
void ICON_load() {}
void ICON_buildRemaps() {}
void GAUGE_init() {}
void GAUGE_initColours() {}
void RADAR_init() {}
void RADAR_draw() {}
void MARKER_init() {}
void MARKER_draw() {}
void POPUP_drawCurrent() {}
void WORLD_initReplayLogo() {}
void WORLD_initClock() {}
void WORLD_initLabels() {}
void WORLD_drawClock() {}
void WORLD_drawLabels() {}
void WORLD_drawTeamCaptions() {}
void WORLD_drawReplayLogo() {}
void WORLD_drawBlinkCaption() {}
void WEATHER_init() {}
void WEATHER_update() {}
void WEATHER_free() {}
