// zant-match's scenarios: a file of lines "at TICK command", each command
// run once the match has played that many ticks, and the teams' line-ups,
// lanes and targets printed after it. Commands:
//   shape X Z [TEAM]   the ball at (X, Z), owned by TEAM's most advanced
//                      player (no owner without TEAM): both teams' targets
//                      for it, with the kick-off shape beside them
//   sendoff TEAM SLOT  the player in the slot sent off
//   request TEAM A B   the exchange of squad players A and B requested
//   commit TEAM        the team's requests committed
//   apply TEAM         the team's first pending change carried out
//   tactic TEAM SET    the team switches to tactic set 0..2
//   trap TEAM          the team's defence starts the offside trap
//   press TEAM SLOT    the team presses the ball's opponent (slot 0) or the
//                      opponents' receiver slot 1..3; both print the trap
//                      state, the pressed player's slot and the pressers
//   playon             once every line has run the match plays on to its
//                      end (a scenario otherwise stops after its last line)
// and the commands on players of playercommands.h, on kicks of
// kickcommands.h, on user control of usercommands.h and on the side
// records of sidecommands.h, which print what they did instead. "#" starts a comment line; ticks do not go back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScenarioLine {
    int number; // in the file
    uint32_t tick;
    std::string command;
    std::vector<int32_t> args;
};

// Reads a scenario: true, or false with "FILE:LINE: reason".
bool SCEN_parse(const std::string &text, const std::string &fileName, std::vector<ScenarioLine> *out,
                std::string *error);
// Runs the lines due by the match's tick count from *next on; true once every
// line has run, unless one of them was playon.
bool SCEN_runDue(const std::vector<ScenarioLine> &lines, size_t *next);
