// Look-up in the generated strength table.
#include "game/data/tourn/tourn_strength.h"

int32_t TOURN_getStrength(int32_t team)
{
    for (const TournStrengthRow *row = TOURN_strengthTable; row->team != 0; ++row)
        if (row->team == team)
            return row->strength;
    return 1;
}
