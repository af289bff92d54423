// Short families started by one event each: substitutions counted as they
// happen and spoken as one line, a penalty about to be taken, each kick of a
// shoot-out, the line after the referee's restart, the set piece's phase
// mark and the lines the scripted scenes ask for.
#include "game/audio/commentary.h"

#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

constexpr uint32_t SHOOTOUT = 3;
constexpr uint16_t PENALTY = 567;
constexpr uint16_t PENALTYAGAIN = 568;

CommFacts &F()
{
    return COMM_state()->facts;
}

// The mask keeps the result usable as an index into two-team arrays. The player must not be null;
// callers check first.
uint32_t teamOf(const MatchPlayer *p)
{
    return p->team->index & 1;
}

// Kicks taken: two a pair, and one more while the second team of the pair
// is up.
uint32_t shootoutKicks()
{
    // With two full pairs done and the second team of the next one up, this gives 2 * 2 + 1 = 5.
    const ShootoutRecord &s = AI_getState()->shootout;
    return s.pair * 2 + ((s.flags & SHOOTOUT_KICKING_TEAM) != s.firstTeam ? 1 : 0);
}

// Rows are the higher score from 1 to 5, columns the lower from 0 to 5, so 3-2 reads 1374. The
// caller must keep hi in that range, since hi - 1 is used unchecked.
uint16_t shootoutScorePhrase(uint32_t hi, uint32_t lo)
{
    static constexpr uint16_t TABLE[5][6] = {
        {1368, 1369, 0, 0, 0, 0},      {1370, 1371, 1372, 0, 0, 0}, {0, 1373, 1374, 1375, 0, 0},
        {0, 0, 0, 1376, 1377, 0},      {0, 0, 0, 0, 0, 1378},
    };
    return TABLE[hi - 1][lo];
}

void onShootoutKick(MatchPlayer *player)
{
    const ShootoutRecord &s = AI_getState()->shootout;
    // Leaves before the queues are cleared, so a missing taker or a decided shoot-out changes
    // nothing.
    if (!player || (s.flags & SHOOTOUT_DECIDED))
        return;
    COMM_clearQueues();
    const uint32_t *g = STATS_get()->shootoutGoals;
    uint32_t hi = g[0] > g[1] ? g[0] : g[1], lo = g[0] > g[1] ? g[1] : g[0], k = shootoutKicks();
    // A repeated call at the same kick count does not say the score again, and hi < 6 keeps the
    // table lookup in range.
    bool fresh = k != F().lastShootoutKicks && hi < 6;
    // The table's empty cells say phrase 0, a neutral shoot-out line.
    if (fresh && hi >= 1)
        COMM_queuePhrase(shootoutScorePhrase(hi, lo), 1);
    if (lo >= 5 && hi >= 5 && k > 5)
        COMM_queuePhrase(1363, 1);
    // Before the first kick a 0-0 score is no news, so both goalless lines wait until one has been
    // taken.
    if (k != 0) {
        if (g[0] == 0 && g[1] == 0)
            COMM_queuePhrase(1366, 1);
        else if (g[teamOf(player)] == 0)
            COMM_queuePhrase(1379, 1);
    }
    if (s.flags & SHOOTOUT_NEXT_WINS)
        COMM_queuePhrase(1364, 1);
    if (s.flags & SHOOTOUT_MUST_SCORE)
        COMM_queuePhrase(1365, 1);
    // Queued without a condition, so there is something to say even when no test above held.
    COMM_queuePhrase(PENALTY, 1);
    COMM_flushQueues(0);
    F().lastShootoutKicks = k;
}

// A single change is described by its kind, and kind 3 falls through to the team's running count.
// Otherwise the split decides: 1 and 1 gives 1401, 2 and 1 gives 1399, 2 and 0 gives 1402, 3 and 0
// gives 1400.
uint16_t substitutionLine(uint32_t b0, uint32_t b1, uint32_t made, uint32_t kind)
{
    if (b0 + b1 == 1) {
        if (kind == 2)
            return 1397;
        if (kind == 1)
            return 1396;
        if (kind == 0)
            return 1393;
        if (made == 1)
            return 1394;
        if (made == 2)
            return 1403;
        return made == (uint32_t)SETTINGS_getSubstitutionsAllowed(SETTINGS_get()) ? 1398 : 1395;
    }
    if (b0 == 1 && b1 == 1)
        return 1401;
    if (b0 && b1)
        return 1399;
    return b0 + b1 == 2 ? 1402 : 1400;
}

} // namespace

void COMM_onSubstitution(MatchPlayer *player)
{
    if (!player)
        return;
    CommentaryTeamRecord &t = COMM_state()->teams[teamOf(player)];
    // Both counts rise before the early return below, so every change of a batch is counted
    // although only the first sets the kind.
    t.substitutionsMade++;
    t.substitutionBatch++;
    if (F().firstSubstitute)
        return;
    F().firstSubstitute = player;
    uint32_t &kind = COMM_state()->kept.substituteKind;
    // The first test that holds wins, so a booked player at position 0 is kind 2. Without a
    // profile, any other position ends as kind 3.
    if (player->position == 0)
        kind = 2;
    else if (player->profile && (player->profile->profile & 1))
        kind = 1;
    else if (player->profile && (player->profile->status & STATUS_BOOKED))
        kind = 0;
    else
        kind = 3;
}

int32_t COMM_substitutionLine()
{
    CommState *s = COMM_state();
    MatchPlayer *first = s->facts.firstSubstitute;
    // These conditions gate only the speaking.
    if (AI_getState()->periodSeconds >= 5 && first && COMM_matchPhase() != 12) {
        MAUD_crowdCue(10);
        COMM_clearQueues();
        uint32_t t = teamOf(first);
        COMM_queuePhrase(substitutionLine(s->teams[0].substitutionBatch, s->teams[1].substitutionBatch,
                                          s->teams[t].substitutionsMade, s->kept.substituteKind),
                         1);
        COMM_flushQueues(0);
    }
    // Runs whether or not a line was spoken, so skipped changes are not carried into the next
    // batch. substitutionsMade is kept, as it counts on from batch to batch.
    s->teams[0].substitutionBatch = s->teams[1].substitutionBatch = 0;
    s->facts.firstSubstitute = nullptr;
    return 1;
}

void COMM_onPenaltyTaker(MatchPlayer *player)
{
    if (!player)
        return;
    if (AI_getState()->periodKind == SHOOTOUT) {
        F().scoredSide = 2;
        onShootoutKick(player);
    } else {
        // Stays silent if the last phrase was already one of the two penalty lines, so repeated
        // calls do not announce the same kick twice in a row.
        uint16_t last = COMM_state()->core.lastPhraseId;
        if (last != PENALTY && last != PENALTYAGAIN)
            COMM_sayPhrase(PENALTY, 0);
    }
    // The phase is set on both paths, even when no phrase was said.
    STATS_setPhase(4);
}

void COMM_onSetPieceTaker(MatchPlayer *player)
{
    if (player)
        STATS_setPhase(3);
}

int32_t COMM_afterEvent54Line()
{
    bool early = COMM_isEarlyFirstHalf() != 0;
    CommKeptFacts &k = COMM_state()->kept;
    MatchPlayer *kicker = F().kicker;
    // 441 needs all of these at once; an early first half rules it out even with the flag set.
    if (!early && k.noFollowUp && kicker && !isKeeper(kicker))
        COMM_sayPhrase(441, 0);
    else
        COMM_sayPhrase(early ? 1099 : 1097, 0);
    // Cleared whichever line was chosen, so one setting of the flag serves a single call.
    k.noFollowUp = 0;
    return 1;
}

void COMM_saySceneLine(int32_t n)
{
    static constexpr uint16_t LINES[10] = {0, 750, 751, 0, 0, 0, 753, 754, 0, 752};
    // The range test must come before the lookup. A 0 cell means silence here, not phrase 0: n of
    // 6 says 753, n of 5 nothing.
    if (n >= 0 && n < 10 && LINES[n])
        COMM_sayPhrase(LINES[n], 0);
}

// Works like COMM_saySceneLine with its own table: n of 4 says 585, while 0, 5, 8 and anything
// outside 0 to 9 stay silent.
void COMM_saySceneLine2(int32_t n)
{
    static constexpr uint16_t LINES[10] = {0, 579, 580, 581, 585, 0, 583, 584, 0, 582};
    if (n >= 0 && n < 10 && LINES[n])
        COMM_sayPhrase(LINES[n], 0);
}
