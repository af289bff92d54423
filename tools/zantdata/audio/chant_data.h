// The crowd's chants: the shared sequence from its score, "chant.inf" and
// the catalogue "chant.cat" of one bank per chant, each bank layered crowd
// voices on the chant's vowel, claps and a drum, in XA, at a fixed stride.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t CHANTW_STRIDE = 102400;
constexpr int32_t CHANTW_GENERIC = 8;
constexpr int32_t CHANTW_CHANTS = 10;

// The bank of chant n: false with *error when it cannot be made or passes
// the stride.
bool CHANTW_bank(int32_t n, std::vector<uint8_t> *image, std::string *error);
// "chant.inf" and "chant.cat": chants 0..7 generic, the rest not; the
// catalogue padded so that its last region reads whole.
bool CHANTW_build(std::vector<uint8_t> *inf, std::vector<uint8_t> *cat, std::string *error);
