// The team kit-type table for the database's teams: which kit types (1 or 2)
// each of up to 208 teams wears at home and away, written as "kittypes.dat"
// beside the database.
#pragma once

#include "game/match/kit.h"

#include <cstdint>
#include <vector>

// The first KIT_TYPEROWS of the ids, in order, spread over the four pairs
// of types in the table's proportions: 122 (1, 1), 38 (2, 1), 36 (2, 2), 12
// (1, 2) of 208.
std::vector<KitTypeRow> KITW_typeRows(const std::vector<uint16_t> &teamIds);
std::vector<uint8_t> KITW_typeFile(const std::vector<KitTypeRow> &rows);
