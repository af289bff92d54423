// The pitch (by stadium, weather and time of day), its ground detail
// texture, and the ball with its shadow disc.
#pragma once

#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The grass plane: the largest pitch and 400 units each side, in stripes
// across its length alternating between the textures "gra1" and "gra2".
RavFile ENVIRO_pitch();
// The grass shapes tinted for weather 'c', 'h', 'r', 'w' and time 'd', 'n'.
std::vector<FshShape> ENVIRO_grass(char weather, char time);
// The software fill's 8-bit grass, one shape per weather ("cler", "hott",
// "rain", "snow"), each with its colour table.
std::vector<FshShape> ENVIRO_softGrass();
std::vector<FshShape> ENVIRO_groundDetail();
// A sphere of 12 x 8 panels bound to the ball's single node.
RavFile ENVIRO_ball();
std::vector<FshShape> ENVIRO_ballShapes();

// Writes every pitch and ball file into folder; false with the reason.
bool ENVIRO_write(const std::string &folder, std::string *error);
