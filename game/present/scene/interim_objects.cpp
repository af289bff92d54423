// INTERIM scene objects: the sideline props and flares and the rain are not
// built yet, so each of their steps does nothing. Each object's issue replaces its functions here
// with its own module.
#include "game/present/scene/sceneobjects.h"

void PROPS_initNames() {}
void PROPS_load() {}
void PROPS_updatePoles() {}
void PROPS_free() {}
void FLARE_drawAll() {}
void WEATHER_init() {}
void WEATHER_update() {}
void WEATHER_free() {}
