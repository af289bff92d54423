// Crowd-layer manifests: the text a "CRDl" file (the crowd layer's and the
// rain's) is built from.
//
// '#' starts a comment; words are separated by blanks.
//   weight W                  the intensity's share of the level, 0..100
//   startevent E              the event played at start, 0..15
//   rest L R | swell L R      a level 0..511 and its random range
//   fall T R | rise T R       a duration in ticks and its random range
//   layer I SAMPLE            layer I (0..7) plays the bank's sample
//   volume I L:V ...          layer I's volume curve through points (level
//   bend I L:V ...            0..511, value 0..127), straight between them
//                             and flat past the first and last
//   event E SAMPLE RISE PEAK STEP FALL   event E (0..15): its one-shot sample
//                             (-1 none), rise and peak levels, rise step in
//                             level per tick (decimals allowed), fall time
// Layers without curves are silent at every level, with no bend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool CRDM_build(const std::string &text, const std::string &file, std::vector<uint8_t> *out, std::string *error);
bool CRDM_buildfile(const std::string &path, std::vector<uint8_t> *out, std::string *error);
