// Property animators on the timer's own ticks, stepped by hand.
#include "game/fe/core/anim.h"

#include "engine/timer/timer.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fetest::FrontEnd;

// Flag bits that the cases join into one word: a start bit, a curve choice, an optional relative
// bit and the property to drive.
constexpr uint32_t STARTABLE = 1, LINEAR = 1u << 4, CURVE = 1u << 5, RELATIVE = 1u << 6;
constexpr uint32_t X = 1u << 8, OPACITY = 1u << 11;

// Nothing here runs in real time. A test builds one object with one animator, sends it a start
// message, advances the timer by hand and steps the object to read the value.
class Animators : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
    }
    void TearDown() override
    {
        // The layout is freed first because the base TearDown ends by shutting down the heap.
        LAYOUT_free(&screen);
        FrontEnd::TearDown();
    }
    FrontEndObject *make(const lbi::Animator &animator, float baseX = 0.0f)
    {
        lbi::Object o = object("ANIM");
        o.base[0] = baseX;
        o.animators = {animator};
        // The built layout lives in a member so that its bytes stay valid after this method
        // returns, for as long as the object is in use.
        bytes = lbi::build({}, {o}).bytes;
        EXPECT_EQ(LAYOUT_instantiate(&screen, bytes.data(), (uint32_t)bytes.size()), 1) << LAYOUT_lastError();
        return screen.first;
    }
    // A length of 1.0 lasts 100 ticks, so 50 ticks bring such an animator half way.
    static void ticks(int n)
    {
        for (int i = 0; i < n; i++)
            TIMER_simulatetick();
    }
    // The update comes before the apply, so what a test reads afterwards belongs to the current
    // tick.
    static void step(FrontEndObject *o)
    {
        ANIM_updateProperties(o);
        ANIM_applyProperties(o);
    }
    Screen screen{};
    std::vector<uint8_t> bytes;
};

TEST_F(Animators, RunAlongTheirCurveAfterTheirDelay)
{
    // The cubic rows follow a Bezier curve over the four values. With 0, 0, 100, 100 at a quarter
    // of the way, that is 3 * 0.75 * 0.0625 * 100 + 0.015625 * 100 = 15.625. The relative row adds
    // its 5 to the base of 200, and the delayed row has waited only 40 of its 50 ticks, so it
    // shows its first value.
    struct Case {
        const char *what;
        lbi::Animator animator;
        float baseX;
        int ticks;       // after the start and the first step
        float expected;  // x (or opacity) then
    } cases[] = {
        {"linear, half way", {1, STARTABLE | LINEAR | X, 1.0f, 0.0f, {0, 100, 0, 0}}, 0, 50, 50.0f},
        {"linear, done", {1, STARTABLE | LINEAR | X, 1.0f, 0.0f, {0, 100, 0, 0}}, 0, 150, 100.0f},
        {"cubic, half way", {1, STARTABLE | CURVE | X, 1.0f, 0.0f, {0, 0, 100, 100}}, 0, 50, 50.0f},
        {"cubic, a quarter", {1, STARTABLE | CURVE | X, 1.0f, 0.0f, {0, 0, 100, 100}}, 0, 25, 15.625f},
        {"delayed, still waiting", {1, STARTABLE | LINEAR | X, 1.0f, 0.5f, {10, 20, 0, 0}}, 0, 40, 10.0f},
        {"relative", {1, STARTABLE | LINEAR | X | RELATIVE, 1.0f, 0.0f, {0, 10, 0, 0}}, 200, 50, 205.0f},
        {"opacity", {1, STARTABLE | LINEAR | OPACITY, 1.0f, 0.0f, {1, 0, 0, 0}}, 0, 50, 0.5f},
    };
    for (const Case &c : cases) {
        FrontEndObject *o = make(c.animator, c.baseX);
        FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
        step(o); // the delay ends on this step when there is none
        ticks(c.ticks);
        step(o);
        float got = (c.animator.flags & OPACITY) ? o->opacity : o->x;
        EXPECT_NEAR(got, c.expected, 0.01f) << c.what;
    }
}

TEST_F(Animators, AFinishedAnimatorSettlesAndReportsOnce)
{
    FrontEndObject *o = make({7, STARTABLE | LINEAR | X, 0.5f, 0.0f, {0, 30, 0, 0}});
    o->handler = fetest::traceKind;
    FEOBJ_send(o, OMSG_STARTANIM, 0, 0x10007); // only the low 16 bits name it
    step(o);
    // Sixty ticks pass the end of a 0.5 length, which is 50 ticks.
    ticks(60);
    // Drops the messages of the start, so that only what the three steps below send is counted.
    take();
    step(o);
    step(o);
    step(o);
    EXPECT_EQ(o->x, 30.0f);
    int reports = 0;
    for (const std::string &line : take())
        reports += line == "O ANIM 298";
    EXPECT_EQ(reports, 1);
}

TEST_F(Animators, AStartAgainBeginsFromTheFirstValue)
{
    FrontEndObject *o = make({1, STARTABLE | LINEAR | X, 1.0f, 0.0f, {0, 100, 0, 0}});
    FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
    step(o);
    ticks(80);
    step(o);
    EXPECT_NEAR(o->x, 80.0f, 0.01f);
    FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
    step(o);
    EXPECT_EQ(o->x, 0.0f);
}

TEST_F(Animators, AnAnimatorThatCannotStartStaysStill)
{
    // The word has no start bit. The 42 set below differs from both 5 and 100, so a write by the
    // animator would show.
    FrontEndObject *o = make({1, LINEAR | X, 1.0f, 0.0f, {5, 100, 0, 0}});
    o->x = 42.0f;
    FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
    step(o);
    ticks(50);
    step(o);
    EXPECT_EQ(o->x, 42.0f);
}

TEST_F(Animators, AWrappedTimerGivesTheFinalValue)
{
    // The last of the four values is far from the others, so 77 can only come from the end of the
    // curve.
    FrontEndObject *o = make({1, STARTABLE | CURVE | X, 10.0f, 0.0f, {0, 1, 2, 77}});
    FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
    step(o);
    // A start tick ahead of the clock: the counter went round.
    o->animators->startTick = (uint32_t)TIMER_ticks() + 1000;
    step(o);
    step(o);
    EXPECT_EQ(o->x, 77.0f);
}

} // namespace
