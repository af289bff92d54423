// The commentary's facts that the match audio cues set, reset and read: the
// record the commentary modules fill, with the per-team tallies.
#pragma once

#include "game/audio/comm/commphrases.h"

#include <cstdint>

struct MatchPlayer;

constexpr int32_t COMM_SQUAD = 22;
constexpr uint16_t COMM_NOPHRASE = 1472;

struct CommentaryPlayerTally {
    uint32_t goals;
    uint32_t woodworkHits;
    uint32_t savedShots;
    uint32_t incidentMark;
};

struct CommentaryTeamRecord {
    uint32_t substitutionsMade;
    uint32_t substitutionBatch;
    uint32_t blocksAndSaves;
    uint32_t sentOff;
    uint32_t directReds;
    uint32_t cautions;
    uint32_t penaltiesConceded;
    uint32_t playersAtStart;
    CommentaryPlayerTally tallies[COMM_SQUAD];
};

using CommRoutine = int32_t (*)();
struct DelayedCommentary {
    uint32_t startTick;
    uint32_t delay;
    CommRoutine routine; // null: empty
};

// What a match reset clears: every fact here goes to 0 before the rest
// values are set.
struct CommFacts {
    uint32_t situationCode;
    uint32_t kickDirection;
    uint32_t lastSaveTeam;
    uint32_t scoredSide;
    uint32_t lastScorerSide;
    uint32_t biggestMargin;
    uint32_t routedSide;
    uint32_t firstGoalSide;
    uint32_t lateLeadSide;
    uint32_t shortHandedLeadSide;
    uint32_t outnumberingLeadSide;
    uint32_t penaltyLeadSide;
    uint32_t incidentConcedingSide;
    uint16_t replayPhrase;
    uint16_t scoreLinePhrase;
    uint16_t situationPhrase;
    // The challenge.
    uint32_t challengeKind;
    MatchPlayer *offender;
    MatchPlayer *victim;
    MatchPlayer *challenged;
    uint32_t severity;
    uint32_t outcome;
    uint32_t decision;
    uint32_t fromBehind;
    uint32_t refereeWaved;
    uint32_t advantageActive;
    uint32_t advantageTick;
    uint32_t ballWasOwned;
    uint32_t victimFlag;
    uint32_t decisionPending;
    uint32_t challengeExtra;
    MatchPlayer *lastKeeperFouler;
    MatchPlayer *lastDefenderFouler;
    uint8_t injuryCount;
    uint8_t seriousFoulCount;
    // Kicks, touches and runs.
    MatchPlayer *kicker;
    uint32_t touchMarker;
    uint32_t passChain;
    MatchPlayer *dribbler;
    MatchPlayer *lastBeater;
    MatchPlayer *passedBy;
    int32_t runStartZ;
    uint32_t lateGameFlag;
    uint32_t setPieceMomentTick;
    uint32_t restartMomentTick;
    uint32_t event106Seen;
    MatchPlayer *firstSubstitute;
    uint32_t lastShootoutKicks;
    // The kick, reception, run and foul commentary's own.
    MatchPlayer *previousKicker;
    uint32_t kickKind;
    uint32_t headerOnTarget;
    uint32_t previousTouchMarker;
    uint32_t lastKind4Tick;
    uint32_t lastForwardPassTick;
    uint32_t beatCount;
    uint32_t cardScenePending;
    // The result lines' own.
    uint32_t titleDecided;
    // The per-period words of the event commentary, cleared at each period
    // restart (the moment words with them).
    uint32_t lastFoulPhraseTick;
    uint32_t lastPassPraiseTick;
    uint32_t passChainTick;
    uint32_t lastSaveTick;
    uint32_t saveStreak;
    uint32_t lastGoalTick;
    uint32_t missStreak;
    uint32_t beatMomentTick;
    uint32_t clearMomentTick;
    uint32_t missMomentTick;
    uint32_t skillMomentTick;
    uint32_t lastAttackThirdTick;
    uint32_t lastInterceptTick;
    // The time-mark check of the timed commentary.
    uint32_t timeMarkTick;
    uint32_t timeMarkSlot;
    uint32_t timeMarkSaid;
    // The chances that did not go in: the shoot-out kick's outcome and the
    // ticks of the last hits of the frame (the kick's kind and the kicker
    // before the last, above, are written by the kick commentary).
    uint32_t lastShotOutcome;
    uint32_t lastWoodworkTickA;
    uint32_t lastWoodworkTickB;
};

// Facts a match reset leaves as they are: the kick's own, rewritten at every
// kick; the delayed slot and shot flags, cleared at every period restart;
// and the substitute kind, set before each use.
struct CommKeptFacts {
    int32_t kickPos[3];
    uint32_t longBallVerdict;
    DelayedCommentary delayed;
    uint32_t shotInFlight;
    uint32_t shotSideA;
    uint32_t shotSideB;
    uint32_t commentaryOver;
    uint32_t noFollowUp;
    uint32_t lateLineTick;
    uint32_t substituteKind;
};

// The speech tracker the commentary reads each tick.
struct SpeechTracker {
    uint32_t speaking;
    uint16_t backlog;
    uint32_t elapsed;
    uint32_t silenceTicks;
};

constexpr int32_t COMM_QUEUES = 6;
constexpr int32_t COMM_QUEUELENGTH = 20;

struct PhraseHistory {
    uint32_t lastSaidTick;
    uint16_t timesSaid;
};

// What the phrase choice keeps over a whole match; the queues only live
// through the call that fills and flushes them.
struct CommCore {
    PhraseHistory history[COMM_PHRASES];
    uint16_t queue[COMM_QUEUES][COMM_QUEUELENGTH];
    uint16_t queued[COMM_QUEUES];
    uint16_t lastPhraseId;
    uint32_t lastSaidTick;
    uint32_t periodicCheckTick;
};

struct CommState {
    CommCore core;
    CommFacts facts;
    CommKeptFacts kept;
    SpeechTracker tracker;
    CommentaryTeamRecord teams[2];
};

CommState *COMM_state();
// The facts' rest values of a match reset.
void COMM_resetFacts();
