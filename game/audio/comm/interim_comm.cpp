// Interim commentary: every routine the match and its audio cues call is a
// stand-in that says nothing (timed lines are done at once), until the
// commentary's own modules replace them one by one. The speech tracker only
// counts silence, so the crowd's name calls find the channel free.
#include "game/audio/commentary.h"

#include "game/audio/comm/commstate.h"
#include "game/audio/crowd.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/stats.h"

void COMM_matchIntroduction() {}
void COMM_saySceneLine(int32_t) {}
void COMM_saySceneLine2(int32_t) {}
void COMM_onCardScene() {}

void COMM_tick() {}

void COMM_trackSpeech()
{
    COMM_state()->tracker.silenceTicks += AI_getFrameTicks();
}

void COMM_onBallCarrier(MatchPlayer *) {}

void COMM_resetPhraseHistory()
{
    COMM_state()->tracker = SpeechTracker{0, 0, 0, 600};
}

void COMM_resetPeriodFacts() {}
void COMM_onPeriodWhistle() {}
void COMM_onShootoutDecided() {}
void COMM_onBallOut() {}
void COMM_onShotOff() {}
void COMM_onShotBlocked(MatchPlayer *, int32_t) {}
void COMM_onBallMeetsPlayer(MatchPlayer *) {}
void COMM_onBallControlled(MatchPlayer *) {}
void COMM_onKick(MatchPlayer *, int32_t) {}
void COMM_onKeeperSave(uint32_t, uint32_t, uint32_t, uint32_t) {}
void COMM_onKeeperSaveEffect(uint32_t, uint32_t) {}
void COMM_onKickOff() {}
void COMM_onPenaltyTaker(MatchPlayer *) {}

int32_t COMM_sayPhrase(uint16_t, int32_t)
{
    return 0;
}

void COMM_onSetPieceTaker(MatchPlayer *) {}
void COMM_addedTimeLine() {}
void COMM_onGoal(MatchPlayer *, MatchPlayer *) {}
void COMM_onSubstitution(MatchPlayer *) {}
void COMM_sayQueuedLine() {}
void COMM_onChallenge() {}
void COMM_runPendingDecision() {}
void COMM_onWoodworkA(int32_t) {}
void COMM_onWoodworkB(int32_t) {}

int32_t COMM_substitutionLine()
{
    return 1;
}

int32_t COMM_periodStartLine()
{
    return 1;
}

int32_t COMM_afterEvent54Line()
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

int32_t COMM_idleLine()
{
    return 1;
}

// The crowd's part of the introduction: the crowd bed starts at the first
// resume.
void MAUD_introCrowd()
{
    if (AI_getState()->matchSeconds == 0 && (STATS_isTeamAbandoned(0) || STATS_isTeamAbandoned(1)))
        return;
    MAUD_hookCrowdStart((uint16_t)MAUD_params()->crowdLayerLevel);
    if (!MAUD_inRain())
        return;
    bool alternate = MAUD_soundBank() == 1;
    CROWD_setvolume(50, 2000);
    if (MAUD_matchType() != 1)
        CROWD_react(alternate ? 65 : 40);
    else
        CROWD_setmood(alternate ? 75 : 50);
}
