// The formation model over a sheet's tactic sets: shapes checked against the
// line tables, line counts and the slots they use, the formation's spots on
// them, and a formation shrunk or grown one player at a time.
#include "game/data/db/kvdb_squadmodel.h"

#include "engine/debug/print.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"

#include <cstring>

namespace {

constexpr uint8_t FOUR_FOUR_TWO[3] = {2, 4, 1};
constexpr uint8_t KEEPER_LINE_SLOT = 0;
constexpr int32_t LINE_SLOTS = 5;
constexpr uint32_t CHOOSE_BY_SHRINK_ORDER = 6;

// Growth targets {goalkeeper, defence, midfield, attack} by formation family.
constexpr uint8_t GROWTH_TARGETS[4][4] = {{1, 5, 4, 1}, {1, 5, 3, 2}, {1, 4, 5, 1}, {1, 4, 4, 2}};

uint8_t *bytesOf(TacticSet *set)
{
    return reinterpret_cast<uint8_t *>(set);
}

bool shapesInTables(const uint8_t shapes[3])
{
    for (uint32_t line = 0; line < 3; line++)
        if (!FORM_getLine(line, shapes[line]))
            return false;
    return true;
}

void recount(TacticSet *set)
{
    FORM_lineCounts(&set->hasKeeper, set->lineCounts);
}

// Slots of line 0 (the goalkeeper's slot) to 3.
int32_t firstSlot(int32_t line)
{
    return line == 0 ? KEEPER_LINE_SLOT : 1 + LINE_SLOTS * (line - 1);
}

int32_t slotsOf(int32_t line)
{
    return line == 0 ? 1 : LINE_SLOTS;
}

// Step one player up in the set: the first line below its target takes the
// first row with one more player, unless it holds one player (it then does
// not grow) or no row has that many.
bool growSet(TacticSet *set, const uint8_t *targets)
{
    for (int32_t line = 1; line <= 3; line++) {
        uint32_t count = set->lineCounts[line];
        if (count >= targets[line])
            continue;
        int32_t row = count == 1 ? -1 : FORM_lineRowByCount((uint32_t)line, count + 1);
        if (row < 0)
            return false;
        set->lineShapes[line - 1] = (uint8_t)row;
        recount(set);
        FORM_resolveUnits(&set->hasKeeper, set->units);
        SQUAD_clearLine(set, line);
        return true;
    }
    return false;
}

} // namespace

void SQUAD_setShapes(TacticSet *set, const uint8_t shapes[3], int32_t teamId, int32_t setIndex, const char *caller)
{
    // The stored and image shape fields are wider than the tables they index.
    if (shapesInTables(shapes)) {
        std::memcpy(set->lineShapes, shapes, 3);
    } else {
        PRINT_printf(PRINT_ALERT, "%s - tactic set %d of team %d has the shapes %u, %u, %u: it becomes a 4-4-2\n",
                     caller, setIndex, teamId, shapes[0], shapes[1], shapes[2]);
        std::memcpy(set->lineShapes, FOUR_FOUR_TWO, 3);
    }
    set->hasKeeper = 1;
    recount(set);
    FORM_resolveUnits(&set->hasKeeper, set->units);
}

int32_t SQUAD_formationSize(const TacticSet *set)
{
    return set->lineCounts[0] + set->lineCounts[1] + set->lineCounts[2] + set->lineCounts[3];
}

void SQUAD_flagSlots(TacticSet *set)
{
    LINEUP_flagLanes(bytesOf(set), set->lineCounts);
    for (LaneEntry &slot : set->slots)
        if (!slot.used)
            slot = LaneEntry{};
}

void SQUAD_numberSlots(TacticSet *set)
{
    LINEUP_numberSet(bytesOf(set), (uint32_t)SQUAD_formationSize(set));
}

void SQUAD_clearLine(TacticSet *set, int32_t line)
{
    for (int32_t s = firstSlot(line); s < firstSlot(line) + slotsOf(line); s++)
        set->slots[s].playerId = 0;
}

int32_t SQUAD_usedInLine(const TacticSet *set, int32_t line)
{
    int32_t n = 0;
    for (int32_t s = firstSlot(line); s < firstSlot(line) + slotsOf(line); s++)
        n += set->slots[s].used ? 1 : 0;
    return n;
}

int32_t SQUAD_shrink(TeamSheet *sheet)
{
    int32_t changed0 = 0;
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        TacticSet *set = &sheet->tacticSets[s];
        int32_t line = FORM_dropPlayer(CHOOSE_BY_SHRINK_ORDER, &set->hasKeeper, set->units);
        if (line < 0)
            continue;
        recount(set);
        SQUAD_clearLine(set, line);
        changed0 |= s == 0;
    }
    return changed0;
}

int32_t SQUAD_grow(TeamSheet *sheet, uint32_t formationFamily)
{
    // The targets are kept for the four families; a wider code takes family 0's.
    const uint8_t *targets = GROWTH_TARGETS[formationFamily < 4 ? formationFamily : 0];
    int32_t changed0 = 0;
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++)
        if (growSet(&sheet->tacticSets[s], targets))
            changed0 |= s == 0;
    return changed0;
}

int32_t SQUAD_inSet(const TacticSet *set, uint16_t playerId)
{
    if (playerId == 0)
        return 0;
    for (const LaneEntry &slot : set->slots)
        if (slot.used && slot.playerId == playerId)
            return 1;
    return 0;
}
