// Whether a ceremony follows the end of a period, and for which team; the
// first rule that applies decides.
#include "game/present/chore/chorestate.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/team.h"

namespace {

constexpr int32_t kMatchTypeCompetition = 5;

// The letters 'A' to 'C' select words 0 to 2 of the side's ceremony entry.
uint32_t ceremonyWord(uint32_t side, char which)
{
    return MSETUP_getSide((int32_t)side)->ceremony[which - 'A'];
}

// A draw's value of 2 names no side and gives false.
bool hasUsers(uint32_t side)
{
    const MatchTeam *team = side < 2 ? MATCH_getTeam(side) : nullptr;
    return team && team->userControllers > 0;
}

} // namespace

void CHORE_decideCeremony()
{
    ChoreState &c = *CHORE_state();
    const SettingsRecord *s = SETTINGS_get();
    uint32_t phase = CHORE_phase();
    int32_t type = SETTINGS_getCompetitionType(s), stage = SETTINGS_getCompetitionStage(s);
    int32_t round = SETTINGS_getRoundKind(s), leg = SETTINGS_getLegKind(s);
    int32_t kind = SETTINGS_getCompetitionKind(s);
    uint32_t winner = AI_getState()->resultTeam;
    bool competition = SETTINGS_getMatchType(s) == kMatchTypeCompetition;
    // The empty branches are rules too: they end the search and leave ceremonyWanted as it stood,
    // so their place in the chain matters.
    if (phase == PHASE_NEXT_PERIOD) {
    } else if ((type == 10 || type == 19) && stage == 3 && round == 7 && REF_compareScore() != 2) {
        CHORE_raiseValue(125, 0);
        c.ceremonyWanted = 1;
        c.ceremonyTeam = (int32_t)REF_compareScore();
    } else if (type == 10 || type == 19) {
    } else if (phase != PHASE_DRAWN && (kind == 1 || kind == 3 || (stage >= 0 && stage <= 4)) && round == 7 &&
               leg >= 1 && leg <= 3) {
        CHORE_raiseValue(125, 0);
        // The winner gets a ceremony unless the loser alone has users. With users on both sides or
        // on neither, it takes place; a draw gives none.
        if (winner < 2 && (hasUsers(winner) || !hasUsers(winner ^ 1))) {
            c.ceremonyWanted = 1;
            c.ceremonyTeam = (int32_t)winner;
        } else {
            c.ceremonyWanted = 0;
        }
    } else if (competition && kind != 0 && kind != 2) {
    } else if (competition && stage >= 5 && ceremonyWord(0, 'B') && ceremonyWord(1, 'B')) {
        c.ceremonyWanted = 0;
        // A winning side qualifies when its 'A' word is zero. After a draw the 'C' words decide
        // and side 0 is asked first, so two zeros choose team 0.
        if (winner == 0 && ceremonyWord(0, 'A') == 0)
            c.ceremonyWanted = 1, c.ceremonyTeam = 0;
        else if (winner == 1 && ceremonyWord(1, 'A') == 0)
            c.ceremonyWanted = 1, c.ceremonyTeam = 1;
        else if (winner == 2 && ceremonyWord(0, 'C') == 0)
            c.ceremonyWanted = 1, c.ceremonyTeam = 0;
        else if (winner == 2 && ceremonyWord(1, 'C') == 0)
            c.ceremonyWanted = 1, c.ceremonyTeam = 1;
        // The chosen team must have users, or the ceremony is dropped; the other side is not tried
        // in its place.
        if (c.ceremonyWanted && hasUsers((uint32_t)c.ceremonyTeam))
            CHORE_raiseValue(125, 0);
        else
            c.ceremonyWanted = 0;
    }
    // Exactly one of the two follows: the ceremony sequence, whose first step runs at once if it
    // is newly started, or the ordinary stoppage choice.
    if (c.ceremonyWanted)
        CHORE_startSequence(SEQ_CEREMONY);
    else
        CHORE_decideStoppage();
}
