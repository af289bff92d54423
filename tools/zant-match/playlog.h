// The play of a headless match as it happens, read from the match's events
// and its ball: who has the ball (each change of the team in possession),
// every pass with its kicker and receiver and whether his team kept the
// ball, shots, goals and balls out of play; and the counts each team ends
// with.
#pragma once

#include <cstdint>

struct PlayCounts {
    uint32_t passesTried;
    uint32_t passesCompleted; // his team kept the ball: the next to take it was a team-mate
    uint32_t passesReceived;  // of those, the team-mate was the receiver the pass was meant for
    uint32_t shots;
    uint32_t corners;
    uint32_t possessionChanges; // the times the team took the ball from the other
    uint32_t keeperHolds;       // its goalkeeper took the ball in his hands and held it
    uint32_t keeperReleases;    // and began to let it go
    uint32_t keeperKicks;       // the throws and kicks out of his hands that followed
};

// Starts a match's log; with print each happening is printed as a line.
void PLAYLOG_reset(bool print);
// The event tap's view of one event.
void PLAYLOG_onEvent(uint32_t id, const void *payload);
// Before each frame: goals and outs since the last one, and how far outside
// the lines the players stand.
void PLAYLOG_frame();
const PlayCounts *PLAYLOG_counts(uint32_t team);
// The restarts whose players were still held when the referee's wait for
// them ran out, so that play was released all the same.
uint32_t PLAYLOG_restartsTimedOut();
// The farthest any player stood outside the lines after the first 600
// frames of a period (the walk on from the entry points); 0 never outside.
int32_t PLAYLOG_farthestOutside();
