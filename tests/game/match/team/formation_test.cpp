#include "tests/game/match/team/shape_fixture.h"

#include "tests/support/printcapture.h"

#include <cmath>
#include <cstring>
#include <set>

namespace {

// The pitch is size code 0 (half width 2040, half length 2832).
class FormationTest : public TwoTeamsTest {
protected:
    // Every cell of both grids of the slot's block: x = 10 (c - 2), z =
    // 10 (r - 2), so a target is the reference point mapped linearly.
    void linearBlock(uint32_t team, uint32_t slot)
    {
        uint8_t *block = shape->teams[team].blocks[slot];
        for (int g = 0; g < 2; g++)
            for (int r = 0; r < 5; r++)
                for (int c = 0; c < 5; c++) {
                    uint8_t *cell = block + BLOCK_GRIDS + g * BLOCK_GRID_BYTES + 10 * r + 2 * c;
                    cell[0] = (uint8_t)(int8_t)(10 * (c - 2));
                    cell[1] = (uint8_t)(int8_t)(10 * (r - 2));
                }
    }
};

TEST(FormationFile, AFileNotOneBlockPerMemberIsRefused)
{
    const std::vector<uint8_t> &blocks = formationBlocks();
    std::vector<uint8_t> longer(blocks);
    longer.resize(blocks.size() + FORM_BLOCK_BYTES);
    const struct {
        const void *data;
        size_t size;
    } cases[] = {{nullptr, 0}, {blocks.data(), blocks.size() - 1}, {longer.data(), longer.size()}, {blocks.data(), 0}};
    for (const auto &c : cases) {
        startprintcapture(PRINT_ALERT);
        EXPECT_EQ(FORM_init(c.data, c.size), 0) << c.size;
        EXPECT_TRUE(printedline("not the 13624 of 131 blocks")) << c.size;
        PRINT_shutdown();
    }
    EXPECT_EQ(FORM_init(blocks.data(), blocks.size()), 1);
}

// Every value is a signed byte, so only a point off every pitch tells of a
// damaged file of the right size; the byte is named.
TEST(FormationFile, APointOffEveryPitchIsRefusedWithItsByte)
{
    const std::vector<uint8_t> &blocks = formationBlocks();
    const struct {
        size_t at;
        int8_t value;
        bool refused;
        const char *said;
    } cases[] = {
        {0, 64, false, ""},
        {0, 65, true, "byte 0 (block 0) puts x 65"},
        {1, 89, false, ""},
        {1, -90, true, "byte 1 (block 0) puts z -90"},
        {FORM_BLOCK_BYTES * 7 + BLOCK_GRIDS + 11, 100, true, "byte 743 (block 7) puts z 100"},
        {FORM_BLOCK_BYTES * 130 + 103, -128, true, "(block 130) puts z -128"},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bad(blocks);
        bad[c.at] = (uint8_t)c.value;
        startprintcapture(PRINT_ALERT);
        EXPECT_EQ(FORM_init(bad.data(), bad.size()), c.refused ? 0 : 1) << c.at;
        if (c.refused) {
            EXPECT_TRUE(printedline(c.said)) << c.at;
        }
        PRINT_shutdown();
    }
}

TEST_F(FormationTest, TurningForSideOneIsDoneOnceAndUndoneForSideZero)
{
    const uint8_t *file = formationBlocks().data(); // block 0, the goalkeeper's
    const uint8_t *turned = shape->teams[1].blocks[0];
    ASSERT_EQ(shape->teams[1].mirrored, 1u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ((int8_t)turned[i], -(int8_t)file[i]) << i;
    for (int g = 0; g < 2; g++)
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 5; c++)
                for (int i = 0; i < 2; i++) {
                    size_t at = BLOCK_GRIDS + g * BLOCK_GRID_BYTES + 10 * r + 2 * c + i;
                    size_t from = BLOCK_GRIDS + g * BLOCK_GRID_BYTES + 10 * (4 - r) + 2 * (4 - c) + i;
                    EXPECT_EQ((int8_t)turned[at], -(int8_t)file[from]) << g << r << c << i;
                }
    uint8_t copy[FORM_BLOCK_BYTES];
    std::memcpy(copy, turned, sizeof copy);
    FORM_orientTeams();
    EXPECT_EQ(std::memcmp(copy, turned, sizeof copy), 0);
    away->side = 0;
    FORM_orientTeams();
    EXPECT_EQ(std::memcmp(file, turned, FORM_BLOCK_BYTES), 0);
    EXPECT_EQ(shape->recomputed, 0u); // the targets are made afresh
}

TEST_F(FormationTest, AFormationWithoutAGoalkeeperNumbersItsSlotsFromOne)
{
    home->onPitch = 10;
    LINEUP_selectTacticSet(home, 2); // 0-5-4-1
    std::set<uint32_t> slots;
    for (uint32_t i = 0; i < home->onPitch; i++)
        slots.insert(home->players[i]->formationSlot);
    EXPECT_EQ(slots, (std::set<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(std::memcmp(shape->teams[0].blocks[0], formationBlocks().data(), FORM_BLOCK_BYTES), 0);
}

struct GridCase {
    int32_t x, z;
    int32_t targetX, targetZ;
};

// The reference point indexes the grid; off the pitch the edge cells serve,
// on the far goal line the last row (row 3 at fraction 1.0).
TEST_F(FormationTest, AGridTargetBlendsItsCellAndTheEdgesServeOffThePitch)
{
    const GridCase cases[] = {
        {0, 0, 0, 0},          {0, 2832, 0, 640},      {0, 3500, 0, 640},     {0, -2900, 0, -640},
        {510, 708, 160, 160},  {-2040, -2832, -640, -640}, {2040, 1416, 640, 320}, {255, -354, 80, -80},
    };
    for (const GridCase &c : cases) {
        linearBlock(1, 3);
        ballAt(c.x, c.z);
        FORM_update(PHASE_IN_PLAY, 1);
        const GamePoint &t = shape->teams[1].targets[3];
        EXPECT_EQ(t.x, c.targetX) << c.x << " " << c.z;
        EXPECT_EQ(t.z, c.targetZ) << c.x << " " << c.z;
    }
}

TEST_F(FormationTest, PhaseZeroWithoutOwnerOrKickerPlacesTheKickOffShape)
{
    shape->recomputed = 0;
    FORM_update(0, 0);
    EXPECT_EQ(shape->recomputed, 0u); // no grid targets
    for (uint32_t t = 0; t < 2; t++) {
        int32_t at = t == (AI_getState()->attackingTeam & 1) ? BLOCK_KICKOFF : BLOCK_KICKOFF_OTHER;
        for (int k = 0; k < FORM_SLOTS; k++) {
            const uint8_t *block = shape->teams[t].blocks[k];
            EXPECT_EQ(shape->teams[t].targets[k].x, (int8_t)block[at] * 32) << t << " " << k;
            EXPECT_EQ(shape->teams[t].targets[k].z, (int8_t)block[at + 1] * 32) << t << " " << k;
        }
    }
    // The away side, not kicking off, stands in its own half.
    for (int k = 0; k < FORM_SLOTS; k++)
        EXPECT_GT(shape->teams[1].targets[k].z, 0) << k;
}

// The kicking shape goes to the restart team whoever took the last restart:
// a taker left over from the half before must not turn the defenders into
// the kicking side.
TEST_F(FormationTest, TheKickOffShapeFollowsTheRestartTeamNotAnEarlierTaker)
{
    const struct {
        uint32_t kicking;
        int32_t lastTaker; // the team of the earlier restart's taker, -1 none
    } cases[] = {{0, -1}, {1, -1}, {0, 0}, {1, 1}, {0, 1}, {1, 0}};
    for (const auto &c : cases) {
        AI_getState()->attackingTeam = c.kicking;
        AI_getState()->restartTaker = c.lastTaker < 0 ? nullptr : (c.lastTaker ? away : home)->players[9];
        FORM_update(0, 1);
        for (uint32_t t = 0; t < 2; t++) {
            int32_t at = t == c.kicking ? BLOCK_KICKOFF : BLOCK_KICKOFF_OTHER;
            for (int k = 0; k < FORM_SLOTS; k++) {
                const uint8_t *block = shape->teams[t].blocks[k];
                EXPECT_EQ(shape->teams[t].targets[k].x, (int8_t)block[at] * 32) << c.kicking << c.lastTaker << t << k;
                EXPECT_EQ(shape->teams[t].targets[k].z, (int8_t)block[at + 1] * 32) << c.kicking << c.lastTaker << t << k;
            }
        }
    }
    AI_getState()->restartTaker = nullptr;
}

TEST_F(FormationTest, AShootOutKickPutsEveryoneOnTheCentre)
{
    for (int round = 0; round < 2; round++) {
        FORM_update(PHASE_IN_PLAY, 1);
        if (round == 0) {
            FORM_update(6, 0);
        } else {
            AI_getState()->periodKind = PERIODKIND_SHOOTOUT;
            FORM_update(PHASE_IN_PLAY, 1);
        }
        for (const FormTeamShape &t : shape->teams)
            for (const GamePoint &p : t.targets)
                EXPECT_TRUE(p.x == 0 && p.z == 0) << round;
    }
}

TEST_F(FormationTest, OnlyAMoveOfMoreThan160OrAForceRecomputes)
{
    ballAt(0, 0);
    FORM_update(PHASE_IN_PLAY, 1);
    const GamePoint marker{4321, 0, 4321};
    auto untouched = [&] { return shape->teams[1].targets[2].x == marker.x; };
    shape->teams[1].targets[2] = marker;
    ballAt(100, 60); // 130 octagonal
    FORM_update(PHASE_IN_PLAY, 0);
    EXPECT_TRUE(untouched());
    FORM_update(PHASE_IN_PLAY, 1);
    EXPECT_FALSE(untouched());
    shape->teams[1].targets[2] = marker;
    ballAt(200, 60);
    FORM_update(PHASE_IN_PLAY, 0);
    EXPECT_TRUE(untouched()); // within 160 of the last recomputation still
    ballAt(300, 60);
    FORM_update(PHASE_IN_PLAY, 0);
    EXPECT_FALSE(untouched());
}

// At a throw-in the outfield targets close on the reference point by 0.75;
// at a corner they close along z by class (defence 0.95, midfield 0.6,
// attack 0.8) about the reference z.
TEST_F(FormationTest, ThrowInsAndCornersDrawTheShapeIn)
{
    ballAt(1800, 1000);
    FORM_update(PHASE_IN_PLAY, 1);
    GamePoint open[FORM_SLOTS];
    std::memcpy(open, shape->teams[1].targets, sizeof open);
    const GamePoint &ref = shape->reference[1];
    FORM_update(1, 1);
    for (uint32_t i = 1; i < away->onPitch; i++) {
        uint32_t k = away->players[i]->formationSlot;
        EXPECT_NEAR(shape->teams[1].targets[k].x, ref.x + 0.75 * (open[k].x - ref.x), 0.5) << i;
        EXPECT_NEAR(shape->teams[1].targets[k].z, ref.z + 0.75 * (open[k].z - ref.z), 0.5) << i;
    }
    FORM_update(2, 1);
    const double zShares[4] = {1.0, 0.95, 0.6, 0.8};
    for (uint32_t i = 0; i < away->onPitch; i++) {
        const MatchPlayer *p = away->players[i];
        uint32_t k = p->formationSlot;
        EXPECT_EQ(shape->teams[1].targets[k].x, open[k].x) << i;
        EXPECT_NEAR(shape->teams[1].targets[k].z, ref.z + zShares[p->roleClass] * (open[k].z - ref.z), 0.5) << i;
    }
}

// At a penalty the six outfield players nearest the goal take the fixed
// points, the defending team the first group; nobody stands in the arc, so
// on this pitch the defenders' point (-155, 1849), 435 from the spot, goes
// round the arc to 1553.
TEST_F(FormationTest, APenaltyLinesBothTeamsUpOutsideTheArea)
{
    ballAt(0, 2832 - 576); // the spot of the goal team 1 defends
    FORM_update(4, 1);
    const std::set<std::pair<int32_t, int32_t>> defending = {{1107, 2425}, {952, 1904},  {430, 1894},
                                                             {-155, 1849}, {-750, 1904}, {-1107, 2480}};
    const std::set<std::pair<int32_t, int32_t>> other = {{1107, 2325}, {1107, 2050}, {530, 1904},
                                                         {-256, 1867}, {-677, 1904}, {-1089, 2389}};
    for (uint32_t t = 0; t < 2; t++) {
        const MatchTeam *team = MATCH_getTeam(t);
        const std::set<std::pair<int32_t, int32_t>> &group = t == 1 ? defending : other;
        int32_t taken = 0;
        for (uint32_t i = 1; i < team->onPitch; i++) {
            const GamePoint &p = shape->teams[t].targets[team->players[i]->formationSlot];
            taken += (int32_t)group.count({p.x, p.z});
            double dz = p.z - (2832 - 576);
            EXPECT_FALSE(std::abs(p.x) < 240 && p.x * p.x + dz * dz < 719.0 * 719.0) << t << " " << i; // the arc, to the unit
        }
        EXPECT_EQ(taken, t == 1 ? 5 : 6) << t;
    }
    bool round = false;
    for (uint32_t i = 1; i < away->onPitch; i++) {
        const GamePoint &p = shape->teams[1].targets[away->players[i]->formationSlot];
        round = round || (p.x == -155 && p.z == 1553);
    }
    EXPECT_TRUE(round);
}

// With fewer than four players on the pitch nobody takes a point (the count
// would be negative), and the second team takes no more than the first.
TEST_F(FormationTest, APenaltyWithFewPlayersGivesNoPoints)
{
    ballAt(0, -(2832 - 576));
    home->onPitch = 3;
    FORM_update(4, 1);
    for (uint32_t t = 0; t < 2; t++) {
        const MatchTeam *team = MATCH_getTeam(t);
        for (uint32_t i = 1; i < team->onPitch; i++) {
            const GamePoint &p = shape->teams[t].targets[team->players[i]->formationSlot];
            EXPECT_FALSE(p.x == 1107 || p.x == -1107 || p.x == -1089) << t << " " << i;
        }
    }
}

struct ReferenceCase {
    const char *what;
    uint32_t phase;
    int32_t ballX, ballZ;
    GamePoint home, away;
};

TEST_F(FormationTest, RestartsHaveTheirOwnReferencePoints)
{
    AI_getState()->attackingTeam = 0; // the restart team, attacking positive z
    const ReferenceCase cases[] = {
        {"a free kick far out", 5, 1000, -1000, {300, 0, 1400}, {300, 0, 1400}},
        {"a free kick near goal", 5, -1000, 500, {-300, 0, 2352}, {-300, 0, 2352}},
        {"a goal kick", 3, 500, -2500, {0, 0, -1416}, {0, 0, 0}},
        {"a throw-in", 1, 2040, 300, {2040, 0, 300}, {2040, 0, 300}},
    };
    for (const ReferenceCase &c : cases) {
        ballAt(c.ballX, c.ballZ);
        FORM_update(c.phase, 1);
        for (uint32_t t = 0; t < 2; t++) {
            const GamePoint &want = t == 0 ? c.home : c.away;
            EXPECT_EQ(shape->reference[t].x, want.x) << c.what << " " << t;
            EXPECT_EQ(shape->reference[t].z, want.z) << c.what << " " << t;
        }
    }
    // The keeper holding the ball: his team's point is in its own half.
    MatchPlayer *keeper = away->players[0];
    players.place(keeper, 0, 2700);
    BALL_take(keeper, 0);
    keeper->state = 513;
    FORM_update(PHASE_IN_PLAY, 1);
    EXPECT_EQ(shape->reference[1].z, 1416);
    EXPECT_EQ(shape->reference[0].z, 0);
    EXPECT_EQ(shape->referencePlayer, nullptr);
}

struct PushCase {
    uint8_t height, pressing;
    uint32_t ticks;
    bool chaserRuns;
    int32_t push;
};

// In play the possessing team's point goes up by its line height and its
// pressing since it won the ball.
TEST_F(FormationTest, InPlayThePossessingTeamPushesUp)
{
    const PushCase cases[] = {
        {2, 2, 0, false, 0},     {0, 2, 0, false, 320},    {4, 2, 0, false, -320},  {2, 0, 0, false, 1440},
        {2, 0, 100, false, 1280}, {2, 0, 1000, false, -160}, {2, 1, 100, false, 100}, {2, 1, 1000, false, 480},
        {2, 1, 100, true, 960},
    };
    ballAt(0, -500);
    for (const PushCase &c : cases) {
        uint8_t *set = home->sheet + SHEET_SETS;
        set[SET_LINE_HEIGHT] = c.height;
        set[SET_PRESSING] = c.pressing;
        shape->possessingTeam = 0;
        shape->possessionTick = 50;
        AI_getState()->tickCount = 50 + c.ticks;
        home->chaser = home->players[9];
        home->players[9]->state = c.chaserRuns ? 777 : 0;
        FORM_update(PHASE_IN_PLAY, 1);
        EXPECT_EQ(shape->reference[0].z, -500 + c.push) << (int)c.height << " " << (int)c.pressing << " " << c.ticks;
        EXPECT_EQ(shape->reference[1].z, -500);
    }
}

TEST_F(FormationTest, ARestartTargetForOnePlayer)
{
    AI_getState()->attackingTeam = 1;
    MatchPlayer *p = away->players[4];
    const uint8_t *block = shape->teams[1].blocks[p->formationSlot];
    GamePoint out{};
    EXPECT_EQ(FORM_targetFor(FORMKIND_KICKOFF, p, &out), 0);
    EXPECT_EQ(out.x, (int8_t)block[BLOCK_KICKOFF] * 32);
    EXPECT_EQ(out.z, (int8_t)block[BLOCK_KICKOFF + 1] * 32);
    FORM_targetFor(FORMKIND_KICKOFF, home->players[4], &out);
    EXPECT_EQ(out.z, (int8_t)shape->teams[0].blocks[home->players[4]->formationSlot][BLOCK_KICKOFF_OTHER + 1] * 32);
    FORM_targetFor(FORMKIND_CENTRE, p, &out);
    EXPECT_TRUE(out.x == 0 && out.z == 0);
    shape->teams[1].targets[p->formationSlot] = {77, 0, -88};
    FORM_targetFor(FORMKIND_PENALTY, p, &out);
    EXPECT_TRUE(out.x == 77 && out.z == -88);
    // A goal kick's target is the grid target of the goal kick's reference,
    // whatever the shape holds now.
    ballAt(0, 0);
    FORM_update(PHASE_IN_PLAY, 1);
    FORM_targetFor(FORMKIND_GOAL_KICK, p, &out);
    FORM_update(FORMKIND_GOAL_KICK, 1);
    EXPECT_EQ(out.x, shape->teams[1].targets[p->formationSlot].x);
    EXPECT_EQ(out.z, shape->teams[1].targets[p->formationSlot].z);
}

} // namespace
