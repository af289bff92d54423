// A team's sheet from the database: built afresh from the team's defaults or
// read back from its edited squad, repaired where the squad changed, checked
// after an edit, and stored.
#include "game/data/db/kvdb_squad.h"

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_squadmodel.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"

#include <cstring>

namespace {

// Turns a team's database record into a playable sheet and an edited sheet back into a stored
// record. Loading lays out the three tactic sets first, then fits the formation to the players
// available, numbers the slots, and only then fills them, since filling depends on each slot's
// spot. Storing runs the clamp first, which may change the caller's sheet, and then writes the
// record. Only set 0's line-up is stored, so the players of sets 1 and 2 are worked out again on
// each load.
constexpr uint8_t MAX_STYLE = 4;
constexpr uint8_t MAX_OPTION = 3;
// Given to every set by layOut; the record has no place for the mentality, so a stored squad also
// comes back with this value.
constexpr uint32_t NORMAL_MENTALITY = 2;
// Sets 1 and 2 without an edited squad: shapes and style.
constexpr uint8_t DEFAULT_SHAPES[2][3] = {{5, 4, 0}, {0, 4, 3}};
// Indexed by set, but set 0 takes the team's own default style, so only the entries for sets 1 and
// 2 are read.
constexpr uint8_t DEFAULT_STYLES[3] = {0, 4, 0};

// Returns a pointer into the table itself, not a copy, or null when the team has no edited squad.
const uint8_t *storedSquad(int32_t teamId)
{
    const KvdbTable *squads = KVDB_table(KVDB_SQUADS);
    int32_t at = KVDB_find(squads, (uint32_t)teamId, nullptr);
    return at >= 0 ? KVDB_record(squads, at) : nullptr;
}

uint16_t half(const uint8_t *record, int32_t h)
{
    // The index counts 16-bit halves, not bytes, low byte first: h = 3 reads bytes 6 and 7, and
    // bytes 0x34, 0x12 give 0x1234.
    return (uint16_t)(record[2 * h] | record[2 * h + 1] << 8);
}

void putHalf(uint8_t *record, int32_t h, uint16_t value)
{
    record[2 * h] = (uint8_t)value;
    record[2 * h + 1] = (uint8_t)(value >> 8);
}

template <typename T> void clampTo(T *value, uint32_t most)
{
    if (*value > most)
        *value = (T)most;
}

// Every set: one goalkeeper, its shapes' counts and units, slot flags, the
// formation's spots, the normal mentality; no players.
void layOut(TeamSheet *sheet, const uint8_t shapes[3][3], int32_t teamId)
{
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        TacticSet *set = &sheet->tacticSets[s];
        // Wipes the player ids along with the flags, so a line-up can only be written after this
        // has run.
        std::memset(set->slots, 0, sizeof set->slots);
        SQUAD_setShapes(set, shapes[s], teamId, s, "KVDB_getSquad");
        // Flags come from the line counts, which the call above has just set from the shapes.
        SQUAD_flagSlots(set);
        set->mentality = NORMAL_MENTALITY;
    }
}

void numberAll(TeamSheet *sheet)
{
    for (TacticSet &set : sheet->tacticSets) {
        // Flags before numbers: spots are given to used slots, and growing or shrinking may have
        // changed which slots those are.
        SQUAD_flagSlots(&set);
        SQUAD_numberSlots(&set);
    }
}

void newSheet(TeamSheet *sheet, const KvdbTeamRecord &team, int32_t teamId)
{
    sheet->activeSet = 0;
    sheet->sheetFlag = 0;
    sheet->option1 = sheet->option2 = sheet->option3 = sheet->spareOption = 0;
    uint8_t shapes[3][3] = {{team.defaultDefenceShape, team.defaultMidfieldShape, team.defaultAttackShape},
                            {DEFAULT_SHAPES[0][0], DEFAULT_SHAPES[0][1], DEFAULT_SHAPES[0][2]},
                            {DEFAULT_SHAPES[1][0], DEFAULT_SHAPES[1][1], DEFAULT_SHAPES[1][2]}};
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        TacticSet *set = &sheet->tacticSets[s];
        set->setting1 = team.defaultSetting1;
        set->setting2 = team.defaultSetting2;
        set->setting3 = team.defaultSetting3;
        set->setting4 = team.defaultSetting4;
        set->style = s == 0 ? team.defaultStyle : DEFAULT_STYLES[s];
        clampTo(&set->style, MAX_STYLE);
    }
    // Lays out the sets with no players in them; KVDB_getSquad fills the slots afterwards.
    layOut(sheet, shapes, teamId);
    std::memset(sheet->takers, 0, sizeof sheet->takers);
    std::memset(sheet->leftOut, 0, sizeof sheet->leftOut);
}

// The stored fields back into the sheet; set 0's used slots take the stored
// line-up in slot order.
void readStored(TeamSheet *sheet, const uint8_t *r, int32_t teamId)
{
    using namespace KvdbSquadField;
    sheet->sheetFlag = (uint8_t)KVDB_getField(r, SHEETFLAG);
    sheet->option1 = (uint8_t)KVDB_getField(r, OPTION1);
    sheet->option2 = (uint8_t)KVDB_getField(r, OPTION2);
    sheet->option3 = (uint8_t)KVDB_getField(r, OPTION3);
    sheet->option4 = (uint8_t)KVDB_getField(r, OPTION4);
    uint8_t shapes[3][3];
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        TacticSet *set = &sheet->tacticSets[s];
        for (int32_t line = 0; line < 3; line++)
            shapes[s][line] = (uint8_t)KVDB_getField(r, SETS[s].shapes[line]);
        set->style = (uint8_t)KVDB_getField(r, SETS[s].style);
        clampTo(&set->style, MAX_STYLE);
        set->setting1 = (uint8_t)KVDB_getField(r, SETS[s].setting1);
        set->setting2 = (uint8_t)KVDB_getField(r, SETS[s].setting2);
        set->setting3 = (uint8_t)KVDB_getField(r, SETS[s].setting3);
        set->setting4 = (uint8_t)KVDB_getField(r, SETS[s].setting4);
    }
    // Must come before the line-up is read: it empties the slots and sets the used flags that
    // decide where the stored ids go.
    layOut(sheet, shapes, teamId);
    for (int32_t t = 0; t < SHEET_TAKERCOUNT; t++)
        sheet->takers[t] = half(r, TAKER_HALVES[t]);
    // A negative entry in LEFTOUT_HALVES means that id does not sit on a 16-bit half and is read
    // from its own field, LEFTOUT3.
    for (int32_t i = 0; i < SHEET_LEFTOUT; i++)
        sheet->leftOut[i] = LEFTOUT_HALVES[i] < 0 ? (uint16_t)KVDB_getField(r, LEFTOUT3) : half(r, LEFTOUT_HALVES[i]);
    // Counts stored ids, not slots: unused slots are skipped without using up an id, so a
    // formation of 9 takes the first 9 stored halves.
    int32_t k = 0;
    for (LaneEntry &slot : sheet->tacticSets[0].slots)
        if (slot.used && k < KVDB_SQUADLINEUP)
            slot.playerId = half(r, LINEUP_HALVES[k++]);
}

// Stored line-up players who can no longer play are taken off (twice
// named, out of the squad, suspended, injured): 1 when the line-up then has
// an empty slot.
int32_t dropUnfit(TacticSet *set, const SquadCandidates *c)
{
    int32_t incomplete = 0;
    for (int32_t s = 0; s < SHEET_SLOTS; s++) {
        LaneEntry &slot = set->slots[s];
        if (!slot.used)
            continue;
        const SquadCandidate *e = SQUAD_candidate(c, slot.playerId);
        bool again = false;
        // Only earlier slots are compared, so the first mention stays: an id in slots 2 and 5 is
        // kept in 2 and removed from 5.
        for (int32_t k = 0; k < s && !again; k++)
            again = set->slots[k].used && set->slots[k].playerId == slot.playerId;
        if (!e || again || e->suspended || e->injured)
            slot.playerId = 0;
        // Also counts a slot that was already stored empty, since id 0 in a used slot needs
        // filling just the same.
        incomplete |= slot.playerId == 0;
    }
    return incomplete;
}

// Shapes, styles and settings stay; only the names go, for a team that can field nobody.
void clearPlayers(TeamSheet *sheet)
{
    for (TacticSet &set : sheet->tacticSets)
        for (LaneEntry &slot : set.slots)
            slot.playerId = 0;
    std::memset(sheet->takers, 0, sizeof sheet->takers);
    std::memset(sheet->leftOut, 0, sizeof sheet->leftOut);
}

// Grows or shrinks every set toward the size the squad and the limit allow;
// each step that changes nothing ends it. 1 when set 0 changed.
int32_t fitFormation(TeamSheet *sheet, const SquadCandidates *c, uint32_t family, int32_t limit)
{
    // The target is the smaller of the two: 9 available under a limit of 11 wants 9, while 14
    // available wants 11.
    int32_t want = c->available < limit ? c->available : limit;
    int32_t size = SQUAD_formationSize(&sheet->tacticSets[0]), changed = 0;
    if (size < c->available && size < limit) {
        // The step's own result ends the loop when the formation can go no further, otherwise a
        // target out of reach would repeat for ever.
        while (SQUAD_formationSize(&sheet->tacticSets[0]) < want && SQUAD_grow(sheet, family))
            changed = 1;
    } else if (size > c->available || size > limit) {
        while (SQUAD_formationSize(&sheet->tacticSets[0]) > want && SQUAD_shrink(sheet))
            changed = 1;
    }
    return changed;
}

void writeRecord(uint8_t *r, const TeamSheet *sheet, int32_t teamId)
{
    using namespace KvdbSquadField;
    // Clears the whole record, the team key included, so the key has to be put back at once and no
    // bits of an older squad remain.
    std::memset(r, 0, KVDB_EDITEDRECORD);
    KVDB_putField(r, TEAM, (uint32_t)teamId);
    KVDB_putField(r, SHEETFLAG, sheet->sheetFlag);
    KVDB_putField(r, OPTION1, sheet->option1);
    KVDB_putField(r, OPTION2, sheet->option2);
    KVDB_putField(r, OPTION3, sheet->option3);
    KVDB_putField(r, OPTION4, sheet->option4);
    // Walks the used slots in the same order as readStored; the two must agree or players return
    // in other slots.
    int32_t k = 0;
    for (const LaneEntry &slot : sheet->tacticSets[0].slots)
        if (slot.used && k < KVDB_SQUADLINEUP)
            putHalf(r, LINEUP_HALVES[k++], slot.playerId);
    for (int32_t t = 0; t < SHEET_TAKERCOUNT; t++)
        putHalf(r, TAKER_HALVES[t], sheet->takers[t]);
    for (int32_t i = 0; i < SHEET_LEFTOUT; i++) {
        if (LEFTOUT_HALVES[i] < 0)
            KVDB_putField(r, LEFTOUT3, sheet->leftOut[i]);
        else
            putHalf(r, LEFTOUT_HALVES[i], sheet->leftOut[i]);
    }
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        const TacticSet &set = sheet->tacticSets[s];
        for (int32_t line = 0; line < 3; line++)
            KVDB_putField(r, SETS[s].shapes[line], set.lineShapes[line]);
        KVDB_putField(r, SETS[s].style, set.style);
        KVDB_putField(r, SETS[s].setting1, set.setting1);
        KVDB_putField(r, SETS[s].setting2, set.setting2);
        KVDB_putField(r, SETS[s].setting3, set.setting3);
        KVDB_putField(r, SETS[s].setting4, set.setting4);
    }
}

} // namespace

int32_t KVDB_getSquad(TeamSheet *sheet, int32_t teamId, int32_t smallSide)
{
    KvdbTeamRecord team;
    if (!sheet || !KVDB_getTeam(&team, teamId))
        return 0;
    SquadCandidates c;
    SQUAD_buildCandidates(&team, &c);
    // Ids of 2048 and above cannot have an edited squad, so the table is not searched and the
    // team's defaults are used.
    const uint8_t *stored = teamId < KVDB_SQUADTEAMS ? storedSquad(teamId) : nullptr;
    sheet->teamId = (uint16_t)teamId;
    sheet->converted = 0;
    TacticSet *set0 = &sheet->tacticSets[0];
    bool refill = true;
    if (!stored) {
        newSheet(sheet, team, teamId);
        // A formation of 11 with 9 players available is shrunk until it needs no more than 9, or
        // until no further step is possible.
        while (SQUAD_formationSize(set0) > c.available && SQUAD_shrink(sheet)) {
        }
    } else {
        readStored(sheet, stored, teamId);
        int32_t incomplete = dropUnfit(set0, &c);
        int32_t changed =
            fitFormation(sheet, &c, team.formationFamily, smallSide ? KVDB_SMALLLINEUP : KVDB_SQUADLINEUP);
        // An intact stored line-up is kept as it was saved, takers included; the automatic choice
        // runs only if a slot was emptied or set 0 changed size.
        refill = incomplete || changed;
    }
    numberAll(sheet);
    sheet->lineupSize = (uint8_t)SQUAD_formationSize(set0);
    // With no slot to fill, the names are cleared and the sheet still counts as built.
    if (sheet->lineupSize == 0) {
        clearPlayers(sheet);
        return 1;
    }
    if (refill) {
        SQUAD_autoFill(set0, &c);
        SQUAD_chooseTakers(sheet, &c, smallSide);
    }
    SQUAD_refillOtherSets(sheet, &c);
    SQUAD_settleLeftOut(sheet, &c);
    return 1;
}

int32_t KVDB_getSquadWithSet(TeamSheet *sheet, int32_t teamId, int32_t smallSide, int32_t setIndex)
{
    if (!KVDB_getSquad(sheet, teamId, smallSide))
        return 0;
    // An index outside 0-2 is ignored and the call still returns 1, as the sheet itself was built.
    if (setIndex >= 0 && setIndex < SHEET_SETCOUNT)
        sheet->activeSet = (uint8_t)setIndex;
    return 1;
}

int32_t KVDB_clampSquad(TeamSheet *sheet, int32_t teamId)
{
    KvdbTeamRecord team;
    if (!sheet || !KVDB_getTeam(&team, teamId))
        return 0;
    SquadCandidates all;
    SQUAD_buildCandidates(&team, &all);
    clampTo(&sheet->sheetFlag, 1);
    // Has to be clamped before it indexes tacticSets a few lines below.
    clampTo(&sheet->activeSet, SHEET_SETCOUNT - 1);
    clampTo(&sheet->option1, MAX_OPTION);
    clampTo(&sheet->option2, MAX_OPTION);
    clampTo(&sheet->option3, MAX_OPTION);
    clampTo(&sheet->spareOption, MAX_OPTION);
    TacticSet *set = &sheet->tacticSets[sheet->activeSet];
    clampTo(&set->style, MAX_STYLE);
    // The line-up before any line is laid out again is what refills it.
    SquadCandidates lineup;
    SQUAD_lineupCandidates(sheet, &all, &lineup);
    // Copied out because SQUAD_setShapes takes the same set it rewrites.
    uint8_t shapes[3] = {set->lineShapes[0], set->lineShapes[1], set->lineShapes[2]};
    SQUAD_setShapes(set, shapes, teamId, sheet->activeSet, "KVDB_clampSquad");
    bool differs[4];
    for (int32_t line = 0; line < 4; line++)
        differs[line] = SQUAD_usedInLine(set, line) != set->lineCounts[line];
    // If defence and attack both changed size, midfield is laid out again even when its own count
    // fits: going from 4-4-2 to 3-4-3 clears all three lines.
    if (differs[1] && differs[3])
        differs[2] = true;
    if (differs[0] || differs[1] || differs[2] || differs[3]) {
        // Lines that still match keep their players; those of the cleared lines become free for
        // the refill.
        for (int32_t line = 0; line < 4; line++)
            if (differs[line])
                SQUAD_clearLine(set, line);
        SQUAD_flagSlots(set);
        SQUAD_numberSlots(set);
        // Draws on set 0's earlier line-up, not the whole squad, so changing shape moves the same
        // players about and brings in nobody new.
        SQUAD_autoFill(set, &lineup);
    }
    sheet->lineupSize = (uint8_t)SQUAD_formationSize(&sheet->tacticSets[0]);
    SQUAD_chooseTakers(sheet, &all, 0);
    return 1;
}

int32_t KVDB_storeSquad(TeamSheet *sheet, int32_t teamId)
{
    // Table 6 keys 11 bits of the team id: a wider id would alias another team.
    if (!sheet || teamId <= 0 || teamId >= KVDB_SQUADTEAMS || !KVDB_getTeam(nullptr, teamId))
        return 0;
    KvdbTable *squads = KVDB_table(KVDB_SQUADS);
    // Finds the team's record or adds one; a negative position means there was no room, and the
    // sheet is then still unchanged.
    int32_t at = KVDB_findOrAdd(squads, (uint32_t)teamId, 0);
    if (at < 0)
        return 0;
    KVDB_putField(KVDB_record(squads, at), KvdbSquadField::TEAM, (uint32_t)teamId);
    // Runs before the write so that the record holds only the corrected values, which the caller's
    // sheet then holds too.
    KVDB_clampSquad(sheet, teamId);
    writeRecord(KVDB_record(squads, at), sheet, teamId);
    return 1;
}

int32_t KVDB_storeSquadWithSet(TeamSheet *sheet, int32_t teamId, int32_t setIndex)
{
    if (!sheet)
        return 0;
    uint8_t before = sheet->activeSet;
    // Set before storing because the clamp works on the active set; an index of 3 is brought down
    // to 2 there.
    sheet->activeSet = (uint8_t)setIndex;
    int32_t stored = KVDB_storeSquad(sheet, teamId);
    if (!stored)
        sheet->activeSet = before;
    return stored;
}

int32_t KVDB_isSelectable(int32_t playerId, const TeamSheet *sheet)
{
    if (!sheet || playerId <= 0)
        return 0;
    // Tested first, so a player in the line-up is selectable even when his stats show an injury or
    // suspension.
    if (SQUAD_inSet(&sheet->tacticSets[0], (uint16_t)playerId))
        return 1;
    for (uint16_t id : sheet->leftOut)
        if (id == playerId)
            return 0;
    KvdbStatsRecord stats;
    KVDB_getStats(&stats, playerId, 0);
    return stats.suspension > 0 || stats.isOut || stats.injury > 0 ? 0 : 1;
}
