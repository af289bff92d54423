// zant-match's scenario commands on the players (T a team 0 or 1, S a slot
// 0..10, points in whole units):
//   place T S X Z      put him there, standing, facing the ball
//   move T S X Z       send him to the point (as a state's move request)
//   goto T S X Z       send him to the point as a go-to
//   sprint T S         his run speed set to his sprint speed: a sprint boost
//   fall T S CODE      a fall of code 1..4 (4 an injury)
//   knock T S ANIM H   knocked down playing animation ANIM from heading H
//   down T S TICKS     knocked down for TICKS
//   impact T S T2 S2 R an impact between two players, each reacting with R
//                      (0 none, 1 stumble, 2 fall, 3 graded)
//   intercept T S      the ticks and point at which he meets the ball
//   pass-from T S X Z  the offside marks of a pass from him to the point
//   trace T S          from now on, each tick: position, state and step,
//                      wanted and move speed, fatigue, stamina, flags
//   foul T S T2 S2 K   his challenge caught T2 S2: the incident of kind K
//                      (0..6, as the referee's incident kinds) the referee
//                      is told, and its foul decision
//   tackle T S KIND    he starts a challenge of kind 0 standing, 1 sliding,
//                      2 charge, 3 the table's choice, as the match would
//                      (refused as the match refuses it)
// A placed or sent player is held by a scripted run from then on: his state
// handler no longer runs, so he stays where he was put or sent. A scenario
// whose last line is a trace needs --ticks to play on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlayerCommand {
    const char *name;
    size_t arguments;
    const char *usage;
};

// The command of that name, null for none.
const PlayerCommand *PCMD_find(const std::string &name);
// Why the arguments are wrong, null when they are right.
const char *PCMD_check(const std::string &name, const std::vector<int32_t> &args);
// Runs the command on the loaded match and prints what it did.
void PCMD_run(const std::string &name, const std::vector<int32_t> &args);
// The trace lines of this tick; nothing is traced before a trace command.
void PCMD_traceTick();
// Traces the player from the match's start (the command line's --trace).
void PCMD_trace(uint32_t team, uint32_t slot);
// Forgets the traced players (a new match).
void PCMD_reset();
