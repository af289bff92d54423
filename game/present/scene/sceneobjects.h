// The scene objects' steps the scene manager runs, in its load, create,
// destroy and frame orders, grouped by object. Each object's own module
// takes its entries over from the interim ones.
#pragma once

#include <cstdint>

// Player models.
void PMODEL_initKitNames();
void PMODEL_load();
void PMODEL_initShadowRemap();
void PMODEL_frame();
void PMODEL_free();
// Stadium, sky, crowd and trophy.
void STADIUM_initNames();
void SKY_initNames();
void TROPHY_initNames();
void STADIUM_load();
void SKY_load();
void TROPHY_load();
void SKY_initColours();
void STADIUM_update();
void TROPHY_update();
// Sideline props and flares. Their per-frame step is the flag poles'; the
// match's pitch-side props own the name PROPS_update.
void PROPS_initNames();
void PROPS_load();
void PROPS_updatePoles();
void PROPS_free();
void FLARE_drawAll();
// Pitch surface.
void WORLD_namePitch();
void WORLD_loadPitch();
void WORLD_preparePitch();
void WORLD_freePitch();
// Ball, kick arrow, advertising boards and the assistants' flags.
void WORLD_nameBoards();
void WORLD_loadBall();
void WORLD_loadBoards();
void WORLD_loadArrow();
void WORLD_loadLinesmanFlags();
void WORLD_colourBoards();
void WORLD_colourLinesmanFlags();
void WORLD_showBoards();
void WORLD_updateBall();
void WORLD_updateArrow();
void WORLD_freeLinesmanFlags();
// Pitch markings, corner flags and logos.
void WORLD_nameMiscShapes();
void WORLD_loadLogos();
void WORLD_loadLines();
void WORLD_loadCornerFlags();
void WORLD_updateCornerFlags();
// Goal nets.
void WORLD_loadNets();
void WORLD_freeNets();
// Power gauge, radar, indicators and markers.
void ICON_load();
void ICON_buildRemaps();
void GAUGE_init();
void GAUGE_initColours();
void RADAR_init();
void RADAR_draw();
void MARKER_init();
void MARKER_draw();
// Popup panels.
void POPUP_drawCurrent();
// HUD overlays.
void WORLD_initReplayLogo();
void WORLD_initClock();
void WORLD_initLabels();
void WORLD_drawClock();
void WORLD_drawLabels();
void WORLD_drawTeamCaptions();
void WORLD_drawReplayLogo();
void WORLD_drawBlinkCaption();
// Rain and lightning.
void WEATHER_init();
void WEATHER_update();
void WEATHER_free();
