// zant-match's scenario commands on kicks and on-ball decisions (T a team 0
// or 1, S a slot 0..10):
//   carrier T S        turned toward the goal his team attacks, the ball at
//                      his feet, he dribbles (state 773): a computer carrier
//                      decides on the ball every step
//   kick T S KIND      the kick target choice of kind 1..26 for him, then
//                      the kick state
//   set T WORD T2 S2   a team word naming a player (T2 S2; -1 -1 for none):
//                      shotTaker calledPlayer mostAdvanced lastDefender
//                      challenger breakawayRunner forcedReceiver runner0
//                      runner1 runner2
//   set T WORD N       a team value: behind ahead (the players around the
//                      ball) difficulty mentality style shotMode (the kick
//                      kind a shot taker shoots with)
//   decide T S         the on-ball decision run for him: the rule taken, the
//                      pass and shot options with their scores, the decision
//   kickto T S X Z     the ball at his feet, he kicks it high toward the
//                      point (X, Z) on the ground, inside the pitch or beyond
//                      a line (a clearance into touch or over his goal line)
//   aim T X Y          the team's next shot, whoever takes it (in play, a
//                      penalty, a shoot-out kick), goes at the point X across
//                      and Y high on the goal line it was planned at: once
//                      one of its players has planned a kick of the shot
//                      class, its target is moved there before the contact
// Every kick from the first of these on prints event 72, the request
// (animation, class, style, turn bucket, target) and where the predicted
// flight comes nearest its target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KickCommand {
    const char *name;
    size_t least, most; // arguments
    const char *usage;
    int32_t wordAt; // the argument given as a word, -1 none
};

// The command of that name, null for none.
const KickCommand *KCMD_find(const std::string &name);
// The number a word argument stands for, -1 for a word the command does not take.
int32_t KCMD_word(const std::string &name, const std::string &word);
// Why the arguments are wrong, null when they are right.
const char *KCMD_check(const std::string &name, const std::vector<int32_t> &args);
// Runs the command on the loaded match and prints what it did.
void KCMD_run(const std::string &name, const std::vector<int32_t> &args);
// Turns a shot planned since the last tick to the aim asked for.
void KCMD_tick();
// Forgets the listener and the aim (a new match).
void KCMD_reset();
