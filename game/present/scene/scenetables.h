// The scene's fixed tables: colour classes and contrast colours by colour
// index, the player appearance tables and the shadow lights.
#pragma once

#include <cstdint>

namespace scene {

extern const int32_t kColourClass[24];
extern const int32_t kContrastColour[24];
extern const int32_t kFaceTable[19][2]; // (head class, head number)
extern float shadowLights[4][3];
int32_t colourClass(int32_t colour);
int32_t contrastOf(int32_t colour);
void setPeopleShown(int32_t on);

} // namespace scene
