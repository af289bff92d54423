// Interim top scorer block: one static record until the presentation's own
// caption work owns it and replaces this file.
#include "game/present/interim/interim_topscorer.h"

namespace {
TopScorerInfo g_topScorer;
}

TopScorerInfo *PRES_getTopScorer()
{
    return &g_topScorer;
}
