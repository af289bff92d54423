// zant-match's scenario commands on what the competitions tell a match
// before it is played (T a team 0 or 1):
//   side T WORD N   a word of the team's side record: position size played
//                   rounds (its league table: its place, the table's teams,
//                   the matches played and in all), worstWin worstLoss
//                   worstDraw bestWin bestLoss bestDraw (its projected
//                   places for each result, 0 the top, as the record keeps
//                   them)
//   stage N         the competition stage of the match's settings
// Each prints what it set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SideCommand {
    const char *name;
    size_t arguments;
    const char *usage;
    int32_t wordAt; // the argument given as a word, -1 none
};

const SideCommand *SCMD_find(const std::string &name);
// The number a word argument stands for, -1 for a word the command does not take.
int32_t SCMD_word(const std::string &name, const std::string &word);
const char *SCMD_check(const std::string &name, const std::vector<int32_t> &args);
void SCMD_run(const std::string &name, const std::vector<int32_t> &args);
