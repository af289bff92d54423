// Interim end of match and skip words: with no end-of-match presentation to
// open the end-of-match menu, a final result with the period over ends the
// frame loop with exit code 1, as that menu would; and without the referee's
// skip words every team may skip. The match presentation and the referee
// work replace this file.
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/shell.h"

void MATCH_checkEndOfMatch()
{
    uint32_t flags = AI_getState()->periodFlags;
    if ((flags & PERIOD_FINAL) && (flags & PERIOD_OVER) && !MATCH_hasExitCode())
        MATCH_setExitCode(MATCHEXIT_OVER);
}

int32_t REF_teamMaySkip(int32_t side)
{
    (void)side;
    return 1;
}
