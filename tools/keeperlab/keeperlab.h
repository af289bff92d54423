// keeperlab's two reports over a match loaded from the built install tree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The 51 measured save rows.
bool KLAB_printTable(std::FILE *out, std::string *error);
// Seeded shots at the nine zones from three distances, and their outcomes.
// fullPower: each shot struck with a full power meter.
bool KLAB_printShots(std::FILE *out, uint32_t seed, int32_t perCell, bool fullPower, std::string *error);
