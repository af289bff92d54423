// Changes to who plays: pairs requested in the working selection and
// checked against the substitution rules, swaps on the pitch made at the
// commit, substitutions left pending for the referee's next stoppage, the
// best bench player for a slot, and a sent-off player taken out of the slots
// with every tactic set shrunk by one.
#include "game/match/team/lineup.h"
#include "game/match/team/lineupshare.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineuptables.h"

#include <cstring>

namespace {

constexpr uint32_t kCardPhase = 10;
constexpr uint32_t kSets = 3;
constexpr uint32_t kDropChoose = 6;

// The clamp keeps loops over slots inside the player and entry arrays. LINEUP_removePlayer lowers
// onPitch, which puts the sent-off player's slot out of reach of these loops.
uint32_t onPitchOf(const MatchTeam *team)
{
    return team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : MATCH_TEAM_PLAYERS;
}

// The slot below the players on the pitch whose entry is the squad index.
uint32_t slotIn(const MatchTeam *team, const uint8_t *entries, uint32_t squadIndex)
{
    for (uint32_t i = 0; i < onPitchOf(team); i++)
        if (entries[i] == squadIndex)
            return i;
    return LINEUP_NONE;
}

// Tells a player on the pitch from one on the bench, by the current entries alone.
bool amongCurrent(const MatchTeam *team, uint32_t squadIndex)
{
    return slotIn(team, LINEUP_getRecord(team)->current, squadIndex) != LINEUP_NONE;
}

// In every tactic set, the used lanes naming one squad index name the other.
void renameOnLanes(MatchTeam *team, uint32_t from, uint32_t to, bool both)
{
    // All three sets are changed, so a later switch of tactics finds the right names. Each lane is
    // read once before the choice: with both set, 4 and 9 trade places and neither is turned back.
    for (uint32_t s = 0; s < kSets; s++) {
        uint8_t *set = LINEUP_setOf(team->sheet, s);
        for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
            uint8_t *entry = LINEUP_laneOf(set, lane);
            if (!entry[LANE_USED])
                continue;
            uint32_t player = LINEUP_lanePlayer(entry);
            if (player == from)
                LINEUP_setLanePlayer(entry, to);
            else if (both && player == to)
                LINEUP_setLanePlayer(entry, from);
        }
    }
}

// Opens every duty the player holds on the team's own sheet. LINEUP_pickTakers leaves a named
// taker alone while he stands on a lane, so a duty has to be dropped first if it is to move.
void dropTaker(MatchTeam *team, uint32_t squadIndex)
{
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++) {
        uint8_t *entry = team->sheet + SHEET_TAKERS + 2 * i;
        if (MEM_getle(entry, 2) == squadIndex)
            MEM_putle(entry, LINEUP_NONE, 2);
    }
}

// The slot's entries become the squad index and its player takes him.
void takeIn(MatchTeam *team, uint32_t slot, uint32_t squadIndex)
{
    if (squadIndex >= LINEUP_setupOf(team)->squadCount)
        return;
    // Overwrites the current, next and requested entries together, so a caller that still needs an
    // old entry must save it beforehand.
    LINEUP_setEntries(team, slot, squadIndex);
    LINEUP_seatPlayer(team, slot, squadIndex);
}

// The sheet's byte and the formation code must name the same set; LINEUP_fitPlayers finds its
// lanes through the sheet's byte.
void activate(MatchTeam *team, uint32_t set)
{
    team->sheet[SHEET_ACTIVE_SET] = (uint8_t)set;
    FORM_setActiveSet(team, set);
}

} // namespace

// Looks at team 0 before team 1 and reports the lowest slot whose next player differs from the
// current one. The team is written only when a side has something pending.
int32_t LINEUP_findPendingChange(uint32_t *team, uint32_t *slot)
{
    *slot = LINEUP_NONE;
    for (uint32_t t = 0; t < 2; t++) {
        const MatchTeam *side = MATCH_getTeam(t);
        const LineupRecord *record = LINEUP_getRecord(side);
        if (record->pending == 0)
            continue;
        *team = t;
        for (uint32_t i = 0; i < onPitchOf(side); i++) {
            if (record->current[i] != record->next[i]) {
                *slot = i;
                return 1;
            }
        }
        return 0;
    }
    return 0;
}

// Makes one change per call, lowest slot first, and returns 1 if it made one. Several pending
// changes therefore take several calls.
int32_t LINEUP_applyPendingChange(MatchTeam *team)
{
    LineupRecord *record = LINEUP_getRecord(team);
    if (record->pending == 0)
        return 0;
    uint32_t slot = LINEUP_NONE;
    for (uint32_t i = 0; i < onPitchOf(team) && slot == LINEUP_NONE; i++)
        if (record->current[i] != record->next[i])
            slot = i;
    if (slot == LINEUP_NONE)
        return 0;
    // Both indices are read now because takeIn makes the slot's entries equal.
    uint32_t leaving = record->current[slot], coming = record->next[slot];
    MatchPlayer *p = team->players[slot];
    // Must come before takeIn, while the profile is still that of the player going off.
    if (p->profile && (p->profile->status & STATUS_INJURED) && team->injuryCounters[1] > 0)
        team->injuryCounters[1]--;
    STATS_markSubstituted(team->index, leaving);
    takeIn(team, slot, coming);
    record->pending--;
    // An unlimited allowance isn't counted down.
    if (record->remaining != LINEUP_UNLIMITED && record->remaining > 0)
        record->remaining--;
    renameOnLanes(team, leaving, coming, false);
    // A taker who left is no taker; whoever stands on the lanes fills in.
    dropTaker(team, leaving);
    LINEUP_pickTakers(team);
    return 1;
}

// Sorts one half of a requested pair from the slots he holds in the current, requested and next
// entries, LINEUP_NONE meaning no slot. The flag f is 1 for a player coming in or for two who
// trade requests. 0 is a refusal with its reason; 1 is a trade and 2 no effect; 3 goes off and 4
// comes on anew; 5 and 6 undo an earlier request.
uint32_t LINEUP_classifyPlayer(MatchTeam *team, uint32_t player, uint32_t c, uint32_t r, uint32_t n, int32_t f,
                               uint32_t *reason)
{
    const LineupRecord *record = LINEUP_getRecord(team);
    bool inC = c != LINEUP_NONE, inR = r != LINEUP_NONE, inN = n != LINEUP_NONE;
    *reason = CHANGE_NOT_ALLOWED;
    if (inC && inR && !inN)
        return 0;
    // A committed change that still waits. With 5 going off for 14, player 5 is in the current
    // entries only and 14 in the other two, so both are refused until it is made.
    if (r == n && c != n) {
        *reason = CHANGE_UNDER_WAY;
        return 0;
    }
    // A player on the pitch can't be changed during the card phase while the incident shows a card
    // against him.
    if (inC) {
        const RefereeIncident *incident = REF_getIncident();
        const MatchPlayer *offender = incident->offender;
        if (AI_getState()->phase == kCardPhase && incident->card && offender && offender->team == team &&
            offender->squadIndex == player) {
            *reason = CHANGE_OFFENDER;
            return 0;
        }
        if (inR && inN)
            return f ? 1 : 3;
        return f ? 6 : 2;
    }
    if (inR)
        return f ? 1 : 5;
    if (inN)
        return 0;
    if (!f)
        return 2;
    if (!STATS_maySubstitute(team->index, player)) {
        *reason = CHANGE_MAY_NOT_COME_ON;
        return 0;
    }
    // Places left are what remains after uncommitted requests and pending changes. With 3
    // remaining, 1 requested and 1 pending, 2 differs from 1 and another may come on; with 2
    // pending the sides are equal and none is left.
    if ((int32_t)record->remaining - (int32_t)record->requestedCount != (int32_t)record->pending)
        return 4;
    *reason = CHANGE_NONE_LEFT;
    return 0;
}

// Returns 0 with the kind set when the pair is allowed, otherwise a reason, a's before b's. Both
// classifications have to succeed.
uint32_t LINEUP_checkChange(MatchTeam *team, uint32_t a, uint32_t b, uint32_t *kind)
{
    *kind = 0;
    uint32_t squad = LINEUP_setupOf(team)->squadCount;
    if (a == b || a >= squad || b >= squad)
        return CHANGE_NOT_ALLOWED;
    const LineupRecord *record = LINEUP_getRecord(team);
    uint32_t ca = slotIn(team, record->current, a), ra = slotIn(team, record->requested, a);
    uint32_t na = slotIn(team, record->next, a);
    uint32_t cb = slotIn(team, record->current, b), rb = slotIn(team, record->requested, b);
    uint32_t nb = slotIn(team, record->next, b);
    bool aRequested = ra != LINEUP_NONE, bRequested = rb != LINEUP_NONE;
    // When both or neither are in the requested entries, the two share one flag: 1 gives a trade,
    // 0 no effect. When just one is, the other is the player coming in and gets 1.
    int32_t fa = aRequested, fb = aRequested;
    if (aRequested != bRequested) {
        fa = !aRequested;
        fb = !bRequested;
    }
    uint32_t reasonA = 0, reasonB = 0;
    uint32_t r1 = LINEUP_classifyPlayer(team, a, ca, ra, na, fa, &reasonA);
    uint32_t r2 = LINEUP_classifyPlayer(team, b, cb, rb, nb, fb, &reasonB);
    if (r1 == 0)
        return reasonA;
    if (r2 == 0)
        return reasonB;
    if (r1 == 1) {
        *kind = CHANGEKIND_SWAP_REQUESTS;
    } else if (r1 == 2) {
        *kind = CHANGEKIND_NOTHING;
    } else {
        // Classes 3 and 4 open a change and 5 and 6 undo one. A starter going off (3) for a fresh
        // bench player (4) is new; a requested newcomer (5) giving way to the man he replaced (6)
        // is taken back; a newcomer (5) giving way to another (4) is an exchange.
        bool c = r1 == 3 || r1 == 4 || r2 == 3 || r2 == 4;
        bool d = r1 == 5 || r1 == 6 || r2 == 5 || r2 == 6;
        *kind = c && d ? CHANGEKIND_EXCHANGE : c ? CHANGEKIND_NEW : d ? CHANGEKIND_TAKEN_BACK : 0u;
    }
    return 0;
}

// Edits only the requested entries; nobody moves until LINEUP_commitRequests. From current players
// 0, 4, 7, asking for 4 and 14 gives 0, 14, 7 with a count of 1, and asking for 14 and 4 restores
// 0, 4, 7 with a count of 0. Returns 0 only when the pair is refused.
int32_t LINEUP_requestChange(MatchTeam *team, uint32_t a, uint32_t b)
{
    uint32_t kind = 0;
    if (LINEUP_checkChange(team, a, b, &kind) != 0)
        return 0;
    if (kind == CHANGEKIND_NOTHING)
        return 1;
    LineupRecord *record = LINEUP_getRecord(team);
    uint32_t ra = slotIn(team, record->requested, a), rb = slotIn(team, record->requested, b);
    if (kind == CHANGEKIND_SWAP_REQUESTS) {
        if (ra != LINEUP_NONE && rb != LINEUP_NONE) {
            record->requested[ra] = (uint8_t)b;
            record->requested[rb] = (uint8_t)a;
        }
        return 1;
    }
    if (ra == LINEUP_NONE && rb != LINEUP_NONE)
        record->requested[rb] = (uint8_t)a;
    else if (ra != LINEUP_NONE)
        record->requested[ra] = (uint8_t)b;
    // An exchange replaces one newcomer with another, so the count stays as it was.
    if (kind == CHANGEKIND_NEW)
        record->requestedCount++;
    else if (kind == CHANGEKIND_TAKEN_BACK && record->requestedCount > 0)
        record->requestedCount--;
    return 1;
}

// Carries out trades between players on the pitch at once, then turns the remaining differences
// into pending substitutions. The return value counts only the substitutions.
int32_t LINEUP_commitRequests(MatchTeam *team)
{
    LineupRecord *record = LINEUP_getRecord(team);
    uint32_t squad = LINEUP_setupOf(team)->squadCount;
    for (uint32_t i = 0; i < onPitchOf(team); i++) {
        uint32_t r = record->requested[i], c = record->current[i];
        if (r == c || !amongCurrent(team, r) || !amongCurrent(team, record->next[i]))
            continue;
        uint32_t k = slotIn(team, record->current, r);
        // takeIn overwrites slot k's request, so it is saved here and put back below for the loop
        // to reach. Current 4, 7, 9 with requested 7, 9, 4 becomes 7, 4, 9 and then 7, 9, 4: a
        // three-way move made by two swaps.
        uint8_t kept = record->requested[k];
        if (c < squad)
            takeIn(team, k, c);
        if (r < squad)
            takeIn(team, i, r);
        record->requested[k] = kept;
        renameOnLanes(team, c, r, true);
        const uint32_t swapped[2] = {i, k};
        // Whoever now stands in lane 0 gives up his duties, and they are filled again by rating,
        // where lane 0 counts for 0 at most.
        for (uint32_t slot : swapped) {
            if (team->players[slot]->lane != 0)
                continue;
            dropTaker(team, record->current[slot]);
            LINEUP_pickTakers(team);
        }
    }
    int32_t made = 0;
    for (uint32_t i = 0; i < onPitchOf(team); i++) {
        // A slot whose next player isn't on the pitch already has a substitution waiting and keeps
        // it.
        if (record->requested[i] == record->current[i] || !amongCurrent(team, record->next[i]))
            continue;
        record->next[i] = record->requested[i];
        record->pending++;
        made++;
    }
    // These requests are now counted in pending; leaving them here too would charge them twice
    // against the remaining allowance.
    record->requestedCount = 0;
    return made;
}

// Suggests a squad index without changing any entry, or LINEUP_NONE when no allowance is left or
// nobody suits.
uint32_t LINEUP_findSubstitute(MatchTeam *team, uint32_t slot)
{
    const LineupRecord *record = LINEUP_getRecord(team);
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    if (record->remaining == 0 || slot >= onPitchOf(team))
        return LINEUP_NONE;
    uint8_t excluded[MATCH_SQUAD], positions[MATCH_SQUAD];
    std::memset(excluded, 1, sizeof excluded);
    std::memset(positions, LINEUP_NONE, sizeof positions);
    for (uint32_t k = 0; k < setup->squadCount && k < (uint32_t)MATCH_SQUAD; k++) {
        // An injury counts from either source, the squad's own status or the match statistics.
        bool injured = (setup->squadStatus[k] && setup->squadStatus[k]->injury) ||
                       (LINEUP_statusOf(team, k) & STATUS_INJURED);
        excluded[k] = !STATS_maySubstitute(team->index, k) || injured || amongCurrent(team, k);
        if (setup->squadPlayers[k])
            positions[k] = setup->squadPlayers[k]->clubPosition;
    }
    // The position of the lane the slot's player holds; a player on no lane
    // of the active set has no position to replace, and no substitute.
    uint8_t *set = LINEUP_setOf(team->sheet, team->sheet[SHEET_ACTIVE_SET]);
    int32_t position = -1;
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES && position < 0; lane++) {
        const uint8_t *entry = LINEUP_laneOf(set, lane);
        if (entry[LANE_USED] && LINEUP_lanePlayer(entry) == record->current[slot])
            position = entry[LANE_POSITION] % LINEUP_POSITIONS;
    }
    if (position < 0)
        return LINEUP_NONE;
    // Unlike LINEUP_fitPlayers there is no final pass for anyone. Position 0 lists class 0 alone,
    // so without such a player on the bench its lane gets no substitute.
    for (uint32_t mask : LINEUP_preferences[position].substitute) {
        uint32_t found = LINEUP_bestCandidate(team, 1, mask, excluded, positions);
        if (found != LINEUP_NONE)
            return found < setup->squadCount ? found : LINEUP_NONE;
    }
    return LINEUP_NONE;
}

// Moves the player behind those still in play, shrinks all three tactic sets and fits the
// remaining players to their lanes again.
void LINEUP_removePlayer(MatchTeam *team, uint32_t slot)
{
    uint32_t count = onPitchOf(team);
    if (slot >= count)
        return;
    LineupRecord *record = LINEUP_getRecord(team);
    uint32_t n = count - 1;
    // Lowered first, because the fitting below takes its number of players from it.
    team->onPitch = n;
    MatchPlayer *sent = team->players[slot];
    uint8_t cur = record->current[slot], nxt = record->next[slot];
    // A substitution waiting for this slot is cancelled with him, and the pending count must
    // follow.
    if (nxt != cur) {
        record->requested[slot] = record->next[slot] = cur;
        if (record->pending > 0)
            record->pending--;
    }
    // Closes the gap while keeping the others in order. With 11 on the pitch and slot 3 leaving,
    // slots 4 to 10 become 3 to 9 and the sent-off player goes to slot 10.
    for (uint32_t i = slot; i < n; i++) {
        MatchPlayer *moved = team->players[i + 1];
        team->players[i] = moved;
        moved->slot = i;
        record->current[i] = record->current[i + 1];
        record->next[i] = record->next[i + 1];
        record->requested[i] = record->requested[i + 1];
        LINEUP_seatPlayer(team, i, record->current[i]);
    }
    if (team->goalkeeper == sent)
        team->goalkeeper = nullptr;
    team->players[n] = sent;
    sent->slot = n;
    record->current[n] = record->next[n] = record->requested[n] = cur;

    // Remembered because the loops below make each set active in turn.
    uint32_t active = team->sheet[SHEET_ACTIVE_SET] % kSets;
    for (uint32_t s = 0; s < kSets; s++) {
        activate(team, s);
        uint8_t *set = LINEUP_setOf(team->sheet, s);
        FORM_dropPlayer(kDropChoose, set + SET_KEEPER_FLAG, set + SET_UNITS);
        FORM_lineCounts(set + SET_KEEPER_FLAG, set + SET_DESCRIPTOR);
        LINEUP_setLaneFlags(team, set + SET_DESCRIPTOR);
        LINEUP_numberLanes(team->sheet, s);
        FORM_resolveUnits(set + SET_KEEPER_FLAG, set + SET_UNITS);
    }
    activate(team, active);
    FORM_loadBlocks(team, active);
    FORM_orientTeams();
    for (uint32_t s = 0; s < kSets; s++) {
        // LINEUP_fitPlayers works on the active set only, so each set is activated before its
        // refit.
        activate(team, s);
        LINEUP_fitPlayers(team, FIT_REFIT);
    }
    activate(team, active);
    uint8_t *set = LINEUP_setOf(team->sheet, active);
    TEAM_setMentality(team, (int32_t)MEM_getle(set + SET_MENTALITY, 4));
    LINEUP_setLaneFlags(team, set + SET_DESCRIPTOR);
    // The loop left the players with the lanes of the last set, so the set in use is fitted once
    // more.
    LINEUP_fitPlayers(team, FIT_REFIT);
    // A refit doesn't number the slots itself, so it is done here.
    FORM_numberSlots(team, active);
    FORM_loadBlocks(team, active);
    FORM_orientTeams();
    FORM_update(AI_getState()->phase, 1);
    // Comes after the refit, since new takers are chosen from the players on the active set's
    // lanes.
    dropTaker(team, cur);
    LINEUP_pickTakers(team);
}
