// The substitution scene's dressing: the incoming players are recorded as
// the changes are made, and as many players still on the pitch (doubles)
// carry their identities while the scene plays.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/scenes.h"
#include "game/match/team.h"
#include "game/match/team/lineup.h"

#include <cstring>

namespace {

// All ones in sub[1] mean no substitution is open; CHORE_openSubstitution always writes a smaller
// value there after its fill.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// sub[1] is packed: bits 0-3 mark more than one pending change, bits 4-7 hold the team, bits 16
// and up the recorded count. Team 1 with two pending and one recorded is 0x10011.
uint32_t side()
{
    return (CHORE_state()->sub[1] >> 4) & 0xF;
}

uint32_t recorded()
{
    return CHORE_state()->sub[1] >> 16;
}

void setRecorded(uint32_t n)
{
    uint32_t &w = CHORE_state()->sub[1];
    w = (w & 0xFFFF) | n << 16;
}

uint32_t pendingOf(uint32_t s)
{
    const LineupRecord *r = LINEUP_getRecord(MATCH_getTeam(s));
    return r ? r->pending : 0;
}

bool hasUsers(uint32_t s)
{
    return MATCH_getTeam(s)->userControllers > 0;
}

// Splits the record pointer into low and high words; a null player gives two zeros, which
// CHORE_substitutionMade rejects.
void identity(uint32_t *words, const MatchPlayer *p)
{
    uintptr_t v = p ? (uintptr_t)p->record : 0;
    words[0] = (uint32_t)v;
    words[1] = (uint32_t)((uint64_t)v >> 32);
}

} // namespace

void CHORE_openSubstitution()
{
    ChoreState &c = *CHORE_state();
    std::memset(c.sub, 0xFF, sizeof c.sub);
    c.sub[0] = AI_getState()->matchSeconds / 60;
    // Team 1 is preferred only when it alone has users; a preferred team with nothing pending
    // gives way to the other.
    uint32_t s = hasUsers(0) && !hasUsers(1) ? 1 : 0;
    if (pendingOf(s) == 0)
        s ^= 1;
    c.sub[1] = (pendingOf(s) > 1 ? 1u : 0u) | s << 4;
}

void CHORE_recordIncoming(const MatchPlayer *player)
{
    ChoreState &c = *CHORE_state();
    if (!player || !player->team || (player->team->index & 1) != side() || recorded() >= 2 ||
        player == TEAM_getGoalkeeper(player->team) || c.sub[1] == kNone)
        return;
    // Slots start at sub[10] and sub[14]; a third would start at sub[18], past the array, hence
    // the limit of two above.
    uint32_t n = recorded();
    identity(&c.sub[10 + 4 * n], player);
    c.sub[12 + 4 * n] = (uint32_t)MATCH_playerIndex(player);
    setRecorded(n + 1);
}

void CHORE_substitutionMade()
{
    ChoreState &c = *CHORE_state();
    // Unopened, the count would read as 65535 and run the loops past sub; zero takes the early
    // exit below.
    if (c.sub[1] == kNone)
        setRecorded(0);
    uint32_t n = recorded();
    if ((c.flags & CF_FIRSTKICKOFF) || n == 0) {
        CHORE_refRequest(0);
        return;
    }
    if ((c.sub[1] & 0xF) == 1 && n == 1)
        c.sub[1] &= ~0xFu;
    for (uint32_t i = 0; i < n; i++)
        if (c.sub[10 + 4 * i] == 0 && c.sub[11 + 4 * i] == 0) {
            CHORE_refRequest(0);
            return;
        }
    MatchTeam *team = MATCH_getTeam(side());
    uint32_t doubles = 0;
    for (uint32_t i = 1; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS && doubles < n; i++) {
        MatchPlayer *p = team->players[i];
        if (!p)
            continue;
        // An incoming player already in the team's list must not also serve as a double.
        bool incoming = false;
        for (uint32_t k = 0; k < n; k++)
            incoming |= c.sub[12 + 4 * k] == (uint32_t)MATCH_playerIndex(p);
        if (incoming)
            continue;
        c.sub[2 + 4 * doubles] = i;
        identity(&c.sub[3 + 4 * doubles], p);
        doubles++;
    }
    if (CHORE_requestScene(-6, 2) >= 0) {
        c.flags |= CF_SCENERESTART24;
        CHORE_runRequests();
    } else {
        CHORE_refRequest(0);
    }
}
