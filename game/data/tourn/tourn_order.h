// The order the front end lists a competition's fixtures in: by date key,
// equal keys by generation number.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Rebuilds and sorts the order table; mode 2 lists only the ties set up.
// The cup's match callback runs every 501 comparisons.
void TOURN_buildFixtureOrder(CompetitionRecord *comp, int32_t mode);
// Sorts one group's fixture records in place.
void TOURN_sortGroupFixtures(CompetitionRecord *comp, int32_t group);
