// Hooks, timers, tallies, the variant permutation and the resets.
#include "tests/game/audio/maud/maud_fixture.h"

#include "game/audio/commentary.h"

namespace {

// Run counts for timerA, timerB and clearing, in that order. They are globals that outlive a test,
// so a test zeroes the entries it reads before it ticks.
int g_runs[3];
// What timerA and timerB hand back to the timer list: 0 keeps the record for another round after
// the same delay, 1 finishes it and frees the record.
int32_t g_result[3];
int32_t timerA() { g_runs[0]++; return g_result[0]; }
int32_t timerB() { g_runs[1]++; return g_result[1]; }
// Empties the list from inside a timer's own call, while the list is still being visited. Its
// result of 1 then asks to finish a record that the clear has already released.
int32_t clearing() { g_runs[2]++; MAUD_clearTimers(); return 1; }

using CueTimers = MaudTest;

// Fills the list to its limit of ten. MAUD_scheduleTimer tells the caller by its result, 1 for
// taken and 0 for dropped, and both a full list and a null routine give 0.
TEST_F(CueTimers, AnEleventhTimerIsDroppedAndAFinishedOneFreesItsRecord)
{
    g_runs[0] = 0;
    g_result[0] = 1;
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(MAUD_scheduleTimer(timerA, 5), 1) << i;
    EXPECT_EQ(MAUD_scheduleTimer(timerA, 5), 0);
    EXPECT_EQ(MAUD_activeTimers(), 10);
    // A delay of 5 means the fifth tick from now: four ticks run nothing, and the next one runs
    // the ten timers together. Each returns 1, so the list is empty right after that tick.
    ticks(4);
    EXPECT_EQ(g_runs[0], 0);
    ticks(1);
    EXPECT_EQ(g_runs[0], 10);
    EXPECT_EQ(MAUD_activeTimers(), 0);
    EXPECT_EQ(MAUD_scheduleTimer(timerA, 1), 1);
    EXPECT_EQ(MAUD_scheduleTimer(nullptr, 1), 0);
}

// Pairs a repeating timer with a one-shot to show that the routine's result, not the way it was
// added, decides whether it runs again.
TEST_F(CueTimers, AZeroResultRunsAgainEveryDelayUntilCleared)
{
    g_runs[0] = g_runs[1] = 0;
    g_result[0] = 0;
    g_result[1] = 1;
    MAUD_addTimer(timerA, 3);
    MAUD_addTimer(timerB, 4);
    // timerB falls due at tick 4 and returns 1, so it is gone by ticks 8 and 12, where a repeating
    // timer would have run again.
    ticks(12);
    EXPECT_EQ(g_runs[0], 4) << "at 3, 6, 9 and 12";
    EXPECT_EQ(g_runs[1], 1);
    MAUD_clearTimers();
    // Uncleared, timerA would have run twice more in these six ticks, at 15 and 18.
    ticks(6);
    EXPECT_EQ(g_runs[0], 4);
}

// Both timers fall due on the same tick, and the one added last is visited first. Once it clears
// the list, the visit must stop rather than go on to timerA through a released record.
TEST_F(CueTimers, ARoutineThatClearsTheListEndsTheVisit)
{
    g_runs[0] = g_runs[2] = 0;
    g_result[0] = 1;
    MAUD_addTimer(timerA, 1);
    MAUD_addTimer(clearing, 1); // visited first
    ticks(1);
    EXPECT_EQ(g_runs[2], 1);
    EXPECT_EQ(g_runs[0], 0);
    EXPECT_EQ(MAUD_activeTimers(), 0);
    // Ten successes in a row show that no record leaked or was released twice, including the one
    // whose routine was running when the list was cleared.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(MAUD_scheduleTimer(timerA, 1), 1) << "all ten records free again";
}

// With the match audio blocks freed, scheduling reports 0, and clearing and ticking must cope with
// there being no list. Loading the blocks again makes scheduling work.
TEST_F(CueTimers, WithoutTheBlocksNothingIsScheduled)
{
    MAUD_freeMatchAudio();
    EXPECT_EQ(MAUD_scheduleTimer(timerA, 1), 0);
    MAUD_clearTimers();
    ticks(2);
    MAUD_loadMatchAudio();
    EXPECT_EQ(MAUD_scheduleTimer(timerA, 1), 1);
}

using CueHooks = MaudTest;

// Game modes 4, 17 and 0 give match types 1 (practice), 3 (no referee and
// commentary) and 7.
TEST_F(CueHooks, TheMatchTypeMasksTheSlots)
{
    // Slots 0 and 1 get through in each of the three modes. The crowd flag stands for slots 2 to 4
    // and the chants flag for slots 5 to 7, so mode 17 is expected to give 0, 1, 2, 3, 4.
    struct { int32_t mode; bool crowd, chants; } cases[] = {{4, false, false}, {17, true, false}, {0, true, true}};
    for (auto c : cases) {
        setMode(c.mode);
        MatchAudioHooks hooks = recordingHooks();
        // The hooks are installed after the mode is set, in each round. Keep that order: the test
        // does not cover a mode change under hooks that are already in place.
        MAUD_setHooks(&hooks);
        hookCalls().clear();
        MAUD_hookEffect(1, 2);
        MAUD_hookSample(0, 1, 2, 3);
        MAUD_hookCrowdEvent(1, 2);
        MAUD_hookCrowdStart(3);
        MAUD_hookIntensity(4);
        MAUD_hookChant(1, 2, 3, 4, 5);
        MAUD_hookFadeChants(6);
        MAUD_hookDuck(1, 2, 3, 4);
        std::vector<int> slots;
        for (const HookCall &h : hookCalls())
            slots.push_back(h.slot);
        std::vector<int> expected = {0, 1};
        if (c.crowd)
            expected.insert(expected.end(), {2, 3, 4});
        if (c.chants)
            expected.insert(expected.end(), {5, 6, 7});
        EXPECT_EQ(slots, expected) << "game mode " << c.mode;
    }
    // Null hooks turn the layer off, and a cue made afterwards is simply dropped.
    MAUD_setHooks(nullptr);
    hookCalls().clear();
    MAUD_hookEffect(1, 2);
    EXPECT_TRUE(hookCalls().empty());
}

TEST_F(CueHooks, TheCueLogShowsEachCallWithItsTick)
{
    char buffer[256] = {};
    std::FILE *f = fmemopen(buffer, sizeof buffer, "w");
    MAUD_setCueLog(f);
    AI_getState()->tickCount = 42;
    MAUD_hookSample(1, 7, -30, 55);
    MAUD_hookDuck(90, 20, 0, 150);
    // The log is detached before the stream is closed, so that no later cue writes to a closed
    // stream.
    MAUD_setCueLog(nullptr);
    // Closing flushes the text into the buffer; compared earlier, the buffer could still be empty.
    std::fclose(f);
    // A log line is the tick, the slot and then the arguments: the sample goes out on slot 1 and
    // the duck on slot 7.
    EXPECT_STREQ(buffer, "42 1 1 7 -30 55\n42 7 90 20 0 150\n");
}

TEST(CueModule, CarriesItsVersionText)
{
    // The trailing spaces belong to the text and are compared too.
    EXPECT_STREQ(MAUD_getVersion(), "$ZANTVER$AUDIOCMNV4-10-7      ");
}

using CueTallies = MaudTest;

TEST_F(CueTallies, PlayerAndTeamSumsSkipOwnGoals)
{
    MatchPlayer *a = player(3), *b = player(4), *c = player(14);
    // a and c share squad index 3 but play for different teams, so a tally kept by squad index
    // alone would mix them up.
    a->squadIndex = 3, b->squadIndex = 9, c->squadIndex = 3;
    MAUD_countC0(a);
    MAUD_countC1(a);
    MAUD_countC2(b);
    MAUD_countC2(c);
    // The own goal is marked for b while the count is made for a, and it is still skipped: a stays
    // at 2. A set own-goal player thus blocks the count whoever it is made for.
    AI_getState()->ownGoalPlayer = b;
    MAUD_countC0(a);
    AI_getState()->ownGoalPlayer = nullptr;
    EXPECT_EQ(MAUD_playerCount(a), 2u);
    EXPECT_EQ(MAUD_playerCount(b), 1u);
    // Team 0 has two counts from a and one from b; c's single count goes to team 1.
    EXPECT_EQ(MAUD_teamCount(0), 3u);
    EXPECT_EQ(MAUD_teamCount(1), 1u);
    MAUD_countC0(nullptr);
    EXPECT_EQ(MAUD_playerCount(nullptr), 0u);
}

using CueReset = MaudTest;

// The fields are first filled with values other than their rest values, so the reset has to write
// them. The kept block and playersAtStart must come through unchanged, while the facts, cautions
// and tallies start again.
TEST_F(CueReset, TheCommentaryFactsGoToTheirRestValues)
{
    CommState &c = *COMM_state();
    c.facts.passChain = 9;
    c.facts.kicker = player(2);
    c.kept.kickPos[0] = 77;
    c.kept.longBallVerdict = 3;
    c.kept.substituteKind = 5;
    c.teams[1].playersAtStart = 10;
    c.teams[1].cautions = 2;
    c.teams[0].tallies[4].goals = 1;
    MAUD_reset();
    // Rest does not mean zero. The side fields rest at 2 because 0 and 1 are real teams, and
    // several phrase and kind fields have rest values of their own, so clearing the facts to zero
    // bytes would fail here.
    struct { const char *name; uint32_t value, expected; } cases[] = {
        {"situationCode", c.facts.situationCode, 1},     {"kickDirection", c.facts.kickDirection, 2},
        {"challengeKind", c.facts.challengeKind, 4},     {"lastSaveTeam", c.facts.lastSaveTeam, 2},
        {"scoredSide", c.facts.scoredSide, 2},           {"lastScorerSide", c.facts.lastScorerSide, 2},
        {"routedSide", c.facts.routedSide, 2},           {"firstGoalSide", c.facts.firstGoalSide, 2},
        {"lateLeadSide", c.facts.lateLeadSide, 2},       {"penaltyLeadSide", c.facts.penaltyLeadSide, 2},
        {"incidentConcedingSide", c.facts.incidentConcedingSide, 2},
        {"replayPhrase", c.facts.replayPhrase, 1218},    {"scoreLinePhrase", c.facts.scoreLinePhrase, 1472},
        {"situationPhrase", c.facts.situationPhrase, 1472}, {"passChain", c.facts.passChain, 0},
        {"timeMarkTick", c.facts.timeMarkTick, 0},       {"timeMarkSaid", c.facts.timeMarkSaid, 1},
        {"kept kickPos", (uint32_t)c.kept.kickPos[0], 77}, {"kept longBallVerdict", c.kept.longBallVerdict, 3},
        {"kept substituteKind", c.kept.substituteKind, 5}, {"playersAtStart", c.teams[1].playersAtStart, 10},
        {"cautions", c.teams[1].cautions, 0},            {"goals", c.teams[0].tallies[4].goals, 0},
        {"silenceTicks", c.tracker.silenceTicks, 600},
    };
    for (auto k : cases)
        EXPECT_EQ(k.value, k.expected) << k.name;
    EXPECT_EQ(c.facts.kicker, nullptr);
    EXPECT_LT(c.facts.timeMarkSlot, 6u);
    EXPECT_EQ(MAUD_state().mood, 50 << 16);
    // No whole mood equals -1, so the first mood step after a reset passes its value on to the
    // layer.
    EXPECT_EQ(MAUD_state().moodSent, -1);
}

TEST_F(CueReset, ThePeriodRestartClearsTheChallengeAndCountsThePlayersAtTheFirstKickOff)
{
    CommFacts &f = COMM_state()->facts;
    f.challengeKind = 1;
    f.offender = player(1);
    f.decisionPending = 1;
    f.kicker = player(5);
    f.scoredSide = 0;
    f.passChain = 4;
    // Only team 1 is made a player short, so the two teams' counts of 11 and 10 also show that
    // each is read from its own team.
    MATCH_getTeam(1)->onPitch = 10;
    g_runs[0] = 0;
    g_result[0] = 1;
    MAUD_addTimer(timerA, 1);
    AI_getState()->periodIndex = 0;
    MAUD_periodRestart();
    EXPECT_EQ(f.challengeKind, 4u);
    EXPECT_EQ(f.offender, nullptr);
    EXPECT_EQ(f.decisionPending, 0u);
    EXPECT_EQ(f.kicker, nullptr);
    EXPECT_EQ(f.scoredSide, 2u);
    EXPECT_EQ(f.passChain, 0u) << "the period's commentary facts start afresh";
    EXPECT_EQ(COMM_state()->teams[0].playersAtStart, 11u);
    EXPECT_EQ(COMM_state()->teams[1].playersAtStart, 10u);
    EXPECT_EQ(MAUD_activeTimers(), 0);
    // The count drops to 9 before the second restart. A stored 10 afterwards shows that period 1
    // leaves the first kick-off's figure alone.
    MATCH_getTeam(1)->onPitch = 9;
    AI_getState()->periodIndex = 1;
    MAUD_periodRestart();
    EXPECT_EQ(COMM_state()->teams[1].playersAtStart, 10u) << "only at the first kick-off";
}

using CueVariants = MaudTest;

TEST_F(CueVariants, TheShuffleIsAPermutationAndNoRecordingsReturnAtOnce)
{
    MaudState &s = MAUD_state();
    EXPECT_EQ(MAUD_maxVariants(), 0) << "no speech loaded";
    // 99 is a marker: with a maximum of zero variants the shuffle must return before it writes the
    // table.
    s.permutation[0] = 99;
    MAUD_shuffleVariants();
    EXPECT_EQ(s.permutation[0], 99) << "nothing to shuffle";
    // Set by hand because no speech is loaded; the shuffle needs a maximum above zero to do its
    // work.
    s.maxVariants = MAUD_PERMUTATION;
    MAUD_shuffleVariants();
    std::vector<bool> seen(MAUD_PERMUTATION, false);
    for (int i = 0; i < MAUD_PERMUTATION; i++) {
        // An assertion and not an expectation, since the value indexes seen on the next line. As
        // the table has MAUD_PERMUTATION entries, finding as many different values in range also
        // rules out duplicates.
        ASSERT_LT(s.permutation[i], MAUD_PERMUTATION);
        seen[s.permutation[i]] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), MAUD_PERMUTATION);
    for (uint8_t cursor : s.variantCursor)
        ASSERT_LT(cursor, MAUD_PERMUTATION);
    EXPECT_EQ(MAUD_pickVariant(12), 0) << "a phrase without recordings";
}

} // namespace
