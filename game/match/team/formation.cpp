// The formation's structure: the built-in tables' look-ups, the units a
// tactic set's line rows resolve to and the positions they list, dropping a
// player from a line, and each team's slots, slot blocks and their turn for
// the side it defends. The shape state all of the formation shares.
#include "game/match/team/formation.h"
#include "game/match/team/formshape.h"

#include "engine/debug/print.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kMarkA = 1;
constexpr uint8_t kCell = 2; // bytes of one grid point
// The drop order: (line, the line's row must hold more than this).
struct DropPair {
    uint32_t line;
    int32_t more;
};
// Tried from the first entry at each drop, so the limits fall as the lines shrink. With lines of
// 4, 4 and 2, attack fails "more than 2" and midfield passes "more than 3", so midfield loses the
// player. With 4, 3 and 2 the first three entries fail, and {2, 1} takes one from the attack.
constexpr DropPair kDropOrder[] = {{2, 2}, {1, 3}, {0, 4}, {2, 1}, {0, 3}, {1, 2}, {0, 2}, {1, 1}, {0, 1}};
constexpr uint32_t kChooseLine = 6;

const FormationLine *const kTables[FORM_LINE_COUNT] = {FORM_defenceTable, FORM_midfieldTable, FORM_attackTable};
constexpr int32_t kRows[FORM_LINE_COUNT] = {FORM_DEFENCE_ROWS, FORM_MIDFIELD_ROWS, FORM_ATTACK_ROWS};

struct Formation {
    FormShapeState shape;
    // Borrowed from the caller of FORM_init and null until a file has been accepted;
    // FORM_fileBlock hands out pointers into it.
    const uint8_t *data;
    int32_t blockCount;
    // Block numbers are stored in a byte, so each unit's first block must be numbered below 256.
    uint8_t firstBlock[FORM_UNIT_COUNT];
};
Formation g_form;

const uint8_t *setOf(const MatchTeam *team, uint32_t set)
{
    // The set number wraps, so set 4 reads set 1, at byte 12 + 120 = 132 of the sheet.
    return team->sheet + SHEET_SETS + (set % 3) * SHEET_SET_BYTES;
}

int32_t countBlocks()
{
    int32_t n = 0;
    for (const FormationUnit &u : FORM_unitTable)
        n += u.members;
    return n;
}

// The row's line entry, or null for a row outside its table.
const FormationLine *rowOf(const uint8_t *formation, uint32_t line)
{
    return FORM_getLine(line, formation[FORMBYTE_ROWS + line]);
}

bool flexible(const FormationLine *e)
{
    return e && e->flexible;
}

bool hasB(const FormationLine *e)
{
    return e && e->unitB >= 0;
}

// Turns a grid point or a header pair in place.
void negate(uint8_t *b)
{
    *b = (uint8_t)(int8_t)(-(int32_t)(int8_t)*b);
}

// Half a turn: cell (r, c) goes to (4 - r, 4 - c) with both coordinates
// negated, and so do the kick-off points.
void turnBlock(uint8_t *block)
{
    // The first four bytes are the kick-off points, which change sign but keep their place.
    // Turning a block twice restores it, and FORM_orientTeams relies on that when a team changes
    // back.
    for (int32_t i = 0; i < 4; i++)
        negate(block + i);
    for (int32_t g = 0; g < 2; g++) {
        uint8_t *grid = block + BLOCK_GRIDS + g * BLOCK_GRID_BYTES;
        // The turn goes through a scratch grid, since writing in place would overwrite cells not
        // yet read.
        uint8_t turned[BLOCK_GRID_BYTES];
        for (int32_t r = 0; r < FORM_GRID; r++)
            for (int32_t c = 0; c < FORM_GRID; c++) {
                const uint8_t *from = grid + 10 * r + kCell * c;
                // A row is five points of two bytes. Cell (0, 1) at byte 2 lands in cell (4, 3) at
                // byte 46, and the centre cell stays at byte 24.
                uint8_t *to = turned + 10 * (4 - r) + kCell * (4 - c);
                to[0] = from[0];
                to[1] = from[1];
                negate(to);
                negate(to + 1);
            }
        std::memcpy(grid, turned, sizeof turned);
    }
}

} // namespace

// Hands out the live state, not a copy: a write through the pointer changes what the functions
// here read next.
FormShapeState *FORM_getState()
{
    return &g_form.shape;
}

const FormationUnit *FORM_getUnit(uint32_t unit)
{
    return unit < (uint32_t)FORM_UNIT_COUNT ? &FORM_unitTable[unit] : nullptr;
}

const FormationLine *FORM_getLine(uint32_t line, uint32_t row)
{
    // The line is tested first because it indexes kRows.
    if (line >= (uint32_t)FORM_LINE_COUNT || row >= (uint32_t)kRows[line])
        return nullptr;
    return &kTables[line][row];
}

int32_t FORM_lineRows(uint32_t line)
{
    return line < (uint32_t)FORM_LINE_COUNT ? kRows[line] : 0;
}

int32_t FORM_blockCount()
{
    // Counted from the unit table, not read from g_form, so the answer does not depend on
    // FORM_init having run.
    return countBlocks();
}

const uint8_t *FORM_fileBlock(uint32_t unit, uint32_t member)
{
    const FormationUnit *u = FORM_getUnit(unit);
    if (!g_form.data || !u || member >= u->members)
        return nullptr;
    return g_form.data + (size_t)(g_form.firstBlock[unit] + member) * FORM_BLOCK_BYTES;
}

// Stops at the first value out of range and describes it in why, which may be null. The size is
// not judged here and null data passes, so FORM_init tests both before calling.
int32_t FORM_checkData(const void *formationData, size_t size, char *why, size_t whysize)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(formationData);
    for (size_t at = 0; bytes && at < size; at++) {
        // Values alternate x and z, in the block and in each grid alike.
        bool across = (at % FORM_BLOCK_BYTES) % 2 == 0;
        // Bytes are signed: 0xF6 is -10 and is held against the negative limit.
        int32_t value = (int8_t)bytes[at], limit = across ? FORM_MAX_ACROSS : FORM_MAX_ALONG;
        if (value < -limit || value > limit) {
            if (why && whysize)
                std::snprintf(why, whysize, "byte %zu (block %zu) puts %s %d off every pitch (at most %d)", at,
                              at / FORM_BLOCK_BYTES, across ? "x" : "z", value, limit);
            return 0;
        }
    }
    return 1;
}

int32_t FORM_init(const void *formationData, size_t size)
{
    g_form.blockCount = 0;
    int32_t counter = 0;
    // Numbers the blocks by running total: units of 1, 0 and 4 members start at blocks 0, 0 and 1
    // and leave the counter at 5. The file must hold its blocks in this same order.
    for (int32_t u = 0; u < FORM_UNIT_COUNT; u++) {
        g_form.firstBlock[u] = 0;
        if (FORM_unitTable[u].members) {
            g_form.firstBlock[u] = (uint8_t)counter;
            counter += FORM_unitTable[u].members;
        }
    }
    g_form.blockCount = counter;
    size_t wanted = (size_t)counter * FORM_BLOCK_BYTES;
    // The blocks are found by the units' numbering alone: a file of any other
    // size would be read past its end or by the wrong units.
    if (!formationData || size != wanted) {
        // With no data FORM_fileBlock returns null, and FORM_loadBlocks then leaves a team's
        // blocks zeroed.
        g_form.data = nullptr;
        PRINT_printf(PRINT_ALERT,
                     "FORM_init - the formation data \"formdata.kpr\" holds %zu bytes, not the %zu of %d blocks\n",
                     formationData ? size : (size_t)0, wanted, counter);
        return 0;
    }
    char why[120];
    if (!FORM_checkData(formationData, size, why, sizeof why)) {
        g_form.data = nullptr;
        PRINT_printf(PRINT_ALERT, "FORM_init - the formation data \"formdata.kpr\" is damaged: %s\n", why);
        return 0;
    }
    // The bytes are not copied, so the caller must keep the buffer alive as long as the formation
    // is used.
    g_form.data = static_cast<const uint8_t *>(formationData);
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        // This picks the set and sums its players; the slot blocks are filled separately by
        // FORM_loadBlocks.
        FORM_setActiveSet(team, team->sheet[SHEET_ACTIVE_SET]);
    }
    return 1;
}

void FORM_setActiveSet(MatchTeam *team, uint32_t set)
{
    FormTeamShape &shape = g_form.shape.teams[team->index & 1];
    shape.activeSet = set % 3;
    const uint8_t *d = setOf(team, shape.activeSet) + SET_DESCRIPTOR;
    // Sums the four descriptor bytes that lie just before the keeper flag: 1, 4, 4 and 2 give 11.
    shape.formationPlayers = (uint32_t)(d[0] + d[1] + d[2] + d[3]);
}

// Writes six bytes to units: one unit for each line, then the bridge units, of which the last
// stays FORM_NONE. A row outside its table counts as neither flexible nor having a B unit.
// Example: defence and midfield flexible, attack neither flexible nor with a B unit. Unit 11
// becomes the first bridge and step 3 adds none, so defence takes its A unit, midfield its B unit
// if it has one, and attack its A unit.
void FORM_resolveUnits(const uint8_t *formation, uint8_t *units)
{
    const FormationLine *e[3] = {rowOf(formation, 0), rowOf(formation, 1), rowOf(formation, 2)};
    uint8_t useB[3] = {};
    uint8_t extra[3] = {FORM_NONE, FORM_NONE, FORM_NONE};
    auto mark = [&](int32_t a, int32_t b, int32_t c) {
        useB[0] |= (uint8_t)a;
        useB[1] |= (uint8_t)b;
        useB[2] |= (uint8_t)c;
    };
    // The bridge rules: 1 and 2 look at the defence, 3 and 4 go on from them.
    int32_t step = 5;
    if (!flexible(e[0])) {
        if (!flexible(e[1])) {
            step = 5;
        } else if (!hasB(e[0])) {
            step = 3;
        } else if (flexible(e[2])) {
            mark(1, 1, 0);
            extra[1] = 28;
        } else {
            step = 4;
        }
    } else if (!flexible(e[1])) {
        if (!hasB(e[1])) {
            extra[0] = FORM_NONE;
        } else if (flexible(e[2]) || !hasB(e[2])) {
            mark(1, 1, 0);
            extra[0] = 11;
        } else {
            mark(1, 1, 1);
            extra[0] = 12;
        }
    } else {
        mark(1, 1, 0);
        extra[0] = 11;
        step = 3;
    }
    if (step == 3) {
        if (flexible(e[2]) || !hasB(e[2])) {
            extra[1] = FORM_NONE;
        } else if (flexible(e[0]) || !hasB(e[0])) {
            mark(0, 1, 1);
            extra[1] = 29;
        } else {
            step = 4;
        }
    }
    if (step == 4) {
        if (hasB(e[2])) {
            mark(1, 1, 1);
            extra[1] = 30;
        } else {
            mark(1, 1, 0);
            extra[1] = 28;
        }
    }
    for (int32_t l = 0; l < 3; l++) {
        if (!e[l]) {
            units[l] = FORM_NONE;
            continue;
        }
        // The two kinds of line choose in opposite ways. A flexible line takes B when it has no
        // bridge of its own, a fixed line takes B when a rule marked it. Either falls back to A if
        // its row has no B unit.
        bool b = e[l]->flexible ? extra[l] == FORM_NONE : useB[l] == kMarkA;
        int32_t unit = b && e[l]->unitB >= 0 ? e[l]->unitB : e[l]->unitA;
        units[l] = (uint8_t)unit;
    }
    for (int32_t i = 0; i < 3; i++)
        units[3 + i] = extra[i];
}

// Returns the number of positions; either array may be null, and one that is given needs room for
// FORM_MAX_MEMBERS. The order matters: FORM_numberSlots turns a place in this list into a slot,
// and FORM_loadBlocks must walk the units the same way for each slot to get its own block.
int32_t FORM_listPositions(const uint8_t *formation, uint8_t *ids, uint8_t *classes)
{
    int32_t n = 0;
    auto add = [&](uint8_t id, uint8_t cls) {
        if (ids)
            ids[n] = id;
        if (classes)
            classes[n] = cls;
        n++;
    };
    if (formation[FORMBYTE_KEEPER] == 1)
        add(0, 0);
    for (int32_t i = 0; i < FORM_UNITS_PER_SET; i++) {
        const FormationUnit *u = FORM_getUnit(formation[FORMBYTE_UNITS + i]);
        if (!u)
            continue;
        for (int32_t k = 0; k < u->members && n < FORM_MAX_MEMBERS; k++)
            add(u->ids[k], u->classes[k]);
    }
    return n;
}

void FORM_lineCounts(const uint8_t *formation, uint8_t *counts)
{
    counts[0] = formation[FORMBYTE_KEEPER] == 1 ? 1 : 0;
    for (uint32_t l = 0; l < 3; l++) {
        const FormationLine *e = rowOf(formation, l);
        counts[1 + l] = e ? (uint8_t)e->count : 0;
    }
}

// Lines are numbered here as in FORM_lineCounts: 0 is the keeper, 1 to 3 are the tables. The first
// row with the count wins; -1 means that no row has it.
int32_t FORM_lineRowByCount(uint32_t line, uint32_t count)
{
    if (line == 0)
        return count == 1 ? 1 : 0;
    for (int32_t row = 0; row < FORM_lineRows(line - 1); row++) {
        const FormationLine *e = FORM_getLine(line - 1, (uint32_t)row);
        if ((uint32_t)e->count == count)
            return e->id;
    }
    return -1;
}

// Edits the formation's rows in place and returns the changed line as 1 to 3, or -1 if none
// changed. A line of 0 to 2 names the line to shorten, kChooseLine lets the drop order decide, and
// other values drop nobody. The units are resolved again in each case.
int32_t FORM_dropPlayer(uint32_t line, uint8_t *formation, uint8_t *units)
{
    int32_t changed = -1;
    auto drop = [&](uint32_t l) {
        const FormationLine *e = rowOf(formation, l);
        if (!e || e->fewer == FORM_NONE)
            return false;
        formation[FORMBYTE_ROWS + l] = e->fewer;
        changed = (int32_t)l + 1;
        return true;
    };
    if (line < 3) {
        drop(line);
    } else if (line == kChooseLine) {
        for (const DropPair &pair : kDropOrder) {
            const FormationLine *e = rowOf(formation, pair.line);
            // A row with no smaller one makes drop fail, and the search goes on to the next pair.
            if (e && e->count > pair.more && drop(pair.line))
                break;
        }
    }
    FORM_resolveUnits(formation, units);
    return changed;
}

void FORM_numberSlots(MatchTeam *team, uint32_t set)
{
    const uint8_t *formation = setOf(team, set) + SET_KEEPER_FLAG;
    uint8_t ids[FORM_MAX_MEMBERS];
    int32_t n = FORM_listPositions(formation, ids, nullptr);
    // Slot 0 belongs to the keeper's block. Without a keeper the list starts with an outfield
    // position, so its first entry moves up to slot 1.
    uint32_t offset = formation[FORMBYTE_KEEPER] == 1 ? 0 : 1;
    uint32_t players = team->onPitch < (uint32_t)n ? team->onPitch : (uint32_t)n;
    for (uint32_t s = 0; s < players && s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
        MatchPlayer *p = team->players[s];
        p->formationSlot = FORM_NO_SLOT;
        // There is no early exit: if a position is listed twice, the later slot stands.
        for (int32_t k = 0; k < n; k++)
            if (ids[k] == p->positionId && (uint32_t)k + offset < (uint32_t)FORM_SLOTS)
                p->formationSlot = (uint32_t)k + offset;
    }
}

void FORM_loadBlocks(MatchTeam *team, uint32_t set)
{
    FormTeamShape &shape = g_form.shape.teams[team->index & 1];
    // The file's blocks are unturned, so the flag is reset with them. For a team on side 1,
    // FORM_orientTeams must run after this to turn the new blocks.
    shape.mirrored = 0;
    std::memset(shape.blocks, 0, sizeof shape.blocks);
    // Also the test for loaded data: once this block is found, the look-ups in the loop below
    // cannot return null.
    const uint8_t *keeper = FORM_fileBlock(0, 0);
    if (!keeper)
        return;
    std::memcpy(shape.blocks[0], keeper, FORM_BLOCK_BYTES);
    const uint8_t *units = setOf(team, set) + SET_UNITS;
    int32_t slot = 1;
    for (int32_t i = 0; i < FORM_UNITS_PER_SET; i++) {
        const FormationUnit *u = FORM_getUnit(units[i]);
        for (int32_t k = 0; u && k < u->members && slot < FORM_SLOTS; k++)
            std::memcpy(shape.blocks[slot++], FORM_fileBlock(units[i], (uint32_t)k), FORM_BLOCK_BYTES);
    }
}

void FORM_orientTeams()
{
    for (uint32_t t = 0; t < 2; t++) {
        FormTeamShape &shape = g_form.shape.teams[t];
        uint32_t side = MATCH_getTeam(t)->side == 1 ? 1 : 0;
        // The flag records how the blocks lie now, so repeated calls do not turn them back.
        if (side == shape.mirrored)
            continue;
        shape.mirrored = side;
        for (uint8_t *block : shape.blocks)
            turnBlock(block);
        // The targets were the unturned blocks': the next update makes them
        // afresh, wherever the ball is.
        g_form.shape.recomputed = 0;
    }
}

void FORM_setCellSize()
{
    const PitchGeometry *pitch = PITCH_get();
    // Five grid points span four cells, so a cell is a quarter of the pitch in 16.16. The shift is
    // done in 64 bits because a length of 32768 or more would overflow 32 bits before the
    // division.
    g_form.shape.cellLength = (int32_t)(((int64_t)pitch->length << 16) / 4);
    g_form.shape.cellWidth = (int32_t)(((int64_t)pitch->width << 16) / 4);
}
