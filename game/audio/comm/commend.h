// What the lines at the end of a period and of the match share: the crowd's
// cue at the end, the sign-off, the half-time review and the verdicts on
// what the result means.
#pragma once

#include <cstdint>

struct MatchTeamSetup;

// The result as the verdicts read it, for the focus side F against O.
enum CommOutcome { COMM_WON, COMM_DREW, COMM_LOST };
struct CommVerdict {
    int32_t F, O;
    CommOutcome outcome;
    int32_t f, o;   // their goals
    int32_t W, B;   // the worst and best projected places for this result, 1 the top
    int32_t Wl, Bw; // the worst place after a defeat, the best after a win
    int32_t Q, N;   // the places that go through, the table's size
    int32_t K;      // the referee's result of the tie: F, O or 2
    const MatchTeamSetup *side;
};
CommVerdict COMM_verdictFacts();
// The last round's place in the table: 0 second either way, 1 the top
// third, 2 bottom, 3 the bottom third, 4 the middle; -1 nothing to say.
int32_t COMM_lastRoundRow(const CommVerdict &v);
// A side's team-record ratings (0 without a record): the mean of its two
// line ratings that count, the overall rating and info2; its players on the
// pitch.
int32_t COMM_teamLine(int32_t side);
int32_t COMM_teamOverall(int32_t side);
int32_t COMM_teamInfo(int32_t side);
int32_t COMM_playersOn(int32_t side);
// The competition type and round the lines are chosen by.
int32_t COMM_competitionType();
int32_t COMM_roundCode();

// The crowd at the end: a decided title, a win or a draw.
void COMM_endCue();
// The link phrase twice, then the sign-off.
void COMM_closingSequence();
// The whistle at the end of the first half.
void COMM_halfTimeSummary();
// Each says at most one line at once and returns what the say returned (0
// nothing said); a line announcing the final outcome sets titleDecided.
int32_t COMM_cupTieVerdict();
int32_t COMM_leagueTableVerdict();
int32_t COMM_abandonmentVerdict();
// The wider view after the full-time result: 1 when a line was queued.
int32_t COMM_fullTimeVerdict();
// The one-line verdict of a match ended early: 1 when a line was queued.
int32_t COMM_shortVerdict();
// Whether a side of the golden-goal setting scored the goal that ended the
// match in extra time.
bool COMM_goldenGoalWin();
