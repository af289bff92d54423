// What the engine's display calls of the game: the 3D object library's
// display and viewport, and the services a suspension pauses.
#pragma once

void APP_setdisplayhooks();
