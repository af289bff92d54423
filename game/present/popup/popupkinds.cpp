// What a panel's kind shows beyond the director's information: a team's
// season figures, the figures with this match added, and the line-up's
// formation diagram.
#include "game/present/popup/popuppanel.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/stats.h"
#include "game/match/team/lineup.h"

#include <cstring>

namespace {

// Computes the values a panel needs before its fields are read, and stores them in the popup
// state. Kinds 1 and 26 fill the seven standings figures; kinds 0, 27 and 28 rebuild the line-up
// diagram, and other kinds leave both alone. For the diagram, lineUp loads the team sheet, places
// the goalkeeper and adds defence, midfield and attack in turn through one running counter. The
// order of those steps fixes each entry's index, which the field texts use to find the matching
// person.
struct FormationSpot {
    int32_t x, y, slot;
};

// Only the first count spots are used; a count of 0 marks a row that adds nobody. A spot's slot is
// an index into the tactic set's slots.
struct FormationRecord {
    int32_t count;
    FormationSpot spots[5];
};

// Indexed by the tactic set's row of each line; x runs 1..80 across the
// diagram and y 15..85 down it, the goalkeeper below.
constexpr FormationRecord DEFENCE[] = {
    {3, {{21, 73, 2}, {42, 73, 3}, {61, 73, 4}}},
    {3, {{21, 73, 2}, {42, 79, 3}, {61, 73, 4}}},
    {4, {{1, 73, 1}, {21, 73, 2}, {61, 73, 4}, {80, 73, 5}}},
    {4, {{21, 73, 1}, {42, 73, 2}, {42, 85, 4}, {61, 73, 5}}},
    {4, {{1, 73, 1}, {21, 73, 2}, {61, 73, 4}, {80, 73, 5}}},
    {5, {{1, 73, 1}, {21, 73, 2}, {42, 73, 3}, {61, 73, 4}, {80, 73, 5}}},
    {5, {{1, 73, 1}, {21, 73, 2}, {42, 84, 3}, {61, 73, 4}, {80, 73, 5}}},
    {5, {{1, 73, 1}, {21, 73, 2}, {42, 73, 3}, {61, 73, 4}, {80, 73, 5}}},
    {5, {{1, 73, 1}, {21, 73, 2}, {42, 84, 3}, {61, 73, 4}, {80, 73, 5}}},
    {0, {}},
    {0, {}},
};

// Midfield rows use slots 6 to 10, the defence 1 to 5 and the attack 12 to 14, so no slot turns up
// in two lines.
constexpr FormationRecord MIDFIELD[] = {
    {2, {{21, 49, 7}, {61, 49, 9}}},
    {3, {{21, 49, 7}, {42, 49, 8}, {61, 49, 9}}},
    {3, {{21, 49, 7}, {42, 55, 8}, {61, 49, 9}}},
    {3, {{21, 49, 7}, {42, 44, 8}, {61, 49, 9}}},
    {4, {{1, 49, 6}, {21, 49, 7}, {61, 49, 9}, {80, 49, 10}}},
    {4, {{21, 49, 6}, {42, 44, 7}, {42, 56, 9}, {61, 49, 10}}},
    {4, {{21, 56, 6}, {21, 44, 7}, {61, 44, 9}, {61, 56, 10}}},
    {4, {{1, 49, 6}, {21, 49, 7}, {61, 49, 9}, {80, 49, 10}}},
    {4, {{21, 49, 6}, {42, 44, 7}, {42, 56, 9}, {61, 49, 10}}},
    {5, {{1, 49, 6}, {21, 56, 7}, {42, 49, 8}, {61, 56, 9}, {80, 49, 10}}},
    {5, {{1, 49, 6}, {21, 44, 7}, {42, 49, 8}, {61, 44, 9}, {80, 49, 10}}},
    {5, {{1, 49, 6}, {21, 44, 7}, {42, 49, 8}, {61, 44, 9}, {80, 49, 10}}},
    {5, {{1, 49, 6}, {21, 56, 7}, {42, 49, 8}, {61, 56, 9}, {80, 49, 10}}},
    {0, {}},
};

constexpr FormationRecord ATTACK[] = {
    {1, {{42, 20, 13}}},
    {2, {{21, 20, 12}, {61, 20, 14}}},
    {2, {{42, 15, 12}, {42, 27, 14}}},
    {3, {{21, 20, 12}, {42, 20, 13}, {61, 20, 14}}},
    {3, {{21, 20, 12}, {42, 27, 13}, {61, 20, 14}}},
    {3, {{21, 20, 12}, {42, 16, 13}, {61, 20, 14}}},
};

struct FormationLine {
    const FormationRecord *records;
    int32_t count;
};

constexpr FormationLine LINES[3] = {
    {DEFENCE, (int32_t)(sizeof DEFENCE / sizeof DEFENCE[0])},
    {MIDFIELD, (int32_t)(sizeof MIDFIELD / sizeof MIDFIELD[0])},
    {ATTACK, (int32_t)(sizeof ATTACK / sizeof ATTACK[0])},
};

// Lost comes before drawn here; the field texts rely on this order when they pick a figure.
void seasonFigures(const MatchTeamSetup *s, int32_t out[7])
{
    out[0] = s->played, out[1] = s->won, out[2] = s->lost, out[3] = s->drawn;
    out[4] = s->goalsFor, out[5] = s->goalsAgainst, out[6] = s->tablePoints;
}

// Adds to the figures in place, so they must have just been filled, or the match would be counted
// twice. A 2-1 win adds one played, one won, two for, one against and three points.
void withThisMatch(int32_t team, int32_t f[7])
{
    const MatchStats *stats = STATS_get();
    int32_t other = team ^ 1;
    f[0] += 1;
    uint32_t mine, theirs;
    if (AI_getState()->periodKind == PERIODKIND_SHOOTOUT) {
        mine = stats->shootoutGoals[team], theirs = stats->shootoutGoals[other];
        f[4] += (int32_t)mine, f[5] += (int32_t)theirs;
        if (mine > theirs)
            f[1] += 1, f[6] += 3;
        else
            f[2] += 1;
        return;
    }
    mine = stats->goals[team], theirs = stats->goals[other];
    f[4] += (int32_t)mine, f[5] += (int32_t)theirs;
    if (mine == theirs)
        f[3] += 1, f[6] += 1;
    else if (mine > theirs)
        f[1] += 1, f[6] += 3;
    else
        f[2] += 1;
}

void lineUp(int32_t team)
{
    // The side's sheet as it plays now: its active tactic set, with the
    // changes waiting to be made.
    PopupState &p = POPUP_state();
    LINEUP_setTeamSheet(reinterpret_cast<uint8_t *>(&p.sheet), (uint32_t)team);
    // Cleared first, since a line may add fewer players than last time and old entries would stay
    // shown.
    for (PopupDiagramEntry &e : p.diagram)
        e = PopupDiagramEntry{};
    p.diagram[0] = {90, 242, 1};
    // Starts at 1 to keep the goalkeeper's entry 0.
    int32_t counter = 1;
    for (int32_t line = 1; line <= 3; line++)
        POPUP_addFormationLine(line, &counter, 180, 250);
}

} // namespace

void POPUP_addFormationLine(int32_t line, int32_t *counter, int32_t width, int32_t height)
{
    PopupState &p = POPUP_state();
    if (line < 1 || line > 3)
        return;
    // An active set outside the sheet falls back to set 0.
    const TacticSet &set = p.sheet.tacticSets[p.sheet.activeSet < SHEET_SETCOUNT ? p.sheet.activeSet : 0];
    const FormationLine &table = LINES[line - 1];
    int32_t row = set.lineShapes[line - 1];
    // A row outside its table puts no player of that line into the diagram.
    if (row >= table.count)
        return;
    const FormationRecord &record = table.records[row];
    // Spots are taken from last to first, and that order decides which person each entry is paired
    // with. The counter stops at 22 entries.
    for (int32_t k = record.count - 1; k >= 0 && *counter < 22; k--) {
        const FormationSpot &spot = record.spots[k];
        // Spots are percentages of the diagram, with x shifted by 10. At 180 by 250 the spot 21,
        // 73 lands at 55, 182.
        p.diagram[*counter] = {(spot.x + 10) * width / 100, spot.y * height / 100, set.slots[spot.slot].used};
        *counter += 1;
    }
}

void POPUP_computeKindValues()
{
    PopupState &p = POPUP_state();
    int32_t team = (int32_t)(p.info.sides[0].team & 1);
    const MatchTeamSetup *setup = MSETUP_getSide(team);
    switch (p.info.kind) {
    case 1:
    case 26:
        // Without a setup the standings keep their earlier values.
        if (!setup)
            return;
        seasonFigures(setup, p.standings);
        if (p.info.kind == 26)
            withThisMatch(team, p.standings);
        return;
    case 0:
    case 27:
    case 28:
        lineUp(team);
        return;
    default:
        return;
    }
}
