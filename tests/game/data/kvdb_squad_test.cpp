// Squads and tactics: sheets built from a team's defaults, read back from
// its edited squad and repaired, the automatic line-up, takers and left-out
// players, the checks of an edited sheet and the stored record.
#include "game/data/db/kvdb_squad.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_squadmodel.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_transfer.h"
#include "game/match/team/formation.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_squadworld.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Ids = std::vector<uint16_t>;

Ids lineup(const TeamSheet &sheet, int32_t set = 0)
{
    Ids ids;
    for (const LaneEntry &slot : sheet.tacticSets[set].slots)
        if (slot.used)
            ids.push_back(slot.playerId);
    return ids;
}

Ids sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

Ids leftOut(const TeamSheet &sheet)
{
    Ids ids;
    for (uint16_t id : sheet.leftOut)
        if (id)
            ids.push_back(id);
    return ids;
}

Ids shapes(const TeamSheet &sheet, int32_t set = 0)
{
    const uint8_t *s = sheet.tacticSets[set].lineShapes;
    return {s[0], s[1], s[2]};
}

class KvdbSquads : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        attach(squadWorld());
    }

    void status(int32_t player, uint8_t injury, uint8_t suspension)
    {
        KvdbStatsRecord s;
        int32_t at = KVDB_getStats(&s, player, 0);
        s.teamId = 1;
        s.injury = injury;
        s.suspension = suspension;
        s.isOut = suspension == KVDB_OUT;
        ASSERT_EQ(KVDB_storeStats(&s, player, at, 0), 1);
    }

    TeamSheet fresh(int32_t team, int32_t smallSide = 0)
    {
        TeamSheet sheet = {};
        EXPECT_EQ(KVDB_getSquad(&sheet, team, smallSide), 1);
        return sheet;
    }

    uint8_t *storedRecord(int32_t team)
    {
        KvdbTable *squads = KVDB_table(KVDB_SQUADS);
        int32_t at = KVDB_find(squads, (uint32_t)team, nullptr);
        return at >= 0 ? KVDB_record(squads, at) : nullptr;
    }
};

// Without an edited squad: the team's default 4-4-2 filled by position, the
// earlier of two equal defenders first; takers by the orders and the kick
// marks; the four weakest left out of the club's 16; sets 1 and 2 hold the
// same eleven with the goalkeeper in slot 0.
TEST_F(KvdbSquads, ANewSheetFromTheTeamsDefaults)
{
    TeamSheet sheet = fresh(1);
    EXPECT_EQ(sheet.teamId, 1);
    EXPECT_EQ(sheet.converted, 0);
    EXPECT_EQ(sheet.lineupSize, 11);
    EXPECT_EQ(shapes(sheet), (Ids{2, 4, 1}));
    EXPECT_EQ(shapes(sheet, 1), (Ids{5, 4, 0}));
    EXPECT_EQ(shapes(sheet, 2), (Ids{0, 4, 3}));
    EXPECT_EQ(sheet.tacticSets[1].style, 4);
    EXPECT_EQ(lineup(sheet), (Ids{1101, 1103, 1104, 1105, 1106, 1109, 1111, 1110, 1112, 1114, 1115}));
    const TacticSet &set0 = sheet.tacticSets[0];
    EXPECT_EQ(set0.slots[2].spot, 4);
    EXPECT_EQ(set0.slots[2].position, 4);
    EXPECT_EQ(set0.slots[12].spot, 33);
    EXPECT_EQ(set0.lineCounts[1] + set0.lineCounts[2] + set0.lineCounts[3], 10);
    for (const TacticSet &set : sheet.tacticSets)
        EXPECT_EQ(set.mentality, 2u);
    EXPECT_EQ(Ids(sheet.takers, sheet.takers + 9), (Ids{1112, 1109, 1114, 1114, 1114, 1115, 1112, 1103, 1104}));
    EXPECT_EQ(leftOut(sheet), (Ids{1108, 1117, 1118, 1120}));
    for (int32_t s = 1; s < 3; s++) {
        EXPECT_EQ(sorted(lineup(sheet, s)), sorted(lineup(sheet))) << "set " << s;
        EXPECT_EQ(sheet.tacticSets[s].slots[0].playerId, 1101) << "set " << s;
    }
    EXPECT_EQ(KVDB_getSquad(&sheet, 77, 0), 0);
    EXPECT_EQ(sheet.teamId, 1);
}

// Suspended players are left out first, then injured ones, then the fit
// ones of the lowest weight; a line-up of 8 when only 8 can play, shrunk in
// the shrink order with every slot filled.
TEST_F(KvdbSquads, SuspendedInjuredAndTooFewPlayers)
{
    status(1107, 0, 2);
    status(1119, 1, 0);
    TeamSheet sheet = fresh(1);
    EXPECT_EQ(leftOut(sheet), (Ids{1107, 1119, 1108, 1117}));
    EXPECT_EQ(KVDB_isSelectable(1107, &sheet), 0);
    EXPECT_EQ(KVDB_isSelectable(1108, &sheet), 0);
    EXPECT_EQ(KVDB_isSelectable(1116, &sheet), 1);
    status(1101, 1, 0);
    EXPECT_EQ(KVDB_isSelectable(1101, &sheet), 1) << "in the line-up";
    status(1116, 0, KVDB_OUT);
    EXPECT_EQ(KVDB_isSelectable(1116, &sheet), 0);

    const Ids fit = {1101, 1103, 1104, 1105, 1109, 1110, 1111, 1114};
    for (uint16_t id : squadIds(1101, 20))
        if (std::find(fit.begin(), fit.end(), id) == fit.end())
            status(id, 2, 0);
    status(1101, 0, 0);
    sheet = fresh(1);
    EXPECT_EQ(sheet.lineupSize, 8);
    EXPECT_EQ(shapes(sheet), (Ids{0, 1, 0}));
    EXPECT_EQ(sorted(lineup(sheet)), fit);
}

// A stored line-up player who left is replaced; the formation stays.
TEST_F(KvdbSquads, AStoredLineupRepairedAfterATransfer)
{
    TeamSheet sheet = fresh(1);
    ASSERT_EQ(KVDB_storeSquad(&sheet, 1), 1);
    ASSERT_EQ(KVDB_transferPlayer(1104, 1, 2), 1);
    TeamSheet again = fresh(1);
    EXPECT_EQ(shapes(again), (Ids{2, 4, 1}));
    EXPECT_EQ(again.tacticSets[0].slots[2].playerId, 1107);
    EXPECT_EQ(again.tacticSets[0].slots[4].playerId, 1105);
}

// With smallSide a stored squad of 11 plays 5 (six steps of the shrink
// order), and only takers 2 and 3 are chosen; stored and read back small, the
// five and their shapes stay.
TEST_F(KvdbSquads, ASmallSide)
{
    TeamSheet sheet = fresh(1);
    ASSERT_EQ(KVDB_storeSquad(&sheet, 1), 1);
    std::fill(storedRecord(1) + 26, storedRecord(1) + 44, 0); // no stored takers
    TeamSheet small = fresh(1, 1);
    EXPECT_EQ(small.lineupSize, 5);
    EXPECT_EQ(shapes(small), (Ids{9, 13, 0}));
    EXPECT_EQ(lineup(small).size(), 5u);
    for (int32_t t : {0, 1, 4, 5, 6, 7, 8})
        EXPECT_EQ(small.takers[t], 0) << "taker " << t;
    EXPECT_NE(small.takers[2], 0);
    EXPECT_NE(small.takers[3], 0);
    for (int32_t s = 1; s < 3; s++)
        EXPECT_EQ(sorted(lineup(small, s)), sorted(lineup(small))) << "set " << s;

    ASSERT_EQ(KVDB_storeSquad(&small, 1), 1);
    TeamSheet back = fresh(1, 1);
    EXPECT_EQ(back.lineupSize, 5);
    EXPECT_EQ(shapes(back), (Ids{9, 13, 0}));
    EXPECT_EQ(lineup(back), lineup(small));

    // Read for a full side, a line of one does not grow: the growth stops.
    TeamSheet full = fresh(1);
    EXPECT_EQ(full.lineupSize, 7);
    EXPECT_EQ(shapes(full), (Ids{2, 13, 0}));
}

// Every stored field back, the left-out entries in their words' order.
TEST_F(KvdbSquads, TheEditedSquadRecordKeepsEveryField)
{
    ASSERT_EQ(KVDB_transferPlayer(1201, 2, 4), 1); // club 4 now has 32
    TeamSheet sheet = fresh(4);
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 4), 1);
    ASSERT_EQ(team.playerCount, 32);
    Ids players = lineup(sheet), bench;
    for (int32_t i = 0; i < team.playerCount; i++)
        if (std::find(players.begin(), players.end(), team.playerIds[i]) == players.end())
            bench.push_back(team.playerIds[i]);
    ASSERT_GE(bench.size(), 16u);
    std::reverse(bench.begin(), bench.end());
    for (int32_t i = 0; i < 16; i++)
        sheet.leftOut[i] = bench[(size_t)i];
    sheet.sheetFlag = 1;
    sheet.option1 = 2;
    sheet.option2 = 3;
    sheet.option3 = 1;
    sheet.option4 = 2;
    const uint8_t style[3] = {3, 1, 2}, s1[3] = {1, 2, 3}, s2[3] = {3, 0, 1}, s3[3] = {1, 0, 1}, s4[3] = {2, 3, 0};
    for (int32_t s = 0; s < 3; s++) {
        TacticSet &set = sheet.tacticSets[s];
        set.style = style[s];
        set.setting1 = s1[s];
        set.setting2 = s2[s];
        set.setting3 = s3[s];
        set.setting4 = s4[s];
    }
    ASSERT_EQ(KVDB_storeSquad(&sheet, 4), 1);
    const uint8_t *r = storedRecord(4);
    ASSERT_NE(r, nullptr);
    auto u16 = [&](int32_t byte) { return (uint16_t)MEM_getle(r + byte, 2); };
    uint32_t w0 = MEM_getle(r, 4);
    EXPECT_EQ(w0 & 0x7FF, 4u);
    EXPECT_EQ((w0 >> 11) & 0x3FFF, sheet.leftOut[3]);
    EXPECT_EQ(w0 >> 25, 1u | 3u << 1 | 1u << 3 | 2u << 5);
    const int32_t leftOutBytes[16] = {44, 46, 48, -1, 52, 54, 56, 58, 50, 60, 62, 64, 66, 68, 70, 72};
    for (int32_t i = 0; i < 16; i++) {
        if (leftOutBytes[i] >= 0) {
            EXPECT_EQ(u16(leftOutBytes[i]), sheet.leftOut[i]) << "left-out entry " << i;
        }
    }
    for (int32_t k = 0; k < 11; k++)
        EXPECT_EQ(u16(4 + 2 * k), players[(size_t)k]) << "line-up player " << k + 1;
    for (int32_t t = 0; t < 9; t++)
        EXPECT_EQ(u16(26 + 2 * t), sheet.takers[t]) << "taker " << t;
    const uint8_t *sh = sheet.tacticSets[0].lineShapes;
    EXPECT_EQ(MEM_getle(r + 76, 4), 2u | (uint32_t)sh[0] << 6 | (uint32_t)sh[1] << 10 | (uint32_t)sh[2] << 15 |
                                        3u << 20 | 1u << 23 | 3u << 25 | 2u << 27 | 1u << 29);
    for (int32_t s = 1; s < 3; s++) {
        const uint8_t *shs = sheet.tacticSets[s].lineShapes;
        EXPECT_EQ(MEM_getle(r + 76 + 4 * s, 4), (uint32_t)shs[0] << 4 | (uint32_t)shs[1] << 8 |
                                                   (uint32_t)shs[2] << 13 | (uint32_t)style[s] << 18 |
                                                   (uint32_t)s1[s] << 21 | (uint32_t)s2[s] << 23 |
                                                   (uint32_t)s4[s] << 25 | (uint32_t)s3[s] << 27)
            << "set " << s;
    }

    TeamSheet back = fresh(4);
    EXPECT_EQ(lineup(back), players);
    EXPECT_EQ(Ids(back.leftOut, back.leftOut + 16), Ids(sheet.leftOut, sheet.leftOut + 16));
    EXPECT_EQ(Ids(back.takers, back.takers + 9), Ids(sheet.takers, sheet.takers + 9));
    EXPECT_EQ(back.sheetFlag, 1);
    EXPECT_EQ(back.option1, 2);
    EXPECT_EQ(back.option2, 3);
    EXPECT_EQ(back.option3, 1);
    EXPECT_EQ(back.option4, 2);
    for (int32_t s = 0; s < 3; s++) {
        const TacticSet &set = back.tacticSets[s];
        EXPECT_EQ(shapes(back, s), shapes(sheet, s));
        EXPECT_EQ(Ids({set.style, set.setting1, set.setting2, set.setting3, set.setting4}),
                  Ids({style[s], s1[s], s2[s], s3[s], s4[s]}))
            << "set " << s;
    }
}

// Shapes wider than their tables (stored or in the image) become a 4-4-2,
// reported; a stored style above 4 is clamped; team ids of 2048 or more and
// a full table are refused.
TEST_F(KvdbSquads, OutOfRangeFieldsAndRefusals)
{
    TeamSheet sheet = fresh(1);
    ASSERT_EQ(KVDB_storeSquad(&sheet, 1), 1);
    uint8_t *r = storedRecord(1);
    KVDB_putField(r, KvdbSquadField::SETS[1].shapes[0], 15);
    KVDB_putField(r, KvdbSquadField::SETS[2].shapes[2], 31);
    KVDB_putField(r, KvdbSquadField::SETS[0].style, 7);
    startprintcapture(PRINT_ALERT);
    TeamSheet back = fresh(1);
    PRINT_shutdown();
    EXPECT_EQ(shapes(back, 1), (Ids{2, 4, 1}));
    EXPECT_EQ(shapes(back, 2), (Ids{2, 4, 1}));
    EXPECT_EQ(back.tacticSets[0].style, 4);
    EXPECT_EQ(capturedprints().size(), 2u);

    KvdbwWorld world = squadWorld();
    world.teams[0].defenceShape = 12;
    attach(world);
    startprintcapture(PRINT_ALERT);
    KVDB_clearTables();
    EXPECT_EQ(shapes(fresh(1)), (Ids{2, 4, 1}));
    PRINT_shutdown();
    EXPECT_EQ(capturedprints().size(), 1u);

    TeamSheet far = fresh(3000);
    EXPECT_EQ(far.lineupSize, 11);
    EXPECT_EQ(KVDB_storeSquad(&far, 3000), 0);
    EXPECT_EQ(KVDB_table(KVDB_SQUADS)->count, 0u);
    EXPECT_EQ(KVDB_storeSquad(&far, 77), 0);
    KvdbTable *squads = KVDB_table(KVDB_SQUADS);
    for (uint32_t id = 100; squads->count < squads->capacity; id++)
        KVDB_putField(KVDB_record(squads, KVDB_insertRecord(squads, id)), KvdbSquadField::TEAM, id);
    EXPECT_EQ(KVDB_storeSquad(&sheet, 1), 0);
    EXPECT_EQ(KVDB_storeSquadWithSet(&sheet, 2, 2), 0);
    EXPECT_EQ(sheet.activeSet, 0);
}

// Fewer than four who can play: the formation shrinks no further than its
// last step and the build ends.
TEST_F(KvdbSquads, TheFormationStopsWhereNoStepApplies)
{
    TeamSheet sheet = fresh(1);
    ASSERT_EQ(KVDB_storeSquad(&sheet, 1), 1);
    for (uint16_t id : squadIds(1101, 20))
        status(id, 3, 0);
    status(1101, 0, 0);
    for (int32_t stored = 1; stored >= 0; stored--) {
        if (!stored)
            KVDB_clearTable(KVDB_table(KVDB_SQUADS));
        TeamSheet few = fresh(1);
        EXPECT_EQ(few.lineupSize, 4) << stored;
        EXPECT_EQ(shapes(few), (Ids{10, 13, 0})) << stored;
    }
}

// A changed formation in the active set is laid out again and filled from
// set 0's line-up; the line counts come from the shapes (defence shapes 9
// and 10, midfield 13 included).
TEST_F(KvdbSquads, ClampingAnEditedSheet)
{
    TeamSheet sheet = fresh(1);
    Ids before = sorted(lineup(sheet));
    sheet.tacticSets[0].lineShapes[0] = 5; // five at the back
    sheet.tacticSets[0].lineShapes[2] = 0; // one up front
    sheet.sheetFlag = 3;
    sheet.option2 = 9;
    sheet.tacticSets[0].style = 6;
    ASSERT_EQ(KVDB_clampSquad(&sheet, 1), 1);
    EXPECT_EQ(sheet.sheetFlag, 1);
    EXPECT_EQ(sheet.option2, 3);
    EXPECT_EQ(sheet.tacticSets[0].style, 4);
    EXPECT_EQ(sorted(lineup(sheet)), before);
    EXPECT_EQ(sheet.tacticSets[0].lineCounts[1], 5);
    EXPECT_EQ(sheet.tacticSets[0].slots[3].playerId != 0, true);
    EXPECT_EQ(KVDB_clampSquad(&sheet, 77), 0);

    // Every shape's line count, defence shapes 9 and 10 and midfield 13
    // included.
    const std::vector<uint8_t> counts[3] = {{3, 3, 4, 4, 4, 5, 5, 5, 5, 2, 1},
                                            {2, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 1},
                                            {1, 2, 2, 3, 3, 3}};
    for (uint8_t line = 0; line < 3; line++) {
        for (uint8_t shape = 0; shape < counts[line].size(); shape++) {
            uint8_t shapes[3] = {2, 4, 1};
            shapes[line] = shape;
            TacticSet set = {};
            SQUAD_setShapes(&set, shapes, 1, 0, "test");
            EXPECT_EQ(set.lineCounts[1 + line], counts[line][shape]) << "line " << (int)line << " shape " << (int)shape;
            EXPECT_EQ(set.lineCounts[0], 1);
        }
    }
}

} // namespace
