// The in-match menus opened from the pause screen: the statistics and their
// own close, the camera set-ups' sliders, the goals list's times and names,
// the booking markers, the practice choice and its objective text, the
// highlight titles and leaving a network match.
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/pause/pmcamera.h"
#include "game/fe/screens/pause/pmpract.h"
#include "game/fe/screens/pause/pmsave.h"
#include "game/fe/screens/pause/pmstats.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "tests/support/netpeer.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/match/practice.h"
#include "game/match/referee.h"
#include "game/match/replay.h"
#include "game/match/team.h"
#include "game/match/teamsheet.h"
#include "game/present/cam.h"
#include "game/present/replay.h"
#include "tests/game/fe/core/fe_fixture.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/pack_writer.h"
#include "tests/game/match/match_fixture.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::u16string text(const char16_t *t)
{
    return t ? std::u16string(t) : std::u16string();
}

TEST(PauseStats, PossessionSharesAndTerritory)
{
    struct Case {
        uint32_t home[3], away[3];
        int32_t homeShare, awayShare, territory[3];
    } cases[] = {
        // Nothing recorded: the whole remainder goes to the away side.
        {{0, 0, 0}, {0, 0, 0}, 0, 100, {0, 100, 0}},
        {{10, 20, 20}, {10, 20, 20}, 50, 50, {30, 40, 30}},
        // 1 of 200 rounds to 0: the remainder is not smaller, so away.
        {{1, 0, 0}, {0, 199, 0}, 0, 100, {0, 100, 0}},
        // 2 of 3 and 1 of 3: 66 and 33, the 1 left goes to the larger home share.
        {{2, 0, 0}, {0, 0, 1}, 67, 33, {0, 0, 100}},
    };
    for (const Case &c : cases) {
        MatchStats stats{};
        for (int k = 0; k < 3; k++) {
            stats.teams[0].possession[k] = c.home[k];
            stats.teams[1].possession[k] = c.away[k];
        }
        PauseShares s = PAUSE_shares(&stats);
        EXPECT_EQ(s.home, c.homeShare) << c.home[0];
        EXPECT_EQ(s.away, c.awayShare) << c.home[0];
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(s.territory[k], c.territory[k]) << c.home[0] << " third " << k;
    }
    int32_t home = 33, away = 33;
    PAUSE_giveRemainder(&home, &away);
    EXPECT_EQ(home, 33);
    EXPECT_EQ(away, 67) << "a remainder of 34 is not smaller than 33";
}

TEST(PauseStats, TimesAreScaledToFortyFiveMinuteHalvesUnlessTheClockIsKept)
{
    struct Case {
        uint32_t t;
        int32_t type, half;
        uint32_t shown;
    } cases[] = {
        {300, 0, 10, 1350}, // 22:30
        {300, 6, 10, 300},  // 05:00
        {300, 0, 45, 300},
        {300, 0, 0, 300},   // a peer's record without a half length
        {300, 0, 1, 300},
        {300, 0, 90, 300},
        {65535, 0, 2, 65535u * 45 / 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PAUSE_shownTime(c.t, c.type, c.half), c.shown) << c.t << " " << c.type << " " << c.half;
}

int32_t eightEach(const char16_t *t)
{
    return 8 * (int32_t)text(t).size();
}

TEST(PauseStats, AScorersNameIsShortenedUntilThePieceFits)
{
    char16_t out[256];
    PAUSE_fitScorer(out, 256, u"Short", u"No. ", 9, nullptr, 235, eightEach);
    EXPECT_EQ(text(out), u"Short No. 9");
    PAUSE_fitScorer(out, 256, u"Short", u"No. ", 9, u"(pen)", 235, eightEach);
    EXPECT_EQ(text(out), u"Short No. 9 (pen)");
    // The language files keep the text's trailing space as a hard space.
    PAUSE_fitScorer(out, 256, u"Short", u"No._", 9, nullptr, 235, eightEach);
    EXPECT_EQ(text(out), u"Short No. 9");
    // 40 characters of name: the piece may hold 29 characters in all.
    PAUSE_fitScorer(out, 256, u"Abcdefghijklmnopqrstuvwxyzabcdefghijklmn", u"No. ", 10, nullptr, 235, eightEach);
    EXPECT_EQ(text(out), u"Abcdefghijklmnopqrstuv No. 10");
    // Nothing left to shorten: the piece stays as it is.
    PAUSE_fitScorer(out, 256, u"Abc", u"No. ", 10, nullptr, 16, eightEach);
    EXPECT_EQ(text(out), u" No. 10");
}

TEST(PauseStats, OnlyABookingThatExistsGetsAMarker)
{
    struct Case {
        uint32_t count;
        int32_t top, u;
        bool shown;
    } cases[] = {
        {0, 0, 0, false}, {3, 0, 2, true},   {3, 0, 3, false}, {3, 1, 2, false},
        {25, 14, 5, true}, {25, 15, 5, false}, // the 21st booking is not kept
        {20, -1, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PAUSE_cardShown(c.count, c.top, c.u), c.shown) << c.count << " " << c.top << " " << c.u;
}

TEST(PauseCameras, SliderPercentagesBothWays)
{
    // Words 1 and 2 the values; 3..4 and 5..6 their bounds.
    const int32_t w[7] = {0, 150, 30, 100, 200, 10, 50};
    EXPECT_EQ(PAUSE_percentA(w), 50);
    EXPECT_EQ(PAUSE_percentB(w), 50);
    EXPECT_EQ(PAUSE_valueA(w, 100), 100) << "NO02 at 100: the lower bound";
    EXPECT_EQ(PAUSE_valueA(w, 0), 200);
    EXPECT_EQ(PAUSE_valueB(w, 0), 10) << "NO01 at 0: the lower bound";
    EXPECT_EQ(PAUSE_valueB(w, 100), 50);
    const int32_t atLower[7] = {0, 100, 10, 100, 200, 10, 50};
    EXPECT_EQ(PAUSE_percentA(atLower), 100);
    EXPECT_EQ(PAUSE_percentB(atLower), 0);
    // Equal bounds: no division by their difference.
    const int32_t flat[7] = {0, 70, 80, 70, 70, 80, 80};
    EXPECT_EQ(PAUSE_percentA(flat), 0);
    EXPECT_EQ(PAUSE_percentB(flat), 0);
    EXPECT_EQ(PAUSE_valueA(flat, 63), 70);
    EXPECT_EQ(PAUSE_valueB(flat, 63), 80);
}

TEST(PauseCameras, ASliderArrowSoundsTheEndOfItsSlider)
{
    auto id = [](const char *t) { return (uint32_t)t[0] << 24 | (uint32_t)t[1] << 16 | (uint32_t)t[2] << 8 | (uint32_t)t[3]; };
    struct Case {
        const char *arrow;
        int32_t no01, no02, sound;
    } cases[] = {
        {"RAR1", 99, 0, 4},  {"RAR1", 100, 0, 6}, {"LAR1", 1, 100, 4}, {"LAR1", 0, 100, 6},
        {"RAR2", 100, 50, 4}, {"RAR2", 0, 100, 6}, {"LAR2", 0, 1, 4},  {"LAR2", 100, 0, 6},
        {"LAR0", 0, 0, -1},  {"RSET", 100, 100, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PAUSE_arrowSound(id(c.arrow), c.no01, c.no02), c.sound) << c.arrow << " " << c.no01 << " " << c.no02;
}

TEST(PauseCameras, RowsCamerasAndViews)
{
    const int32_t cameraOfRow[4] = {0, 3, 1, 2};
    const int32_t viewOfCamera[4] = {0, 2, 3, 1};
    for (int32_t r = 0; r < 4; r++) {
        EXPECT_EQ(PAUSE_cameraOfRow(r), cameraOfRow[r]);
        EXPECT_EQ(PAUSE_rowOfCamera(PAUSE_cameraOfRow(r)), r);
        EXPECT_EQ(PAUSE_viewOfCamera(r), viewOfCamera[r]);
    }
    EXPECT_EQ(PAUSE_cameraOfRow(3), 2) << "row 3, where LAR0 on row 0 goes";
    for (int32_t other : {-1, 4, 17})
        EXPECT_EQ(PAUSE_viewOfCamera(other), 0);
}

TEST(PausePractice, TheObjectiveIsSplitAtItsSeparatorAndAfterForty)
{
    const std::u16string forty(40, u'x');
    struct Case {
        std::u16string in;
        char16_t separator;
        std::u16string lines[4];
    } cases[] = {
        {u"Objective - Score a goal", u'-', {u"Objective ", u"Score a goal", u"", u""}},
        {u"No separator at all", u'-', {u"No separator at all", u"", u"", u""}},
        {u"Ends with it-", u'-', {u"Ends with it", u"", u"", u""}},
        {u"Team: " + forty, u':', {u"Team", forty, u"", u""}},
        {forty + u"y and more", u':', {forty + u"y", u"and more", u"", u""}},
        {forty + u"yyyy", u':', {forty + u"yyyy", u"", u"", u""}}, // no space to cut at
        {std::u16string(100, u'z'), u':', {std::u16string(79, u'z'), u"", u"", u""}},
    };
    for (const Case &c : cases) {
        PAUSE_splitObjective(c.in.c_str(), c.separator);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(text(PAUSE_objectiveLines()[k]), c.lines[k]) << std::string(c.in.begin(), c.in.end()) << " " << k;
    }
}

TEST(PauseHighlight, TitlesFromTheTypedCell)
{
    char16_t out[HIGHLIGHT_TITLE + 1];
    EXPECT_EQ(PAUSE_highlightTitle(u"Empty", u"Empty", 4, out), 1);
    EXPECT_EQ(text(out), u"ZANT005");
    EXPECT_EQ(PAUSE_highlightTitle(u"Empty", u"Empty", 29, out), 1);
    EXPECT_EQ(text(out), u"ZANT030");
    EXPECT_EQ(PAUSE_highlightTitle(u"A very long highlight title", u"Empty", 0, out), 1);
    EXPECT_EQ(text(out), u"A very long high");
    EXPECT_EQ(PAUSE_highlightTitle(u"", u"Empty", 0, out), 0);
    EXPECT_EQ(PAUSE_highlightTitle(u"Emptyish", u"Empty", 2, out), 1);
    EXPECT_EQ(text(out), u"Emptyish");
}

// The screens over the in-match front end, without layouts: what they ask
// of the shell.
class PauseMenus : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        bareMatch();
        FE_init(1);
        b.phase = PHASE_IN_PLAY;
        MATCH_resetShell();
        MATCH_unfreezeAI();
        MATCH_registerPauseMenus();
    }
    void TearDown() override
    {
        NETPEER_stop();
        CTRL_command(10, nullptr, 0);
        SETTINGS_setGameMode(SETTINGS_get(), 0);
        MATCH_resetShell();
        MATCH_unfreezeAI();
        EVENT_reset();
        FE_shutdown();
        FERES_shutdown();
        selectFrontEnd();
        HeapZeroTest::TearDown();
    }
    void open(uint32_t kind, uint32_t argument)
    {
        MATCH_openMenu(kind, argument);
        MATCH_processRequests();
        PAUSE_update(0x10000);
    }
    std::string top() const
    {
        return SCREEN_depth() ? FE_currentScreenName() : "";
    }
    void press(const char *id)
    {
        SCREEN_send(nullptr, SMSG_NAVBUTTON, (intptr_t)&button(id), 0);
    }
    FrontEndObject &button(const char *id)
    {
        static FrontEndObject object;
        object = FrontEndObject{};
        object.id = (uint32_t)(uint8_t)id[0] << 24 | (uint32_t)(uint8_t)id[1] << 16 | (uint32_t)(uint8_t)id[2] << 8 |
                    (uint32_t)(uint8_t)id[3];
        return object;
    }
    MatchStateBlock &b = *AI_getState();
};

TEST_F(PauseMenus, TheTimedStatisticsCloseThemselvesToThePauseScreenOrToPlay)
{
    struct Case {
        uint32_t kind;
        uint32_t periodFlags;
        uint32_t phase;
        bool toPause; // else play resumes
    } cases[] = {
        {13, PERIOD_OVER, 12, true}, // half time, its period over
        {14, PERIOD_FINAL, PHASE_IN_PLAY, true},
        {13, 0, PHASE_IN_PLAY, false},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        b.periodFlags = c.periodFlags;
        b.phase = c.phase;
        open(c.kind, 1);
        ASSERT_EQ(top(), c.kind == 13 ? "pmhalfst" : "pmfullst");
        int frames = 0;
        while (MATCH_requestCount() == 0 && frames < 5000) {
            PAUSE_update(0x10000);
            frames++;
        }
        // 10000 units at 3 a frame.
        EXPECT_GE(frames, 3333) << c.kind;
        EXPECT_LE(frames, 3336) << c.kind;
        MATCH_processRequests();
        if (c.toPause) {
            EXPECT_EQ(MATCH_getOpenMenu(), 1u) << c.kind;
        } else {
            EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE) << c.kind;
        }
        PAUSE_openMenu(0, 0);
    }
    // Asked for, the statistics stay until the user leaves.
    MATCH_resetShell();
    b.periodFlags = 0;
    open(7, 0);
    ASSERT_EQ(top(), "pmmatch");
    for (int k = 0; k < 4000; k++)
        PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 0u);
    press("IBAC");
    MATCH_processRequests();
    EXPECT_EQ(MATCH_getOpenMenu(), 1u) << "back to the pause screen it came from";
}

TEST_F(PauseMenus, ThePauseScreensButtonsOpenTheirMenus)
{
    struct Case {
        const char *button;
        const char *screen;
    } cases[] = {
        {"FACT", "pmmatch"}, {"SCOR", "pmscore"}, {"BOOK", "pmboksum"}, {"CAMS", "pmcustom"}, {"OPTN", "pmoption"},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        open(1, 0);
        ASSERT_EQ(top(), "pmpausg");
        press(c.button);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        EXPECT_EQ(top(), c.screen) << c.button;
        PAUSE_openMenu(0, 0);
    }
}

TEST_F(PauseMenus, ADrawnMatchsDecisionEndsItOrPlaysOn)
{
    // When the decision opens the referee has called the level match a draw
    // (the period over and final), or ruled that another period follows
    // (the period not over yet).
    constexpr uint32_t kDrawn = PERIOD_OVER | PERIOD_FINAL, kPlaysOn = PERIOD_DECIDED;
    struct Case {
        uint32_t event;
        int32_t value;
        uint32_t flags, ruled;
        const char *button;
        bool final;
        uint32_t phase;
        uint32_t periodNumber;
        uint32_t exitCode;
    } cases[] = {
        {130, 0, kDrawn, PHASE_DRAWN, "DRAW", true, PHASE_DRAWN, 1, 0},
        {120, 130, kDrawn, PHASE_DRAWN, "DRAW", true, PHASE_DRAWN, 1, 0},
        {130, 0, kDrawn, PHASE_DRAWN, "GOLD", false, PHASE_DRAWN, 1, 1}, // the next period is extra time
        {130, 0, kDrawn, PHASE_DRAWN, "PNLT", false, PHASE_DRAWN, 3, 1}, // the one after 3 is the shoot-out
        {130, 0, kPlaysOn, PHASE_NEXT_PERIOD, "DRAW", true, PHASE_DRAWN, 1, 0},
        {130, 0, kPlaysOn, PHASE_NEXT_PERIOD, "GOLD", false, PHASE_NEXT_PERIOD, 1, 0},
        {130, 0, kPlaysOn, PHASE_NEXT_PERIOD, "PNLT", false, PHASE_NEXT_PERIOD, 3, 0},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        MATCH_setPeriodNumber(1);
        b.periodFlags = c.flags;
        b.phase = c.ruled;
        EVENT_raise(c.event, &c.value);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        ASSERT_EQ(top(), "pmendg") << c.event;
        EXPECT_EQ(MATCH_getMenuArg(), 1u);
        press(c.button);
        EXPECT_EQ((b.periodFlags & PERIOD_FINAL) != 0, c.final) << c.button;
        EXPECT_EQ(b.phase, c.phase) << c.button;
        EXPECT_EQ(MATCH_getPeriodNumber(), c.periodNumber) << c.button;
        EXPECT_EQ(MATCH_getExitCode(), c.exitCode) << c.button;
        EXPECT_EQ(MATCH_requestCount(), 1u) << c.button << ": play resumes";
        MATCH_processRequests();
        PAUSE_openMenu(0, 0);
    }
    // Any other value of event 120 is the pause menu.
    MATCH_resetShell();
    b.periodFlags = 0;
    int32_t value = 0;
    EVENT_raise(120, &value);
    MATCH_processRequests();
    PAUSE_update(0x10000);
    EXPECT_EQ(top(), "pmpausg");
    PAUSE_openMenu(0, 0);
}

// The pause screen over a layout of its two buttons that may be offered or
// not: the cameras before the kick-off and in practice but its team match,
// the replay during a shoot-out, at a period's start without replays and
// until four frames are recorded.
TEST_F(PauseMenus, ThePauseScreenOffersTheCamerasAndTheReplayOnlyWhenTheyCanBeUsed)
{
    FERES_setLoadHook(0, fetest::loadHook);
    FERES_setLoadHook(1, fetest::loadHook);
    FERES_setExistsHook(fetest::existsHook);
    FERES_setSizeHook(fetest::sizeHook);
    FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
    lbi::Object cams, rply;
    cams.id = lbi::id("CAMS");
    rply.id = lbi::id("RPLY");
    // In a match the layouts come packed from the pause archive.
    std::vector<uint8_t> packed, archive;
    ASSERT_TRUE(PACKW_pack(lbi::build({}, {cams, rply}).bytes.data(), lbi::build({}, {cams, rply}).bytes.size(),
                           &packed));
    std::string error;
    ASSERT_TRUE(BIGW_write(2, {{"pmpausg.lbp", packed}, {"pmpaust.lbp", packed}}, &archive, &error)) << error;
    fetest::files()["pause.big"] = archive;
    FERES_openPauseArchive();
    ASSERT_NE(FERES_pauseArchive(), nullptr);
    REPLAY_create(REPLAY_MATCHBYTES);
    struct Case {
        const char *what;
        int32_t gameMode;
        uint32_t practiceMenu, phase, periodKind, periodFrames, aiFlags;
        int32_t frames; // recorded
        bool cams, rply;
    } cases[] = {
        {"in play", 0, 0, PHASE_IN_PLAY, 0, 100, 0, 4, true, true},
        {"before the kick-off", 0, 0, 0, 0, 0, 0, 4, false, true},
        {"three frames recorded", 0, 0, PHASE_IN_PLAY, 0, 100, 0, 3, true, false},
        {"a shoot-out", 0, 0, PHASE_IN_PLAY, 3, 100, 0, 4, true, false},
        {"a period's start without replays", 0, 0, PHASE_IN_PLAY, 0, 0, 0x20, 4, true, false},
        {"a period's start with replays", 0, 0, PHASE_IN_PLAY, 0, 0, 0, 4, true, true},
        {"practising set pieces", 4, 1, PHASE_IN_PLAY, 0, 100, 0, 4, false, true},
        {"a practice team match", 4, 2, PHASE_IN_PLAY, 0, 100, 0, 4, true, true},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        PAUSE_practice()->menu = c.practiceMenu;
        b.phase = c.phase;
        b.periodKind = c.periodKind;
        b.periodFrames = c.periodFrames;
        b.aiFlags = c.aiFlags;
        b.periodFlags = 0;
        REPLAY_reset();
        for (int32_t f = 0; f < c.frames; f++)
            REPLAY_record();
        open(1, 0);
        Screen *screen = SCREEN_depth() ? SCREEN_at(SCREEN_depth() - 1) : nullptr;
        ASSERT_NE(screen, nullptr) << c.what;
        FrontEndObject *camsButton = FEOBJ_findChild(screen, FEID("CAMS"));
        FrontEndObject *replayButton = FEOBJ_findChild(screen, FEID("RPLY"));
        ASSERT_TRUE(camsButton && replayButton) << c.what;
        EXPECT_EQ(FEOBJ_isDisabled(camsButton) == 0, c.cams) << c.what;
        EXPECT_EQ(FEOBJ_isDisabled(replayButton) == 0, c.rply) << c.what;
        PAUSE_openMenu(0, 0);
        MATCH_processRequests();
        PAUSE_update(0x10000);
    }
    REPLAY_destroy();
    FERES_closePauseArchive();
    PAUSE_practice()->menu = 0;
    b.periodKind = b.periodFrames = b.aiFlags = 0;
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    FERES_setSizeHook(nullptr);
    fetest::files().clear();
}

// The replay menu's buttons set the playback's speed, "SAVE" stops it and
// opens the highlight slots, "IBAC" goes back to the pause screen.
// The custom set-ups lead to the four user cameras, and those back to the
// set-ups or the pause screen.
TEST_F(PauseMenus, TheCustomSetUpsAndTheUserCamerasLeadToEachOther)
{
    MATCH_resetShell();
    open(20, 0);
    ASSERT_EQ(top(), "pmcustom");
    const std::pair<const char *, const char *> steps[] = {
        {"CAMR", "pmcamera"}, {"CUST", "pmcustom"}, {"CAMR", "pmcamera"}, {"IBAC", "pmpausg"}};
    for (const auto &[button, screen] : steps) {
        press(button);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        EXPECT_EQ(top(), screen) << button;
    }
    PAUSE_openMenu(0, 0);
}

// A slider arrow moves its slider and then activates: the move must reach
// the set-up although every activation reads the row's set-up back into
// the sliders.
TEST_F(PauseMenus, ASliderArrowsMoveReachesTheCustomSetUp)
{
    FERES_setLoadHook(0, fetest::loadHook);
    FERES_setLoadHook(1, fetest::loadHook);
    FERES_setExistsHook(fetest::existsHook);
    FERES_setSizeHook(fetest::sizeHook);
    lbi::Object zoom;
    zoom.kind = 9;
    zoom.id = lbi::id("NO02");
    zoom.w = 120;
    zoom.h = 16;
    zoom.kindBytes.assign(360 - 184, 0);
    lbi::put32(zoom.kindBytes, 336 - 184, 100); // 0..100
    lbi::putf(zoom.kindBytes, 328 - 184, 120.0f); // along a track of 120
    std::vector<uint8_t> layout = lbi::build({}, {zoom}).bytes, packed, archive;
    ASSERT_TRUE(PACKW_pack(layout.data(), layout.size(), &packed));
    std::string error;
    ASSERT_TRUE(BIGW_write(2, {{"pmcustom.lbp", packed}}, &archive, &error)) << error;
    fetest::files()["pause.big"] = archive;
    FERES_openPauseArchive();

    MATCH_resetShell();
    open(20, 0);
    ASSERT_EQ(top(), "pmcustom");
    Screen *screen = SCREEN_topNonPopup();
    FrontEndObject *slider = FEOBJ_findChild(screen, FEID("NO02"));
    ASSERT_NE(slider, nullptr);
    // The row's camera with a set-up of known bounds, taken by an activation.
    const int32_t camera = PAUSE_cameraOfRow(PAUSE_rowOfCamera(CAM_getUserCamera()));
    const int32_t words[CAMSETUP_WORDS] = {0, 150, 30, 100, 200, 10, 50};
    CAM_setCustomSetup(camera, words);
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)&button("TELE"), 0);
    ASSERT_EQ(FEOBJ_send(slider, 1301, 0, 0), 50);
    FEOBJ_send(slider, 1302, 0, 10); // "RAR2" first moves the slider
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)&button("RAR2"), 0);
    PAUSE_update(0x10000);
    int32_t now[CAMSETUP_WORDS] = {};
    CAM_readCustomSetup(camera, now);
    EXPECT_EQ(now[1], PAUSE_valueA(words, 60)) << "the zoom went from 50% to 60%";
    EXPECT_EQ(FEOBJ_send(slider, 1301, 0, 0), 60);
    PAUSE_openMenu(0, 0);
}

TEST_F(PauseMenus, TheReplayMenuSetsTheSpeedAndLeadsToTheHighlightSlots)
{
    struct Case {
        const char *button;
        int32_t speed;
        const char *screen;
    } cases[] = {
        {"PLAY", 0x10000, "pmreplay"}, {"RWND", -0x20000, "pmreplay"}, {"FFWD", 0x20000, "pmreplay"},
        {"SLOW", 0x4000, "pmreplay"},  {"PAUS", 0, "pmreplay"},        {"IBAC", 0x8000, "pmpausg"},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        open(12, 0);
        ASSERT_EQ(top(), "pmreplay");
        MATCH_setReplaySpeed(0x8000);
        press(c.button);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        EXPECT_EQ(top(), c.screen) << c.button;
        EXPECT_EQ(MATCH_getReplaySpeed(), c.speed) << c.button;
        PAUSE_openMenu(0, 0);
    }
    // The slots need the saves, which this match has not: the request is
    // what is checked.
    MATCH_resetShell();
    open(12, 0);
    MATCH_setReplaySpeed(0x10000);
    press("SAVE");
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_getReplaySpeed(), 0);
    MATCH_resetShell();
    PAUSE_openMenu(0, 0);
}

TEST_F(PauseMenus, TheTeamMatchChoiceStartsEightAgainstNine)
{
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    open(2, 0);
    ASSERT_EQ(top(), "pmscene");
    press("TMAT");
    MATCH_processRequests();
    PAUSE_update(0x10000);
    EXPECT_EQ(top(), "pmnumber");
    PracticeChoice *p = PAUSE_practice();
    EXPECT_EQ(p->menu, 2u);
    EXPECT_EQ(p->scenario, 2u);
    EXPECT_EQ(p->leastA, 7u);
    EXPECT_EQ(p->leastB, 7u);
    EXPECT_EQ(p->option, 1u);
    press("IBAC");
    MATCH_processRequests();
    PAUSE_update(0x10000);
    ASSERT_EQ(top(), "pmscene");
    press("PENS");
    EXPECT_EQ(p->scenario, 3u);
    EXPECT_EQ(p->countA, 10u);
    EXPECT_EQ(p->countB, 10u);
    EXPECT_EQ(p->option, 1u);
    PAUSE_openMenu(0, 0);
}

TEST_F(PauseMenus, StartOnTheObjectiveStartsTheChosenScenario)
{
    struct Case {
        PracticeChoice choice;
        uint32_t setPiece;
    } cases[] = {
        {{2, 2, 8, 9, 1, 7, 7}, 0},   // "TMAT", 8 and 9
        {{0, 3, 10, 10, 1, 0, 0}, 0}, // "PENS" as reset
        {{1, 0, 10, 10, 1, 0, 0}, 1}, // a corner
    };
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    for (const Case &c : cases) {
        MATCH_resetShell();
        *PAUSE_practice() = c.choice;
        open(3, 0);
        ASSERT_EQ(top(), "pmobject");
        press("FRWD");
        EXPECT_EQ(PRACT_getScenarioType(), c.choice.scenario);
        EXPECT_EQ(PRACT_getSession()->option, c.setPiece) << c.choice.scenario;
        for (uint32_t team = 0; team < 2; team++) {
            const TeamSheet *sheet = reinterpret_cast<const TeamSheet *>(MATCH_getTeam(team)->sheet);
            const TacticSet &set = sheet->tacticSets[sheet->activeSet % SHEET_SETCOUNT];
            EXPECT_EQ(set.lineCounts[1] + set.lineCounts[2] + set.lineCounts[3],
                      team == 0 ? c.choice.countA : c.choice.countB)
                << c.choice.scenario << " team " << team;
        }
        EXPECT_EQ(MATCH_requestCount(), 1u) << "play resumes";
        MATCH_processRequests();
        PAUSE_openMenu(0, 0);
    }
}

TEST_F(PauseMenus, TheNetworkNoticesResumeAndALostConnectionEndsTheMatch)
{
    struct Case {
        const char *screen;
        uint32_t exitCode;
    } cases[] = {{"pmcomm1", 0}, {"pmcomm2", 0}, {"pmcomm3", 3}};
    for (const Case &c : cases) {
        MATCH_resetShell();
        MATCH_setExitCode(0);
        open(1, 0);
        FE_gotoScreen(c.screen, 0);
        PAUSE_update(0x10000);
        ASSERT_EQ(top(), c.screen);
        press("BUT1");
        EXPECT_EQ(MATCH_requestCount(), 1u) << c.screen << ": play resumes";
        EXPECT_EQ(MATCH_getExitCode(), c.exitCode) << c.screen;
        MATCH_processRequests();
        PAUSE_openMenu(0, 0);
    }
    // The chat's hold ends on a pause key from any port, the owner's or not.
    for (int32_t owner : {0, 3}) {
        MATCH_resetShell();
        open(10, 1);
        ASSERT_EQ(top(), "pmchat");
        CTRL_command(10, nullptr, owner);
        SCREEN_send(nullptr, SMSG_SPECIALKEY, 0, 1);
        EXPECT_EQ(MATCH_requestCount(), 1u) << owner;
        MATCH_processRequests();
        PAUSE_openMenu(0, 0);
    }
}

// The scripted peer answers the session's questions: machines, this one's
// index, the host's.
TEST_F(PauseMenus, LeavingANetworkMatchEndsItWhereItCannotGoOn)
{
    struct Case {
        int32_t machines, self, host, owner, mode;
        uint32_t exitCode;
    } cases[] = {
        {2, 0, 0, 0, 0, 3}, // the host abandons
        {2, 1, 0, 1, 1, 4}, // a client leaves the game
        {2, 1, 0, 0, 0, 3}, // the host left: the client stops too
        {2, 0, 0, 1, 2, 3}, // a client left the network game: two cannot go on
        {3, 0, 0, 1, 0, 0}, // three machines: the host goes on without the client
        {3, 1, 0, 1, 0, 3}, // ... and the client that abandoned ends its own match
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        MATCH_setExitCode(0);
        NETPEER_start(c.self == c.host ? 1 : 0, c.machines - 1);
        CTRL_command(10, nullptr, c.owner);
        PAUSE_leaveNetworkMatch(c.mode);
        EXPECT_EQ(MATCH_getExitCode(), c.exitCode)
            << c.machines << " machines, " << c.self << " leaving owner " << c.owner << " mode " << c.mode;
        NETPEER_stop();
    }
}

} // namespace
