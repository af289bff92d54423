// The message box: the kinds' buttons, captions, focus, sounds and
// answers; where the lines go; the releases it lets through; the callback
// that may open the next box; the timed box; the common questions.
#include "game/fe/kinds/msgbox.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedrawstate.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tests/support/fe_gridfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;
using fetest::idText;

constexpr uint8_t KIND_BOXPART = 16;
constexpr uint32_t NO_FOLDER = 25;
// A timed box that stays open for the whole test.
constexpr uint32_t LONG_WAIT = 1000000;

// Collected in one global because the handlers and the callback are plain functions with no
// fixture to write to. The fixture resets it before each test.
struct Seen {
    std::vector<std::string> events;          // "ID message [value]"
    std::vector<std::pair<uint32_t, int32_t>> answers; // the owner's 12s
    std::vector<int32_t> callbackAnswers;
    std::string callbackTop;                   // the top screen when the callback ran
};
Seen g_seen;

// A null text gives an empty string. Each unit is cut to one byte, so only plain ASCII comes
// through unchanged.
std::string narrow(const char16_t *t)
{
    std::string s;
    for (; t && *t; t++)
        s += (char)*t;
    return s;
}

// Stands in for the box's buttons and texts: it notes the messages the tests ask about, then lets
// the default handler act on them so that hiding and focus really work. Message 601 is the
// exception and ends here with 0. A null object is passed on before its id is read.
int32_t partKind(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (!object)
        return FEOBJ_defaultHandler(object, message, a, b);
    std::string id = idText(object->id);
    switch (message) {
    case OMSG_SHOW:
    case OMSG_HIDE:
        g_seen.events.push_back(id + " " + std::to_string(message));
        break;
    case OMSG_SETCAPTION:
        g_seen.events.push_back(id + " 600 " + std::to_string(b));
        break;
    case 601:
        g_seen.events.push_back(id + " 601 " + narrow(reinterpret_cast<const char16_t *>(a)));
        return 0;
    case OMSG_RELEASE:
    case OMSG_UNFOCUS:
        g_seen.events.push_back(id + " " + std::to_string(message) + " " + std::to_string(b));
        break;
    default:
        break;
    }
    return FEOBJ_defaultHandler(object, message, a, b);
}

// For an answer the object argument carries the reply tag, not a pointer, and the value is the
// answer itself. Both test screens use this handler.
int32_t ownerScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ANSWER)
        g_seen.answers.push_back({(uint32_t)object, (int32_t)value});
    return SCREEN_defaultHandler(screen, message, object, value);
}

class MessageBox : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        g_seen = Seen{};
        // The part kind and the box's own screens are registered before any layout that needs them
        // is opened. The callback is cleared because one set by an earlier test would take the
        // answers meant for the owner.
        FEOBJ_registerKind(KIND_BOXPART, partKind);
        MSGBOX_register();
        MSGBOX_setCallback(nullptr);
        SCREEN_register("ownr", ownerScreen, NO_FOLDER);
        SCREEN_register("other", ownerScreen, NO_FOLDER);
        layout("ownr.lbi", {lbi::id("OWNB")}, {object("OWNB")});
        layout("other.lbi", {}, {object("OTHB")});
        // Both box layouts get the same full set of parts, buttons of either kind included; they
        // differ only in the id each passes as its first.
        std::vector<lbi::Object> parts;
        for (const char *id : {"BTN1", "BTN2", "BTN3", "CTN1", "CTN2", "CTN3", "VIEW", "CMP1", "CMP2", "CMP3",
                               "LIN1", "LIN2", "LIN3", "LIN4", "LIN5", "LIN6", "LIN7", "LIN8"}) {
            lbi::Object o = object(id);
            o.kind = KIND_BOXPART;
            parts.push_back(o);
        }
        layout("common/message.lbi", {lbi::id("BTN1")}, parts);
        layout("common/compete.lbi", {lbi::id("CTN1")}, parts);
        FE_gotoScreen("ownr", 0);
        // A screen change asked for is carried out by the next update, so the owner can only be
        // read after it. The events of opening it are then dropped.
        FE_update();
        owner = SCREEN_top();
        g_seen.events.clear();
    }
    // Opens a box the way a screen does and lets the frame perform it.
    void open(int32_t kind, const char16_t *text = u"Sure?", uint32_t timeout = 0)
    {
        MSGBOX_show(owner, text, kind, timeout, 77, nullptr, 0);
        FE_update();
    }
    // Reports the focus as text so that a box without focus compares as none instead of as a null
    // pointer.
    static std::string focused()
    {
        FrontEndObject *o = SCREEN_focusedObject();
        return o ? idText(o->id) : "none";
    }
    // Searches the top screen, so it finds a box's parts only while that box is open.
    static FrontEndObject *part(const char *id)
    {
        return FEOBJ_findChild(SCREEN_top(), lbi::id(id));
    }
    // Keeps the order in which the lines were sent, which the placement test compares as well.
    static std::vector<std::string> lineEvents()
    {
        std::vector<std::string> lines;
        for (const std::string &e : g_seen.events) {
            if (e.compare(0, 3, "LIN") == 0)
                lines.push_back(e);
        }
        return lines;
    }
    Screen *owner = nullptr;
};

// Opens every listed kind, checks its look once, then presses each visible button in turn. A press
// closes the box, so it is opened again for the next button.
TEST_F(MessageBox, EachKindSetsItsButtonsFocusSoundsAndAnswers)
{
    struct Row {
        int32_t kind;
        const char *shown;     // the buttons left visible
        const char *captions;  // "BTNn id" pairs as sent
        const char *focus;
        int32_t sounds[3];     // BTN1, BTN2, BTN3
    };
    // The sounds of 7 belong to buttons that stay hidden, and the loop below skips those, so they
    // are never compared. Sound 2 goes with answer 1 and sound 0 with answer 0, except on a lone
    // BTN3, which answers 1 with either.
    const Row rows[] = {
        {0, "BTN3", "BTN3 1108", "BTN3", {7, 7, 2}},
        {1, "BTN1 BTN2", "BTN1 1120 BTN2 1107", "BTN1", {2, 0, 7}},
        {2, "BTN3", "BTN3 1102", "BTN3", {7, 7, 0}},
        {3, "BTN3", "BTN3 1120", "BTN3", {7, 7, 2}},
        {4, "BTN3", "BTN3 1107", "BTN3", {7, 7, 0}},
        {5, "BTN1 BTN2", "BTN1 1120 BTN2 1107", "BTN1", {2, 0, 7}},
        {6, "", "", "none", {7, 7, 7}},
        {8, "BTN1 BTN2", "BTN1 1120 BTN2 1107", "BTN2", {2, 0, 7}},
        {9, "", "", "none", {7, 7, 7}},
        {10, "BTN1 BTN2", "BTN1 1116 BTN2 1102", "BTN1", {2, 0, 7}},
    };
    const int32_t answers[3] = {1, 0, 1};
    for (const Row &row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        // Kinds such as 6 and 9 have no button to press, so the long timeout keeps the box up
        // while it is examined.
        open(row.kind, u"Sure?", LONG_WAIT);
        ASSERT_STREQ(SCREEN_top()->name, "message");
        std::string shown, captions;
        for (const char *id : {"BTN1", "BTN2", "BTN3"}) {
            if (!FEOBJ_isHidden(part(id)))
                shown += (shown.empty() ? "" : " ") + std::string(id);
        }
        // Cuts the message number out of each caption event: BTN3 600 1108 becomes BTN3 1108, the
        // first four characters plus everything from the ninth on.
        for (const std::string &e : g_seen.events) {
            if (e.find(" 600 ") != std::string::npos)
                captions += (captions.empty() ? "" : " ") + e.substr(0, 4) + e.substr(8);
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(captions, row.captions);
        EXPECT_EQ(focused(), row.focus);
        // Each shown button answers with its own sound.
        for (int32_t b = 0; b < 3; b++) {
            std::string id = "BTN" + std::to_string(b + 1);
            if (FEOBJ_isHidden(part(id.c_str())))
                continue;
            WIDGET_clearRequests();
            g_seen.answers.clear();
            SCREEN_send(SCREEN_top(), 31, (intptr_t)part(id.c_str()), 0);
            EXPECT_EQ(sounds().empty() ? -1 : sounds()[0], row.sounds[b]) << id;
            // The answer and the return to the owner are checked after this update, which performs
            // the close.
            FE_update();
            EXPECT_EQ(SCREEN_top(), owner) << id;
            ASSERT_EQ(g_seen.answers.size(), 1u) << id;
            EXPECT_EQ(g_seen.answers[0], (std::pair<uint32_t, int32_t>{77, answers[b]})) << id;
            if (b + 1 < 3) {
                open(row.kind, u"Sure?", LONG_WAIT);
            }
        }
        // The box is still open when it had no buttons, or when it was reopened after BTN2 and
        // BTN3 turned out hidden. Going to a null screen steps back to the owner.
        if (SCREEN_top() != owner) {
            FE_gotoScreen(nullptr, 0);
            FE_update();
        }
        g_seen.events.clear();
    }
}

TEST_F(MessageBox, KindSevenShowsBothButtonsAndLeavesTheSoundsAndFocus)
{
    // Kind 1 goes first to leave known sounds behind. Kind 7 sets none, so the 2 read below is
    // what kind 1 stored for BTN1: the state outlives the box.
    open(1);
    SCREEN_send(SCREEN_top(), 31, (intptr_t)part("BTN2"), 0);
    FE_update();
    open(7);
    EXPECT_FALSE(FEOBJ_isHidden(part("BTN1")));
    EXPECT_FALSE(FEOBJ_isHidden(part("BTN2")));
    EXPECT_TRUE(FEOBJ_isHidden(part("BTN3")));
    EXPECT_EQ(MSGBOX_state()->sounds[0], 2);
    // The second-button focus the opener asked for is the layout's default.
    EXPECT_EQ(focused(), "BTN2");
}

// Six lines run through LIN7, LIN6, LIN1, LIN2, LIN3, LIN8, and smaller counts use a part of that
// run. Two lines are the exception, with LIN4 and LIN5 to themselves. An empty text still sends
// one empty line to LIN2.
TEST_F(MessageBox, LinesGoToTheirPlacesByHowManyThereAre)
{
    const struct {
        const char16_t *text;
        std::vector<std::string> placed;
    } rows[] = {
        {u"", {"LIN2 601 "}},
        {u"a", {"LIN2 601 a"}},
        {u"a\nb", {"LIN4 601 a", "LIN5 601 b"}},
        {u"a\nb\nc", {"LIN1 601 a", "LIN2 601 b", "LIN3 601 c"}},
        {u"a\nb\nc\nd", {"LIN6 601 a", "LIN1 601 b", "LIN2 601 c", "LIN3 601 d"}},
        {u"a\nb\nc\nd\ne", {"LIN6 601 a", "LIN1 601 b", "LIN2 601 c", "LIN3 601 d", "LIN8 601 e"}},
        {u"a\nb\nc\nd\ne\nf", {"LIN7 601 a", "LIN6 601 b", "LIN1 601 c", "LIN2 601 d", "LIN3 601 e", "LIN8 601 f"}},
        // A seventh line is lost.
        {u"a\nb\nc\nd\ne\nf\ng",
         {"LIN7 601 a", "LIN6 601 b", "LIN1 601 c", "LIN2 601 d", "LIN3 601 e", "LIN8 601 f"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(narrow(row.text));
        open(0, row.text);
        EXPECT_EQ(lineEvents(), row.placed);
        // Steps back from the box so that the next row opens its own from the owner.
        FE_gotoScreen(nullptr, 0);
        FE_update();
        g_seen.events.clear();
    }
}

// The state is read straight after each call, without an update, because the lines are stored when
// the box is asked for and not when its screen opens.
TEST_F(MessageBox, LinesAreCutToTheirHundredCharacters)
{
    std::u16string longer(150, u'x');
    MSGBOX_showIds(owner, longer.c_str(), u"two", nullptr, 0, 0, 5, nullptr);
    EXPECT_EQ(std::u16string(MSGBOX_state()->lines[0]), std::u16string(100, u'x'));
    EXPECT_EQ(std::u16string(MSGBOX_state()->lines[1]), u"two");
    MSGBOX_showList(owner, longer.c_str(), u"a", u"", nullptr, 5, "compete");
    EXPECT_EQ(std::u16string(MSGBOX_state()->lines[0]).size(), 100u);
    EXPECT_EQ(MSGBOX_state()->kind, 11);
}

TEST_F(MessageBox, OnlyPressDirectionAndPointerReleasesReachTheFocusedButton)
{
    open(1);
    const struct {
        uint32_t value;
        bool passes;
    } rows[] = {{0x20000, true}, {1u << 26, true}, {1u << 29, true}, {0x40000000, true},
                {0x40000, false}, {0x41, false},   {1u << 31, false}};
    // All rows go to the same open box, so the events are cleared each time to tell one release
    // from the next.
    for (const auto &row : rows) {
        g_seen.events.clear();
        SCREEN_send(SCREEN_top(), SMSG_RELEASE, 0, row.value);
        // A pointer release outside the pressed button costs it the focus
        // instead: either way the default handling saw it.
        bool reached = false;
        for (const std::string &e : g_seen.events)
            reached |= e.compare(0, 9, "BTN1 265 ") == 0 || e.compare(0, 9, "BTN1 269 ") == 0;
        EXPECT_EQ(reached, row.passes) << std::hex << row.value;
    }
}

// Takes itself off before opening another box, so the answer to that box does not come back here.
// The next box opens only on answer 1.
void openNext(int32_t answer)
{
    g_seen.callbackAnswers.push_back(answer);
    g_seen.callbackTop = SCREEN_top() ? SCREEN_top()->name : "";
    MSGBOX_setCallback(nullptr);
    if (answer == 1)
        MSGBOX_show(SCREEN_top(), u"Next", 0, 0, 9, nullptr, 0);
}

TEST_F(MessageBox, ACallbackAnswersAfterTheBoxClosedAndMayOpenTheNext)
{
    MSGBOX_setCallback(openNext);
    open(1);
    SCREEN_send(SCREEN_top(), 31, (intptr_t)part("BTN1"), 0);
    // Checked without an update in between: with a callback set, the press closes the box and
    // calls back within the send. The owner is already on top by then and gets no answer message
    // of its own.
    EXPECT_EQ(g_seen.callbackAnswers, (std::vector<int32_t>{1}));
    EXPECT_EQ(g_seen.callbackTop, "ownr");
    EXPECT_TRUE(g_seen.answers.empty());
    // The box the callback asked for comes up here, as kind 0 with its single button focused.
    FE_update();
    ASSERT_STREQ(SCREEN_top()->name, "message");
    EXPECT_EQ(MSGBOX_state()->kind, 0);
    EXPECT_EQ(focused(), "BTN3");
}

TEST_F(MessageBox, ATimedBoxClosesItselfWithAnswerTwo)
{
    open(6, u"Wait", 300);
    EXPECT_EQ(focused(), "none");
    int32_t frames = 0;
    // The cap of 200 frames ends the loop if the box never times out, and the size check below
    // then fails instead of the test hanging.
    while (g_seen.answers.empty() && frames < 200) {
        FE_update();
        frames++;
    }
    ASSERT_EQ(g_seen.answers.size(), 1u);
    EXPECT_EQ(g_seen.answers[0].second, 2);
    // 3 clock units a frame: the deadline passes in the 101st frame, the
    // back performs in the next.
    EXPECT_EQ(frames, 101);
    FE_update();
    EXPECT_EQ(SCREEN_top(), owner);
}

TEST_F(MessageBox, TheExitPromptOpensTheScreenItIsGivenAndKeepsKindOne)
{
    MSGBOX_exitPrompt(owner, 3, "other");
    FE_update();
    EXPECT_STREQ(SCREEN_top()->name, "other");
    EXPECT_EQ(MSGBOX_state()->kind, 1);
    EXPECT_EQ(MSGBOX_state()->replyTag, 3u);
    // Answers without any button pressed, which gives 2, the same value a timed box gives. The tag
    // 3 comes from the prompt call.
    MSGBOX_replyToOwner();
    FE_update();
    EXPECT_EQ(SCREEN_top(), owner);
    EXPECT_EQ(g_seen.answers, (std::vector<std::pair<uint32_t, int32_t>>{{3, 2}}));
}

// The empty texts for the last two choices hide their buttons, yet CMP2 and CMP3 are still sent an
// empty text. That clears whatever they held. The first choice answers 3, not the 1 of an ordinary
// box.
TEST_F(MessageBox, AListQuestionWithoutItsLastTwoLinesShowsOnlyTheFirstChoice)
{
    MSGBOX_showList(owner, u"Which?", u"one", u"", u"", 4, "compete");
    FE_update();
    ASSERT_STREQ(SCREEN_top()->name, "compete");
    EXPECT_FALSE(FEOBJ_isHidden(part("CTN1")));
    EXPECT_TRUE(FEOBJ_isHidden(part("CTN2")));
    EXPECT_TRUE(FEOBJ_isHidden(part("CTN3")));
    EXPECT_EQ(focused(), "CTN1");
    std::vector<std::string> texts;
    for (const std::string &e : g_seen.events) {
        // The LIN parts are left out, so only the question and the three choices are compared.
        if (e.find(" 601 ") != std::string::npos && e.compare(0, 3, "LIN") != 0)
            texts.push_back(e);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"VIEW 601 Which?", "CMP1 601 one", "CMP2 601 ", "CMP3 601 "}));
    SCREEN_send(SCREEN_top(), 31, (intptr_t)part("CTN1"), 0);
    FE_update();
    EXPECT_EQ(g_seen.answers, (std::vector<std::pair<uint32_t, int32_t>>{{4, 3}}));
}

TEST_F(MessageBox, OpeningResetsTheOwnersFocusAndToggles)
{
    FrontEndObject *button = FEOBJ_findChild(owner, lbi::id("OWNB"));
    ASSERT_EQ(SCREEN_focusedObject(), button);
    button->state = 1;
    MSGBOX_show(owner, u"x", 0, 0, 0, nullptr, 0);
    // No update has run yet: the owner loses its focus and toggle state in the call itself, before
    // the box is on screen.
    EXPECT_FALSE(FEOBJ_hasFocus(button));
    EXPECT_EQ(button->state, 0);
}

TEST_F(MessageBox, TheQuitQuestionAnsweredYesQuitsAndNoReturns)
{
    // No comes before yes because answering yes sets the exit code to 1, which would spoil the
    // check for 0 after it.
    for (int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // The return value is the message number itself. The question it opens is an ordinary kind
        // 1 box, with BTN1 for yes and BTN2 for no.
        EXPECT_EQ(FE_commonScreenMessage(owner, 13), 13);
        FE_update();
        ASSERT_STREQ(SCREEN_top()->name, "message");
        EXPECT_EQ(MSGBOX_state()->kind, 1);
        SCREEN_send(SCREEN_top(), 31, (intptr_t)part(answer ? "BTN1" : "BTN2"), 0);
        EXPECT_EQ(SCREEN_top(), owner);
        // The callback answered: the owner hears nothing.
        EXPECT_TRUE(g_seen.answers.empty());
        EXPECT_EQ(FE_exitCode(), answer ? 1 : 0);
    }
}

} // namespace

namespace {

// The box breaks its text at 409 pixels in font 2 in the front end and at
// 348 in font 0 during a match: with 8-pixel characters, six words of eight
// characters fit a front-end line, five a match line.
class MessageBoxWidth : public FrontEnd {};

// Each word with its space takes 8 * 8 = 64 pixels. Six fit into 409 (384) and five into 348
// (320), so twelve words need 2 lines in the front end and 3 in a match.
TEST_F(MessageBoxWidth, TheTextBreaksNarrowerInAMatch)
{
    for (int32_t inmatch : {0, 1}) {
        SCOPED_TRACE(inmatch);
        start(inmatch);
        fegridfontuse();
        // Gives font 2 the same grid font as font 0, so that both passes measure 8-pixel
        // characters and only the width differs.
        FEDRAW_layer().fonthandles[2] = FEDRAW_layer().fonthandles[0];
        std::u16string text;
        for (int i = 0; i < 12; i++)
            text += u"abcdefg ";
        // No owner screen is needed, since only the broken lines in the state are read and the box
        // is never shown.
        MSGBOX_show(nullptr, text.c_str(), 0, 0, 0, nullptr, 0);
        int32_t used = 0;
        for (const auto &line : MSGBOX_state()->lines)
            used += line[0] != 0;
        EXPECT_EQ(used, inmatch ? 3 : 2);
        // Each pass starts the front end anew in its own mode, so it also has to be taken down
        // inside the loop.
        FM_shutdown();
        FE_shutdown();
    }
}

} // namespace
