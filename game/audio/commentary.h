// The commentary's routines as the match, its scenes and the match audio
// cues call them. Timed routines (run from the cues' timer list) return 1
// when done, 0 to run again after their delay.
#pragma once

#include <cstdint>

struct MatchPlayer;

// The introduction at the first resume of a match (after the crowd's).
void COMM_matchIntroduction();
// One line of the first or second set of scene lines, by its case number;
// the card commentary that ends a card scene.
void COMM_saySceneLine(int32_t n);
void COMM_saySceneLine2(int32_t n);
void COMM_onCardScene();
// When a sending-off leaves a side with too few players to go on.
void COMM_onAbandonment();

// Each tick, from the cues.
void COMM_tick();
void COMM_trackSpeech();
void COMM_onBallCarrier(MatchPlayer *carrier);
// The resets of a match and of a period.
void COMM_resetPhraseHistory();
void COMM_resetPeriodFacts();

// What the event listeners hand on.
void COMM_onPeriodWhistle();
void COMM_onShootoutDecided();
int32_t COMM_onBallOut();
int32_t COMM_onShotOff();
void COMM_onShotBlocked(MatchPlayer *player, int32_t kind);
void COMM_onBallMeetsPlayer(MatchPlayer *player);
void COMM_onBallControlled(MatchPlayer *player);
void COMM_onKick(MatchPlayer *player, int32_t kind);
void COMM_onKeeperSave(uint32_t keeper, uint32_t kind, uint32_t handling, uint32_t extra);
void COMM_onKeeperSaveEffect(uint32_t keeper, uint32_t extra);
void COMM_onKickOff();
void COMM_onPenaltyTaker(MatchPlayer *player);
int32_t COMM_sayPhrase(uint16_t phraseId, int32_t force);
void COMM_onSetPieceTaker(MatchPlayer *player);
void COMM_addedTimeLine();
void COMM_onGoal(MatchPlayer *keeper, MatchPlayer *scorer);
void COMM_onSubstitution(MatchPlayer *player);
void COMM_sayQueuedLine();
void COMM_onChallenge();
void COMM_runPendingDecision();
void COMM_onWoodworkA(int32_t impactSpeed);
void COMM_onWoodworkB(int32_t impactSpeed);

// Timed lines.
int32_t COMM_substitutionLine();
int32_t COMM_periodStartLine();
int32_t COMM_afterEvent54Line();
int32_t COMM_finalWhistleLine();
int32_t COMM_onDecision();
int32_t COMM_idleLine();
