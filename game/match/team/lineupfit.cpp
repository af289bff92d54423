// Fitting players to the active set's lanes: the lanes taken in fill order,
// each given the best eligible player whose position suits it, pass by pass
// from the closest preference to anyone.
#include "game/match/team/lineup.h"
#include "game/match/team/lineupshare.h"

#include "game/data/db/msetup.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineuptables.h"

#include <cstring>

namespace {

// Used only in the extra pass, where position no longer counts. LINEUP_bestCandidate still applies
// its limit and the exclusions before it looks at the mask.
constexpr uint64_t kAnyPosition = ~(uint64_t)0;
constexpr int32_t kPasses = LINEUP_PASSES + 1;

// A used lane of the active set waiting for a player. The position is reduced modulo
// LINEUP_POSITIONS so it can index LINEUP_preferences; the player himself is later given the
// lane's unreduced byte.
struct Pair {
    uint8_t position;
    uint8_t lane;
    bool filled;
};

} // namespace

// Scans the squad once for the highest selectionWeight among players neither excluded nor outside
// the mask. Only a strictly higher weight replaces the best, so with weights 70, 82 and 82 at
// indices 3, 5 and 9 the answer is 5. A weight below 0 never wins, and LINEUP_NONE comes back when
// nobody qualifies.
uint32_t LINEUP_bestCandidate(MatchTeam *team, int32_t classMode, uint64_t mask, const uint8_t *excluded,
                              const uint8_t *positions)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    uint32_t best = LINEUP_NONE;
    int32_t bestRating = -1;
    // In class mode the positions are classes 0 to 18, otherwise position ids. The limit is tested
    // before the shift below, which keeps the shift inside the 64 bits.
    uint32_t limit = classMode ? 19 : LINEUP_POSITIONS;
    for (uint32_t k = 0; k < setup->squadCount && k < (uint32_t)MATCH_SQUAD; k++) {
        if (excluded[k] || positions[k] >= limit || !setup->squadPlayers[k])
            continue;
        if (!(mask & ((uint64_t)1 << positions[k])))
            continue;
        int32_t rating = setup->squadPlayers[k]->selectionWeight;
        if (rating > bestRating) {
            best = k;
            bestRating = rating;
        }
    }
    return best;
}

// FIT_SQUAD draws on the whole available squad and FIT_RESEAT on those in the current entries,
// both by club position class. FIT_REFIT keeps the players in their slots and only moves them
// between lanes, by position id.
void LINEUP_fitPlayers(MatchTeam *team, int32_t mode)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    uint8_t *set = LINEUP_setOf(team->sheet, team->sheet[SHEET_ACTIVE_SET]);
    LineupRecord *record = LINEUP_getRecord(team);
    uint32_t onPitch = team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : MATCH_TEAM_PLAYERS;
    Pair pairs[LINEUP_LANES];
    int32_t count = 0;
    for (uint8_t lane : LINEUP_fillOrder) {
        const uint8_t *entry = LINEUP_laneOf(set, lane);
        if (entry[LANE_USED])
            pairs[count++] = {(uint8_t)(entry[LANE_POSITION] % LINEUP_POSITIONS), lane, false};
    }
    uint8_t excluded[MATCH_SQUAD], positions[MATCH_SQUAD];
    // Everyone starts excluded, so only the players opened below for the mode can be picked.
    std::memset(excluded, 1, sizeof excluded);
    std::memset(positions, LINEUP_NONE, sizeof positions);
    for (uint32_t k = 0; k < setup->squadCount && k < (uint32_t)MATCH_SQUAD; k++) {
        if (setup->squadPlayers[k])
            positions[k] = setup->squadPlayers[k]->clubPosition;
        if (mode == FIT_SQUAD)
            excluded[k] = (LINEUP_statusOf(team, k) & STATUS_UNAVAILABLE) != 0;
    }
    // The current entries must all be read before dealing begins, because LINEUP_setEntries
    // overwrites them slot by slot.
    for (uint32_t i = 0; i < onPitch; i++) {
        uint32_t s = mode == FIT_REFIT ? team->players[i]->squadIndex : record->current[i];
        if (s >= (uint32_t)MATCH_SQUAD)
            continue;
        if (mode == FIT_REFIT) {
            excluded[s] = 0;
            positions[s] = (uint8_t)team->players[i]->position;
        } else if (mode == FIT_RESEAT) {
            excluded[s] = 0;
        }
    }
    uint32_t filled = 0, nextSlot = 0;
    // Each pass offers its mask to all open lanes before any lane widens its search, so a close
    // match on a late lane goes ahead of a loose one on an early lane. Filling stops once onPitch
    // lanes have a player.
    for (int32_t pass = 0; pass < kPasses && filled < onPitch; pass++) {
        for (int32_t i = 0; i < count && filled < onPitch; i++) {
            Pair &pair = pairs[i];
            if (pair.filled)
                continue;
            const PositionPreference &preference = LINEUP_preferences[pair.position];
            // The last pass must be caught first, since its number is one past the preference
            // arrays. A mask of 0 matches nobody and makes the lane wait for a later pass.
            uint64_t mask = pass == LINEUP_PASSES     ? kAnyPosition
                            : mode == FIT_REFIT        ? preference.refit[pass]
                                                       : preference.substitute[pass];
            uint32_t p = LINEUP_bestCandidate(team, mode != FIT_REFIT, mask, excluded, positions);
            if (p == LINEUP_NONE)
                continue;
            // A refit looks up the slot the player already has; the other modes deal slots 0, 1, 2
            // and so on in the order lanes are filled.
            uint32_t slot = nextSlot;
            if (mode == FIT_REFIT) {
                for (uint32_t k = 0; k < onPitch; k++)
                    if (team->players[k]->squadIndex == p)
                        slot = k;
            } else {
                nextSlot++;
            }
            if (slot < (uint32_t)MATCH_TEAM_PLAYERS) {
                MatchPlayer *player = team->players[slot];
                player->lane = player->id = pair.lane;
                player->positionId = LINEUP_laneOf(set, pair.lane)[LANE_POSITION];
                player->roleClass = LINEUP_roleClassOf(pair.lane);
                if (mode != FIT_REFIT) {
                    if (p < setup->squadCount) {
                        LINEUP_setEntries(team, slot, p);
                        LINEUP_seatPlayer(team, slot, p);
                    }
                    if (pair.lane == 0)
                        team->goalkeeper = player;
                }
            }
            excluded[p] = 1;
            LINEUP_setLanePlayer(LINEUP_laneOf(set, pair.lane), p);
            pair.filled = true;
            filled++;
        }
    }
    LINEUP_setRoles(team);
    LINEUP_buildPartners(team);
    // Dealt anew, the slots hold other positions: each player's block and
    // target follow the position he now holds.
    if (mode != FIT_REFIT)
        FORM_numberSlots(team, team->sheet[SHEET_ACTIVE_SET]);
}
