// Fuzz entry for the team sheet as the match takes it (the club database and
// the team screens write it): any 424 bytes (cut or padded with zeros) as the
// test club's sheet, seated, switched to another tactic set, short of one
// player, re-seated, and its shape made. Whatever the bytes, every tactic set
// afterwards is a formation of the tables and every player's lane, slot and
// squad index are in range.
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/motion/animactor.h"
#include "tests/game/match/team/shape_setup.h"
#include "tests/game/match/test_side.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

AnimActor g_actors[MATCH_PLAYERS];

void setUp()
{
    static bool done = [] {
        require(shapeOnBareMatch(g_actors));
        installTestSide(0, testClub());
        installTestSide(1, testClub());
        return true;
    }();
    (void)done;
}

// A practice side may leave a line empty (no row, no players on it).
void checkSets(const MatchTeam *team, bool practice)
{
    for (uint32_t s = 0; s < 3; s++) {
        const uint8_t *set = team->sheet + SHEET_SETS + s * SHEET_SET_BYTES;
        uint8_t counts[4];
        for (uint32_t line = 0; line < 3; line++)
            require(FORM_getLine(line, set[SET_ROWS + line]) != nullptr ||
                    (practice && set[SET_ROWS + line] == FORM_NONE));
        FORM_lineCounts(set + SET_KEEPER_FLAG, counts);
        require(std::memcmp(counts, set + SET_DESCRIPTOR, 4) == 0);
        for (uint32_t lane = 0; lane < (uint32_t)LINEUP_LANES; lane++) {
            require(set[SET_LANES + lane * LANE_BYTES + LANE_POSITION] <= 35);
            require(set[SET_LANES + lane * LANE_BYTES + LANE_CLASS] <= 18);
        }
    }
}

void checkPlayers(const MatchTeam *team)
{
    uint32_t squad = MSETUP_getSide(team->index)->squadCount;
    for (uint32_t i = 0; i < team->onPitch; i++) {
        const MatchPlayer *p = team->players[i];
        require(p->lane < (uint32_t)LINEUP_LANES);
        require(p->formationSlot < (uint32_t)FORM_SLOTS || p->formationSlot == FORM_NO_SLOT);
        require(p->squadIndex < squad || p->squadIndex == LINEUP_NONE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    uint8_t *sheet = reinterpret_cast<uint8_t *>(MSETUP_getSide(0)->sheet);
    std::memset(sheet, 0, TEAM_SHEET_BYTES);
    std::memcpy(sheet, data, size < (size_t)TEAM_SHEET_BYTES ? size : (size_t)TEAM_SHEET_BYTES);
    uint8_t tail[2] = {size > 0 ? data[size - 1] : (uint8_t)0, size > 1 ? data[size - 2] : (uint8_t)0};
    STATS_reset();
    MatchTeam *team = MATCH_getTeam(0);
    team->side = tail[0] & 1;
    bool practice = (tail[0] & 2) != 0;
    SETTINGS_setGameMode(SETTINGS_get(), practice ? 4 : 0); // match type 1 or not
    TEAM_init(team, 11);
    checkSets(team, practice);
    checkPlayers(team);
    LINEUP_selectTacticSet(team, tail[1] % 3);
    LINEUP_removePlayer(team, tail[0] % 11);
    LINEUP_fitPlayers(team, FIT_RESEAT);
    FORM_update(PHASE_IN_PLAY, 1);
    FORM_update(4, 1);
    checkSets(team, practice);
    checkPlayers(team);
    return 0;
}
