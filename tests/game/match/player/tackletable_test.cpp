// The tackle table: one row for every kind and relation, ids resolved from
// the table's own each set-up, and the relation the tackler's place and
// facing give.
#include "game/match/player/tackletable.h"

#include "tests/game/match/player/player_fixture.h"

namespace {

class TackleTable : public PlayerTest {};

TEST_F(TackleTable, EveryKindAndRelationHasItsOwnRowInOrder)
{
    for (uint32_t kind = 0; kind < 3; kind++)
        for (uint32_t relation = 0; relation < 4; relation++) {
            int32_t row = TACKLE_findRow(kind, relation);
            EXPECT_EQ(row, (int32_t)(kind * 4 + relation)) << kind << " " << relation;
        }
    EXPECT_EQ(TACKLE_findRow(3, 0), -1);
    EXPECT_EQ(TACKLE_row(TACKLE_ROWS), nullptr);
    // Only standing tackles take the ball.
    for (uint32_t i = 0; i < TACKLE_ROWS; i++)
        EXPECT_EQ(TACKLE_row(i)->loose, TACKLE_row(i)->kind == TACKLE_STANDING ? 0u : 1u) << i;
}

TEST_F(TackleTable, SetUpResolvesTheTablesOwnIdsEveryTime)
{
    TACKLE_fixAnims();
    TACKLE_fixAnims();
    for (uint32_t i = 0; i < TACKLE_ROWS; i++) {
        const int32_t own[] = {205, 203, 205, 205, 79, 207, 78, 209, 59, 202, 208, 208};
        EXPECT_EQ(TACKLE_row(i)->anims[TACKLEANIM_LEFT], Animate_getIndex(own[i])) << i;
    }
}

TEST_F(TackleTable, TheRelationComesFromTheVictimsFacingThenTheTacklers)
{
    MatchPlayer *victim = player(1, 5), *tackler = player(0, 5);
    struct Case {
        int32_t x, z;          // the tackler, the victim at the origin facing +z
        int32_t tacklerFacing; // heading
        uint32_t relation;
    } cases[] = {
        {0, 200, 512, TACKLE_IN_FRONT},
        {0, -200, 0, TACKLE_BEHIND},
        {200, 0, 768, TACKLE_SIDE_FACING}, // turned to him
        {200, 0, 0, TACKLE_SIDE},          // alongside, facing the same way
        {-200, 0, 256, TACKLE_SIDE_FACING},
        {-200, 0, 768, TACKLE_SIDE},       // turned away
        {140, -140, 0, TACKLE_BEHIND},     // 384 round from his front
        {200, -100, 0, TACKLE_SIDE},       // about 331 round: still his side
    };
    for (const Case &c : cases) {
        place(victim, 0, 0);
        place(tackler, c.x, c.z);
        ANIM_setFacing(victim->actor, 0);
        ANIM_setFacing(tackler->actor, c.tacklerFacing);
        PLAYER_clearPairCache();
        EXPECT_EQ(TACKLE_relation(tackler, victim), c.relation) << c.x << ", " << c.z;
    }
    EXPECT_EQ(TACKLE_relation(tackler, nullptr), (uint32_t)TACKLE_IN_FRONT);
}

} // namespace
