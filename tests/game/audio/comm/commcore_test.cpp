// The commentary's core: the phrase table read back, admission and repeat
// intervals, the choice of a queue's least-said id, the linking rules
// against a recording speech layer, the flush's force and result, the
// tracker, and the delayed slot.
#include "game/audio/comm/commphrases.h"
#include "game/audio/commentary.h"
#include "tests/game/audio/comm/comm_fixture.h"

#include <map>

namespace {

// Both histograms add up to 1472 ids: 713 + 14 + 14 + 2 + 2 + 727 by repeat class and 345 + 690 +
// 437 by link mode. Comparing whole maps also catches a class or mode that should not occur, since
// it would add a key.
TEST(PhraseTable, ClassesAndLinkModesCountAsTheRunsSay)
{
    std::map<int, int> classes, links;
    int lowChance = 0;
    for (uint16_t id = 0; id < COMM_PHRASES; id++) {
        const PhraseInfo &p = COMM_phraseInfo(id);
        classes[p.repeatClass]++;
        links[p.linkMode]++;
        lowChance += p.chance < 100;
    }
    EXPECT_EQ(classes, (std::map<int, int>{{0, 713}, {2, 14}, {3, 14}, {5, 2}, {8, 2}, {14, 727}}));
    EXPECT_EQ(links, (std::map<int, int>{{0, 345}, {1, 690}, {2, 437}}));
    EXPECT_EQ(lowChance, 8);
    // The counts above cannot tell two swapped entries apart, so single ids are read back as well,
    // among them the neighbours 5 and 6, where class 14 gives way to class 0, and 1471, the last
    // id.
    struct Row { uint16_t id; uint8_t cls, link, chance; } rows[] = {
        {0, 14, 0, 100}, {5, 14, 0, 100}, {6, 0, 1, 100}, {222, 8, 1, 100}, {437, 0, 1, 90}, {440, 0, 1, 60},
        {441, 0, 0, 100}, {522, 2, 0, 60}, {1087, 3, 0, 80}, {1380, 0, 1, 100}, {1471, 14, 0, 100},
    };
    for (const Row &r : rows) {
        const PhraseInfo &p = COMM_phraseInfo(r.id);
        EXPECT_EQ(p.repeatClass, r.cls) << r.id;
        EXPECT_EQ(p.linkMode, r.link) << r.id;
        EXPECT_EQ(p.chance, r.chance) << r.id;
    }
    EXPECT_EQ(COMM_repeatInterval(0), 0u);
    EXPECT_EQ(COMM_repeatInterval(8), 3600u);
    EXPECT_EQ(COMM_repeatInterval(14), 0xFFFFFFFFu);
}

class CommCore : public CommTest {};

TEST_F(CommCore, AFullQueueDropsTheNewIdAndKeepsTheOld)
{
    for (int i = 0; i < COMM_QUEUELENGTH; i++)
        ASSERT_EQ(COMM_queuePhrase((uint16_t)(6 + i), 2), 1);
    EXPECT_EQ(COMM_queuePhrase(40, 2), 0);
    EXPECT_EQ(COMM_queueLength(2), COMM_QUEUELENGTH);
    // Queues are numbered from 1 but stored from index 0, so queue 2 is queue[1]. Its last slot
    // must still hold the last id accepted, not the refused 40.
    EXPECT_EQ(COMM_state()->core.queue[1][COMM_QUEUELENGTH - 1], 6 + COMM_QUEUELENGTH - 1);
    // Queues 1 to 6 exist; the numbers on either side are refused and report a length of 0.
    EXPECT_EQ(COMM_queuePhrase(6, 0), 0);
    EXPECT_EQ(COMM_queuePhrase(6, 7), 0);
    EXPECT_EQ(COMM_queueLength(0), 0);
    EXPECT_EQ(COMM_queueLength(7), 0);
}

TEST_F(CommCore, NoOfferIsTakenWithoutCommentary)
{
    struct Case { const char *name; int32_t mode; int32_t bank; uint32_t over; int32_t variants; } cases[] = {
        {"practice", 4, 0, 0, 3}, {"no referee and commentary", 17, 0, 0, 3}, {"the alternate bank", 2, 1, 0, 3},
        {"after the final whistle", 2, 0, 1, 3}, {"a phrase without recordings", 2, 0, 0, 0},
    };
    // Each row sets all four conditions again, so nothing a former row blocked carries over. One
    // condition alone must stop both the queued and the immediate offer.
    for (const Case &c : cases) {
        setMode(c.mode);
        MAUD_state().soundBank = c.bank;
        COMM_state()->kept.commentaryOver = c.over;
        recorder().variants[100] = c.variants;
        EXPECT_EQ(COMM_queuePhrase(100, 1), 0) << c.name;
        EXPECT_EQ(COMM_sayPhrase(100, 1), 0) << c.name;
        EXPECT_TRUE(recorder().played.empty()) << c.name;
    }
}

TEST_F(CommCore, EachRepeatClassWaitsItsInterval)
{
    setMode(2);
    struct Case { uint16_t id; uint32_t interval; } cases[] = {{509, 300}, {1083, 600}, {1200, 1200}, {222, 3600}};
    for (const Case &c : cases) {
        // The clock is set back for each id, which works because the wait is kept per id. For 509
        // that means said at 1000, refused at 1299, said at 1300; the refusal at 1299 must not
        // start the wait anew.
        AI_getState()->tickCount = 1000;
        ASSERT_EQ(COMM_sayPhrase(c.id, 1), 1) << c.id;
        AI_getState()->tickCount = 1000 + c.interval - 1;
        EXPECT_EQ(COMM_sayPhrase(c.id, 1), 0) << c.id << " a tick early";
        AI_getState()->tickCount = 1000 + c.interval;
        EXPECT_EQ(COMM_sayPhrase(c.id, 1), 1) << c.id << " at its interval";
    }
    // Class 0 goes again at once; class 14 never, across a period restart.
    EXPECT_EQ(COMM_sayPhrase(6, 1), 1);
    EXPECT_EQ(COMM_sayPhrase(6, 1), 1);
    EXPECT_EQ(COMM_sayPhrase(1030, 1), 1);
    COMM_resetPeriodFacts();
    AI_getState()->tickCount += 500000;
    EXPECT_EQ(COMM_sayPhrase(1030, 1), 0);
}

TEST_F(CommCore, APhraseTheSpeechLayerRefusedMayBeOfferedAgain)
{
    setMode(2);
    recorder().refuse = {1030};
    EXPECT_EQ(COMM_sayPhrase(1030, 1), 0);
    // Class 14 allows a phrase once, so counting a refused attempt would silence it for good.
    EXPECT_EQ(COMM_state()->core.history[1030].timesSaid, 0);
    recorder().refuse.clear();
    EXPECT_EQ(COMM_sayPhrase(1030, 1), 1);
    EXPECT_EQ(COMM_state()->core.lastPhraseId, 1030);
}

TEST_F(CommCore, APhraseOfChanceSixtyIsTakenAboutSixTimesInTen)
{
    setMode(2);
    int taken = 0;
    for (int i = 0; i < 2000; i++) {
        taken += COMM_queuePhrase(440, 3);
        // Without this the queue would fill up and later offers would fail for lack of room,
        // pulling the share below the phrase's chance.
        COMM_clearQueues();
    }
    // 2000 offers at 60 in 100 give 1200 on average with a standard deviation of about 22, so the
    // limits of 1120 and 1280 leave more than three deviations on each side.
    EXPECT_NEAR(taken / 2000.0, 0.60, 0.04);
    EXPECT_EQ(COMM_state()->core.history[440].timesSaid, 0) << "an offer leaves no trace";
}

TEST_F(CommCore, TheLeastSaidIdOfAQueueIsSpoken)
{
    setMode(2);
    COMM_state()->core.history[20].timesSaid = 2;
    COMM_state()->core.history[21].timesSaid = 1;
    for (int i = 0; i < 20; i++) {
        clearSpoken();
        COMM_state()->core.history[20].timesSaid = 2;
        COMM_state()->core.history[21].timesSaid = 1;
        COMM_queuePhrase(20, 2);
        COMM_queuePhrase(21, 2);
        // Id 20 is queued twice: a plain draw among the entries would favour it two to one, yet
        // the lower count of 21 has to win in each of the 20 rounds.
        COMM_queuePhrase(20, 2);
        ASSERT_EQ(COMM_flushQueues(0), 1);
        EXPECT_EQ(ids(), std::vector<uint16_t>{21});
    }
    std::map<uint16_t, int> spoken;
    for (int i = 0; i < 400; i++) {
        clearSpoken();
        // With equal counts the choice is left to chance, so each id should come up in about 160
        // to 240 of the 400 rounds.
        COMM_state()->core.history[20].timesSaid = COMM_state()->core.history[21].timesSaid = 0;
        COMM_queuePhrase(20, 2);
        COMM_queuePhrase(21, 2);
        COMM_flushQueues(0);
        spoken[ids().at(0)]++;
    }
    EXPECT_NEAR(spoken[20] / 400.0, 0.5, 0.1);
}

// Queue 1 (or an immediate line) against the channel: each row's channel,
// link mode and force, and the phrases the speech layer gets.
TEST_F(CommCore, LinkingRulesAroundSpeechPlaying)
{
    setMode(2);
    // One id for each link mode: 441 has mode 0, 6 has mode 1 and 520 has mode 2.
    constexpr uint16_t POLITE = 441, LINKED = 6, CUTS = 520;
    const Spoken link = {COMM_LINKPHRASE, 0, 1};
    // The rows sit on the limits. A polite phrase needs a link below 60 silent ticks, and on a
    // busy channel it is taken up to 500 ms without a backlog. An interrupting phrase cuts in
    // (mode 2) past 1000 ms, or earlier when a backlog waits and it is not forced; otherwise it is
    // appended (mode 1).
    struct Case {
        const char *name;
        int32_t busy, elapsed;
        uint32_t silence;
        uint16_t id;
        int32_t force;
        std::vector<Spoken> want; // the phrase's variant is filled in
        int32_t result;
    } cases[] = {
        {"silent 59 ticks, polite: linked", 0, 0, 59, POLITE, 0, {link, {POLITE, 0, 1}}, 1},
        {"silent 60 ticks, polite: alone", 0, 0, 60, POLITE, 0, {{POLITE, 0, 1}}, 1},
        {"silent 59 ticks, forced: alone", 0, 0, 59, LINKED, 1, {{LINKED, 0, 1}}, 1},
        {"silent, may interrupt: appended", 0, 0, 0, CUTS, 0, {{CUTS, 0, 1}}, 1},
        {"busy 500 ms, polite: linked", 1, 500, 0, POLITE, 0, {link, {POLITE, 0, 1}}, 1},
        {"busy 501 ms, polite: refused", 1, 501, 0, POLITE, 0, {}, 0},
        {"busy with a backlog, polite: refused", 2, 0, 0, POLITE, 1, {}, 0},
        {"busy, always linked", 2, 2000, 0, LINKED, 1, {link, {LINKED, 0, 1}}, 1},
        {"busy 1001 ms, interrupts", 1, 1001, 0, CUTS, 1, {{CUTS, 0, 2}}, 1},
        {"busy 1000 ms, forced: appended", 2, 1000, 0, CUTS, 1, {{CUTS, 0, 1}}, 1},
        {"busy 1000 ms with a backlog: interrupts", 2, 1000, 0, CUTS, 0, {{CUTS, 0, 2}}, 1},
        {"busy 1000 ms, no backlog: appended", 1, 1000, 0, CUTS, 0, {{CUTS, 0, 1}}, 1},
    };
    for (const Case &c : cases) {
        clearSpoken();
        recorder().busy = c.busy;
        recorder().elapsed = c.elapsed;
        COMM_trackSpeech();
        // Written after COMM_trackSpeech, which sets this field itself: 0 while the channel is
        // busy, growing by the frame's ticks while it is silent.
        COMM_state()->tracker.silenceTicks = c.silence;
        // The rows reuse three ids, so the history is wiped to keep a repeat interval from
        // refusing a line the channel would allow.
        COMM_state()->core.history[c.id] = PhraseHistory{};
        uint8_t cursor = MAUD_state().variantCursor[c.id];
        EXPECT_EQ(COMM_sayPhrase(c.id, c.force), c.result) << c.name;
        std::vector<Spoken> want = c.want;
        // Which recording comes next depends on the rows before, so the expected variant is copied
        // from what was played; the comparison proves id and mode.
        for (Spoken &s : want)
            if (s.id == c.id)
                s.variant = recorder().played.back().variant;
        EXPECT_EQ(recorder().played, want) << c.name;
        if (!c.result) {
            // A cursor at the end stands for the start.
            int32_t most = MAUD_maxVariants();
            EXPECT_EQ(MAUD_state().variantCursor[c.id] % most, cursor % most) << c.name << ": the variant is offered again";
        }
    }
}

TEST_F(CommCore, OtherQueuesPlayInTheirLinkModeAndTheForceGoesToTheFirstThatSpeaks)
{
    setMode(2);
    recorder().busy = 2;
    recorder().elapsed = 100;
    COMM_trackSpeech();
    // Queue 1's phrase is linked and then refused by the layer; the other
    // queues play in their phrases' link modes whatever the channel does.
    recorder().refuse = {6};
    COMM_queuePhrase(6, 1);
    COMM_queuePhrase(441, 3); // mode 0
    COMM_queuePhrase(520, 4); // mode 2
    EXPECT_EQ(COMM_flushQueues(1), 0) << "one queue's choice was refused";
    EXPECT_EQ(ids(), (std::vector<uint16_t>{COMM_LINKPHRASE, 441, 520}));
    // On queue 1 this busy channel with a backlog would have refused 441; from queue 3 it goes out
    // in its own mode.
    EXPECT_EQ(recorder().played[1].mode, 0);
    EXPECT_EQ(recorder().played[2].mode, 2);
    for (uint16_t q = 1; q <= 6; q++)
        EXPECT_EQ(COMM_queueLength(q), 0);
    // The force reaches queue 1 only while nothing has spoken yet: a silent
    // channel 10 ticks old links a polite phrase unless forced.
    recorder().refuse.clear();
    recorder().busy = 0;
    COMM_trackSpeech();
    COMM_state()->tracker.silenceTicks = 10;
    clearSpoken();
    COMM_queuePhrase(441, 1);
    EXPECT_EQ(COMM_flushQueues(1), 1);
    EXPECT_EQ(ids(), std::vector<uint16_t>{441}) << "forced: no link";
    EXPECT_EQ(COMM_flushQueues(1), 0) << "nothing queued, nothing spoken";
}

TEST_F(CommCore, TheTrackerFollowsTheChannel)
{
    recorder().busy = 3;
    recorder().elapsed = 250;
    COMM_trackSpeech();
    SpeechTracker t = COMM_state()->tracker;
    EXPECT_EQ(t.speaking, 1u);
    EXPECT_EQ(t.backlog, 2);
    EXPECT_EQ(t.elapsed, 250u);
    EXPECT_EQ(t.silenceTicks, 0u);
    recorder().busy = 0;
    AI_getState()->frameTicks = 2;
    COMM_trackSpeech();
    COMM_trackSpeech();
    t = COMM_state()->tracker;
    EXPECT_EQ(t.speaking, 0u);
    EXPECT_EQ(t.elapsed, 0u);
    EXPECT_EQ(t.silenceTicks, 4u);
    COMM_resetPhraseHistory();
    // A reset starts with 600 silent ticks, well past the 60 below which a polite phrase needs a
    // link, and with a last id that lies outside the table.
    EXPECT_EQ(COMM_state()->tracker.silenceTicks, 600u);
    EXPECT_EQ(COMM_state()->core.lastPhraseId, 0xFFFF);
}

int g_runs = 0;
int32_t notYet()
{
    // The 0 returned below says the work is not done, which makes the slot wait out the same delay
    // and call again.
    g_runs++;
    return 0;
}

TEST_F(CommCore, ADelayedRoutineThatIsNotDoneRunsEveryDelayUntilEmptied)
{
    g_runs = 0;
    AI_getState()->phase = 0;
    COMM_setDelayed(notYet, 30);
    // 95 ticks hold three delays of 30 with 5 to spare, so a slot that fired once, or on each tick
    // after the first delay, would miss the count of 3.
    for (int i = 0; i < 95; i++) {
        AI_getState()->tickCount++;
        COMM_tick();
    }
    EXPECT_EQ(g_runs, 3);
    COMM_state()->kept.delayed.routine = nullptr;
    for (int i = 0; i < 60; i++) {
        AI_getState()->tickCount++;
        COMM_tick();
    }
    EXPECT_EQ(g_runs, 3);
}

} // namespace
