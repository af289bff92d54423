// The timed lines. Each reads the match's clock when it runs, so a period
// length of 0 (no clock) leaves every window shut.
#include "game/audio/comm/commtimed.h"

#include "engine/sys/rand.h"
#include "game/audio/commentary.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

#include <cstdlib>

namespace {

// Times spoken lines by the match clock, the ball's place and the score. COMM_scheduleScoreUpdate
// arms periodicCheckTick and COMM_scoreUpdate, polled later, clears it and speaks at most one
// update for each arming. COMM_lateInPeriodLine stamps kept.lateLineTick, which stops it from
// repeating and holds COMM_addedTimeLine back for 480 ticks. Lines are either said directly or
// queued and then flushed, with the queues cleared first so that older remarks do not mix in.
constexpr uint32_t IN_PLAY = 9;
constexpr uint32_t SHOOTOUT = 3;

CommFacts &F()
{
    return COMM_state()->facts;
}

uint32_t now()
{
    return AI_getTickCount();
}

void sayUnlessNone(uint16_t id)
{
    if (id != COMM_NOPHRASE)
        COMM_sayPhrase(id, 0);
}

// The score line left by the goal commentary, the link, and the situation.
void sayDeferred()
{
    // Without a score line nothing is said at all, so a situation phrase on its own is dropped
    // here.
    if (F().scoreLinePhrase == COMM_NOPHRASE)
        return;
    COMM_sayPhrase(F().scoreLinePhrase, 0);
    COMM_sayPhrase(COMM_LINKPHRASE, 0);
    sayUnlessNone(F().situationPhrase);
}

bool ballNearMiddle()
{
    // The middle half of the pitch's length: with a halfLength of 5200 the ball counts from z
    // -2600 to 2600, both ends included.
    return std::abs(MAUD_ballPoint().z) <= PITCH_get()->halfLength / 2;
}

int32_t goalsOf(int32_t side)
{
    return (int32_t)STATS_get()->goals[side];
}

bool oneMoreThanDouble(int32_t g0, int32_t g1)
{
    // Both sides must have scored. 4-1 passes, as 3 > 2, while 3-1 fails, as 2 is not more than 2,
    // and 4-0 fails outright.
    return g0 > 0 && g1 > 0 && (g0 - 1 > 2 * g1 || g1 - 1 > 2 * g0);
}

uint16_t lateFirstHalf(int32_t g0, int32_t g1)
{
    if (g0 == 0 && g1 == 0)
        return 849;
    if (g0 == g1)
        return 846;
    if (oneMoreThanDouble(g0, g1))
        return 848;
    // A lead of two or more that is not a rout by the test above, such as 2-0 or 3-1, gives 0,
    // which the caller takes as no line.
    return std::abs(g0 - g1) == 1 ? 845 : 0;
}

uint16_t lateSecondHalf(int32_t g0, int32_t g1)
{
    int32_t type = SETTINGS_getCompetitionType(SETTINGS_get());
    // With leg kind 1 the total over both legs decides the line, not today's score; types 10 and
    // 19 go on to the single-match lines.
    if (COMM_cupMatch() && SETTINGS_getLegKind(SETTINGS_get()) == 1 && type != 10 && type != 19) {
        int32_t f0 = (int32_t)MSETUP_getSide(0)->firstLegGoals, f1 = (int32_t)MSETUP_getSide(1)->firstLegGoals;
        if (g0 + f0 != g1 + f1)
            return 0;
        // The totals are level here, and f0 and g1 are now counted twice. Today 2-1 after a first
        // leg of 1-2 gives 4 and 4, so 805; today 1-0 after 1-2 gives 3 and 2, so 804.
        return g0 + 2 * f0 == f1 + 2 * g1 ? 805 : 804;
    }
    if (g0 == 0 && g1 == 0)
        return 844;
    if (g0 == g1)
        return 839;
    if (oneMoreThanDouble(g0, g1))
        return 843;
    return std::abs(g0 - g1) == 1 ? 838 : 0;
}

// The table facts of the side that scored.
void queueTableFacts(int32_t s, int32_t high, int32_t low, bool higher)
{
    const MatchTeamSetup *t = MSETUP_getSide(s);
    int32_t d = high - low, form = t->form;
    // In period 0 only the form can be remarked on: a side not ahead with form up to 4 and a gap
    // of three, or a leading side with form from 5 up, where the gap allowed depends on the form.
    if (COMM_period() == 0) {
        if ((d >= 3 && !higher && form <= 4) || (d >= 2 && form >= 11 && higher) ||
            (d <= 1 && form >= 5 && form <= 10 && higher))
            COMM_queueFormLine(s, 1);
        return;
    }
    int32_t n = t->tableSize, p = t->tablePosition;
    if (d < 2 || n < 6 || t->played < 4 || !higher)
        return;
    // The ends of the table are tested before its thirds. With 20 teams n / 3 is 6, so place 20
    // gives 326, place 1 gives 332, places 2 to 7 give 334, 8 to 13 give 330 and 14 to 19 give
    // 328.
    uint16_t id = p == n ? 326 : p == 1 ? 332 : p - 1 > n / 3 ? (p - 1 > 2 * (n / 3) ? 328 : 330) : 334;
    COMM_queuePhrase(id, 1);
}

void queueSeasonLine(uint32_t flags)
{
    auto bit = [flags](int b) { return (flags >> b & 1) != 0; };
    // The first match wins, so the order is the priority. Bits 15 and 14 together must be tested
    // before either alone, or 321 could not be reached.
    uint16_t id = bit(11)             ? 322
                  : bit(15) && bit(14) ? 321
                  : bit(12)            ? 320
                  : bit(13)            ? 316
                  : bit(15)            ? 319
                  : bit(17)            ? 317
                  : bit(14)            ? 318
                  : bit(16)            ? 314
                  : bit(20)            ? 315
                                       : 0;
    if (id) {
        COMM_queuePhrase(id, 1);
        return;
    }
    // Bit 18 counts only when none of the bits above chose a line, and bit 19 only adds a second
    // line to it.
    if (bit(18)) {
        COMM_queuePhrase(323, 1);
        if (bit(19))
            COMM_queuePhrase(324, 1);
    }
}

void composeScoreUpdate()
{
    int32_t high = 0, low = 0;
    COMM_getScoreHighLow(&high, &low);
    if (AI_getState()->periodSeconds < 20 && high == 1 && low == 0) {
        COMM_sayPhrase(915, 0);
        return;
    }
    // A situation phrase always takes this way out; a score line alone takes it in about a quarter
    // of the draws. Unlike sayDeferred, the link is said even when there is no score line.
    if (F().situationPhrase != COMM_NOPHRASE || (F().scoreLinePhrase != COMM_NOPHRASE && RAND_next() % 100 < 25)) {
        sayUnlessNone(F().scoreLinePhrase);
        COMM_sayPhrase(COMM_LINKPHRASE, 0);
        sayUnlessNone(F().situationPhrase);
        return;
    }
    uint32_t s = F().lastScorerSide;
    // Both flags stay false on a level score. The s < 2 test comes first because s also indexes
    // the goals, and 2 stands for no side.
    bool higher = s < 2 && goalsOf((int32_t)s) == high && high != low;
    bool lower = s < 2 && goalsOf((int32_t)s) == low && high != low;
    // The three cases are exclusive: a score above 5 would index the update
    // table past its ids into the trailing side's.
    if (high > 5 || low > 5)
        COMM_sayPhrase(high > 2 * low ? (higher ? 1334 : 1333) : 1332, 0);
    else if (s == 2)
        ;
    else if (high >= 2 && low >= 1 && lower)
        COMM_sayPhrase(COMM_trailingScorePhrase(high, low), 0);
    else if (uint16_t id = COMM_scoreUpdatePhrase(high, low))
        COMM_sayPhrase(id, 0);
    COMM_sayPhrase(COMM_LINKPHRASE, 0);
    // The score has already been said directly, so clearing here leaves only the facts queued
    // below for the final flush.
    COMM_clearQueues();
    bool cup = COMM_cupMatch() != 0;
    if (!cup && !COMM_leagueMatch()) {
        COMM_flushQueues(0);
        return;
    }
    int32_t round = SETTINGS_getRoundKind(SETTINGS_get());
    // A cup match has table facts only in rounds 1 and 2, which the verdict code treats as the
    // group rounds; league matches always pass.
    if (s < 2 && !(cup && round != 1 && round != 2))
        queueTableFacts((int32_t)s, high, low, higher);
    if (s < 2 && high - low >= 1 && higher && RAND_next() % 100 < 25)
        queueSeasonLine(MSETUP_getSide((int32_t)s)->sideFlags);
    COMM_flushQueues(0);
}

} // namespace

void COMM_scheduleScoreUpdate()
{
    CommCore &c = COMM_state()->core;
    // Cleared before the tests, so a goal that schedules nothing also cancels an update still
    // pending from an earlier one.
    c.periodicCheckTick = 0;
    if (AI_getState()->ownGoalPlayer || AI_getState()->periodKind == SHOOTOUT)
        return;
    uint32_t m = 0;
    if (STATS_isLateSecondHalf() && COMM_minute(&m) && m > 2520)
        return;
    // The draw gives 7, 8 or 9 times 60, so the update falls due 420, 480 or 540 ticks from now.
    c.periodicCheckTick = now() + (RAND_next() % 3 + 7) * 60;
}

void COMM_scoreUpdate()
{
    CommCore &c = COMM_state()->core;
    // Returning here keeps the tick armed: an update that falls due while play is stopped waits
    // until play goes on.
    if (!c.periodicCheckTick || COMM_matchPhase() != IN_PLAY || now() < c.periodicCheckTick)
        return;
    // Disarmed before the tests below, so an update they turn down is lost rather than tried again
    // on the next call.
    c.periodicCheckTick = 0;
    uint32_t m = 0;
    if ((COMM_period() == 0 && COMM_minute(&m) && m >= 2640) || F().lateGameFlag)
        return;
    if (COMM_isLateGame()) {
        sayDeferred();
        return;
    }
    composeScoreUpdate();
}

void COMM_lateInPeriodLine()
{
    CommKeptFacts &k = COMM_state()->kept;
    uint32_t period = COMM_period();
    int32_t type = SETTINGS_getCompetitionType(SETTINGS_get());
    // A lateLineTick other than 0 means the line has already been said.
    if (MAUD_matchType() == 6 || k.lateLineTick || period == 4 || (period >= 2 && type == 10))
        return;
    if (!ballNearMiddle() || AI_getState()->periodDuration == 0 || COMM_matchPhase() != IN_PLAY)
        return;
    COMM_clearQueues();
    uint32_t m = 0;
    // The bounds are inclusive, and a clock call that returns 0 keeps the window shut, so m is
    // never compared unset.
    bool open = period <= 1   ? COMM_minute(&m) && m >= 2520 && m <= 2580
                : period <= 3 ? COMM_extraMinute(&m) && m >= 720 && m <= 780
                              : false;
    if (!open)
        return;
    int32_t g0 = goalsOf(0), g1 = goalsOf(1);
    uint16_t id = period == 0 ? lateFirstHalf(g0, g1) : period == 1 ? lateSecondHalf(g0, g1) : period == 2 ? 836 : 837;
    // The stamp is set only when a phrase was really queued. A score without a line, such as 3-0,
    // leaves it at 0, and a goal inside the window can still bring one.
    if (id && COMM_queuePhrase(id, 1))
        k.lateLineTick = now();
    COMM_flushQueues(0);
}

void COMM_addedTimeLine()
{
    const MatchStateBlock *b = AI_getState();
    if (now() - COMM_state()->kept.lateLineTick < 480 || !STATS_isLateSecondHalf() || !ballNearMiddle() ||
        COMM_matchPhase() != IN_PLAY || b->periodDuration == 0)
        return;
    // Scales the added time to a period of 2700, so the steps below hold for any period length.
    // The product is taken in 64 bits because it could overflow 32.
    uint32_t a = (uint32_t)((uint64_t)b->addedTime * 2700 / b->periodDuration);
    if (a < 60)
        return;
    static constexpr uint32_t BELOW[] = {90, 150, 210, 270, 330, 390, 450, 510, 570, 630};
    static constexpr uint16_t SAY[] = {809, 811, 812, 813, 814, 815, 816, 817, 818, 810, 819};
    // Finds the first bound above a. An addedTime of 100 in a period of 3000 gives a = 90, which
    // is not below 90, so i is 1 and 811 is said; from 630 up i is 10, the extra last entry of
    // SAY.
    size_t i = 0;
    while (i < sizeof BELOW / sizeof BELOW[0] && a >= BELOW[i])
        i++;
    COMM_clearQueues();
    COMM_queuePhrase(SAY[i], 1);
    COMM_flushQueues(0);
}

void COMM_sayQueuedLine()
{
    // The phrase is used up by one call, and 0 marks that none is waiting.
    if (F().replayPhrase != 0)
        COMM_sayPhrase(F().replayPhrase, 0);
    F().replayPhrase = 0;
}

int32_t COMM_idleLine()
{
    uint32_t p = COMM_period();
    // The random draw stands last, so it is made only when every other condition holds. The return
    // value is 1 either way: the timer list does not run this again.
    if (p >= 1 && p <= 3 && std::abs(MAUD_ballPoint().z) <= 800 && now() - COMM_state()->core.lastSaidTick >= 180 &&
        AI_getState()->periodDuration != 0 && COMM_matchPhase() == IN_PLAY && RAND_next() % 100 < 50)
        COMM_sayPhrase(2, 0);
    return 1;
}
