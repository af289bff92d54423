#include "game/match/referee.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/sim/rng.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fouls, advantage, offsides and cards. Team 0 defends negative z; team 1's
// players commit the fouls on team 0's.
class RefereeCards : public RefereeTest {
protected:
    void SetUp() override
    {
        RefereeTest::SetUp();
        gameMode = SETTINGS_getGameMode(SETTINGS_get());
        SETTINGS_setBookings(SETTINGS_get(), 1);
        strictness(10);
        SETTINGS_setHalfLengthMinutes(SETTINGS_get(), 45);
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < 11; s++)
                player(t, s)->squadIndex = s;
    }
    void TearDown() override
    {
        SETTINGS_setGameMode(SETTINGS_get(), gameMode);
        RefereeTest::TearDown();
    }
    void strictness(int32_t option)
    {
        SETTINGS_setRefereeStrictness(SETTINGS_get(), option);
        SETTINGS_setRefereeRandom(SETTINGS_get(), 0);
    }
    // The draws the judgement is to make from this seed, in its order.
    static std::vector<uint32_t> draws(uint32_t seed, int n)
    {
        RNG_seed(seed);
        std::vector<uint32_t> d;
        for (int i = 0; i < n; i++)
            d.push_back(RNG_next());
        return d;
    }
    // The judgement from the seed; the draws it made are counted against the
    // next ones of the same seed.
    uint32_t judge(uint32_t seed, uint32_t kind, MatchPlayer *offender, MatchPlayer *victim, uint32_t force,
                   uint32_t *card, int *drawsMade)
    {
        std::vector<uint32_t> all = draws(seed, 8);
        RNG_seed(seed);
        uint32_t result = REF_judgeCard(card, kind, offender, victim, 0, force);
        uint32_t next = RNG_next();
        *drawsMade = -1;
        for (int i = 0; i < 8; i++)
            if (all[i] == next) {
                *drawsMade = i;
                break;
            }
        return result;
    }
    int32_t gameMode = 0;
    MatchPlayer *offender() { return player(1, 6); }
    MatchPlayer *victim() { return player(0, 6); }
};

TEST_F(RefereeCards, LeniencyGoesByTheStrictnessOption)
{
    // A tackle from behind: no card, 5 draws in 101 whistled unless lenient.
    place(victim(), 0, 0);
    for (int32_t option : {10, 0}) {
        strictness(option);
        uint32_t lenientSeen = 0;
        for (uint32_t seed = 1; seed < 400; seed++) {
            std::vector<uint32_t> d = draws(seed, 2);
            bool lenient = (uint32_t)(10 * option + 30) < d[0] % 130;
            uint32_t r = d[1] % 101;
            uint32_t card = 9;
            int made = 0;
            uint32_t whistled = judge(seed, REFINCIDENT_TACKLE_BEHIND, offender(), victim(), 0, &card, &made);
            EXPECT_EQ(made, 2) << seed;
            EXPECT_EQ(card, (uint32_t)REFCARD_NONE);
            EXPECT_EQ(whistled, !lenient && r < 5 ? 1u : 0u) << option << " " << seed;
            lenientSeen += lenient;
            if (option == 0) {
                EXPECT_EQ(lenient, d[0] % 130 >= 31) << seed;
            }
        }
        if (option == 10)
            EXPECT_EQ(lenientSeen, 0u);
        else
            EXPECT_GT(lenientSeen, 250u); // 99 in 130
    }
}

TEST_F(RefereeCards, AHeavyFoulsCardStandsByTheHalfLength)
{
    place(victim(), 0, 0);
    struct Case {
        uint32_t minutes, threshold;
    };
    for (Case c : {Case{45, 1600}, Case{2, 267}, Case{10, 515}}) {
        SETTINGS_setHalfLengthMinutes(SETTINGS_get(), c.minutes);
        uint32_t shown = 0;
        for (uint32_t seed = 1; seed < 300; seed++) {
            std::vector<uint32_t> d = draws(seed, 3);
            uint32_t r = d[1] % 101;
            uint32_t chosen = r < 15 ? REFCARD_RED : r < 65 ? REFCARD_YELLOW : REFCARD_NONE;
            bool stands = chosen != REFCARD_NONE && (d[2] & 0x7FF) >= c.threshold;
            uint32_t card = 9;
            int made = 0;
            uint32_t whistled = judge(seed, REFINCIDENT_CHARGE, offender(), victim(), 0, &card, &made);
            // A card chosen draws once more whether it stands.
            EXPECT_EQ(made, chosen != REFCARD_NONE ? 3 : 2) << seed;
            EXPECT_EQ(card, stands ? chosen : (uint32_t)REFCARD_NONE) << c.minutes << " " << seed;
            EXPECT_EQ(whistled, r < 95 ? 1u : 0u) << seed;
            shown += stands;
        }
        EXPECT_GT(shown, 0u) << c.minutes;
    }
}

TEST_F(RefereeCards, DangerAndForceAreAlwaysWhistled)
{
    // The victim deep in the third his team defends.
    place(victim(), 0, -2200);
    for (uint32_t seed = 1; seed < 200; seed++) {
        uint32_t card = 9;
        int made = 0;
        // A sliding tackle from behind: dangerous whatever the draws.
        EXPECT_EQ(judge(seed, REFINCIDENT_SLIDE_BEHIND, offender(), victim(), 0, &card, &made), 1u);
        // A sliding tackle from the front: dangerous on a draw's lowest bit,
        // drawn first.
        std::vector<uint32_t> d = draws(seed, 3);
        uint32_t r = d[2] % 101;
        uint32_t whistled = judge(seed, REFINCIDENT_SLIDE, offender(), victim(), 0, &card, &made);
        if (d[0] & 1) {
            EXPECT_EQ(whistled, 1u) << seed;
        } else if (r >= 20) {
            EXPECT_EQ(whistled, 0u) << seed;
        }
        // Force: a red card, no draw deciding it.
        EXPECT_EQ(judge(seed, REFINCIDENT_FORCED, offender(), victim(), 1, &card, &made), 1u);
        EXPECT_EQ(card, (uint32_t)REFCARD_RED);
        EXPECT_EQ(made, 2);
    }
    // Without the bookings rule no card is ever shown; the goalkeeper is
    // never booked.
    uint32_t card = 9;
    int made = 0;
    SETTINGS_setBookings(SETTINGS_get(), 0);
    judge(7, REFINCIDENT_FORCED, offender(), victim(), 1, &card, &made);
    EXPECT_EQ(card, (uint32_t)REFCARD_NONE);
    SETTINGS_setBookings(SETTINGS_get(), 1);
    judge(7, REFINCIDENT_FORCED, player(1, 0), victim(), 1, &card, &made);
    EXPECT_EQ(card, (uint32_t)REFCARD_NONE);
}

// The draws of a run of judgements are part of the match: one more or less
// and two machines of a network game part. Pinned for one seed.
TEST_F(RefereeCards, TheDrawsOfARunOfJudgementsArePinned)
{
    strictness(5);
    SETTINGS_setHalfLengthMinutes(SETTINGS_get(), 4);
    RNG_seed(2026);
    std::string seen;
    for (int32_t round = 0; round < 4; round++)
        for (uint32_t kind = 0; kind < 7; kind++) {
            place(victim(), 0, round % 2 ? -2200 : 0);
            uint32_t card = 0;
            uint32_t whistled = REF_judgeCard(&card, kind, offender(), victim(), 0, 0);
            seen += (char)('0' + whistled);
            seen += (char)('0' + card);
        }
    seen += " " + std::to_string(RNG_next() % 1000);
    EXPECT_EQ(seen, "00000000101000000000101010110000000000121100000010101110 55");
}

TEST_F(RefereeCards, ASecondYellowIsShownAsThreeAndSendsHimOff)
{
    std::vector<uint8_t> shown;
    static std::vector<uint8_t> *sink;
    sink = &shown;
    EVENT_setTap([](uint32_t id, const void *payload) {
        events().push_back(id);
        if (id == 89 && payload)
            sink->push_back(static_cast<const uint8_t *>(payload)[28]);
    });
    MatchTeam *team = MATCH_getTeam(1);
    uint32_t before = team->onPitch;
    STATS_get()->teams[1].rows[6].status |= STATUS_BOOKED;
    REF_recordIncident(REFINCIDENT_CHARGE, offender(), victim(), nullptr, 0, 0);
    REF_getIncident()->card = REFCARD_YELLOW;
    b.attackingTeam = 0;
    REF_pushStep(REFSTEP_CARD);
    REF_pushStep(REFSTEP_SEND_OFF);
    REF_nextStep();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], 3);
    EXPECT_EQ(REF_getIncident()->card, (uint32_t)REFCARD_RED);
    EXPECT_EQ(REF_getIncident()->secondYellow, 1u);
    EXPECT_TRUE(STATS_get()->teams[1].rows[6].status & STATUS_UNAVAILABLE);
    EXPECT_EQ(b.phase, (uint32_t)PHASE_CARD);
    tick(62); // the card is shown for a second, then he goes
    EXPECT_EQ(team->onPitch, before - 1);
    EXPECT_TRUE(heard(7));
}

TEST_F(RefereeCards, AnAdvantageEndsInAPenaltyOrIsForgotten)
{
    struct Case {
        const char *name;
        int32_t z;        // of the foul, team 1 fouling team 0 (who attack positive z)
        bool ownBox;      // the offenders' own box: a penalty
        uint32_t ticks;   // when the wait ends
        bool given;
    };
    const PitchGeometry &pitch = *PITCH_get();
    const Case cases[] = {
        {"in the offenders' box", pitch.halfLength - 200, true, 61, true},
        {"outside the box", 0, false, 181, false},
    };
    for (const Case &c : cases) {
        REF_reset();
        b.phase = PHASE_IN_PLAY;
        place(victim(), 0, c.z);
        GamePoint at{0, 0, c.z};
        REF_recordIncident(REFINCIDENT_CHARGE, offender(), victim(), &at, 0, 0);
        ASSERT_EQ(REF_getIncident()->inOwnBox, c.ownBox ? 1u : 0u) << c.name;
        REF_getIncident()->card = REFCARD_NONE;
        // The ball played on beyond the place: the victims keep it.
        GamePoint ahead{0, 0, c.z + 100};
        BALL_setPosition(&ahead, 0, 0);
        RNG_seed(3);
        r.flags |= REFFLAG_PENDING;
        r.pendingDecision = REFDECISION_FOUL;
        r.pendingTeam = 0;
        r.pendingIncident = *REF_getIncident();
        r.flags |= REFFLAG_WAIT_TEST;
        r.advantageTest = REF_foulAdvantageTest;
        r.advantageTicks = 0;
        events().clear();
        b.frameTicks = 1;
        uint32_t t = 0;
        while ((r.flags & REFFLAG_PENDING) && t < 400) {
            REF_processPending();
            t++;
        }
        EXPECT_EQ(t, c.ticks) << c.name;
        if (c.given) {
            EXPECT_EQ(b.savedPhase, (uint32_t)PHASE_PENALTY) << c.name;
            EXPECT_EQ(b.attackingTeam, 0u) << c.name;
        } else {
            EXPECT_TRUE(heard(93)) << c.name;
            EXPECT_EQ(r.stepHandler, nullptr) << c.name;
        }
    }
}

TEST_F(RefereeCards, NoOffsideWithTheRuleOffOrInPractice)
{
    b.phase = PHASE_IN_PLAY;
    GamePoint at{0, 0, 1000};
    struct Case {
        int32_t offside, gameMode;
        uint32_t given;
    };
    for (Case c : {Case{1, 2, 1}, Case{0, 2, 0}, Case{1, 4, 0}}) {
        SETTINGS_setOffside(SETTINGS_get(), c.offside);
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        REF_recordIncident(REFINCIDENT_OFFSIDE, player(0, 9), nullptr, &at, 0, 0);
        EXPECT_EQ(REF_judgeIncident(), c.given) << c.offside << " " << c.gameMode;
    }
}

TEST_F(RefereeCards, ASideReducedToSixEndsTheMatch)
{
    MatchTeam *team = MATCH_getTeam(1);
    // Four already gone: the fifth sending-off leaves six.
    team->onPitch = 7;
    b.phase = PHASE_IN_PLAY;
    AI_forceCard(1, 6);
    // The sending-off, then the period's end it takes, each carried out.
    for (int32_t round = 0; round < 2; round++) {
        tick();
        runSteps();
    }
    EXPECT_TRUE(heard(133));
    EXPECT_TRUE(heard(10));
    EXPECT_TRUE(STATS_isTeamAbandoned(1));
    EXPECT_EQ(b.resultKind, 2u);
    EXPECT_EQ(b.nextPhase, (uint32_t)PHASE_WON);
    // The forfeit gives the other side the match 2-0.
    EXPECT_EQ(STATS_get()->goals[0], 2u);
    EXPECT_EQ(b.resultTeam, 0u);
    EXPECT_TRUE(b.periodFlags & PERIOD_FINAL);
    EXPECT_TRUE(b.periodFlags & PERIOD_OVER);
}

} // namespace
