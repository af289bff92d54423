// What the statistics, goals and bookings screens work out from the match
// statistics, kept apart from the screens so the arithmetic can be checked
// on its own.
#pragma once

#include <cstdint>

struct MatchStats;

struct PauseShares {
    int32_t home;         // possession, per cent
    int32_t away;
    int32_t territory[3]; // the third nearer the home goal, the middle, the third nearer the away goal
};
PauseShares PAUSE_shares(const MatchStats *stats);
// What integer division left of 100 goes to the home share when it is
// smaller than that share, otherwise to the away share.
void PAUSE_giveRemainder(int32_t *home, int32_t *away);

// A recorded time in seconds as shown: scaled to 45-minute halves unless
// the match type keeps its clock (6). A half length no settings record
// should hold (a peer's record may) is taken as 45: the time shows unscaled.
uint32_t PAUSE_shownTime(uint32_t t, int32_t matchType, int32_t halfMinutes);

// The scorer's piece "NAME TEXTNUMBER[ MARK]": the name shortened one
// character at a time while the piece is wider than maxWidth by measure.
using PauseMeasure = int32_t (*)(const char16_t *text);
void PAUSE_fitScorer(char16_t *out, int32_t size, const char16_t *name, const char16_t *numberText, int32_t number,
                     const char16_t *mark, int32_t maxWidth, PauseMeasure measure);
// Only a booking that exists gets a marker: top + u must lie below both the
// booking count and the kept bookings.
bool PAUSE_cardShown(uint32_t count, int32_t top, int32_t u);
