// The team sheet: its check where it is taken, the ids turned into squad
// indices, the lanes flagged and numbered from the formation, the first
// seating of the active set, tactic set changes, a sheet taken back from the
// team screens and copied out to them, and each team's line-up record.
#include "game/match/team/lineup.h"
#include "game/match/team/lineupshare.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/player/movement.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineuptables.h"

#include <cstring>

namespace {

// Goalkeeper, then the three lines, eleven in all. It must agree with the rows below, because
// whatIsWrong compares a set's descriptor with the counts its rows give.
constexpr uint8_t kFourFourTwo[4] = {1, 4, 4, 2};
constexpr uint8_t kFourFourTwoRows[3] = {2, 4, 1};
constexpr uint8_t kMaxPosition = 35;
constexpr uint8_t kMaxClass = 18;
constexpr uint32_t kSets = 3;
constexpr uint32_t kFormationCodes = 15;
// Every bit is set, so the last pass of fillMissingLane turns nobody away for his position.
constexpr uint64_t kAnyPosition = ~(uint64_t)0;

struct Lineup {
    LineupRecord records[2];
};
Lineup g_lineup;

uint8_t *activeSet(MatchTeam *team)
{
    // The pointer goes into the team's own sheet, so writes through it change the sheet. Fetch it
    // again after SHEET_ACTIVE_SET changes.
    return LINEUP_setOf(team->sheet, team->sheet[SHEET_ACTIVE_SET]);
}

// A practice side may leave a line empty: its row is none and the
// descriptor counts nobody there (the count check below).
const char *whatIsWrong(const uint8_t *set, bool emptyLines)
{
    const uint8_t *rows = set + SET_ROWS;
    for (uint32_t line = 0; line < 3; line++)
        if (!FORM_getLine(line, rows[line]) && !(emptyLines && rows[line] == FORM_NONE))
            return "a line row outside its table";
    // The rows decide and the descriptor has to follow them: both are read later, the rows for
    // positions and the descriptor for lane flags, so they must describe the same formation.
    uint8_t counts[4];
    FORM_lineCounts(set + SET_KEEPER_FLAG, counts);
    if (std::memcmp(counts, set + SET_DESCRIPTOR, 4) != 0)
        return "a count descriptor its line rows do not hold";
    // Unused lanes are checked too, so a position of 36 on a lane nobody holds is enough to have
    // the set replaced.
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
        const uint8_t *entry = set + SET_LANES + lane * LANE_BYTES;
        if (entry[LANE_POSITION] > kMaxPosition)
            return "a lane position above 35";
        if (entry[LANE_CLASS] > kMaxClass)
            return "a lane position class above 18";
    }
    return nullptr;
}

// The set becomes a 4-4-2; its players keep their order on the new lanes.
void replaceSet(uint8_t *set)
{
    // The players are collected before their lanes are cleared, since the clearing also wipes the
    // player numbers. They may be ids or squad indices; the code only moves them.
    uint16_t players[LINEUP_LANES];
    uint32_t n = 0;
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
        uint8_t *entry = LINEUP_laneOf(set, lane);
        if (entry[LANE_USED])
            players[n++] = (uint16_t)LINEUP_lanePlayer(entry);
        std::memset(entry, 0, LANE_BYTES);
    }
    std::memcpy(set + SET_DESCRIPTOR, kFourFourTwo, 4);
    set[SET_KEEPER_FLAG] = 1;
    std::memcpy(set + SET_ROWS, kFourFourTwoRows, 3);
    FORM_resolveUnits(set + SET_KEEPER_FLAG, set + SET_UNITS);
    // Flags come before numbers, because LINEUP_numberSet fills used lanes only. Here lanes 0, 1,
    // 2, 4, 5, 6, 7, 9, 10, 12 and 14 come into use.
    LINEUP_flagLanes(set, kFourFourTwo);
    LINEUP_numberSet(set, MATCH_TEAM_PLAYERS);
    uint32_t k = 0;
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
        uint8_t *entry = LINEUP_laneOf(set, lane);
        // With fewer than eleven saved players the last used lanes keep the zero from the
        // clearing; with more than eleven the surplus is dropped.
        if (entry[LANE_USED] && k < n)
            LINEUP_setLanePlayer(entry, players[k++]);
    }
}

// A lane of the first seating whose id named nobody of the squad: the best
// eligible player not on a lane takes it, by the lane position's
// substitute sets, then anyone.
uint32_t fillMissingLane(MatchTeam *team, uint8_t *set, uint32_t lane)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    uint8_t excluded[MATCH_SQUAD] = {}, positions[MATCH_SQUAD] = {};
    // Both arrays have MATCH_SQUAD entries, so squadCount must not exceed that.
    for (uint32_t k = 0; k < setup->squadCount; k++) {
        excluded[k] = (LINEUP_statusOf(team, k) & STATUS_UNAVAILABLE) != 0;
        positions[k] = setup->squadPlayers[k] ? setup->squadPlayers[k]->clubPosition : LINEUP_NONE;
    }
    // Lanes after this one count as well, so a player the sheet seats further on is not taken away
    // from his own lane.
    for (uint32_t other = 0; other < (uint32_t)LINEUP_LANES; other++) {
        const uint8_t *entry = LINEUP_laneOf(set, other);
        uint32_t s = LINEUP_lanePlayer(entry);
        if (entry[LANE_USED] && s < setup->squadCount)
            excluded[s] = 1;
    }
    uint8_t *entry = LINEUP_laneOf(set, lane);
    const PositionPreference &preference = LINEUP_preferences[entry[LANE_POSITION] % LINEUP_POSITIONS];
    uint32_t found = LINEUP_NONE;
    // The passes go from the preferred substitutes to the wider choice and end at the first find.
    // The extra pass, numbered LINEUP_PASSES, reads no table entry but uses the open mask.
    for (int32_t pass = 0; pass <= LINEUP_PASSES && found == LINEUP_NONE; pass++) {
        uint64_t mask = pass < LINEUP_PASSES ? preference.substitute[pass] : kAnyPosition;
        found = LINEUP_bestCandidate(team, 1, mask, excluded, positions);
    }
    PRINT_printf(PRINT_ALERT, "LINEUP_initTeam - lane %u of team %u names no squad player: %s %u\n", lane,
                 team->index, found == LINEUP_NONE ? "nobody takes it, the squad has" : "squad player",
                 found == LINEUP_NONE ? setup->squadCount : found);
    // The choice is written into the lane at once, so the next missing lane finds this player
    // excluded.
    if (found != LINEUP_NONE)
        LINEUP_setLanePlayer(entry, found);
    return found;
}

// Sets the lanes, players, slots and blocks follow the active set again.
void reform(MatchTeam *team)
{
    // Callers store the new set number in the sheet first: the lane flags go to whichever set the
    // sheet calls active, and the FORM calls get the same number.
    uint32_t set = team->sheet[SHEET_ACTIVE_SET];
    LINEUP_setLaneFlags(team, LINEUP_setOf(team->sheet, set) + SET_DESCRIPTOR);
    LINEUP_fitPlayers(team, FIT_REFIT);
    FORM_numberSlots(team, set);
    FORM_loadBlocks(team, set);
    FORM_orientTeams();
    FORM_update(AI_getState()->phase, 1);
}

int32_t mentalityOf(uint8_t *set)
{
    return (int32_t)MEM_getle(set + SET_MENTALITY, 4);
}

// The player and the lane must name each other: he is on the pitch with this lane, and the used
// lane carries his squad index. A squad index found only in the sheet, or only on the player, does
// not count.
bool holdsLane(MatchTeam *team, uint32_t squadIndex)
{
    uint8_t *set = activeSet(team);
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *p = team->players[i];
        if (p->squadIndex != squadIndex || p->lane >= (uint32_t)LINEUP_LANES)
            continue;
        const uint8_t *entry = LINEUP_laneOf(set, p->lane);
        if (entry[LANE_USED] && LINEUP_lanePlayer(entry) == squadIndex)
            return true;
    }
    return false;
}

} // namespace

// The used flags of a set's lanes from a count descriptor: lane 0 with a
// goalkeeper; a line of n uses its outer pair from 4, its inner pair from 2
// and its centre lane when n is odd.
void LINEUP_flagLanes(uint8_t *set, const uint8_t *descriptor)
{
    // The counts are copied before any flag is written, so the writes cannot alter them even if
    // the descriptor lies in the same sheet.
    const uint8_t d[4] = {descriptor[0], descriptor[1], descriptor[2], descriptor[3]};
    LINEUP_laneOf(set, 0)[LANE_USED] = d[0] != 0;
    for (uint32_t line = 0; line < 3; line++) {
        uint32_t n = d[1 + line], first = 1 + 5 * line;
        // Unused lanes are written as false, which clears the flags of an earlier formation. For
        // the middle line first is 6, so a line of 3 uses lanes 7, 8 and 9. Position, class and
        // player stay as they were.
        const bool used[5] = {n >= 4, n >= 2, (n & 1) != 0, n >= 2, n >= 4};
        for (uint32_t i = 0; i < 5; i++)
            LINEUP_laneOf(set, first + i)[LANE_USED] = used[i];
    }
}

// The k-th used lane takes the k-th of the formation's positions met in the
// position order, n of them at most.
void LINEUP_numberSet(uint8_t *set, uint32_t n)
{
    uint8_t ids[FORM_MAX_MEMBERS], classes[FORM_MAX_MEMBERS];
    int32_t count = FORM_listPositions(set + SET_KEEPER_FLAG, ids, classes);
    uint8_t sequence[FORM_MAX_MEMBERS][2];
    uint32_t found = 0;
    // The outer loop sets the order and the inner one looks the id up in the formation. The break
    // takes one member for each entry of the order, so two members sharing an id need two entries.
    for (uint8_t id : LINEUP_positionOrder) {
        for (int32_t k = 0; k < count && found < n && found < (uint32_t)FORM_MAX_MEMBERS; k++) {
            if (ids[k] == id) {
                sequence[found][0] = ids[k];
                sequence[found][1] = classes[k];
                found++;
                break;
            }
        }
    }
    uint32_t k = 0;
    // If the positions run out before the used lanes do, the remaining lanes keep their old
    // position and class.
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES && k < found; lane++) {
        uint8_t *entry = LINEUP_laneOf(set, lane);
        if (!entry[LANE_USED])
            continue;
        entry[LANE_POSITION] = sequence[k][0];
        entry[LANE_CLASS] = sequence[k][1];
        k++;
    }
}

uint8_t *LINEUP_setOf(uint8_t *sheet, uint32_t set)
{
    // The remainder keeps the pointer inside the sheet: set 3 gives set 0. Callers that must
    // refuse a bad number test it themselves.
    return sheet + SHEET_SETS + (set % kSets) * SHEET_SET_BYTES;
}

uint8_t *LINEUP_laneOf(uint8_t *set, uint32_t lane)
{
    return set + SET_LANES + (lane % LINEUP_LANES) * LANE_BYTES;
}

uint32_t LINEUP_lanePlayer(const uint8_t *lane)
{
    // The value is a player id until LINEUP_convertIds has run and a squad index afterwards, with
    // 0xFFFF for an id the squad does not have.
    return (uint32_t)MEM_getle(lane + LANE_PLAYER, 2);
}

void LINEUP_setLanePlayer(uint8_t *lane, uint32_t player)
{
    MEM_putle(lane + LANE_PLAYER, player, 2);
}

uint32_t LINEUP_roleClassOf(uint32_t lane)
{
    // Lanes 1 to 5 give 1, 6 to 10 give 2 and 11 to 15 give 3. Lane 0 is handled apart because the
    // unsigned subtraction would wrap.
    return lane == 0 ? 0 : (lane - 1) / 5 + 1;
}

const MatchTeamSetup *LINEUP_setupOf(const MatchTeam *team)
{
    return MSETUP_getSide(team->index);
}

uint8_t LINEUP_statusOf(const MatchTeam *team, uint32_t squadIndex)
{
    // An index beyond the squad gives 0, which does not read as unavailable, so callers check the
    // range separately.
    return squadIndex < (uint32_t)MATCH_SQUAD ? STATS_get()->teams[team->index & 1].rows[squadIndex].status : 0;
}

void LINEUP_seatPlayer(MatchTeam *team, uint32_t slot, uint32_t squadIndex)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    // A refused call leaves the slot's previous player in place. The line-up record is not touched
    // here; LINEUP_setEntries keeps it in step.
    if (slot >= (uint32_t)MATCH_TEAM_PLAYERS || squadIndex >= setup->squadCount)
        return;
    MatchPlayer *p = team->players[slot];
    p->squadIndex = squadIndex;
    p->record = setup->squadPlayers[squadIndex];
    p->profile = &STATS_get()->teams[team->index & 1].rows[squadIndex];
    p->attributes = team->skills[squadIndex];
    PLAYER_initAnimSpeeds(p);
}

void LINEUP_setEntries(MatchTeam *team, uint32_t slot, uint32_t squadIndex)
{
    LineupRecord *record = LINEUP_getRecord(team);
    if (slot >= (uint32_t)MATCH_TEAM_PLAYERS)
        return;
    // Equal entries mean that no change is requested for the slot: LINEUP_getTeamSheet recognises
    // a request by requested differing from current.
    record->current[slot] = record->next[slot] = record->requested[slot] = (uint8_t)squadIndex;
}

void LINEUP_setRoles(MatchTeam *team)
{
    // The position comes from tactic set 0 whichever set is active, unlike positionId, which
    // LINEUP_initTeam takes from the active set's lane. A player on no used lane of set 0 keeps
    // his position.
    uint8_t *set = LINEUP_setOf(team->sheet, 0);
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
            const uint8_t *entry = LINEUP_laneOf(set, lane);
            if (entry[LANE_USED] && LINEUP_lanePlayer(entry) == p->squadIndex) {
                p->position = entry[LANE_POSITION];
                break;
            }
        }
    }
}

LineupRecord *LINEUP_getRecord(const MatchTeam *team)
{
    return &g_lineup.records[team->index & 1];
}

int32_t LINEUP_checkSheet(uint8_t *sheet, const char *caller)
{
    int32_t replaced = 0;
    uint32_t team = (uint32_t)MEM_getle(sheet, 2);
    bool practice = SETTINGS_getMatchType(SETTINGS_get()) == 1;
    // Without this reset LINEUP_setOf would wrap the number, and a stored 4 would play set 1.
    if (sheet[SHEET_ACTIVE_SET] >= kSets) {
        PRINT_printf(PRINT_ALERT, "%s - the sheet of team %u names tactic set %u: set 0 plays\n", caller, team,
                     sheet[SHEET_ACTIVE_SET]);
        sheet[SHEET_ACTIVE_SET] = 0;
    }
    // All three sets are checked, not just the active one, because LINEUP_selectTacticSet switches
    // to another set without checking it.
    for (uint32_t s = 0; s < kSets; s++) {
        uint8_t *set = LINEUP_setOf(sheet, s);
        if (const char *why = whatIsWrong(set, practice)) {
            PRINT_printf(PRINT_ALERT, "%s - tactic set %u of team %u has %s: it is played as a 4-4-2\n", caller, s,
                         team, why);
            replaceSet(set);
            replaced++;
        } else {
            FORM_resolveUnits(set + SET_KEEPER_FLAG, set + SET_UNITS);
        }
    }
    return replaced;
}

void LINEUP_convertIds(MatchTeam *team)
{
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    // The flag lets the conversion happen once; a second run would look up squad indices as if
    // they were ids. With an empty squad the flag stays clear, so a later call can still convert.
    if (team->sheet[SHEET_CONVERTED] || setup->squadCount == 0)
        return;
    auto indexOf = [&](uint32_t id) -> uint32_t {
        for (uint32_t k = 0; k < setup->squadCount; k++)
            if (setup->squadPlayers[k] && setup->squadPlayers[k]->id == id)
                return k;
        return LINEUP_NOT_IN_SQUAD;
    };
    for (uint32_t s = 0; s < kSets; s++) {
        uint8_t *set = LINEUP_setOf(team->sheet, s);
        for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
            uint8_t *entry = LINEUP_laneOf(set, lane);
            LINEUP_setLanePlayer(entry, entry[LANE_USED] ? indexOf(LINEUP_lanePlayer(entry)) : 0);
        }
    }
    // In practice the shoot-out kickers stay as the sheet names them.
    bool practice = SETTINGS_getMatchType(SETTINGS_get()) == 1;
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++) {
        if (practice && i >= TAKER_SHOOTOUT)
            continue;
        uint8_t *entry = team->sheet + SHEET_TAKERS + 2 * i;
        MEM_putle(entry, indexOf((uint32_t)MEM_getle(entry, 2)), 2);
    }
    team->sheet[SHEET_CONVERTED] = 1;
}

void LINEUP_setLaneFlags(MatchTeam *team, const uint8_t *descriptor)
{
    // The descriptor usually points into the team's own sheet, hence the copy. The flags go to the
    // active set, so SHEET_ACTIVE_SET must already name the set the descriptor belongs to.
    uint8_t d[4];
    std::memcpy(d, descriptor, 4);
    LINEUP_flagLanes(activeSet(team), d);
    team->sheet[SHEET_FORMATION_COUNT] = (uint8_t)(d[0] + d[1] + d[2] + d[3]);
}

void LINEUP_numberLanes(uint8_t *sheet, uint32_t set)
{
    // The limit is the count LINEUP_setLaneFlags stored last, so that call must come first and for
    // the same set.
    LINEUP_numberSet(LINEUP_setOf(sheet, set), sheet[SHEET_FORMATION_COUNT]);
}

void LINEUP_initTeam(MatchTeam *team)
{
    LineupRecord *record = LINEUP_getRecord(team);
    // This must come first: the seating below compares lane players with squadCount, which makes
    // sense for indices only.
    LINEUP_convertIds(team);
    record->pending = record->requestedCount = 0;
    record->remaining = (uint16_t)SETTINGS_getSubstitutionsAllowed(SETTINGS_get());
    const MatchTeamSetup *setup = LINEUP_setupOf(team);
    team->goalkeeper = nullptr;
    if (setup->squadCount == 0)
        return;
    uint8_t *set = activeSet(team);
    LINEUP_setLaneFlags(team, set + SET_DESCRIPTOR);
    // Slots fill without gaps in lane order. In a 4-4-2 lane 4 is slot 3, lane 6 is slot 5 and
    // lane 14 is slot 10.
    uint32_t slot = 0;
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES && slot < (uint32_t)MATCH_TEAM_PLAYERS; lane++) {
        uint8_t *entry = LINEUP_laneOf(set, lane);
        if (!entry[LANE_USED])
            continue;
        MatchPlayer *p = team->players[slot];
        p->lane = p->id = lane;
        p->roleClass = LINEUP_roleClassOf(lane);
        p->positionId = entry[LANE_POSITION];
        if (lane == 0)
            team->goalkeeper = p;
        uint32_t s = LINEUP_lanePlayer(entry);
        // The records are zeroed at load: a lane naming nobody of the squad
        // has no earlier player to keep.
        if (s >= setup->squadCount)
            s = fillMissingLane(team, set, lane);
        // If even the substitute search finds nobody, the slot keeps its lane and position but
        // gets no player, and it is still counted.
        if (s < setup->squadCount) {
            LINEUP_setEntries(team, slot, s);
            LINEUP_seatPlayer(team, slot, s);
        }
        slot++;
    }
    LINEUP_buildPartners(team);
    LINEUP_pickTakers(team);
    LINEUP_setRoles(team);
    // The team's own sheet is passed, so nothing is copied; the call checks it and numbers and
    // fits all three sets.
    LINEUP_applyTeamSheet(team->sheet, team);
}

void LINEUP_selectTacticSet(MatchTeam *team, uint32_t set)
{
    if (set >= kSets)
        return;
    // Stored before reform, which reads the active set from the sheet.
    team->sheet[SHEET_ACTIVE_SET] = (uint8_t)set;
    FORM_setActiveSet(team, set);
    TEAM_setMentality(team, mentalityOf(LINEUP_setOf(team->sheet, set)));
    reform(team);
}

int32_t LINEUP_applyTeamSheet(uint8_t *sheet, MatchTeam *team)
{
    LINEUP_checkSheet(sheet, "LINEUP_applyTeamSheet");
    // The team goes on with the set it was playing; the active set named in the given sheet is not
    // taken over.
    uint32_t saved = team->sheet[SHEET_ACTIVE_SET] % kSets;
    // Each set is made active in turn, because LINEUP_setLaneFlags works on the active set only.
    // Flags come first, as they also store the count that the numbering needs.
    for (uint32_t s = 0; s < kSets; s++) {
        FORM_setActiveSet(team, s);
        team->sheet[SHEET_ACTIVE_SET] = (uint8_t)s;
        uint8_t *to = LINEUP_setOf(team->sheet, s), *from = LINEUP_setOf(sheet, s);
        // For the team's own sheet both pointers are equal, and memcpy must not be given
        // overlapping ranges. The copy stops short of the lanes, so the given sheet's lane players
        // are not taken over.
        if (to != from) {
            std::memcpy(to + SET_MENTALITY, from + SET_MENTALITY, 4);
            std::memcpy(to, from, SET_LANES - 1); // the settings, descriptor, rows and units
        }
        FORM_resolveUnits(to + SET_KEEPER_FLAG, to + SET_UNITS);
        LINEUP_setLaneFlags(team, to + SET_DESCRIPTOR);
        LINEUP_numberLanes(team->sheet, s);
        LINEUP_fitPlayers(team, FIT_REFIT);
    }
    team->sheet[SHEET_ACTIVE_SET] = (uint8_t)saved;
    FORM_setActiveSet(team, saved);
    TEAM_setMentality(team, mentalityOf(LINEUP_setOf(team->sheet, saved)));
    // The loop left the players fitted to set 2, so they are fitted again to the restored set
    // before the takers are checked against its lanes.
    reform(team);
    for (int32_t i = 0; i < SHEET_TAKER_COUNT; i++) {
        uint8_t *mine = team->sheet + SHEET_TAKERS + 2 * i, *given = sheet + SHEET_TAKERS + 2 * i;
        uint32_t taker = (uint32_t)MEM_getle(given, 2);
        // A taker without a lane in the active set is cleared to 255 in both sheets, so the
        // caller's copy shows the same result. LINEUP_pickTakers runs after this.
        if (!holdsLane(team, taker))
            taker = LINEUP_NONE;
        MEM_putle(given, taker, 2);
        MEM_putle(mine, taker, 2);
    }
    LINEUP_pickTakers(team);
    return 1;
}

int32_t LINEUP_getTeamSheet(uint8_t *destination, const MatchTeam *team)
{
    // The destination must have room for TEAM_SHEET_BYTES. Requested changes are shown only in
    // this copy; the team's sheet and record stay as they are.
    std::memcpy(destination, team->sheet, TEAM_SHEET_BYTES);
    const LineupRecord *record = LINEUP_getRecord(team);
    uint8_t *set = LINEUP_setOf(destination, 0);
    for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
        uint8_t *entry = LINEUP_laneOf(set, lane);
        if (!entry[LANE_USED])
            continue;
        for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
            // A lane holding 4 shows 13 when that slot has requested 13. The break matters when
            // two slots exchange players: with 4 asking for 9 and 9 for 4, going on could turn the
            // lane back to 4.
            if (record->requested[i] != record->current[i] && LINEUP_lanePlayer(entry) == record->current[i]) {
                LINEUP_setLanePlayer(entry, record->requested[i]);
                break;
            }
        }
    }
    return 1;
}

int32_t LINEUP_setTeamSheet(uint8_t *destination, uint32_t side)
{
    return LINEUP_getTeamSheet(destination, MATCH_getTeam(side));
}

uint32_t LINEUP_getCurrent(const MatchTeam *team, uint32_t slot)
{
    return slot < (uint32_t)MATCH_TEAM_PLAYERS ? LINEUP_getRecord(team)->current[slot] : LINEUP_NONE;
}

uint32_t LINEUP_formationCode(uint32_t code)
{
    static const uint8_t kCodes[kFormationCodes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Codes 0 to 14 map to themselves and anything higher gives 0, so a result of 0 does not tell
    // a bad code from code 0.
    return code < kFormationCodes ? kCodes[code] : 0;
}
