// The stadia from their text source (assets/scenery/stadia.txt): stands
// along the touchlines and behind the goals, the crowd on their rows, the
// sky dome, the stadium textures by weather and time, and the cover grid
// the sun throws over the pitch on clear days.
#pragma once

#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct StandSource {
    int32_t kind = 0; // 0 box, 1 slope, 2 steps
    int32_t gap = 0, depth = 0, height = 0, rows = 1, roof = 0;
};

struct StadiumSource {
    int32_t number = 0;
    StandSource stands[2]; // long, end
    bool haveStand[2] = {};
    uint32_t colours[3] = {}; // concrete, seats, roof (RGB)
    bool haveColours = false;
};

// The stadia of the text; false with "FILE:LINE: why" for a line it cannot
// take, a stadium given twice or one without both stands and its colours.
bool STADIA_parse(const std::string &text, const std::string &file, std::vector<StadiumSource> *out,
                  std::string *error);
// Where the stadium's four floodlight pylons stand (x, z) and the height
// of their lamps.
void STADIA_pylons(const StadiumSource &stadium, float corners[4][2], float *top);
// The long stands (and roofs) with the four pylons, the end stands, and the
// crowd on both.
RavFile STADIA_stadium(const StadiumSource &s);
RavFile STADIA_sides(const StadiumSource &s);
RavFile STADIA_crowd(const StadiumSource &s);
// The sky dome, its meshes "skycd...", texture "skcl".
RavFile STADIA_sky();
// The stadium's textures (and the sky's) for weather 'c', 'h', 'r', 's' and
// time 'd', 'n'.
std::vector<FshShape> STADIA_shapes(const StadiumSource &s, char weather, char time);
// The crowd's frames ("crwd" and "crw1".."crw3") and their animation with
// the tracks "highx", "medx" and "lowx".
std::vector<FshShape> STADIA_crowdShapes();
bool STADIA_crowdAnimation(std::vector<uint8_t> *block, std::string *error);
// How far into the pitch the long stand on the sun's side throws its
// shadow on a clear day (0: not as far as the touchline).
float STADIA_shadowReach(const StadiumSource &s);
// That shadow on the grass ("pits%02dcd.rav"), dark at the stand and fading
// out towards its edge, in the pitch model's space (turned with it).
RavFile STADIA_pitchShadow(const StadiumSource &s);
// The cover grid: one 8-bit image of light cells (255 full sun) over the
// pitch, darker in the same shadow, so that players in it are shaded too.
std::vector<FshShape> STADIA_cover(const StadiumSource &s);
