// The rain ambience's loading and fades, shared by the crowd's match start,
// pause and stop.
#pragma once

#include <cstdint>

// Clears the rain data, its bank and voices.
void CROWD_clearrain();
void CROWD_loadrain();
void CROWD_freerain();
// Fades every rain voice to its curve at the intensity times v / 100 over t
// hundredths of a second; v = -1 fades them out and forgets them.
void CROWD_fadeambience(int32_t v, int32_t t);
// Starts the rain voices again at the stored level.
void CROWD_resumerain();
