// Interim end of match: with no end-of-match presentation to open the
// end-of-match menu, a final result with the period over ends the frame loop
// with exit code 1, as that menu would. The match presentation replaces this
// file.
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/shell.h"

void MATCH_checkEndOfMatch()
{
    uint32_t flags = AI_getState()->periodFlags;
    if ((flags & PERIOD_FINAL) && (flags & PERIOD_OVER) && !MATCH_hasExitCode())
        MATCH_setExitCode(MATCHEXIT_OVER);
}
