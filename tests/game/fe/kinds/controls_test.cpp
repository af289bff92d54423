// The simple controls through their messages: the cycler's steps, the check
// box's flip, the slider's ends, the gauge's segments, the texts' copies and
// the button's state.
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/button.h"
#include "game/fe/kinds/checkbox.h"
#include "game/fe/kinds/cycler.h"
#include "game/fe/kinds/gauge.h"
#include "game/fe/kinds/slider.h"
#include "game/fe/kinds/text.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tests/game/fe/kinds/part_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kindtest::Part;

// Controls are laid out as raw part bytes, opened on one page and then worked through FEOBJ_send.
// The tests judge them by the answers to query messages, by the sounds asked for, by the trace of
// screen calls and, where no message tells, by the part struct itself.
class Controls : public fetest::FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
    }
    static lbi::Object control(const char *id, uint8_t kind, const Part &part)
    {
        lbi::Object o = object(id, 0, 0, 100, 20);
        o.kind = kind;
        o.kindBytes = part.bytes;
        return o;
    }
    // Opens a page holding the given objects and gives back the first of them; the others hang on
    // its next pointer. Null comes back both when no screen is open and when the page has no
    // objects, so a test that expects null has to tell the two apart itself.
    FrontEndObject *open(const std::vector<lbi::Object> &objects)
    {
        SCREEN_register("page", fetest::traceScreen, 25);
        layout("page.lbi", {}, objects);
        FE_gotoScreen("page", 0);
        FE_update();
        // Requests made while the page opened are dropped here, so a later sounds() holds just
        // what the test caused.
        WIDGET_clearRequests();
        return SCREEN_top() ? SCREEN_top()->first : nullptr;
    }
};

TEST_F(Controls, ACyclerStepsOverUnavailableChoicesAndIgnoresIndexesOutsideItsChoices)
{
    // A cycler's record is a head of 220 bytes and 100 bytes for each choice, so four choices take
    // 620.
    Part p(220 + 4 * 100);
    // Byte 216 is the number of choices and byte 217 the choice it starts on.
    p.u8(216, 4).u8(217, 1);
    // Choice 2 gets no picture name, and that is what makes it unavailable at the start.
    for (uint32_t i : {0u, 1u, 3u})
        p.name(220 + 100 * i + 2, "cycle.fsh");
    FrontEndObject *c = open({control("CYCL", 2, p)});
    // The steps run on one cycler, each from the choice the step before left: 1, 3, 0, 3, 1 and so
    // on. A step put in between shifts what the later ones expect.
    struct Step {
        const char *what;
        int32_t message;
        intptr_t b;
        int32_t choice;
    } steps[] = {
        {"next from 1 passes the unavailable 2", 900, 0, 3}, {"next from the last wraps", 900, 0, 0},
        {"previous from the first wraps", 901, 0, 3},        {"set", 902, 1, 1},
        {"set past the choices is ignored", 902, 7, 1},      {"set below them too", 902, -1, 1},
        {"choice 2 made available", 908, 2, 1},              {"next reaches it", 900, 0, 2},
        {"availability past the choices is ignored", 909, 9, 2},
        {"locked: next ignored", 906, 0, 2},                 {"", 900, 0, 2},
        {"", 901, 0, 2},                                     {"unlocked", 907, 0, 2},
        {"", 901, 0, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        FEOBJ_send(c, s.message, 0, s.b);
        EXPECT_EQ(FEOBJ_send(c, 903, 0, 0), s.choice);
    }
    // Message 906 locks the cycler: stepping and the toggle are ignored, yet the hit test still
    // answers 1, so the pointer goes on finding it.
    FEOBJ_send(c, 906, 0, 0);
    c->state = 0;
    FEOBJ_send(c, OMSG_TOGGLE, 0, 0);
    EXPECT_EQ(c->state, 0) << "a locked cycler ignores the toggle";
    EXPECT_EQ(FEOBJ_send(c, OMSG_HITTEST, 0, 0), 1);
}

// With no names all three choices are unavailable. The search for the next one has to end after a
// round and leave choice 2, though that one is unavailable as well.
TEST_F(Controls, ACyclerWithoutAvailableChoicesKeepsItsChoice)
{
    Part p(220 + 3 * 100);
    p.u8(216, 3).u8(217, 2);
    FrontEndObject *c = open({control("CYCL", 2, p)});
    FEOBJ_send(c, 900, 0, 0);
    FEOBJ_send(c, 901, 0, 0);
    EXPECT_EQ(FEOBJ_send(c, 903, 0, 0), 2);
}

TEST_F(Controls, ALayoutCyclerWithMoreChoicesThanItsRecordHoldsIsRefused)
{
    // The record has room for one choice, 320 bytes, while byte 216 claims three, which would need
    // 520.
    Part p(220 + 100);
    p.u8(216, 3);
    EXPECT_EQ(open({control("CYCL", 2, p)}), nullptr);
    // A null from open could also mean that no screen came up; the name on top of the stack rules
    // that out.
    EXPECT_STREQ(SCREEN_at(SCREEN_depth() - 1)->name, "page") << "the page opens, without objects";
}

TEST_F(Controls, ACheckBoxFlipsOnAnActivatingReleaseOnly)
{
    lbi::Object box = control("CHEK", 10, Part(304));
    // The box carries one action, bound to the word 0x40000, which sends 18 to the screen. It
    // shows in the trace as "S page 18", and the left button flips the box without it because its
    // word is another one.
    box.actions = {lbi::Action{-1, -1, 265, 0x40000, 0, 18, 0, 5}};
    FrontEndObject *c = open({box});
    struct Case {
        const char *what;
        uint32_t flags, word;
        int32_t checked;
        bool actions;
    } cases[] = {
        {"activate flips it on", 0, 0x40000, 1, true},
        {"the pointer's left button flips it back", 0, 0x40000000, 0, false},
        {"a key does not", 0, 0x41, 0, false},
        {"disabled: nothing", FEOBJ_DISABLED, 0x40000, 0, false},
        {"hidden: nothing", FEOBJ_HIDDEN, 0x40000, 0, false},
    };
    // The checked state carries over from case to case: on, off, then three cases that must leave
    // it off.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The flags are set whole, so a disabled or hidden case leaves nothing behind for the next
        // one.
        c->flags = FEOBJ_ACTIVE | k.flags;
        take();
        uint32_t word = k.word;
        FEOBJ_send(c, OMSG_RELEASE, (intptr_t)&word, word);
        EXPECT_EQ(FEOBJ_send(c, 1401, 0, 0), k.checked);
        std::vector<std::string> t = take();
        EXPECT_EQ(std::count(t.begin(), t.end(), "S page 18"), k.actions ? 1 : 0);
    }
}

Part sliderPart(int32_t minimum, int32_t maximum)
{
    Part p(360);
    // On these numbers the knob runs from 0 to 100, which is the track's 110 less 10. With a range
    // of 0 to 10 one step of the value is 10 units, so 9 puts the knob at 90.
    p.f32(316, 10).f32(320, 10).f32(324, 0).f32(328, 110);
    p.u32(332, (uint32_t)minimum).u32(336, (uint32_t)maximum);
    return p;
}

TEST_F(Controls, ASliderStopsAtItsEndsWithOneBump)
{
    FrontEndObject *s = open({control("SLID", 9, sliderPart(0, 10))});
    auto *slider = static_cast<Slider *>(s->kindPart);
    FEOBJ_send(s, 1300, 0, 9);
    EXPECT_FLOAT_EQ(slider->knobX, 90.0f);
    // Sound 4 goes with a move and sound 6 with reaching an end. From 9, +3 would be 12 and is
    // held at 10 with a 6; the next +3 moves nothing and is silent. From 9 again, -20 stops at 0
    // in the same way.
    struct Step {
        int32_t delta, value;
        std::vector<int32_t> sounds;
    } steps[] = {{3, 10, {6}}, {3, 10, {}}, {-1, 9, {4}}, {-20, 0, {6}}, {-1, 0, {}}, {1, 1, {4}}};
    for (const Step &k : steps) {
        SCOPED_TRACE(k.delta);
        WIDGET_clearRequests();
        FEOBJ_send(s, 1302, 0, k.delta);
        EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), k.value);
        EXPECT_EQ(sounds(), k.sounds);
    }
    // Message 1303 lowers the maximum to 5. The value 1 still fits and stays; 50 is then held at
    // 5, and the knob stands at 100 because 5 is now the far end.
    FEOBJ_send(s, 1303, 0, 5);
    EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), 1);
    FEOBJ_send(s, 1300, 0, 50);
    EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), 5);
    EXPECT_FLOAT_EQ(slider->knobX, 100.0f);
}

TEST_F(Controls, ADraggedKnobFollowsThePointerAndBumpsOnceAtAnEnd)
{
    FrontEndObject *s = open({control("SLID", 9, sliderPart(0, 10))});
    auto *slider = static_cast<Slider *>(s->kindPart);
    // The focus flag is set by hand, since no focus message is sent in this test.
    s->flags |= FEOBJ_FOCUSED;
    // The pointer's x travels in the low 11 bits of the word, which the tick gets by address.
    auto tickAt = [&](int32_t x) {
        uint32_t word = (uint32_t)x & 0x7FF;
        FEOBJ_send(s, OMSG_TICK, (intptr_t)&word, 3);
    };
    // The tick has to come before the press: it is what notes that the pointer lies over the knob,
    // and the press takes hold on that.
    tickAt(5);
    ASSERT_TRUE(slider->flags & SLIDER_OVERKNOB);
    FEOBJ_send(s, OMSG_PRESS, 0, (intptr_t)FE_POINTERLEFT);
    // The knob moves by the pointer's way since the last tick, not to its place. From 5 to 55 is
    // 50 units, hence knob 50 and value 5. From 400 back to 340 is 60 units, so the knob leaves
    // its end at once and stands at 40, although 340 is still far past the track.
    struct Step {
        int32_t x;
        float knob;
        int32_t value;
        std::vector<int32_t> sounds;
    } steps[] = {
        {55, 50.0f, 5, {4}},     // moved freely
        {300, 100.0f, 10, {6}},  // held at the end: one bump
        {400, 100.0f, 10, {}},   // pushed on: no second bump
        {340, 40.0f, 4, {4}},    // back off the end
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.x);
        WIDGET_clearRequests();
        take();
        tickAt(k.x);
        EXPECT_FLOAT_EQ(slider->knobX, k.knob);
        EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), k.value);
        EXPECT_EQ(sounds(), k.sounds);
        std::vector<std::string> t = take();
        // One report is due for each tick of the drag, even at 400, where knob and value stay as
        // they were.
        EXPECT_EQ(std::count(t.begin(), t.end(), "S page 22"), 1) << "the screen hears of the change";
    }
}

TEST_F(Controls, ASliderWithoutARangeHoldsItsMinimumAtTheTrackStart)
{
    // Minimum and maximum are both 5, so there is no range to divide by when the knob is placed.
    // Values on either side of 5 are held to it.
    FrontEndObject *s = open({control("SLID", 9, sliderPart(5, 5))});
    auto *slider = static_cast<Slider *>(s->kindPart);
    for (int32_t value : {7, 0, 5}) {
        FEOBJ_send(s, 1300, 0, value);
        EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), 5);
        EXPECT_FLOAT_EQ(slider->knobX, 0.0f);
    }
    FEOBJ_send(s, 1304, 0, 30);
    EXPECT_EQ(FEOBJ_send(s, 1301, 0, 0), 5);
}

TEST_F(Controls, ASegmentGaugeDrawsAtLeastTwoAndAtMostEightPictures)
{
    FrontEndObject *g = open({control("GAUG", 5, Part(340))});
    auto *gauge = static_cast<BarGauge *>(g->kindPart);
    // The test puts no maximum into the part, so 100 is what the gauge takes by itself.
    EXPECT_EQ(gauge->maximum, 100);
    struct Case {
        int32_t value, segments;
    } cases[] = {{0, 1}, {14, 1}, {15, 1}, {29, 2}, {100, 7}, {250, 7}};
    for (const Case &c : cases) {
        FEOBJ_send(g, 1102, c.value, 0);
        EXPECT_EQ(WIDGET_gaugeSegments(gauge), c.segments) << c.value;
    }
    EXPECT_EQ(gauge->value, 100) << "a value above the maximum is lowered to it";
    // Message 1103 adds to the value: 100 - 130 is -30, which is raised to 0. The gauge takes its
    // number in the first argument, where the slider takes it in the second.
    FEOBJ_send(g, 1103, -130, 0);
    EXPECT_EQ(gauge->value, 0);
    gauge->maximum = 0;
    FEOBJ_send(g, 1102, 40, 0);
    EXPECT_EQ(WIDGET_gaugeSegments(gauge), 1) << "a maximum of 0 divides nothing";
}

TEST_F(Controls, TextsKeepTheirOwnCopies)
{
    Part text(196);
    text.u16(184, 0);
    lbi::Object item = control("ITEM", 22, Part(364));
    FrontEndObject *t = open({control("TEXT", 1, text), item});
    auto *part = static_cast<StaticText *>(t->kindPart);
    EXPECT_EQ(part->text, nullptr) << "id 0 and no text";
    const char16_t given[] = u"Given";
    FEOBJ_send(t, 601, (intptr_t)given, 0);
    ASSERT_NE(part->text, nullptr);
    // The pointers must differ: the control holds a copy, so the caller's buffer may go away or
    // change.
    EXPECT_NE(part->text, given);
    EXPECT_EQ(std::u16string(part->text), u"Given");
    FEOBJ_send(t, 602, 0, 0);
    EXPECT_NE(part->text, nullptr) << "a re-read of id 0 changes nothing";
    FEOBJ_send(t, 600, 0, -3);
    EXPECT_EQ(part->text, nullptr) << "a negative id removes the text";

    // Objects are chained in the order of the layout, so the item follows the text.
    FrontEndObject *i = t->next;
    // One more than an item's room of 32 texts; the last is dropped and the count stays.
    for (int32_t n = 0; n < 33; n++)
        FEOBJ_send(i, 2303, (intptr_t)given, 0);
    EXPECT_EQ(static_cast<TextItem *>(i->kindPart)->count, 32);
    FEOBJ_send(i, 2302, 0, 0);
    EXPECT_EQ(static_cast<TextItem *>(i->kindPart)->count, 0);
}

TEST_F(Controls, AButtonShowsDisabledOverPressedOverFocused)
{
    // An object without page or part is enough, as the state is worked out from the flags.
    FrontEndObject b{};
    struct Case {
        uint32_t flags;
        int32_t state;
    } cases[] = {
        {0, BUTTON_NORMAL},
        {FEOBJ_FOCUSED, BUTTON_FOCUSED},
        {FEOBJ_FOCUSED | FEOBJ_PRESSED, BUTTON_PRESSED},
        {FEOBJ_FOCUSED | FEOBJ_PRESSED | FEOBJ_DISABLED, BUTTON_DISABLED},
        {FEOBJ_DISABLED, BUTTON_DISABLED},
    };
    for (const Case &c : cases) {
        b.flags = c.flags;
        EXPECT_EQ(WIDGET_buttonState(&b), c.state) << c.flags;
    }
}

TEST_F(Controls, AButtonsCountersRestartOnPressAndFocusAndStepByTheFrameTime)
{
    Part p(672);
    // The focused counter: frames 0..2, two frame-clock units each, looping.
    p.u16(516 + 32 + 4, 0).u16(516 + 32 + 6, 2).u32(516 + 32 + 12, 2).u32(516 + 32 + 16, 1);
    FrontEndObject *b = open({control("BUTN", 8, p)});
    auto *button = static_cast<CaptionedButton *>(b->kindPart);
    // Taking the focus starts the focused counter from frame 0, so the first tick below counts
    // from there.
    FEOBJ_send(b, OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    std::vector<int16_t> frames;
    for (int i = 0; i < 6; i++) {
        // Three units are one more than a frame lasts, and the spare unit is not carried over:
        // each tick moves on one frame. Carried, the second tick would make 6 units or three
        // frames, and show 0 instead of 2.
        FEOBJ_send(b, OMSG_TICK, 0, 3);
        frames.push_back(FRAMESTEP_frame(&button->steps[BUTTON_FOCUSED]));
    }
    EXPECT_EQ(frames, (std::vector<int16_t>{1, 2, 0, 1, 2, 0}));
    // The loop ended on frame 0, so a tick that was not held would show 1 here.
    FEOBJ_send(b, 2100, 0, -1);
    FEOBJ_send(b, OMSG_TICK, 0, 3);
    EXPECT_EQ(FRAMESTEP_frame(&button->steps[BUTTON_FOCUSED]), 0) << "held";
    FEOBJ_send(b, OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    EXPECT_EQ(FRAMESTEP_frame(&button->steps[BUTTON_FOCUSED]), 0);
}

// The state each kind draws in, by its precedence: on is the state byte 1,
// pressed, focused and disabled are object flags.
TEST_F(Controls, EachKindDrawsTheStateItsPrecedenceGives)
{
    constexpr uint32_t F = FEOBJ_FOCUSED, P = FEOBJ_PRESSED, D = FEOBJ_DISABLED;
    // The kinds rank the same flags differently. The cycler puts the state byte first, then
    // disabled, pressed, focused. The check box leaves the state byte out: disabled, pressed,
    // focused. The slider takes the state byte, then focused, pressed and last disabled, so D | F
    // draws it focused while the other two draw disabled.
    const struct {
        uint32_t flags;
        int8_t on;
        int32_t cycler, checkbox, slider;
    } cases[] = {
        {0, 0, CYCLER_NORMAL, CHECK_NORMAL, SLIDER_BACKNORMAL},
        {F, 0, CYCLER_FOCUSED, CHECK_FOCUSED, SLIDER_BACKFOCUSED},
        {P, 0, CYCLER_ON, CHECK_PRESSED, SLIDER_BACKON},
        {F | P, 0, CYCLER_ON, CHECK_PRESSED, SLIDER_BACKFOCUSED},
        {D, 0, CYCLER_DISABLED, CHECK_DISABLED, SLIDER_BACKDISABLED},
        {D | F, 0, CYCLER_DISABLED, CHECK_DISABLED, SLIDER_BACKFOCUSED},
        {D | P, 0, CYCLER_DISABLED, CHECK_DISABLED, SLIDER_BACKON},
        {0, 1, CYCLER_ON, CHECK_NORMAL, SLIDER_BACKON},
        {D | F | P, 1, CYCLER_ON, CHECK_DISABLED, SLIDER_BACKON},
    };
    for (const auto &c : cases) {
        FrontEndObject o{};
        o.flags = c.flags;
        o.state = c.on;
        EXPECT_EQ(WIDGET_cyclerState(&o), c.cycler) << c.flags << "/" << (int)c.on;
        EXPECT_EQ(WIDGET_checkBoxBack(&o), c.checkbox) << c.flags << "/" << (int)c.on;
        EXPECT_EQ(WIDGET_sliderBack(&o), c.slider) << c.flags << "/" << (int)c.on;
    }
}

} // namespace
