// The goalkeeper's save search over the built clips: what it answers for a
// set of rows is what the rows answer one by one, the first in the caller's
// order at the earliest time.
#include "game/match/ball/ballflight.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keeper.h"
#include "tests/game/match/player/player_fixture.h"

#include <vector>

namespace {

class SaveSearchTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KEEPER_clearWords();
        KEEPER_initSaves();
        keeper = player(0, 0); // defends the goal at -half length
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                if (player(t, s) != keeper)
                    place(player(t, s), (int32_t)s * 150 - 800, 1200 + (int32_t)t * 400);
    }
    struct Answer {
        int32_t row = -1, time = 0, delay = 0, animation = 0;
        GamePoint ball{}, stand{};
    };
    Answer search(MatchPlayer *rival, std::vector<SaveCandidate> rows)
    {
        Answer a;
        a.row = PLAYER_findSaveAnimation(keeper, rival, rows.data(), (int32_t)rows.size(), &a.time, &a.ball,
                                         &a.delay, &a.stand, &a.animation);
        return a;
    }
    MatchPlayer *keeper;
};

struct Shot {
    const char *name;
    int32_t x, z, vx, vy, vz; // from the goal line out; 16.16 per tick
    int32_t keeperX, keeperZ;
};

// Balls at him from in front and across, on the ground and bouncing, with him
// on his line, off it, and out of his area.
const Shot kShots[] = {
    {"a roll at him", 40, 900, 0, 0, -(6 << 16), 0, 200},
    {"a roll across the area", -700, 500, 7 << 16, 0, -(2 << 16), 0, 150},
    {"a bouncing ball", 200, 1100, -(1 << 16), 5 << 16, -(8 << 16), 0, 120},
    {"a slow ball from the side", 900, 300, -(4 << 16), 0, 0, 100, 300},
    {"a pass outside his area", 300, 1500, 0, 0, -(3 << 16), 0, 900},
};

TEST_F(SaveSearchTest, TheFirstRowInOrderAtTheEarliestTimeWins)
{
    int32_t hl = PITCH_get()->halfLength, found = 0;
    // The plan's rows whose clips have a contact frame: one without ends
    // every search at once.
    std::vector<SaveCandidate> plan;
    for (const SaveCandidate &r : PLAYER_GATHER_PLAN) {
        int32_t d = 0, h = 0;
        if (Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h) >= 0)
            plan.push_back(r);
    }
    ASSERT_GE(plan.size(), 2u);
    for (const Shot &s : kShots)
        for (MatchPlayer *rival : {keeper, player(1, 9)}) {
            place(keeper, s.keeperX, -hl + s.keeperZ);
            place(player(1, 9), s.x + 300, -hl + s.z + 200);
            GamePoint from = {s.x, 0, -hl + s.z};
            BALL_setPosition(&from, 0, 0);
            MATCH_getBall()->owner = nullptr;
            BALL_launch(&MATCH_getBall()->path, s.vx, s.vy, s.vz, 0, -1);
            Answer all = search(rival, plan);
            // Each row alone: the earliest of them, the first in order on a tie.
            Answer best;
            for (int32_t i = 0; i < (int32_t)plan.size(); i++) {
                Answer one = search(rival, {plan[(size_t)i]});
                if (one.row >= 0 && (best.row < 0 || one.time < best.time)) {
                    best = one;
                    best.row = i;
                }
            }
            EXPECT_EQ(all.row, best.row) << s.name;
            if (all.row < 0 || best.row < 0)
                continue;
            found++;
            EXPECT_EQ(all.time, best.time) << s.name;
            EXPECT_EQ(all.delay, best.delay) << s.name;
            EXPECT_EQ(all.animation, best.animation) << s.name;
            EXPECT_EQ(all.stand.x, best.stand.x) << s.name;
            EXPECT_EQ(all.stand.z, best.stand.z) << s.name;
            EXPECT_EQ(all.ball.x, best.ball.x) << s.name;
            EXPECT_EQ(all.ball.z, best.ball.z) << s.name;
        }
    EXPECT_GT(found, 0) << "some shot is met";
}

} // namespace
