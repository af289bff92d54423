// The scene's fixed tables.
#include "game/present/scene/scenetables.h"

namespace scene {

// Entry 23 has class 0, the same as an index outside the table.
const int32_t kColourClass[24] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 0};
// Entries 0..22 each name colour 19 or 22, and those two name each other.
const int32_t kContrastColour[24] = {22, 19, 19, 22, 19, 19, 22, 19, 19, 22, 19, 19,
                                     22, 22, 19, 19, 22, 19, 19, 22, 22, 19, 19, 0};
const int32_t kFaceTable[19][2] = {{0, 0},  {0, 1},  {0, 1},  {0, 3},  {0, 3},  {0, 5},  {0, 5},
                                   {0, 15}, {0, 15}, {0, 15}, {2, 7},  {2, 8},  {2, 9},  {2, 8},
                                   {1, 11}, {1, 12}, {1, 13}, {1, 13}, {1, 13}};
// The four floodlights; the build puts the sun in entry 0 by day.
float shadowLights[4][3] = {{1600, 3200, 3200}, {1600, 3200, -3200}, {-1600, 3200, 3200}, {-1600, 3200, -3200}};

// Two indices outside the table share class 0, so they compare as alike.
int32_t colourClass(int32_t colour)
{
    return colour >= 0 && colour < 24 ? kColourClass[colour] : 0;
}

// Outside the table the answer is colour 0, still a valid index.
int32_t contrastOf(int32_t colour)
{
    return colour >= 0 && colour < 24 ? kContrastColour[colour] : 0;
}

} // namespace scene
