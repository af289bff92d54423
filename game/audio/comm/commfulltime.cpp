// The commentator's wider view after the full-time result: what it does to
// the tie or the group, where it leaves the side in its league, the rounds
// left, and a verdict on the match itself from the statistics, the players
// on the pitch, the goal facts and the teams' ratings.
#include "game/audio/comm/commend.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

#include <cstdlib>

namespace {

// Chooses phrases for queue 1 in up to three steps and flushes them together. One CommVerdict goes
// first to the cup or league step. Only if that step leaves queue 1 empty do the rounds left and
// the match verdict follow, so an empty queue is the signal between steps. A decided final, or a
// side that is top only through this result, ends the call early with 0. The verdict chains return
// the first rule that holds, so their order is their priority, and they read facts that the goal
// and half-time code stored during play.
constexpr int32_t FINAL = 7;

void q1(uint16_t id)
{
    COMM_queuePhrase(id, 1);
}

bool empty1()
{
    return COMM_queueLength(1) == 0;
}

// x clearly more than y: by more than a quarter.
bool clearlyMore(uint64_t x, uint64_t y)
{
    // Whole-number form of x > 1.25 * y: 5 against 4 gives 20 > 20 and fails, 6 against 4 gives 24
    // > 20 and passes. Against 0, a single shot is enough, while 0 against 0 is even. The 64-bit
    // arguments keep the products from overflowing.
    return x * 4 > y * 5;
}

bool clearlyFewer(uint64_t x, uint64_t y)
{
    return x * 5 < y * 4;
}

uint64_t shots(int32_t side)
{
    const StatsTeamBlock &t = STATS_get()->teams[side];
    return (uint64_t)t.shotsOnTarget + t.shotsOffTarget;
}

uint64_t possession(int32_t side)
{
    const uint32_t *p = STATS_get()->teams[side].possession;
    return (uint64_t)p[0] + p[1] + p[2];
}

bool lastRound(const CommVerdict &v)
{
    // The match just ended is not yet in played: with 38 rounds this holds when played is 37.
    return v.side->played == v.side->roundsTotal - 1;
}

// Top of the table only because of this win, or of this draw.
bool topOnlyNow(const CommVerdict &v)
{
    const int32_t *p = v.side->projections;
    // The projections count places from 0, hence the + 1. A Wl of 1 rules the case out, and so
    // does a defeat or a draw that went to a shoot-out.
    if (v.Wl == 1)
        return false;
    if (v.outcome == COMM_WON)
        return p[0] + 1 == 1;
    return v.outcome == COMM_DREW && !COMM_inShootout() && p[2] + 1 == 1;
}

void cupStage(const CommVerdict &v)
{
    int32_t type = COMM_competitionType(), round = COMM_roundCode();
    if (type == 10 || type == 19)
        return;
    if (round == 1 || round == 2) {
        // Before the last of these rounds nothing is queued, which leaves queue 1 empty for the
        // later steps. In the last one W is tested before B: with Q 2, W 2 gives 113 whatever B
        // is, while W 3 and B 3 give 112.
        if (v.side->roundsTotal - v.side->played == 1)
            q1(v.W <= v.Q ? 113 : v.B > v.Q ? 112 : 111);
        return;
    }
    bool secondLeg = SETTINGS_getLegKind(SETTINGS_get()) == 1;
    // g and h become the totals over both legs, while v.f and v.o stay this match's goals. L is
    // the side ahead after the first leg, 2 when neither was.
    int32_t g = v.f, h = v.o, L = 2;
    if (secondLeg) {
        int32_t fF = (int32_t)MSETUP_getSide(v.F)->firstLegGoals, fO = (int32_t)MSETUP_getSide(v.O)->firstLegGoals;
        g += fF;
        h += fO;
        L = fF > fO ? v.F : fO > fF ? v.O : 2;
    }
    // The lines of the side that goes through and of the one that goes out.
    struct Through {
        uint16_t semi, quarter, level, rout, firstRound, close;
    };
    static constexpr Through WENT_THROUGH = {126, 127, 125, 124, 123, 122};
    static constexpr Through WENT_OUT = {117, 116, 121, 120, 119, 118};
    if (v.K != v.F && v.K != v.O)
        return;
    const Through &t = v.K == v.F ? WENT_THROUGH : WENT_OUT;
    int32_t winnerGoals = v.K == v.F ? v.f : v.o, loserGoals = v.K == v.F ? v.o : v.f;
    int32_t loser = v.K == v.F ? v.O : v.F;
    // The round outranks the score, so a 5-0 in round 6 still gets the semi line. The rout line
    // needs four goals or more in this match alone and a loser who was not ahead from the first
    // leg. A two-goal total margin in round 3 matches nothing and leaves the match verdict to
    // speak.
    if (round == 6)
        q1(t.semi);
    else if (round == 5)
        q1(t.quarter);
    else if (secondLeg && g == h)
        q1(t.level);
    else if (L != loser && winnerGoals > loserGoals + 3)
        q1(t.rout);
    else if (round == 0)
        q1(t.firstRound);
    else if (std::abs(g - h) <= 1)
        q1(t.close);
}

// Returns false when the verdict ends at once.
bool leagueStage(const CommVerdict &v)
{
    uint32_t flags = v.side->sideFlags;
    int32_t third = v.N / 3, R = SETTINGS_getFixtureFlag(SETTINGS_get());
    bool toEnd = false;
    if (lastRound(v) && v.W == 1) {
        bool b18 = flags >> 18 & 1, b19 = flags >> 19 & 1;
        if (b18 || b19) {
            q1(b18 && b19 ? 156 : b18 ? 154 : 155);
            toEnd = true;
        }
    }
    if (!toEnd && !topOnlyNow(v)) {
        if (lastRound(v))
            q1(v.W != 1 && v.W <= third ? 152 : v.W != 1 && v.B > 2 * third ? 151 : 150);
        else if (v.N >= 6 && !(v.Wl > 1 && v.W == 1)) {
            // The first true row wins, so the narrow moves come before the broad thirds. With N
            // 20, third is 6: Wl 7 and W 5 fail the first two rows and give 135, while W 3 would
            // already have given 133.
            uint16_t id = v.Wl > 2 && v.W < 3                                                 ? 132
                          : v.Wl > 3 && v.W < 4                                               ? 133
                          : v.Wl > third && v.W <= third                                      ? 135
                          : v.B > third && v.W <= 2 * third && (v.Wl > 2 * third || v.Bw <= third) ? 140
                          : v.Wl > 2 * third && v.W <= 2 * third                              ? 134
                          : v.Bw < v.N && v.B == v.N                                          ? 131
                          : v.Bw <= 2 * third && v.B > 2 * third                              ? 138
                          : v.Bw <= third && v.B > third                                      ? 139
                          : v.Bw < 4 && v.B > 3                                               ? 137
                          : v.Bw <= 2 && v.B >= 3                                             ? 136
                                                                                              : 0;
            if (id)
                q1(id);
            // A boundary counted from the bottom: N 20 and R 3 give E 18. These two tests stand
            // outside the chain, so 141 or 142 can join the line chosen above.
            int32_t E = v.N - R + 1;
            if (v.Bw < E && v.B >= E)
                q1(141);
            if (v.Wl >= E && v.W < E)
                q1(142);
        }
    }
    // The flush happens here because the caller returns at once on false, skipping its own flush.
    // Of this step's lines, only 154 to 156 can have been queued by then.
    if (topOnlyNow(v)) {
        COMM_facts().titleDecided = 1;
        COMM_flushChance();
        return false;
    }
    return true;
}

void roundsLeft(const CommVerdict &v)
{
    // With 38 rounds, third is 12: 1 to 3 left have their own lines, 4 to 12 give 146, 13 to 23
    // say nothing, and from 24 the line follows the outcome. With 6 rounds, 4 left is already the
    // early case, since twice third is 4.
    int32_t left = v.side->roundsTotal - v.side->played - 1, third = v.side->roundsTotal / 3;
    static constexpr uint16_t NEAR_END[4] = {0, 143, 144, 145};
    if (left < 0)
        return;
    if (left <= 3) {
        if (NEAR_END[left])
            q1(NEAR_END[left]);
    } else if (left <= third)
        q1(146);
    else if (left >= 2 * third)
        q1(v.outcome == COMM_WON ? 149 : v.outcome == COMM_DREW ? 148 : 147);
}

// One reading of both sides, so that the three verdict chains compare the same numbers. Names
// ending in F belong to side v.F and those ending in O to side v.O. F and O are unsigned to match
// the side facts, where 2 means no side.
struct Sides {
    int32_t pF, pO, iF, iO, lF, lO, oF, oO;
    uint64_t sF, sO, possF, possO;
    uint32_t F, O;
};

uint16_t lostVerdict(const CommVerdict &v, const Sides &s, const CommFacts &f)
{
    int32_t di = s.iF - s.iO;
    // routedSide is the side that was far behind at half-time, so here the losers had been well
    // ahead and let it go.
    if (f.routedSide == s.O)
        return 58;
    // Despite its name, this fact holds the side that an own goal put in front, here the winners.
    if (f.incidentConcedingSide == s.O)
        return 71;
    if (s.pF > s.pO && f.shortHandedLeadSide == s.O)
        return 67;
    if (f.penaltyLeadSide == s.O)
        return 72;
    if (f.firstGoalSide == s.O)
        return 59;
    if (f.lateLeadSide == s.O)
        return 63;
    if (clearlyMore(s.sF, s.sO))
        return 69;
    if (clearlyMore(s.possF, s.possO))
        return 68;
    if (di >= 5)
        return 57;
    if (s.pF < s.pO && f.outnumberingLeadSide == s.O)
        return 64;
    if (s.lO > s.oF + 3 && s.lO >= s.lF)
        return 75;
    if (s.oO > s.lF + 3 && s.oO >= s.oF)
        return 74;
    if (-di >= 5)
        return 76;
    if (v.f == 0)
        return 73;
    if (v.o >= 6 && v.o > 2 * v.f)
        return 70;
    if (!clearlyFewer(s.sF, s.sO)) {
        // Clearly more shots or possession has returned above, so "not clearly fewer" means about
        // even here. If both are even and the ratings differ by 2 to 4, no line fits and 0 is
        // returned.
        if (!clearlyFewer(s.possF, s.possO) && std::abs(di) > 1)
            return 0;
        return clearlyFewer(s.possF, s.possO) ? 65 : 60;
    }
    return 66;
}

uint16_t drawnVerdict(const CommVerdict &v, const Sides &s, const CommFacts &f)
{
    int32_t di = s.iF - s.iO;
    if (f.routedSide == s.O)
        return 80;
    if (f.routedSide == s.F)
        return 79;
    if (-di >= 5)
        return 90;
    if (di >= 5)
        return 78;
    if (s.pF > s.pO && (f.shortHandedLeadSide == s.O || f.outnumberingLeadSide == s.F))
        return 86;
    if (s.pF < s.pO && (f.outnumberingLeadSide == s.O || f.shortHandedLeadSide == s.F))
        return 82;
    if (clearlyMore(s.sF, s.sO))
        return 88;
    if (clearlyFewer(s.sF, s.sO))
        return 84;
    if (clearlyMore(s.possF, s.possO))
        return 87;
    if (clearlyFewer(s.possF, s.possO))
        return 83;
    // Must come before the margin test, which a goalless match would pass as well.
    if (v.f == 0 && v.o == 0)
        return 89;
    if (f.biggestMargin < 2)
        return 77;
    if (v.f >= 7)
        return 85;
    return std::abs(di) > 1 ? 0 : 81;
}

uint16_t wonVerdict(const CommVerdict &v, const Sides &s, const CommFacts &f)
{
    int32_t di = s.iF - s.iO;
    if (f.routedSide == s.F)
        return 92;
    if (f.incidentConcedingSide == s.F)
        return 105;
    if (f.penaltyLeadSide == s.F)
        return 106;
    if (s.pF < s.pO && f.shortHandedLeadSide == s.F)
        return 98;
    // The early goal loses its claim when the final margin is three or more: 2-0 gives 93, 3-0
    // goes on to the later rules.
    if (f.firstGoalSide == s.F && v.f - v.o < 3)
        return 93;
    if (f.lateLeadSide == s.F)
        return 97;
    if (clearlyFewer(s.sF, s.sO))
        return 100;
    if (clearlyFewer(s.possF, s.possO))
        return 99;
    if (-di >= 5)
        return 110;
    if (s.pF > s.pO && f.outnumberingLeadSide == s.F)
        return 101;
    if (s.lF > s.oO + 3 && s.lF >= s.lO)
        return 109;
    if (s.oF > s.lO + 3 && s.oF >= s.oO)
        return 108;
    if (di >= 5)
        return 91;
    if (v.o == 0)
        return 107;
    if (v.f >= 6 && v.f > 2 * v.o)
        return 104;
    if (clearlyMore(s.possF, s.possO))
        return 102;
    if (!clearlyMore(s.sF, s.sO) && std::abs(di) > 1)
        return 0;
    return clearlyMore(s.sF, s.sO) ? 103 : 94;
}

void matchVerdict(const CommVerdict &v)
{
    Sides s{};
    s.F = (uint32_t)v.F;
    s.O = (uint32_t)v.O;
    s.pF = COMM_playersOn(v.F), s.pO = COMM_playersOn(v.O);
    s.iF = COMM_teamInfo(v.F), s.iO = COMM_teamInfo(v.O);
    s.lF = COMM_teamLine(v.F), s.lO = COMM_teamLine(v.O);
    s.oF = COMM_teamOverall(v.F), s.oO = COMM_teamOverall(v.O);
    s.sF = shots(v.F), s.sO = shots(v.O);
    s.possF = possession(v.F), s.possO = possession(v.O);
    const CommFacts &f = COMM_facts();
    uint16_t id = v.outcome == COMM_LOST ? lostVerdict(v, s, f)
                  : v.outcome == COMM_DREW ? drawnVerdict(v, s, f)
                                           : wonVerdict(v, s, f);
    if (id)
        q1(id);
}

} // namespace

int32_t COMM_fullTimeVerdict()
{
    COMM_clearQueues();
    CommVerdict v = COMM_verdictFacts();
    bool cup = COMM_cupMatch() != 0, league = COMM_leagueMatch() != 0;
    if (cup) {
        if (COMM_roundCode() == FINAL && v.K != 2) {
            COMM_facts().titleDecided = 1;
            return 0;
        }
        cupStage(v);
    } else if (league && !leagueStage(v))
        return 0;
    // Read once, before roundsLeft can queue anything. Testing the queue again afterwards would
    // drop the match verdict whenever a rounds-left line was added.
    bool beforeRoundsLeft = empty1();
    int32_t round = COMM_roundCode();
    if (beforeRoundsLeft && (league || (cup && (round == 1 || round == 2))))
        roundsLeft(v);
    if (beforeRoundsLeft)
        matchVerdict(v);
    // Taken before the flush, so the result tells whether there was anything to say.
    int32_t held = COMM_queueLength(1) != 0;
    COMM_flushChance();
    return held;
}
