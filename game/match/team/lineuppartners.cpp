// The team's forward-first list and partner table, and the set-piece takers
// a sheet leaves open.
#include "game/match/team/lineup.h"
#include "game/match/team/lineupshare.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/lineuptables.h"

#include <cstring>

namespace {

constexpr int32_t kCandidates = 9;     // the first choice and up to eight fallbacks
constexpr int32_t kTakerSkill = 5;     // the skill row's kicking entry
constexpr int32_t kUnusedRating = -255;
constexpr int32_t kUnfitRating = -1;
// The order of the three values matters: an unfit player at -1 still ranks above a lane already
// used at -2, and both rank above an unused lane at -255.
constexpr int32_t kKickerTaken = -2;

// Mentality 0 selects table 0, 1 and 2 select table 1, and anything higher selects table 2.
const int8_t (*partnerTable(uint32_t mentality))[4]
{
    return LINEUP_partnerTables[mentality == 0 ? 0 : mentality <= 2 ? 1 : 2];
}

// Ratings by lane of one tactic set. The a column serves free kicks and penalties and is never
// marked, so one player may take both; the b column serves the shootout and is used up kicker by
// kicker.
struct LaneRatings {
    uint32_t player[LINEUP_LANES];
    int32_t a[LINEUP_LANES];
    int32_t b[LINEUP_LANES];
    bool fit[LINEUP_LANES];
    bool used[LINEUP_LANES];
};

// A skill of 14 gives 1414 in a and 28 in b. The squad index is checked against squadCount before
// it reaches the status and skill rows, and a used lane with an index outside the squad is rated
// like an unused one.
void rate(const MatchTeam *team, uint8_t *set, LaneRatings *r)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
        const uint8_t *entry = LINEUP_laneOf(set, lane);
        uint32_t s = LINEUP_lanePlayer(entry);
        r->used[lane] = entry[LANE_USED] != 0;
        r->player[lane] = r->used[lane] && s < setup->squadCount ? s : LINEUP_NONE;
        r->fit[lane] = false;
        if (!r->used[lane] || s >= setup->squadCount) {
            r->a[lane] = r->b[lane] = kUnusedRating;
        } else if (LINEUP_statusOf(team, s) & STATUS_INJURED) {
            r->a[lane] = r->b[lane] = kUnfitRating;
        } else {
            int32_t skill = team->skills[s][kTakerSkill];
            r->a[lane] = 101 * skill;
            r->b[lane] = 2 * skill;
            r->fit[lane] = true;
        }
    }
    // Lane 0 is held to 0 at most, so an outfield player with any positive rating goes before it,
    // while it still goes before an unfit player at -1.
    if (r->a[0] > 0)
        r->a[0] = 0;
    if (r->b[0] > 0)
        r->b[0] = 0;
}

// The first used lane of a corner list with a fit player, else its first used
// lane; 0 without one.
uint32_t cornerTaker(const LaneRatings &r, const uint8_t *list)
{
    // Remembers the first used lane while the search for a fit player goes on. If list A finds
    // lane 15 unused, lane 10 injured and lane 9 fit, lane 9's player is the taker.
    int32_t firstUsed = -1;
    for (int32_t i = 0; i < LINEUP_LANES; i++) {
        uint32_t lane = list[i];
        if (!r.used[lane])
            continue;
        if (r.fit[lane])
            return r.player[lane];
        if (firstUsed < 0)
            firstUsed = (int32_t)lane;
    }
    return firstUsed < 0 ? 0 : r.player[firstUsed];
}

// The lane of the highest rating; a lane beats lane 0 only when higher.
uint32_t bestLane(const int32_t *ratings)
{
    uint32_t best = 0;
    for (uint32_t lane = 1; lane < (uint32_t)LINEUP_LANES; lane++)
        if (ratings[lane] > ratings[best])
            best = lane;
    return best;
}

// A used lane may hold LINEUP_NONE, so that value is ruled out first; otherwise an open taker
// entry would match it. The lane is written only on success.
bool namesLanePlayer(const LaneRatings &r, uint32_t squadIndex, uint32_t *lane)
{
    for (uint32_t l = 0; l < (uint32_t)LINEUP_LANES; l++) {
        if (r.used[l] && r.player[l] != LINEUP_NONE && r.player[l] == squadIndex) {
            *lane = l;
            return true;
        }
    }
    return false;
}

// Keeps takers who still stand on a used lane of the sheet's active set, opens the entries of
// those who don't, and then fills the open ones. Entries are two bytes, little-endian.
void pickTakersOn(uint8_t *sheet, const MatchTeam *team)
{
    LaneRatings r;
    rate(team, LINEUP_setOf(sheet, sheet[SHEET_ACTIVE_SET]), &r);
    uint32_t takers[SHEET_TAKER_COUNT];
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++)
        takers[i] = (uint32_t)MEM_getle(sheet + SHEET_TAKERS + 2 * i, 2);
    // Kickers already named for the shootout are marked before any entry is filled, so that an
    // earlier open entry can't pick someone named in a later one.
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++) {
        uint32_t lane = 0;
        bool named = namesLanePlayer(r, takers[i], &lane);
        if (i >= TAKER_SHOOTOUT && named)
            r.b[lane] = kKickerTaken;
        else if (!named && (i >= TAKER_SHOOTOUT || takers[i] != LINEUP_NONE))
            takers[i] = LINEUP_NONE;
    }
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++) {
        if (takers[i] != LINEUP_NONE)
            continue;
        if (i == TAKER_CORNER_A || i == TAKER_CORNER_B) {
            takers[i] = cornerTaker(r, i == TAKER_CORNER_A ? LINEUP_cornerListA : LINEUP_cornerListB);
        } else if (i == TAKER_FREE_KICK || i == TAKER_PENALTY) {
            takers[i] = r.player[bestLane(r.a)];
        } else {
            // Each pick is marked as taken: with 28 on lane 13 and 24 on lane 8, the first open
            // entry gets lane 13 and the next lane 8. When only -2 and -255 are left, the entry
            // stays LINEUP_NONE.
            uint32_t lane = bestLane(r.b);
            if (r.b[lane] > kKickerTaken)
                takers[i] = r.player[lane];
            r.b[lane] = kKickerTaken;
        }
    }
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++)
        MEM_putle(sheet + SHEET_TAKERS + 2 * i, takers[i], 2);
}

} // namespace

// Reads the players' lanes, so it must run again whenever lanes are dealt. The partners table is
// indexed by lane but holds slots, with LINEUP_NONE where no partner is found.
void LINEUP_buildPartners(MatchTeam *team)
{
    uint8_t slotOf[LINEUP_LANES];
    std::memset(slotOf, LINEUP_NONE, sizeof slotOf);
    std::memset(team->partners, LINEUP_NONE, sizeof team->partners);
    uint32_t onPitch = team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : MATCH_TEAM_PLAYERS;
    for (uint32_t i = 0; i < onPitch; i++)
        if (team->players[i]->lane < (uint32_t)LINEUP_LANES)
            slotOf[team->players[i]->lane] = (uint8_t)i;
    team->forwardCount = 0;
    for (uint8_t lane : LINEUP_forwardFirstOrder)
        if (slotOf[lane] != LINEUP_NONE)
            team->forwardFirst[team->forwardCount++] = team->players[slotOf[lane]];
    const int8_t(*table)[4] = partnerTable(team->mentality);
    for (uint32_t i = 0; i < onPitch; i++) {
        uint32_t own = team->players[i]->lane;
        if (own >= (uint32_t)LINEUP_LANES)
            continue;
        // Kept afresh for each player, so his four partners differ from one another and from
        // himself, apart from the ninth-candidate case below.
        bool taken[MATCH_TEAM_PLAYERS] = {};
        taken[i] = true;
        for (int32_t k = 0; k < 4; k++) {
            int32_t first = table[own][k];
            if (first < 0)
                continue;
            int32_t candidates[kCandidates] = {first};
            int32_t n = 1;
            // The fallbacks belong to the first choice's lane, not to the player's own. With table
            // 0, lane 6 first wants lane 7; if that is empty it tries 8, passes over 6 as its own,
            // and goes on to 12.
            for (int32_t f = 0; f < 8 && LINEUP_partnerFallbacks[first][k][f] >= 0; f++)
                candidates[n++] = LINEUP_partnerFallbacks[first][k][f];
            uint32_t partner = LINEUP_NONE;
            for (int32_t c = 0; c < n && partner == LINEUP_NONE; c++) {
                uint32_t slot = slotOf[candidates[c]];
                if (slot == LINEUP_NONE)
                    continue;
                // The ninth, last of a full list, is taken whoever holds it.
                if (c == kCandidates - 1 || ((uint32_t)candidates[c] != own && !taken[slot]))
                    partner = slot;
            }
            if (partner != LINEUP_NONE)
                taken[partner] = true;
            team->partners[own][k] = (uint8_t)partner;
        }
    }
}

void LINEUP_pickTakers(MatchTeam *team)
{
    pickTakersOn(team->sheet, team);
}

// Lanes and taker entries come from the given sheet, while fitness and skills come from the team.
void LINEUP_pickTakersForSheet(uint8_t *sheet, MatchTeam *team)
{
    pickTakersOn(sheet, team);
}
