// The listeners on the match's events.
#include "tests/game/audio/maud/maud_fixture.h"

#include <map>

namespace {

class Listeners : public ListeningMaudTest {
protected:
    // Raises an event with the given leading words and zeros for the rest. The buffer holds 25
    // words and the copy does not check, so a longer list must not be passed.
    void raise(uint32_t id, std::initializer_list<int32_t> words)
    {
        int32_t payload[25] = {};
        int i = 0;
        for (int32_t w : words)
            payload[i++] = w;
        EVENT_raise(id, payload);
    }
};

// The table lists the ids each of the three listeners hears, with the payload size it registers.
// Adding an event to a listener means adding it here, or the total at the end no longer agrees.
TEST_F(Listeners, RegisteredWithTheirSizesOneListenerPerGroup)
{
    struct Group { std::vector<std::pair<uint32_t, int16_t>> ids; };
    const Group ball = {{{56, 4}, {57, 4}, {61, 4}}};
    const Group match = {{{105, 24}, {106, 24}, {50, 24}, {54, 24}, {53, 24}, {55, 24}, {58, 24}, {59, 24},
                          {63, 24},  {65, 4},   {66, 4},   {67, 4},   {68, 24},  {69, 24},  {70, 24},  {72, 24},
                          {73, 24},  {74, 24},  {76, 24},  {77, 24},  {78, 24},  {81, 24},  {82, 24},  {79, 24},
                          {85, 24},  {86, 4},   {87, 4},   {88, 24},  {104, 24}, {108, 24}, {16, 4},   {14, 4},
                          {109, 24}, {112, 24}, {110, 24}, {111, 24}, {9, 4},    {126, 4},  {127, 4},  {40, 4},
                          {100, 4},  {101, 4},  {48, 24}}};
    const Group challenge = {{{95, 40}, {96, 40}, {94, 40}, {97, 40}, {98, 4}, {99, 40}, {89, 40}, {90, 4},
                              {91, 40}, {92, 4}, {93, 4}, {103, 40}, {102, 4}, {135, 4}}};
    std::map<EventHandler, int> owner;
    int n = 0, registered = 0;
    for (const Group *g : {&ball, &match, &challenge}) {
        // The handler of a group's first id stands for the whole group: it must not own an earlier
        // group, and the group's other ids must carry the same one.
        EventHandler first = EVENT_getEntry(g->ids[0].first)->handlers[0];
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(owner.count(first), 0u) << "three different listeners";
        owner[first] = n++;
        for (auto [id, size] : g->ids) {
            const EventEntry *e = EVENT_getEntry(id);
            EXPECT_EQ(e->handlers[0], first) << id;
            EXPECT_EQ(e->handlers[1], nullptr) << id;
            EXPECT_EQ(e->size, size) << id;
            registered++;
        }
    }
    // Counts the ids in the full event table that have a first handler. If the sum equals the
    // number checked above, no id outside the three groups is registered.
    int rows = 0;
    for (uint32_t id = 0; id < EVENT_COUNT; id++)
        rows += EVENT_getEntry(id)->handlers[0] != nullptr;
    EXPECT_EQ(rows, registered);
    // The cues hear each event before the match facts.
    EventHandler matchListener = EVENT_getEntry(72)->handlers[0];
    // Starts again from an empty table with the full registration. Handlers fill their slots in
    // order, so the cue listener in slot 0 and another one in slot 1 show who hears event 72
    // first.
    EVENT_reset();
    EVENT_registerMatchListeners();
    EXPECT_EQ(EVENT_getEntry(72)->handlers[0], matchListener);
    EXPECT_NE(EVENT_getEntry(72)->handlers[1], nullptr);
}

TEST_F(Listeners, ASecondDecisionBeforeTheFirstIsHandledOnlyBreaksThePassChain)
{
    CommFacts &f = COMM_state()->facts;
    // Word 7 carries the decision. It is stored only while none is pending, so the second event's
    // 7 must not replace the 3.
    raise(89, {0, 0, 0, 0, 0, 0, 0, 3});
    EXPECT_EQ(f.decisionPending, 1u);
    EXPECT_EQ(f.decision, 3u);
    f.passChain = 5;
    raise(89, {0, 0, 0, 0, 0, 0, 0, 7});
    EXPECT_EQ(f.decision, 3u);
    EXPECT_EQ(f.passChain, 0u);
    ticks(30);
    ASSERT_EQ(slot(0).size(), 1u) << "one whistle, 30 ticks later";
    EXPECT_EQ(slot(0)[0].args[0], 34);
}

TEST_F(Listeners, ChallengeFactsFromTheirEvents)
{
    // One challenge is followed through its events, and later steps rely on the facts left by
    // earlier ones, such as the victim set by event 95. The order of the raises matters.
    CommFacts &f = COMM_state()->facts;
    MatchBall *b = MATCH_getBall();
    b->owner = player(14);
    // This profile value is what the listener copies to victimFlag, which later keeps the
    // serious-foul count at 0.
    player(14)->profile->profile = 1;
    raise(95, {3, 14});
    EXPECT_EQ(f.offender, player(3));
    EXPECT_EQ(f.victim, player(14));
    EXPECT_EQ(f.ballWasOwned, 1u);
    EXPECT_EQ(f.victimFlag, 1u);
    EXPECT_EQ(f.challengeKind, 4u);
    raise(96, {0, 0, 0, 2});
    EXPECT_EQ(f.challengeKind, 2u);
    // Word 1 names the player hurt and word 4 the severity. Player 5 is not the recorded victim
    // 14, so the event is ignored.
    raise(97, {0, 5, 0, 0, 3});
    EXPECT_EQ(f.severity, 0u) << "another player than the victim changes nothing";
    EXPECT_EQ(f.injuryCount, 0);
    SETTINGS_setInjuries(SETTINGS_get(), 0);
    raise(97, {0, 14, 0, 0, 3});
    EXPECT_EQ(f.severity, 2u) << "without the injuries rule 3 is 2";
    EXPECT_EQ(f.injuryCount, 1);
    SETTINGS_setInjuries(SETTINGS_get(), 1);
    raise(97, {0, 14, 0, 0, 3});
    EXPECT_EQ(f.severity, 3u);
    EXPECT_EQ(f.seriousFoulCount, 0) << "the victim's flag spares the serious-foul count";
    raise(90, {});
    // 6 is a marker to see whether event 99 writes the decision. After event 90 the outcome is
    // still stored but the decision is left alone; with refereeWaved cleared by hand, the next
    // event 99 sets it to 0 and plays effect 33.
    f.decision = 6;
    raise(99, {0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(f.outcome, 1u);
    EXPECT_EQ(f.decision, 6u) << "waved on: no challenge commentary";
    f.refereeWaved = 0;
    raise(99, {0, 0, 0, 0, 0, 0, 3});
    EXPECT_EQ(f.decision, 0u);
    ASSERT_EQ(slot(1).size(), 1u);
    EXPECT_EQ(slot(1)[0].args[1], 33);
}

TEST_F(Listeners, HeardEventsThatChangeNothing)
{
    CommState before = *COMM_state();
    raise(79, {1});
    raise(112, {1});
    // Compares the full commentary state byte for byte with a copy taken before, so a write to any
    // field would show.
    EXPECT_EQ(std::memcmp(&before, COMM_state(), sizeof before), 0);
    EXPECT_TRUE(hookCalls().empty());
}

TEST_F(Listeners, TouchMarkersPassChainAndFinalWhistle)
{
    CommState &c = *COMM_state();
    for (uint32_t id : {65u, 66u, 67u}) {
        raise(id, {});
        EXPECT_EQ(c.facts.touchMarker, id - 64);
    }
    for (uint32_t id : {50u, 53u, 54u, 55u, 63u, 73u, 76u, 109u, 110u, 111u}) {
        // Set again for each id, because the event before has just zeroed it.
        c.facts.passChain = 3;
        raise(id, {-1});
        EXPECT_EQ(c.facts.passChain, 0u) << id;
    }
    // Word 0 of event 109 is stored as it comes.
    raise(109, {77});
    EXPECT_EQ(c.kept.commentaryOver, 77u);
}

} // namespace
