// Interim commentary: the event routines the match and its audio cues call
// that say nothing yet (timed ones are done at once), until the
// commentary's own modules replace them one by one.
#include "game/audio/commentary.h"
#include "game/audio/comm/commgoal.h"

void COMM_onAbandonment() {}
void COMM_onPeriodWhistle() {}
void COMM_onShootoutDecided() {}
void COMM_onKickOff() {}
void COMM_onGoldenGoalEnd() {}

int32_t COMM_periodStartLine()
{
    return 1;
}

int32_t COMM_finalWhistleLine()
{
    return 1;
}
