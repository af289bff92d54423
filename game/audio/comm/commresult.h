// The result rules the end-of-match lines rest on: who wins, which side the
// lines speak about, how a tie stands, the projected ranks, the goals still
// needed, the score phrases and the form line; and the clock words they read.
#pragma once

#include <cstdint>

// The match's clock as the lines read it: the minute on a 45-minute scale
// (an extra-time half on a 15-minute one). With a period length of 0 there
// is no minute, and every test of it is false.
bool COMM_minute(uint32_t *minute);
bool COMM_extraMinute(uint32_t *minute);
uint32_t COMM_period();
uint32_t COMM_matchPhase();
int32_t COMM_cupMatch();
int32_t COMM_leagueMatch();
// The larger and the smaller of the two goal counts.
void COMM_getScoreHighLow(int32_t *high, int32_t *low);

int16_t COMM_matchResult();
int16_t COMM_focusSide();
void COMM_tieScores(int32_t *a, int32_t *b);
int16_t COMM_tieResult();
int16_t COMM_compareGoals(int32_t a, int32_t b);
int32_t COMM_bestRankNow(int32_t side);
int32_t COMM_worstRankNow(int32_t side);
uint16_t COMM_qualifyingPlaces();
int32_t COMM_goalsNeeded(int32_t side);
uint32_t COMM_isEarlyFirstHalf();
uint32_t COMM_isLateGame();
uint32_t COMM_isTenseFinish(int32_t leadGoals, int32_t otherGoals);
void COMM_queueFullTimeScore();
void COMM_queueFormLine(int32_t side, uint16_t queue);

// The score phrases (high >= low): 0 where the table has no entry.
uint16_t COMM_halfTimeScorePhrase(int32_t high, int32_t low);
uint16_t COMM_fullTimeScorePhrase(int32_t high, int32_t low);
uint16_t COMM_scoreUpdatePhrase(int32_t high, int32_t low);
uint16_t COMM_trailingScorePhrase(int32_t high, int32_t low);
