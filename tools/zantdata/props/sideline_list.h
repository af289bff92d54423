// The sideline props' source and the prop lists (".slk") made of it: the
// same people and things round every stadium, and at night the floodlight
// lamps on the stadium's four corner pylons.
#pragma once

#include "tools/zantdata/scenery/stadia.h"

#include <cstdint>
#include <string>
#include <vector>

// One prop as placed in the world: (x, y, z), facing heading radians
// (0 along +z); lamps carry no heading.
struct SidelinePlace {
    int32_t kind;
    float x, y, z, heading;
};

// A lamp on each corner pylon, out and up from the pylon's foot.
struct SidelineLamp {
    int32_t kind;
    float across, along, up;
};

// A lamp on each long stand: OUT a share of the stand's depth from its
// front, ALONG the touchline, UP from the stand's top (its roof's when it
// has one).
struct SidelineStandLamp {
    int32_t kind;
    float out, along, up;
};

struct SidelineSource {
    std::vector<SidelinePlace> props;
    std::vector<SidelineLamp> lamps;
    std::vector<SidelineStandLamp> standLamps;
};

// "prop NAME X Z HEADING", "lamp NAME ACROSS ALONG UP" and "standlamp NAME
// OUT ALONG UP" lines (at most 50 lamps in all); false with
// "FILE:LINE: why" for a line it cannot take.
bool SLLIST_parse(const std::string &text, const std::string &file, SidelineSource *out, std::string *error);
// The props of the stadium at time 'd' or 'n', as the list stores them.
std::vector<SidelinePlace> SLLIST_places(const SidelineSource &source, const StadiumSource &stadium, char time);
// The list file's bytes.
std::vector<uint8_t> SLLIST_write(const std::vector<SidelinePlace> &places);
