/*
 * Runs one practice session inside the headless match. The start configures and restarts the
 * session, then prints the formation on each side's active sheet; the closing print reads totals
 * and goal history from that same session, so it belongs after play.
 */
#include "tools/zant-match/practicerun.h"

#include "game/match/practice.h"
#include "game/match/team.h"
#include "game/match/teamsheet.h"

#include <cstdio>

namespace {

const char *kEndNames[] = {"stoppage", "goal for team 0", "goal for team 1", "penalty over", "time up", "cleared"};

void printShape(uint32_t team)
{
    const TeamSheet *sheet = reinterpret_cast<const TeamSheet *>(MATCH_getTeam(team)->sheet);
    // The modulo keeps the index inside tacticSets whatever activeSet holds. The printed shape
    // leaves out lineCounts[0].
    const TacticSet &set = sheet->tacticSets[sheet->activeSet % SHEET_SETCOUNT];
    std::printf("%u-%u-%u", set.lineCounts[1], set.lineCounts[2], set.lineCounts[3]);
}

} // namespace

void PRUN_start(int32_t type, int32_t attackers, int32_t defenders)
{
    PRACT_start((uint32_t)type, 0, (uint32_t)attackers, 1, (uint32_t)defenders, 1);
    PRACT_restart();
    std::printf("practice scenario %d: ", type);
    printShape(0);
    std::printf(" against ");
    printShape(1);
    std::printf("\n");
}

void PRUN_print()
{
    const PracticeSession *s = PRACT_getSession();
    std::printf("practice score total %u, goals %u-%u, goal total %u, failed attempts %u, worst margin %d\n",
                s->scoreTotal, s->goals[0], s->goals[1], s->goalTotal, s->failedAttempts, s->worstMargin);
    // Caps the loop at the history's capacity, so a larger goal count cannot read past the array.
    uint32_t n = s->historyGoals < (uint32_t)PRACT_HISTORY ? s->historyGoals : (uint32_t)PRACT_HISTORY;
    for (uint32_t i = 0; i < n; i++) {
        const PracticeAttempt &a = s->history[i];
        // The bound of 6 matches the length of kEndNames and must change with it.
        std::printf("goal history %u: side %u, %s, minute %u\n", i, a.side,
                    a.endReason < 6 ? kEndNames[a.endReason] : "?", a.minute);
    }
}
