// A chance at goal over the commentary's bare match: team 0 (side 0)
// attacks the positive end, where team 1's keeper stands; the shooter is
// team 0's number 9, the recorded kicker of a shot (kind 3) from the edge of
// the goal area. The queues are caught as each flush is about to speak them.
#pragma once

#include "game/audio/comm/commchance.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "tests/game/audio/comm/comm_fixture.h"

#include <algorithm>
#include <array>

using Queues = std::array<std::vector<uint16_t>, COMM_QUEUES>;

inline std::vector<Queues> &flushes()
{
    static std::vector<Queues> f;
    return f;
}

// The kick record as the kick commentary leaves it: the kicker, the kind
// and where he kicked from, where he stays.
inline void CHANCE_recordKick(TestPlayers *players, MatchPlayer *p, int32_t x, int32_t z, uint32_t kind)
{
    players->place(p, x, z);
    CommFacts &f = COMM_state()->facts;
    f.kicker = p;
    f.kickKind = kind;
    int32_t *k = COMM_state()->kept.kickPos;
    k[0] = x, k[1] = 0, k[2] = z;
}

// A goal entry ahead at goal g (1 at positive z), or none for g -1.
inline void CHANCE_predictGoal(int32_t g)
{
    BallPath &p = MATCH_getBall()->path;
    int32_t beyond = PITCH_get()->halfLength + 10;
    MATCH_getBall()->ticksPlayed = 0;
    p.now = 0;
    p.tickCount = 10;
    p.tickGoal = (int16_t)(g < 0 ? -1 : 5);
    p.slots[5].z = g == 1 ? beyond : -beyond;
}

class ChanceTest : public CommTest {
public:
    void SetUp() override
    {
        CommTest::SetUp();
        flushes().clear();
        COMM_setQueueWatch([](const CommCore &c) {
            Queues q;
            for (int i = 0; i < COMM_QUEUES; i++)
                q[i].assign(c.queue[i], c.queue[i] + c.queued[i]);
            flushes().push_back(q);
        });
        *COMM_carried() = CommCarriedWords{0, 0, 2};
        STATS_resetFacts();
        STATS_get()->blockedShots[0] = STATS_get()->blockedShots[1] = 0;
        for (uint32_t n = 0; n < 22; n++)
            player(n)->squadIndex = n % 11;
        l2_ = PITCH_get()->halfLength;
        keeper_ = MATCH_getTeam(1)->players[0];
        shooter_ = MATCH_getTeam(0)->players[9];
        defender_ = MATCH_getTeam(1)->players[4];
        players_->place(keeper_, 0, l2_ - 40);
        players_->place(MATCH_getTeam(0)->players[0], 0, -l2_ + 40);
        for (uint32_t n = 1; n < 11; n++) {
            players_->place(MATCH_getTeam(0)->players[n], 0, -200);
            players_->place(MATCH_getTeam(1)->players[n], 0, 200);
        }
        shootFrom(0, l2_ - 800);
        MatchBall *b = MATCH_getBall();
        b->path.tickGoal = -1;
        b->prevOwner = shooter_;
        b->lastKickerBySide[0] = shooter_;
        AI_getState()->tickCount = 10000; // every moment word long past
        AI_getState()->periodSeconds = 1200;
    }
    void TearDown() override
    {
        COMM_setQueueWatch(nullptr);
        CommTest::TearDown();
    }
    // The shooter kicks from (x, z) and stays there.
    void shootFrom(int32_t x, int32_t z, uint32_t kind = 3) { CHANCE_recordKick(players_, shooter_, x, z, kind); }
    void predict(int32_t g) { CHANCE_predictGoal(g); }
    void phases(uint32_t phase, uint32_t previous)
    {
        STATS_getFacts()->phase = phase;
        STATS_getFacts()->previousPhase = previous;
    }
    // The queues of the last flush (all empty when none ran).
    Queues last() const { return flushes().empty() ? Queues{} : flushes().back(); }
    static bool has(const std::vector<uint16_t> &q, uint16_t id) { return std::find(q.begin(), q.end(), id) != q.end(); }
    // A fresh start for the next row of a table: the phrases unsaid, the
    // queues and the words of the chance cleared.
    void freshRow()
    {
        COMM_resetPhraseHistory();
        flushes().clear();
        clearSpoken();
        CommFacts &f = COMM_state()->facts;
        f.lastSaveTick = f.saveStreak = f.missStreak = 0;
        f.lastWoodworkTickA = f.lastWoodworkTickB = 0;
        f.lastShotOutcome = 0;
        COMM_clearMomentWords();
        STATS_getFacts()->flagA = 0;
        hookCalls().clear();
    }
    void score(uint32_t a, uint32_t b) { setGoals(a, b); }
    // A competition match: game mode 7 a cup, 8 a league (its stage 5), two
    // places going through from a group and the relegation places.
    void competition(int32_t mode, int32_t round, int32_t leg, int32_t relegated = 0)
    {
        setMode(mode);
        SettingsRecord *r = SETTINGS_get();
        SETTINGS_setCompetitionStage(r, mode == 8 ? 5 : 0);
        SETTINGS_setRoundKind(r, round);
        SETTINGS_setLegKind(r, leg);
        SETTINGS_setFixtureFlag(r, relegated);
        SETTINGS_setFixtureNumber(r, 2);
    }
    int32_t l2_ = 0;
    MatchPlayer *keeper_ = nullptr, *shooter_ = nullptr, *defender_ = nullptr;
};
