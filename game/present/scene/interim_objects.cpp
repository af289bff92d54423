// INTERIM scene objects: the rain is not built yet, so each of its steps
// does nothing. Its issue replaces its functions here with its own module.
#include "game/present/scene/sceneobjects.h"

void WEATHER_init() {}
void WEATHER_update() {}
void WEATHER_free() {}
