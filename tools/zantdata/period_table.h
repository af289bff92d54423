// Period tables for the time-stretch unit: byte 0 unused (0), byte 1 H (the
// segment length is P = 2H samples), u32 LE N (the samples covered), then one
// byte o per segment of P samples: the pitch period there is H + o.
//
// H is half the longest pitch period found (at most the H asked for); each
// segment's period is the lag in H..2H of the highest normalised
// autocorrelation (a multiple of a shorter period fits there too), and a
// segment without one gets o = H.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t PERIODS_HMAX = 255;

// The table of one channel; longest is the largest H to use, 1..255.
std::vector<uint8_t> PERIODS_table(const int16_t *samples, int32_t n, int32_t longest);
