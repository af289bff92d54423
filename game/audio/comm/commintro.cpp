// The introduction before the first kick-off: the crowd set up for the
// weather, then the occasion, the importance of the match or the table, the
// teams' strength, and the weather and time of day.
#include "game/audio/commentary.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commend.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/crowd.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/settings_fixture.h"
#include "game/match/stats.h"

#include <cstdlib>

namespace {

// Starts the crowd noise and speaks the opening words of a match. The occasion's phrase is said at
// once, with a fallback if it is refused; then the queues are cleared and further lines are
// offered on queue 1. Importance comes first, then strength, then weather, and an accepted
// importance line or a draw in the strength stage can end the introduction before the rest.
// Helpers that pick a phrase return its number, with 0 or NONE for nothing to say.
constexpr uint16_t NONE = 0xFFFF;

const SettingsRecord *S()
{
    return SETTINGS_get();
}

// Nothing to introduce before the clock has run for a match a team walked
// out of.
bool skipped()
{
    return AI_getState()->matchSeconds == 0 && (STATS_isTeamAbandoned(0) || STATS_isTeamAbandoned(1));
}

const MatchTeamSetup *side(int32_t s)
{
    return MSETUP_getSide(s);
}

int32_t lineOf(int32_t s)
{
    return COMM_teamLine(s);
}

int32_t overOf(int32_t s)
{
    return COMM_teamOverall(s);
}

int32_t infoOf(int32_t s)
{
    return COMM_teamInfo(s);
}

uint16_t byRounds(const MatchTeamSetup *f)
{
    // The early test comes first, so with 10 rounds and 5 played the answer is 1038 although just
    // 5 remain. With 38 rounds, 31 played leaves 7 and gives 1034, while 32 played leaves 6 and
    // gives 1037.
    if (f->roundsTotal > 8) {
        if (f->played < 6)
            return 1038;
        if (f->roundsTotal - f->played < 7)
            return 1037;
    }
    return 1034;
}

// The arguments go by leg kind 0, 1 and anything else, not in numeric order: byLeg(1015, 1016,
// 1014) gives 1014 for leg kind 2.
uint16_t byLeg(uint16_t single, uint16_t second, uint16_t other)
{
    int32_t leg = SETTINGS_getLegKind(S());
    return leg == 0 ? single : leg == 1 ? second : other;
}

// The occasion's phrase and its fallback; NONE for no phrase.
void occasion(int32_t f, uint16_t *say, uint16_t *fallback)
{
    const MatchTeamSetup *fs = side(f);
    int32_t type = SETTINGS_getCompetitionType(S()), round = SETTINGS_getRoundKind(S());
    int32_t leg = SETTINGS_getLegKind(S());
    *fallback = 1032;
    if (COMM_leagueMatch()) {
        int32_t kind = SETTINGS_getFixtureKind(S());
        *say = kind == 0 ? 1035 : kind == 2 ? 1036 : byRounds(fs);
    } else if (!COMM_cupMatch()) {
        *say = 1031;
    } else if (type == 10 || type == 19) {
        // Round 1 of these two types is treated like a league, by fixture kind and rounds played.
        // Rounds outside 1, 5, 6 and 7 leave NONE, so the caller speaks neither phrase nor
        // fallback.
        if (round == 1)
            *say = SETTINGS_getFixtureKind(S()) == 0 ? 1035 : byRounds(fs);
        else if (round == 5 || round == 6)
            *say = 1034;
        else if (round == 7)
            *say = type == 10 || leg == 2 ? 1036 : 1034;
        else
            *say = NONE;
    } else if (round == SETTINGS_getPreviousRoundCode(S()) && round != 7) {
        *say = 1006;
        *fallback = 1005;
    } else {
        int32_t left = fs->roundsTotal - fs->played;
        switch (round) {
        // One round left is tested before none played, so a single-round stage with nothing played
        // gives 1013, not 1011.
        case 1: *say = left == 1 ? 1013 : fs->played == 0 ? 1011 : 1012; *fallback = 1007; break;
        case 2: *say = left == 1 ? 1010 : fs->played == 0 ? 1008 : 1009; *fallback = 1007; break;
        case 4: *say = byLeg(1015, 1016, 1014); *fallback = 1017; break;
        case 5: *say = byLeg(1019, 1020, 1018); *fallback = 1021; break;
        case 6: *say = byLeg(1023, 1024, 1022); *fallback = 1025; break;
        case 7:
            if (SETTINGS_getCompetitionStage(S()) != 0) {
                *say = leg == 0 ? 1001 : leg == 1 ? 1002 : leg == 2 ? 1003 : 1000;
                *fallback = 1004;
            } else {
                *say = 1026;
                *fallback = 1027;
            }
            break;
        default: *say = byLeg(997, 998, 996); *fallback = 999; break;
        }
    }
}

// Splits the table into top (0), middle (1) and bottom (2) with whole-number thirds. For 20 teams
// n / 3 is 6, so places 1 to 7 are top, 8 to 13 middle and 14 to 20 bottom.
int32_t band(int32_t s)
{
    int32_t n = side(s)->tableSize, p = side(s)->tablePosition;
    return p - 1 <= n / 3 ? 0 : p - 1 <= 2 * (n / 3) ? 1 : 2;
}

// The table rule; league asks N(F) >= 6 after the points tests.
uint16_t tableRule(int32_t f, bool league)
{
    int32_t p0 = side(0)->tablePoints, p1 = side(1)->tablePoints;
    if (p0 == p1)
        return 313;
    // Points gaps of 1 to 3 end here, before either team's place in the table is looked at.
    if (std::abs(p0 - p1) < 4)
        return 310;
    if (league && side(f)->tableSize < 6)
        return 0;
    int32_t b0 = band(0), b1 = band(1);
    // A line needs both teams in the same band, or one at the top and one at the bottom (312). A
    // middle team against either end gives 0, no line.
    if (b0 == 1)
        return b1 == 1 ? 308 : 0;
    if (b0 == 2)
        return b1 == 2 ? 307 : b1 == 0 ? 312 : 0;
    return b1 == 0 ? 309 : b1 == 2 ? 312 : 0;
}

// Places here count from 0, so p[1] + 1 != 1 means a defeat does not leave the side first.
// Projections of {0, 2, 1} pass; {0, 0, 0} fail, since even a defeat keeps first place.
bool topWithWinOrDrawOnly(int32_t s)
{
    const int32_t *p = side(s)->projections; // worst if win, loss, draw
    return p[1] + 1 != 1 && (p[0] + 1 == 1 || p[2] + 1 == 1);
}

uint16_t importance(int32_t f)
{
    int32_t type = SETTINGS_getCompetitionType(S()), round = SETTINGS_getRoundKind(S());
    int32_t leg = SETTINGS_getLegKind(S());
    const MatchTeamSetup *fs = side(f);
    if (COMM_cupMatch() && type != 10 && type != 19)
        return round == 7 ? 304 : round == 5 ? 305 : round == 6 ? 306 : 0;
    if (COMM_cupMatch()) {
        if (round == 5)
            return 305;
        if (round == 6)
            return 306;
        if (round == 7)
            return type == 19 && leg == 1 ? 311 : leg != 1 && leg != 2 ? 0 : 304;
        // The table size is checked here, which is why tableRule is called with league false.
        if (round == 1 && fs->tableSize >= 6 && fs->played >= 4)
            return tableRule(f, false);
        return 0;
    }
    if (COMM_leagueMatch() && fs->tableSize >= 4 && fs->played >= 4)
        return topWithWinOrDrawOnly(0) || topWithWinOrDrawOnly(1) ? 311 : tableRule(f, true);
    return 0;
}

// Queues on 1 and tells whether it was taken.
bool offer(uint16_t id)
{
    return COMM_queuePhrase(id, 1) != 0;
}

// The early end: after an accepted offer, on a second draw of 30 or more.
bool endsEarly(bool accepted)
{
    return accepted && RAND_next() % 100 >= 30;
}

// Stage C's first three steps: true when the introduction ends there.
bool strengthLines()
{
    if (SETTINGS_getFixtureMark(S())) {
        if (RAND_next() % 100 < 90 && endsEarly(offer(294)))
            return true;
        return false;
    }
    // d and e compare the sides by overall and by line rating; g0 and g1 compare each side's line
    // with its own overall.
    int32_t d = overOf(0) - overOf(1), e = lineOf(0) - lineOf(1);
    int32_t g0 = lineOf(0) - overOf(0), g1 = lineOf(1) - overOf(1);
    // Holds the answer to the latest offer, so a refused later line cancels an earlier accepted
    // one.
    bool last = false;
    if ((d > 3 && e < -3) || (d < -3 && e > 3))
        last = offer(301);
    if (d <= 3 && g0 <= -4 && g1 <= -4)
        last = offer(289);
    if (e <= 3 && g0 >= 4 && g1 >= 4)
        last = offer(290);
    int32_t i = std::abs(infoOf(0) - infoOf(1));
    if (i >= 5)
        return endsEarly(offer(302));
    // A gap of 2 to 4 adds no line of its own and decides on whatever was offered above.
    if (i >= 2)
        return endsEarly(last);
    bool taken = offer(303);
    // Two draws must both pass, 60 and 70 values out of 100, so an accepted 303 ends the
    // introduction about 42 times in 100.
    return RAND_next() % 100 >= 40 && endsEarly(taken);
}

} // namespace

void MAUD_introCrowd()
{
    if (skipped())
        return;
    // The crowd is started in dry weather too; the volume and mood below are changes for rain,
    // made after the start.
    MAUD_hookCrowdStart((uint16_t)MAUD_params()->crowdLayerLevel);
    if (!MAUD_inRain())
        return;
    bool alternate = MAUD_soundBank() == 1;
    CROWD_setvolume(50, 2000);
    if (MAUD_matchType() != 1)
        CROWD_react(alternate ? 65 : 40);
    else
        CROWD_setmood(alternate ? 75 : 50);
}

void COMM_matchIntroduction()
{
    if (skipped())
        return;
    int32_t f = COMM_focusSide();
    bool friendly = !COMM_cupMatch() && !COMM_leagueMatch() && MAUD_matchType() == 0;
    if (friendly) {
        const KvdbTeamRecord *a = side(0)->teamRecord, *b = side(1)->teamRecord;
        // A friendly between two sides with the same team id gets three fixed phrases and none of
        // the queued lines. Either record may be null, and then the normal path is taken.
        if (a && b && a->id == b->id) {
            COMM_sayPhrase(1030, 0);
            COMM_sayPhrase(353, 0);
            COMM_sayPhrase(159, 0);
            return;
        }
    }
    uint16_t say = NONE, fallback = NONE;
    if (friendly) {
        say = 1028;
        fallback = 1029;
    } else {
        occasion(f, &say, &fallback);
    }
    // The fallback is tried when the first phrase is refused, not when there was none to say.
    if (say != NONE && !COMM_sayPhrase(say, 0))
        COMM_sayPhrase(fallback, 0);
    COMM_sayPhrase(1033, 0);
    COMM_clearQueues();
    // An id of 0 is not offered, and a refused one lets the introduction go on to the strength
    // lines.
    if (uint16_t id = importance(f); id && offer(id)) {
        COMM_flushQueues(0);
        return;
    }
    if (strengthLines()) {
        COMM_flushQueues(0);
        return;
    }
    bool rain = SETTINGS_getMatchWeather(S()) == 1;
    if (SETTINGS_getMatchTimeOfDay(S()) == 1)
        offer(rain ? 299 : 298);
    else
        offer(rain ? 286 : 288);
    if (RAND_next() % 100 < 40)
        offer(291);
    COMM_flushQueues(0);
}
