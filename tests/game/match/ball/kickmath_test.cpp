#include "game/match/ball/kick.h"

#include "game/match/ball/ballmath.h"
#include "tests/game/match/ball/ball_fixture.h"

#include "engine/math/fix.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class KickMathTest : public BallTest {
protected:
    // The heights of a flight launched straight up from the ground: entry n
    // is the height after n ticks, until the first bounce.
    std::vector<int32_t> heights(int32_t vy)
    {
        place(0, 0, 0);
        BALL_launch(&path(), 0, vy, 0, 0, BALL_PATH_SLOTS);
        std::vector<int32_t> out = {0};
        for (int32_t t = 0; t < path().tickCount && !(slotAt(t).flags & BALL_SLOT_BOUNCE); t++)
            out.push_back(slotAt(t).y);
        return out;
    }
};

double units(int32_t v)
{
    return v / 65536.0;
}

} // namespace

TEST_F(KickMathTest, TablesHoldTheirStatedValues)
{
    EXPECT_EQ(KICK_expEntry(0, 1), 65537);
    EXPECT_EQ(KICK_expEntry(0, 0), 65536);
    EXPECT_EQ(KICK_expEntry(3, 20), (int64_t)std::llround(std::exp(10.0) * 65536.0));
    EXPECT_EQ(KICK_lambertUpper(511), 0);
    EXPECT_EQ(KICK_lambertLower(511), 64225);
    // Both branches at the table's near end: W(x) e^W(x) = x.
    double x0 = -513.0 / (1024.0 * std::exp(1.0));
    double w0 = KICK_lambertUpper(0) / 65536.0 - 1.0, w1 = KICK_lambertLower(0) / 65536.0 - 2.7;
    EXPECT_NEAR(w0 * std::exp(w0), x0, 1e-4);
    EXPECT_NEAR(w1 * std::exp(w1), x0, 1e-4);
}

TEST_F(KickMathTest, ExponentialAndLogarithm)
{
    const struct {
        double x;
    } cases[] = {{0.01}, {0.5}, {1.0}, {1.5}, {7.25}, {100.0}, {20000.0}};
    for (const auto &c : cases) {
        int32_t x = (int32_t)std::lround(c.x * 65536.0);
        EXPECT_NEAR(units(KICK_fixLn(x)), std::log(units(x)), 2e-4) << c.x;
        int32_t u = (int32_t)std::lround(std::log(c.x) * 65536.0);
        EXPECT_NEAR(units(KICK_fixExp(u)) / c.x, 1.0, 1e-3) << c.x;
    }
    EXPECT_EQ(KICK_fixExp(0), 65536);
    EXPECT_EQ(KICK_fixExp(-0xA65B0), 0);
}

// The ball's inline product rounds as the shift plus bit 15 did, over every
// edge of a word, a dense run about each half of the last place, and a
// scatter of words and of the kick tables' 64-bit entries.
TEST_F(KickMathTest, TheBallsProductRoundsAsTheShiftAndBit15)
{
    auto shifted = [](int64_t a, int64_t b) {
        int64_t p = a * b;
        return (int32_t)((p >> 16) + ((p >> 15) & 1));
    };
    std::vector<int64_t> words = {INT32_MIN, INT32_MIN + 1, -65537, -65536, -65535, -32769, -32768, -32767, -2, -1,
                                  0,         1,             2,      32767,  32768,  32769,  65535,  65536,  65537,
                                  0xFAE1,    0x1998,        INT32_MAX - 1, INT32_MAX};
    for (int64_t v = -70000; v <= 70000; v += 7)
        words.push_back(v);
    uint32_t draw = 7;
    for (int32_t i = 0; i < 3000; i++) {
        draw = draw * 1664525u + 1013904223u;
        words.push_back((int32_t)draw);
    }
    int64_t checked = 0;
    for (int64_t a : words)
        for (int64_t b : {(int64_t)1, (int64_t)-1, (int64_t)0x8000, (int64_t)-0x8000, (int64_t)0x10000, (int64_t)0xFAE1,
                          (int64_t)0x7FFF, (int64_t)INT32_MAX, (int64_t)INT32_MIN, a, (int64_t)(int32_t)(1u - (uint32_t)a)}) {
            ASSERT_EQ(BALL_mul(a, b), shifted(a, b)) << a << " x " << b;
            ASSERT_EQ(BALL_mul(a, b), FX_mul((int32_t)a, (int32_t)b)) << a << " x " << b;
            checked++;
        }
    for (int32_t p = 0; p < 4; p++)
        for (int32_t d = 0; d < 32; d++)
            for (int64_t r : {(int64_t)1, (int64_t)0x7FFF, (int64_t)0x8000, (int64_t)0x10000, (int64_t)0x123456,
                              (int64_t)-0x8000, (int64_t)0x7FFFFFFF / (KICK_expEntry(p, d) >> 16 | 1)})
                ASSERT_EQ(BALL_mul(r, KICK_expEntry(p, d)), shifted(r, KICK_expEntry(p, d))) << p << " " << d << " " << r;
    EXPECT_GT(checked, 100000);
}

// The kept logarithms answer what the digit walk gives: over a dense run
// about 1.0 (where the flights' arguments lie), every edge of the argument,
// and a scatter whose arguments share rows, each asked in turn so that a row
// changes hands many times, and asked again after its row was taken.
TEST_F(KickMathTest, KeptLogarithmsAnswerWhatTheDigitsGive)
{
    std::vector<int32_t> xs = {INT32_MIN, -1, 0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x10001, 0x20000,
                               INT32_MAX - 1, INT32_MAX};
    for (int32_t x = 0x10000 - 3000; x <= 0x10000 + 3000; x++)
        xs.push_back(x);
    uint32_t draw = 99;
    for (int32_t i = 0; i < 20000; i++) {
        draw = draw * 1664525u + 1013904223u;
        xs.push_back((int32_t)(draw >> (draw & 7)));
    }
    KICK_setLnMemo(0);
    std::vector<int32_t> digits;
    for (int32_t x : xs)
        digits.push_back(KICK_fixLn(x));
    KICK_setLnMemo(1);
    for (int32_t pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < xs.size(); i++) {
            size_t j = pass == 0 ? i : xs.size() - 1 - i;
            ASSERT_EQ(KICK_fixLn(xs[j]), digits[j]) << "x " << xs[j] << " pass " << pass;
        }
}

// Beyond ln 32768 the result does not fit a 16.16 word and the digit walk
// would run past the table's four rows: it saturates at the largest value.
TEST_F(KickMathTest, ExponentialSaturatesBeyondTheWord)
{
    int32_t top = KICK_fixExp(0xA65AF);
    EXPECT_GT(top, 32766 * 65536);
    for (int32_t u : {0xA65B0, 11 << 16, 16 << 16, 0x7FFFFFFF})
        EXPECT_EQ(KICK_fixExp(u), top) << u;
}

TEST_F(KickMathTest, ClosedFormsAgreeWithTheIntegrator)
{
    for (int32_t vy : {1 * ONE, 2 * ONE, 4 * ONE, 6 * ONE + 0x8000, 9 * ONE, 12 * ONE, 14 * ONE}) {
        std::vector<int32_t> h = heights(vy);
        int32_t top = 0;
        for (int32_t y : h)
            top = y > top ? y : top;
        EXPECT_NEAR(units(KICK_apexHeight(0, KICK_ticksToApex(vy))), units(top), 2.0) << units(vy);
        for (int32_t n = 1; n < (int32_t)h.size(); n += 3)
            EXPECT_NEAR(units(KICK_heightAfter(0, vy, n << 16)), units(h[n]), 2.0) << units(vy) << " tick " << n;
        // The ticks at which the flight passes heights below its apex.
        for (int32_t frac : {1, 3, 5, 7}) {
            int32_t level = (int32_t)((int64_t)top * frac / 8);
            int32_t late, early;
            ASSERT_EQ(KICK_timesAtHeight(0, level, vy, &late, &early), 1) << units(vy);
            int32_t up = -1, down = -1;
            for (int32_t n = 1; n < (int32_t)h.size(); n++) {
                if (up < 0 && h[n] >= level)
                    up = n;
                if (up >= 0 && down < 0 && h[n] < level)
                    down = n;
            }
            // The crossing lies between the ticks before and after it.
            EXPECT_NEAR(units(early), up - 0.5, 1.5) << units(vy) << " level " << units(level);
            if (down >= 0) {
                EXPECT_NEAR(units(late), down - 0.5, 1.5) << units(vy) << " level " << units(level);
            }
        }
        // The apex time a wanted apex needs gives back the launch speed.
        int32_t t = KICK_apexTimeForHeight(0, KICK_apexHeight(0, KICK_ticksToApex(vy)));
        EXPECT_NEAR(units(KICK_speedForApexTime(t)), units(vy), 0.05) << units(vy);
    }
}

TEST_F(KickMathTest, NoSolutionAboveTheApex)
{
    int32_t late, early;
    int32_t apex = KICK_apexHeight(0, KICK_ticksToApex(5 * ONE));
    EXPECT_EQ(KICK_timesAtHeight(0, apex - 4 * ONE, 5 * ONE, &late, &early), 1);
    EXPECT_EQ(KICK_timesAtHeight(0, apex + 4 * ONE, 5 * ONE, &late, &early), 0);
    // No apex reaches 2000 units above the launch.
    EXPECT_EQ(KICK_apexTimeForHeight(0, 2000 * ONE), -1);
}

TEST_F(KickMathTest, FewerThanHalfATickGivesFifteen)
{
    EXPECT_EQ(KICK_rollSpeed(100 * ONE, 0x7FFF), 15 * ONE);
    EXPECT_EQ(KICK_verticalSpeedFor(0, 100 * ONE, 0x7FFF), 15 * ONE);
    EXPECT_NE(KICK_rollSpeed(100 * ONE, 0x8000), 15 * ONE);
}

TEST_F(KickMathTest, RollFormulasMatchTheRollingBall)
{
    // A roll of 16.2 loses 1.5% a tick: 480 units take 38.9 ticks and end at 9.0.
    int32_t n = KICK_rollTicks(480 * ONE, 9 * ONE);
    EXPECT_NEAR(units(n), 38.9, 0.1);
    EXPECT_NEAR(units(KICK_rollSpeed(480 * ONE, n)), 16.2, 0.05);
}

TEST_F(KickMathTest, TicksForSpeedSearchesTheDistanceTable)
{
    const uint16_t *table = KICK_getDistanceTable();
    EXPECT_EQ(KICK_ticksForSpeed(10 * ONE, 20 * ONE), 1); // faster than one tick
    EXPECT_EQ(KICK_ticksForSpeed(5000 * ONE, ONE), KICK_TABLE_TICKS - 1);
    for (int32_t t : {2, 17, 60, 200}) {
        int32_t distance = FIX_div(25 * ONE, table[t]);
        EXPECT_NEAR(KICK_ticksForSpeed(distance, 25 * ONE), t, 1) << t;
    }
}

TEST_F(KickMathTest, TimedKicksArriveOnTime)
{
    const struct {
        GamePoint to;
        int32_t ticks;
    } cases[] = {{{800, 0, 300}, 40}, {{-200, 60, 900}, 45}, {{0, 100, 400}, 30}, {{1500, 0, -600}, 90},
                 {{120, 0, 40}, 8}};
    for (const auto &c : cases) {
        place(0, 0, 0);
        GamePoint from = ball().pos16, to = {c.to.x << 16, c.to.y << 16, c.to.z << 16};
        GamePoint v;
        ASSERT_EQ(KICK_solveTimed(&from, &to, 0, c.ticks, &v), 0) << c.to.z;
        BALL_launch(&path(), v.x, v.y, v.z, 0, BALL_PATH_SLOTS);
        const PathSlot &s = slotAt(c.ticks - 1);
        double dx = units(s.x - to.x), dy = units(s.y - to.y), dz = units(s.z - to.z);
        double miss = std::sqrt(dx * dx + dy * dy + dz * dz);
        double length = std::sqrt((double)c.to.x * c.to.x + (double)c.to.y * c.to.y + (double)c.to.z * c.to.z);
        EXPECT_LT(miss, 0.01 * length) << c.to.x << " " << c.to.y << " " << c.to.z;
    }
}

TEST_F(KickMathTest, TimedKickLimits)
{
    GamePoint from = {0, 0, 0}, v;
    GamePoint far = {3000 * ONE, 0, 0};
    EXPECT_EQ(KICK_solveTimed(&from, &far, 0, 20, &v), KICK_LIMITED);
    EXPECT_NEAR(units(FIX_hypot(v.x, v.z)), 35.0, 0.05);
    GamePoint high = {100 * ONE, 2000 * ONE, 0};
    EXPECT_EQ(KICK_solveTimed(&from, &high, 0, 30, &v), KICK_LIMITED);
    EXPECT_EQ(v.y, 25 * ONE);
    EXPECT_LT(units(FIX_hypot(v.x, v.z)), 35.0);
    EXPECT_EQ(KICK_solveTimed(&from, &far, 0, KICK_TABLE_TICKS, &v), KICK_LIMITED);
    EXPECT_EQ(v.x | v.y | v.z, 0);
}

// Each lifted-pass row flies higher: it lands later and serves a longer pass.
TEST_F(KickMathTest, LiftedPassRowsGrowRowByRow)
{
    const LiftedPassRow *rows = KICK_getLiftedPassRows();
    for (int32_t i = 1; i < KICK_LIFTED_ROWS; i++) {
        EXPECT_GE(rows[i].band, rows[i - 1].band) << i;
        EXPECT_GE(rows[i].rollTick, rows[i - 1].rollTick) << i;
    }
    EXPECT_GT(rows[0].band, 0);
    EXPECT_GT(rows[KICK_LIFTED_ROWS - 1].band, rows[0].band);
}

// The aiming's forward problem: where a launch lands and how high it goes.
TEST_F(KickMathTest, SolveLaunchFindsTheLandingOfTheFlight)
{
    for (int32_t vy : {3 * ONE, 7 * ONE}) {
        GameDeltaHeading landing;
        int32_t apex;
        GamePoint v;
        KICK_solveLaunch(256, 12 * ONE, vy, 0, &landing, &apex, &v); // heading 256: along +x
        place(0, 0, 0);
        BALL_launch(&path(), v.x, v.y, v.z, 0, BALL_PATH_SLOTS);
        EXPECT_NEAR(landing.dx, slotAt(path().tickFirstBounce).x >> 16, 0.03 * landing.dx) << units(vy);
        EXPECT_NEAR(landing.dz, 0, 1);
        EXPECT_NEAR(apex, ball().apexHeight, 2) << units(vy);
    }
}
