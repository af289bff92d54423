// Interim commentary: the event routines the match and its audio cues call
// that say nothing yet (timed ones are done at once), until the
// commentary's own modules replace them one by one.
#include "game/audio/commentary.h"

void COMM_onCardScene() {}
void COMM_onBallCarrier(MatchPlayer *) {}
void COMM_onPeriodWhistle() {}
void COMM_onShootoutDecided() {}
void COMM_onBallMeetsPlayer(MatchPlayer *) {}
void COMM_onBallControlled(MatchPlayer *) {}
void COMM_onKick(MatchPlayer *, int32_t) {}
void COMM_onKickOff() {}
void COMM_onGoal(MatchPlayer *, MatchPlayer *) {}
void COMM_onChallenge() {}

int32_t COMM_periodStartLine()
{
    return 1;
}

int32_t COMM_finalWhistleLine()
{
    return 1;
}

int32_t COMM_onDecision()
{
    return 1;
}
