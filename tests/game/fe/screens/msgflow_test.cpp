// The save and load prompt flow against a save system that answers the
// result words a test gives:
// which text and box kind each result word gives, what the owner is told
// and with what the callback is called; the progress box's minimum time; a
// retry from the check; a load that finds no file; a load that redraws.
#include "game/fe/screens/msgflow.h"

#include "game/app/install.h"
#include "game/data/db/kvdb_files.h"
#include "engine/mem/heap.h"
#include "game/fe/kinds/msgbox.h"
#include "tests/game/fe/screens/picker_fixture.h"
#include "tools/zantdata/loc_writer.h"

#include <gtest/gtest.h>

namespace {

// One notice as the owner received it.
struct Told {
    intptr_t object, value;
};
// Both lists gather results across flows, so a test that starts several clears them in between
// where it needs a fresh count.
std::vector<Told> g_told;
std::vector<int32_t> g_done;

int32_t owner(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Notices are recorded and still handed on, so the page otherwise behaves like a screen with
    // the default handler.
    if (message == SMSG_FLOWNOTICE)
        g_told.push_back({object, value});
    return SCREEN_defaultHandler(screen, message, object, value);
}

void done(int32_t result)
{
    g_done.push_back(result);
}

// The save system as a test sets it: what polls answer, what a job ends
// with (its data then stored), whether the user data file exists and what
// loading it answers.
struct FakeSave {
    // The defaults describe a save that succeeds with nothing stored before it, and a load that
    // finds no file.
    int32_t poll = 1, jobResult = 1, result = 1, stored = 0, exists = 0, loadResult = -7;
};
FakeSave g_save;

int32_t fakePoll(int32_t)
{
    return g_save.poll;
}
int32_t fakeResult()
{
    return g_save.result;
}
int32_t fakePending()
{
    return 0;
}
int32_t fakeExists(int32_t, const char *name)
{
    return name && g_save.exists;
}
int32_t fakeJob()
{
    // The job itself returns 0; its outcome is read afterwards through fakeResult. Until it has
    // run, result keeps its starting value of 1.
    g_save.result = g_save.jobResult;
    // Once set, stored stays set, so a later failed job does not remove what an earlier one saved.
    g_save.stored = g_save.stored || g_save.result == 1;
    return 0;
}
uint8_t *fakeCheck(int32_t)
{
    // Only null or not null matters here: a block means there is data to overwrite. Its 16 bytes
    // are not filled.
    return g_save.stored ? static_cast<uint8_t *>(MEM_alloc("TESTCHK", 16, 0)) : nullptr;
}
int32_t fakeLoad()
{
    // Unlike fakeJob, this hands its result back directly.
    return g_save.loadResult;
}
// The entries are matched by position: poll, result, pending, exists.
constexpr MsgflowSaveCalls FAKE_CALLS = {fakePoll, fakeResult, fakePending, fakeExists};

void startSave(Screen *screen, int32_t kind, MsgflowDone callback)
{
    MSGFLOW_startSave(screen, kind, callback);
    // The fakes go in after the start, which sets up the flow's state, and before the next frame
    // can run the flow's own job or check.
    MSGFLOW_state()->job = fakeJob;
    MSGFLOW_state()->check = fakeCheck;
}

void startLoad(Screen *screen, int32_t kind, MsgflowDone callback)
{
    MSGFLOW_startLoad(screen, kind, callback);
    MSGFLOW_state()->job = fakeLoad;
}

// Fixture with an empty page as the owner of each flow, the fake save system behind it, and texts
// that reveal their own ids.
class PromptFlow : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        attach(kvdbSmallWorld());
        g_save = FakeSave{};
        // The flow is given a pointer to the table, which is a constant with static lifetime and
        // so outlasts every test.
        MSGFLOW_setSaveCalls(&FAKE_CALLS);
        g_told.clear();
        g_done.clear();
        FE_init(0);
        useTexts();
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        MSGBOX_register();
        fetest::files()["page.lbi"] = lbi::build({}, {}).bytes;
        // Registering the page with owner as its handler is what brings the flow's notices into
        // g_told.
        SCREEN_register("page", owner, 25);
        FE_gotoScreen("page", 0);
        FE_update();
        // The topmost screen that is not a popup is taken, so the pointer means the page and not a
        // message box.
        screen = SCREEN_topNonPopup();
    }
    void TearDown() override
    {
        // The fakes are taken out again, so that later tests do not run against them.
        MSGFLOW_setSaveCalls(nullptr);
        PickerTest::TearDown();
    }
    // A text file whose texts name their ids ("T1020"); those with a
    // device say where it goes ("T1265 %s").
    static void useTexts()
    {
        std::vector<LocText> texts;
        for (uint16_t id : {54, 1020, 1031, 1056, 1068, 1078, 1086, 1154, 1158, 1162, 1177, 1178, 1182, 1210, 1266,
                            1267, 1268, 6666})
            texts.push_back({id, u"T" + utf16(std::to_string(id))});
        for (uint16_t id : {1260, 1261, 1265, 1269})
            texts.push_back({id, u"T" + utf16(std::to_string(id)) + u" %s"});
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LOCW_build(texts, &bytes, &error)) << error;
        // The file is entered under its lower-case name before the language is switched to 1.
        fetest::files()[fetest::lower(INSTALL_langfile(1))] = bytes;
        KVDB_setLanguage(1);
    }
    // Widens character by character, which is right for the ASCII digits used here.
    static std::u16string utf16(const std::string &s) { return std::u16string(s.begin(), s.end()); }
    // Frames until the flow is idle or waits for an answer (at most n).
    static void run(int n = 200)
    {
        for (int k = 0; k < n; k++) {
            FE_update();
            uint32_t step = MSGFLOW_state()->step;
            // Step 0 is idle; the others wait for an answer. The step is read after a frame, so at
            // least one frame passes even when the flow starts out idle.
            if (step == 0 || step == 2 || step == 6 || step == 15 || step == 17)
                return;
        }
    }
    // The box's first line as ASCII and its kind.
    static std::string box()
    {
        std::string s;
        // The narrowing cast loses nothing, since the test texts are ASCII.
        for (const char16_t *t = MSGBOX_state()->lines[0]; *t; t++)
            s += (char)*t;
        return s + " kind " + std::to_string(MSGBOX_state()->kind);
    }
    static void answer(int32_t a)
    {
        // The callback is copied first, because answering may change the box. A failed assertion
        // leaves only this helper, not the calling test.
        MsgBoxCallback callback = MSGBOX_state()->callback;
        ASSERT_EQ(callback, MSGFLOW_onAnswer) << "the question answers through the flow";
        callback(a);
    }
    Screen *screen = nullptr;
};

TEST_F(PromptFlow, EachResultOfASaveGivesItsTextAndEnding)
{
    // A poll other than 1 decides the outcome before the job's result counts; with poll 1 the
    // job's result decides. Thus -6 gives the same text, notice and callback from either side. The
    // trailing 1 in "T1265 1" is what the flow put in for %s.
    struct Case {
        int32_t poll, result;
        std::string shown;
        uint32_t step; // 0 finished, 15 a question waits
        std::vector<int32_t> done;
        std::vector<intptr_t> told;
    } cases[] = {
        {1, 1, "T1182 kind 0", 0, {1}, {}},
        {-13, 1, "T1265 1 kind 10", 15, {}, {}},
        {-10, 1, "T1031 kind 8", 15, {}, {}},
        {-6, 1, "T1068 kind 0", 0, {-6}, {2}},
        {-3, 1, "T1260 1 kind 10", 15, {}, {}},
        {1, -4, "T1266 kind 10", 15, {}, {}},
        {-2, 1, "T1056 kind 10", 15, {}, {}},
        {1, -6, "T1068 kind 0", 0, {-6}, {2}},
    };
    for (const Case &c : cases) {
        // A fresh record also clears stored, so a success in one row does not make the check find
        // data in the next.
        g_save = FakeSave{};
        g_save.poll = c.poll;
        g_save.jobResult = c.result;
        g_done.clear();
        g_told.clear();
        startSave(screen, MSGFLOW_TEAMS, done);
        run();
        std::string what = std::to_string(c.poll) + " " + std::to_string(c.result);
        EXPECT_EQ(box(), c.shown) << what;
        EXPECT_EQ(MSGFLOW_state()->step, c.step) << what;
        EXPECT_EQ(g_done, c.done) << what;
        std::vector<intptr_t> told;
        for (const Told &t : g_told)
            told.push_back(t.value);
        EXPECT_EQ(told, c.told) << what;
        // Some rows end with a question still waiting at step 15; the reset keeps it from reaching
        // the next row.
        MSGFLOW_init();
    }
}

TEST_F(PromptFlow, ASaveKeepsItsProgressBoxAHundredUnitsAndAsksBeforeOverwriting)
{
    startSave(screen, MSGFLOW_SETTINGS, done);
    uint32_t shown = 0;
    while (MSGFLOW_state()->step != 0 && FE_frameTime() < 1000) {
        FE_update();
        // Only the first frame with the progress box is noted, so the difference below runs from
        // its appearance to the end of the flow.
        if (!shown && MSGFLOW_state()->progress)
            shown = FE_frameTime();
    }
    EXPECT_GE(FE_frameTime() - shown, 100u);
    EXPECT_EQ(g_done, (std::vector<int32_t>{1}));
    EXPECT_EQ(box(), "T1178 kind 0");

    // The settings are stored now: the next save asks, and no ends it.
    g_done.clear();
    startSave(screen, MSGFLOW_SETTINGS, done);
    run();
    // The first save set stored, so the check now returns a block and the flow asks.
    EXPECT_EQ(box(), "T1020 kind 5");
    answer(0);
    // Declining also calls back with 1, as a success does; the notice with value 1 is what tells
    // the two apart.
    EXPECT_EQ(g_done, (std::vector<int32_t>{1}));
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].value, 1);
    EXPECT_EQ(MSGBOX_state()->callback, nullptr);
}

TEST_F(PromptFlow, ARetryStartsAgainAtTheCheck)
{
    g_save.poll = -2;
    startSave(screen, MSGFLOW_TEAMS, done);
    run();
    ASSERT_EQ(MSGFLOW_state()->question, MSGFLOW_ASKRETRY);
    // The fault is cleared before the answer, so the second pass through the check can succeed.
    g_save.poll = 1;
    answer(1);
    // The step changes within the answer itself, before another frame runs.
    EXPECT_EQ(MSGFLOW_state()->step, 1u);
    run();
    EXPECT_EQ(g_done, (std::vector<int32_t>{1}));
    EXPECT_EQ(box(), "T1182 kind 0");
}

TEST_F(PromptFlow, ALoadWithoutAFileReportsOrEndsSilently)
{
    startLoad(screen, MSGFLOW_LOADSETTINGS, done);
    run();
    EXPECT_EQ(box(), "T6666 kind 0");
    EXPECT_EQ(g_done, (std::vector<int32_t>{-7}));

    g_done.clear();
    // This save leaves a known box text behind and, having no callback, adds nothing to g_done. It
    // sets stored but not exists, so the load after it still finds no file.
    startSave(screen, MSGFLOW_SETTINGS, nullptr);
    run();
    startLoad(screen, MSGFLOW_QUIETLOAD, done);
    run();
    EXPECT_EQ(MSGFLOW_state()->step, 0u);
    // A quiet load that finds nothing does not call back either.
    EXPECT_TRUE(g_done.empty());
    EXPECT_EQ(box(), "T1178 kind 0") << "no box of its own";

    // Kinds no flow has start nothing.
    startLoad(screen, 4, done);
    startSave(screen, 9, done);
    EXPECT_EQ(MSGFLOW_state()->step, 0u);
}

TEST_F(PromptFlow, ALoadRedrawsTheOwnersTextsInTheLoadedLanguage)
{
    // With a file present the load asks first, and fakeLoad's result counts only after a yes.
    g_save.exists = 1;
    g_save.loadResult = 1;
    uint32_t redraws = SCREEN_redrawCount();
    startLoad(screen, MSGFLOW_LOADSETTINGS, done);
    run();
    EXPECT_EQ(box(), "T1268 kind 5");
    answer(1);
    run();
    EXPECT_EQ(g_done, (std::vector<int32_t>{1}));
    EXPECT_GT(SCREEN_redrawCount(), redraws);

    // A damaged file and a refused load.
    struct Case {
        // Each refusal shows its own text in a plain box of kind 0, and the callback gets the
        // load's result unchanged.
        int32_t result;
        std::string shown;
    } cases[] = {{-11, "T1269 1 kind 0"}, {-3, "T1267 kind 0"}, {-9, "T1261 1 kind 0"}};
    for (const Case &c : cases) {
        g_done.clear();
        g_save.loadResult = c.result;
        startLoad(screen, MSGFLOW_LOADSETTINGS, done);
        run();
        answer(1);
        run();
        EXPECT_EQ(box(), c.shown) << c.result;
        EXPECT_EQ(g_done, (std::vector<int32_t>{c.result}));
    }
    g_done.clear();
    startLoad(screen, MSGFLOW_LOADSETTINGS, done);
    run();
    answer(0);
    EXPECT_EQ(g_done, (std::vector<int32_t>{1})) << "declined: finished without a notice";
    // The list was not cleared during this test, so this covers the failed loads as well as the
    // declined one.
    EXPECT_TRUE(g_told.empty());
}

TEST_F(PromptFlow, AFlowStartedOverAnotherClosesItsProgressBox)
{
    startSave(screen, MSGFLOW_TEAMS, done);
    // Step 13 is reached with the progress box open, which is the moment to start the second flow.
    while (MSGFLOW_state()->step != 13)
        FE_update();
    ASSERT_EQ(MSGFLOW_state()->progress, 1u);
    startSave(screen, MSGFLOW_SETTINGS, nullptr);
    // The box is closed by the start itself, with no frame in between.
    EXPECT_EQ(MSGFLOW_state()->progress, 0u);
    run();
    // Only the first flow was given done, so an empty list shows that its callback was dropped.
    EXPECT_TRUE(g_done.empty()) << "the abandoned flow gets no callback";
}

} // namespace
