// The match facts: from the match's events, who owns the ball, what kind of
// flight is on and who stands in the wall; each squad player's attacking and
// defending merit, given by the rules the commentary calls and at a
// period's end; the top attacker, defender and player of the match.
#include "game/match/stats.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"

#include <cstdlib>
#include <cstring>

namespace {

// The handler reads payload words 0 and 2, that is bytes 0 to 11, so it stays inside these 24.
constexpr int32_t kPayloadFacts = 24;
constexpr int32_t kPayloadFlight = 4;
// Keep this list in step with the switch in STATS_onFactsEvent: an id without a case there falls
// to the default and changes nothing.
constexpr uint32_t kFactsEvents[] = {51, 52, 62, 64, 72, 75, 76, 79, 84, 87, 89, 110, 111, 112};
// Ball speeds carry 16 fraction bits, so these compare directly with ball->speed.
constexpr int32_t kSpeed8 = 8 << 16;
constexpr int32_t kSpeed12 = 12 << 16;
constexpr int32_t kSpeed20 = 20 << 16;
constexpr int32_t kSpeed27 = 27 << 16;

// The listeners and the rating calls all write here. Rows are indexed by team times MATCH_SQUAD
// plus squad index, and they outlive the clearing done by event 76.
MatchFacts g_facts;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

// Returns null for no player, no team or a squad index outside the squad, so callers test the row
// and need not test the player. Squad index 3 of team 1 gives row MATCH_SQUAD + 3.
MatchFactsRow *rowOf(const MatchPlayer *player)
{
    if (!player || !player->team || player->squadIndex >= (uint32_t)MATCH_SQUAD)
        return nullptr;
    return &g_facts.rows[(player->team->index & 1) * MATCH_SQUAD + player->squadIndex];
}

void add(const MatchPlayer *player, int32_t counter, int32_t amount)
{
    // The argument order is the reverse of STATS_addPlayerCounter: counter and amount are both
    // int32_t here, so a swap would compile without complaint.
    STATS_addPlayerCounter(amount, counter, player);
}

// The player named by payload word n (an index 0..21, -1 none).
MatchPlayer *payloadPlayer(const void *payload, int32_t word)
{
    // A word of -1 turns into the largest unsigned number, which fails the range test in
    // MATCH_getPlayer and comes back as null.
    int32_t index = (int32_t)MEM_getle(static_cast<const uint8_t *>(payload) + 4 * word, 4);
    return MATCH_getPlayer((uint32_t)index);
}

// In the third of the goal he attacks (his end against z and the third lines).
bool attacksFarGoal(uint32_t side, int32_t z)
{
    // Side 1 attacks towards negative z, the other side towards positive z. A position exactly on
    // the third line does not count.
    const PitchGeometry *pitch = PITCH_get();
    return side == 1 ? z < pitch->thirdLines[0] : z > pitch->thirdLines[1];
}

// His rounded position, fresh from his actor.
GamePoint positionOf(const MatchPlayer *player)
{
    return *MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(player));
}

bool inOwnThird(const MatchPlayer *player)
{
    // The mirror of attacksFarGoal: side 1 defends the positive end. The player and his team must
    // not be null.
    const PitchGeometry *pitch = PITCH_get();
    int32_t z = positionOf(player).z;
    return player->team->side == 1 ? z > pitch->thirdLines[1] : z < pitch->thirdLines[0];
}

// The goal difference as a's team sees it, so the order of the arguments matters. The casts come
// before the subtraction so that 1 against 2 gives -1 and not a huge unsigned number. Both players
// need a team.
int32_t margin(const MatchPlayer *a, const MatchPlayer *b)
{
    const MatchStats *stats = STATS_get();
    return (int32_t)stats->goals[a->team->index & 1] - (int32_t)stats->goals[b->team->index & 1];
}

bool hasRecord(uint32_t team, uint32_t slot)
{
    // Rows past the squad's count stay at zero merit and would otherwise be able to win a search
    // in which nobody scored higher.
    return slot < MSETUP_getSide(team)->squadCount;
}

// The highest of value over the rows that qualify; a later equal one wins.
template <typename Value, typename Qualifies>
void findTop(uint32_t *team, uint32_t *slot, Value value, Qualifies qualifies)
{
    // Starting from 0 with >= shuts out negative totals. With values 0, 5, 5 the third row wins;
    // if no row qualifies with 0 or more, the outputs are left untouched, so the caller must set
    // them beforehand.
    int32_t best = 0;
    for (uint32_t t = 0; t < 2; t++)
        for (uint32_t k = 0; k < (uint32_t)MATCH_SQUAD; k++) {
            if (!hasRecord(t, k) || !qualifies(t, k))
                continue;
            int32_t v = value(g_facts.rows[t * MATCH_SQUAD + k]);
            if (v >= best) {
                best = v;
                if (team)
                    *team = t;
                if (slot)
                    *slot = k;
            }
        }
}

void endOfPeriodBonus()
{
    const MatchStats *stats = STATS_get();
    const MatchStateBlock *block = AI_getState();
    int32_t minutes = SETTINGS_getHalfLengthMinutes(SETTINGS_get());
    // The clean-sheet reward grows with the half length: 6 minutes give 4, 10 give 8, 20 give 15
    // and anything longer 30.
    int32_t keeperBonus = minutes < 7 ? 4 : minutes < 11 ? 8 : minutes < 21 ? 15 : 30;
    // A tied score withholds the goalkeeper's bonus, except in a shoot-out: there 0-0 rewards the
    // goalkeepers of both teams.
    bool level = stats->goals[0] == stats->goals[1] && block->periodKind != PERIODKIND_SHOOTOUT;
    uint32_t winner = STATS_getWinner();
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        for (uint32_t k = 0; k < (uint32_t)MATCH_SQUAD; k++) {
            if (!hasRecord(t, k))
                continue;
            MatchFactsRow &row = g_facts.rows[t * MATCH_SQUAD + k];
            // The position comes from the match player, who may not be found for a squad slot.
            // That skips the goalkeeper's bonus alone; the winner's five points below still go to
            // the row.
            MatchPlayer *p = TEAM_playerById(team, k);
            if (p && p->position == 0 && stats->goals[t ^ 1] == 0 && !level)
                row.counters[1] += keeperBonus;
            // These go to each recorded squad member of the winner, whether or not he was found on
            // the team. A winner value other than 0 or 1 pays nobody.
            if (winner == t)
                row.counters[0] += 5;
        }
    }
}

// The closing bonus of a goal or save: late in the second half with a margin
// of 0 or 1, failing that in extra time.
bool closingBonus(const MatchPlayer *a, const MatchPlayer *b)
{
    // The margin is a's: level or one ahead counts, one behind does not. The extra time test
    // ignores the margin, so a side three ahead there still earns the bonus.
    int32_t m = margin(a, b);
    if ((m == 0 || m == 1) && STATS_isLateSecondHalf())
        return true;
    return STATS_isExtraTime() != 0;
}

} // namespace

MatchFacts *STATS_getFacts()
{
    return &g_facts;
}

void STATS_resetFacts()
{
    // Wipes the merit rows too, which event 76 preserves.
    std::memset(&g_facts, 0, sizeof g_facts);
}

void STATS_registerFactsListeners()
{
    for (uint32_t id : kFactsEvents)
        EVENT_register(id, kPayloadFacts, STATS_onFactsEvent);
    // These two have their own handler because their payload is shorter than the one
    // STATS_onFactsEvent reads.
    EVENT_register(56, kPayloadFlight, STATS_onFlightEvent);
    EVENT_register(57, kPayloadFlight, STATS_onFlightEvent);
}

void STATS_addPlayerCounter(int32_t amount, int32_t counter, const MatchPlayer *player)
{
    // A player without a row is passed over silently, which lets the rating rules pass a null
    // keeper or scorer. The mask keeps the index inside the pair of counters.
    if (MatchFactsRow *row = rowOf(player))
        row->counters[counter & 1] += amount;
}

void STATS_setPhase(uint32_t phase)
{
    // Save the old phase before overwriting it. There is one step of history: setting the same
    // phase twice makes both fields equal.
    g_facts.previousPhase = g_facts.phase;
    g_facts.phase = phase;
}

void STATS_recordShot(uint32_t kind, const MatchPlayer *keeper, const MatchPlayer *shooter, uint32_t handling)
{
    (void)keeper;
    // A later attempt overwrites the earlier one, and the merit counters are not touched.
    if (MatchFactsRow *row = rowOf(shooter)) {
        row->shotRecorded = 1;
        row->shotKind = kind;
        row->shotHandling = handling;
    }
}

void STATS_setFlagA()
{
    // Holds STATS_isAngledShotChance at 0 until a new owner (event 51), event 76 or a full reset
    // clears it.
    g_facts.flagA = 1;
}

int32_t STATS_isInWall(const MatchPlayer *player)
{
    // Marks left from an earlier wall remain in the rows, so they count only while the list is
    // valid.
    const MatchFactsRow *row = rowOf(player);
    return row && g_facts.wallListValid ? (int32_t)row->wallMark : 0;
}

void STATS_clearWall()
{
    // Dropping the valid flag is enough: the next event 112 wipes the old marks before it sets its
    // own.
    g_facts.wallListValid = 0;
}

void STATS_findTopAttacker(uint32_t *team, uint32_t *slot)
{
    findTop(team, slot, [](const MatchFactsRow &r) { return r.counters[0]; },
            [](uint32_t, uint32_t) { return true; });
}

void STATS_findTopDefender(uint32_t *team, uint32_t *slot)
{
    // Goalkeepers are left out here, though they can win the other two searches. The player must
    // also be found on the team, since his position decides.
    findTop(team, slot, [](const MatchFactsRow &r) { return r.counters[1]; },
            [](uint32_t t, uint32_t k) {
                const MatchPlayer *p = TEAM_playerById(MATCH_getTeam(t), k);
                return p && p->position != 0;
            });
}

void STATS_findBestPlayer(uint32_t *team, uint32_t *slot)
{
    // The two merits are summed before ranking, so an attacking 20 with a defending -25 makes -5
    // and cannot win.
    findTop(team, slot, [](const MatchFactsRow &r) { return r.counters[0] + r.counters[1]; },
            [](uint32_t, uint32_t) { return true; });
}

int32_t STATS_isAngledShotChance(const MatchPlayer *player, const GamePoint *point, const MatchPlayer *keeper)
{
    if (g_facts.flagA)
        return 0;
    // The test is on the phase before the current one, so it depends on the callers of
    // STATS_setPhase not setting a phase twice.
    uint32_t prev = g_facts.previousPhase;
    if (prev != 0 && prev != 1 && prev != 6)
        return 0;
    const PitchGeometry *pitch = PITCH_get();
    // The null tests must stay first, as the positions read through both pointers. The point has
    // to lie wider than the penalty area's side line; on the line is not enough.
    if (!player || !keeper || !attacksFarGoal(player->team->side & 1, positionOf(player).z) ||
        std::abs(point->x) <= pitch->penaltyAreaHalfWidth)
        return 0;
    GamePoint k = positionOf(keeper);
    return PITCH_inPenaltyArea(&k) && std::abs(k.x) <= pitch->goalAreaHalfWidth;
}

void STATS_onPlayerTick()
{
    // Every call adds the block's whole frameTicks, so a second call in one frame would count that
    // time twice.
    const MatchStateBlock *block = AI_getState();
    const MatchBall *ball = MATCH_getBall();
    if (ball->owner) {
        g_facts.looseBallTicks = 0;
        // With an owner but play stopped, the ownership clock is frozen rather than cleared, and
        // resumes if the same player still has the ball.
        if (block->phase != PHASE_IN_PLAY)
            return;
        g_facts.lastOwnerSeen = ball->owner;
        // The first tick of a new owner sets the clock to 0 without adding. With frameTicks of 4
        // his next two ticks read 4 and 8.
        if (g_facts.ownerCounted != ball->owner) {
            g_facts.ownerCounted = ball->owner;
            g_facts.ownerTicks = 0;
        } else {
            g_facts.ownerTicks += block->frameTicks;
        }
        return;
    }
    g_facts.lastOwnerSeen = nullptr;
    g_facts.ownerCounted = nullptr;
    g_facts.ownerTicks = 0;
    // A bounce to height 8 or more sets the loose clock back to 0; it does not pause it.
    bool lying = ball->pos.y < 8 && block->phase == PHASE_IN_PLAY;
    g_facts.looseBallTicks = lying ? g_facts.looseBallTicks + block->frameTicks : 0;
}

int32_t STATS_onFlightEvent(uint32_t id, void *payload)
{
    (void)payload;
    // Event 56 counts only for a ball nobody owns, while 57 is recorded whoever has it.
    if (id == 56 && !MATCH_getBall()->owner)
        g_facts.flightOutcome = 1;
    else if (id == 57)
        g_facts.flightOutcome = 2;
    return 0;
}

int32_t STATS_onFactsEvent(uint32_t id, void *payload)
{
    // Word 0 is decoded for every event with a payload, but only the cases 51, 52, 111 and 112 use
    // it as a player.
    MatchPlayer *player = payload ? payloadPlayer(payload, 0) : nullptr;
    switch (id) {
    case 51:
        if (player && player == g_facts.owner) {
            g_facts.owner = nullptr;
            break;
        }
        // The old owner must be saved before the new one replaces him. A null player also passes
        // here and leaves the ball without an owner.
        g_facts.previousOwner = g_facts.owner;
        g_facts.owner = player;
        g_facts.flightOutcome = 0;
        g_facts.flagA = 0;
        // In play a new owner returns the phase to 0. In a stoppage just 10 moves on, to 11, and
        // other phases stand.
        if (AI_getState()->phase == PHASE_IN_PLAY)
            STATS_setPhase(0);
        else if (g_facts.phase == 10)
            STATS_setPhase(11);
        break;
    case 52:
        // The previous owner changes only if the payload names the current one; the ownership ends
        // in either case.
        if (player && player == g_facts.owner)
            g_facts.previousOwner = player;
        g_facts.owner = nullptr;
        g_facts.flightOutcome = 0;
        break;
    case 62:
        g_facts.flagA = 1;
        break;
    case 64:
        STATS_setPhase(1);
        break;
    case 75:
        STATS_setPhase(9);
        break;
    case 79:
        STATS_setPhase(5);
        break;
    case 84:
        STATS_setPhase(8);
        break;
    case 72:
        if (payload) {
            // Words 0 and 2 are kept; word 1 is skipped.
            g_facts.event72Words[0] = MEM_getle(payload, 4);
            g_facts.event72Words[1] = MEM_getle(static_cast<uint8_t *>(payload) + 8, 4);
        }
        g_facts.flightOutcome = 0;
        // This is the match state's phase, not g_facts.phase. In phase 5 the wall list survives
        // the event.
        if (AI_getState()->phase != 5)
            g_facts.wallListValid = 0;
        break;
    case 76: {
        MatchFactsRow rows[STATS_FACT_ROWS];
        // The rows hold merit for the whole match, so they are set aside while the rest is zeroed.
        // Old wall marks come back with them, but wallListValid is then 0 and hides them.
        std::memcpy(rows, g_facts.rows, sizeof rows);
        std::memset(&g_facts, 0, sizeof g_facts);
        std::memcpy(g_facts.rows, rows, sizeof rows);
        break;
    }
    case 87:
        if (!(AI_getState()->periodFlags & PERIOD_FINAL))
            endOfPeriodBonus();
        break;
    case 89:
        g_facts.wallListValid = 0;
        break;
    case 110:
        g_facts.flightOutcome = 3;
        break;
    case 111:
        // A deflection elsewhere leaves the earlier outcome standing.
        if (player && inOwnThird(player))
            g_facts.flightOutcome = 4;
        break;
    case 112:
        // The first of a run of these events clears the old marks; the following ones add a player
        // each to the same list.
        if (!g_facts.wallListValid) {
            for (MatchFactsRow &row : g_facts.rows)
                row.wallMark = 0;
            g_facts.wallListValid = 1;
        }
        if (MatchFactsRow *row = rowOf(player))
            row->wallMark = 1;
        break;
    default:
        break;
    }
    return 0;
}

void STATS_rateGoal(const MatchPlayer *keeper, const MatchPlayer *scorer, uint32_t ticks)
{
    // Scorer and beaten keeper in one team means an own goal: the scorer loses 30 and the keeper
    // is not charged.
    if (keeper && scorer && keeper->team == scorer->team) {
        add(scorer, 0, -30);
        return;
    }
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    // Set by the branches that have already paid the scorer; otherwise he gets the standard 16
    // further down.
    bool flightEnded = false;
    uint32_t phase = g_facts.phase;
    if (phase == 1 || phase == 2 || phase == 3) {
        add(keeper, 1, -7);
    } else if (g_facts.flightOutcome == 1 || g_facts.flightOutcome == 2) {
        add(keeper, 1, -5);
    } else {
        int32_t speed = ball->speed;
        // High, wide and fast together cost the keeper least. The product comes before the
        // division because 2 / 3 alone is 0 in integers: a bar of 50 gives 33.
        if (ball->pos.y >= pitch->crossbarHeight * 2 / 3 && std::abs(ball->pos.x) >= pitch->goalHalfWidth / 2 &&
            speed > kSpeed12) {
            add(keeper, 1, -5);
        } else if (speed < kSpeed8 && ball->pos.y < 48) {
            add(keeper, 1, -9);
            add(scorer, 0, 12);
            // Reached with the keeper out of his own third. At 900 ticks and speed 18 he loses 9
            // and the scorer gains 12; at 1200 ticks it is 7 and 14. The null test must precede
            // inOwnThird.
            flightEnded = true;
        } else if (speed < kSpeed27 && ticks <= 1680 && keeper && !inOwnThird(keeper)) {
            bool quick = ticks <= 960 && speed < kSpeed20;
            add(keeper, 1, quick ? -9 : -7);
            add(scorer, 0, quick ? 12 : 14);
            flightEnded = true;
        } else if (speed < kSpeed27) {
            add(keeper, 1, -9);
            add(scorer, 0, 16);
            flightEnded = true;
        } else {
            add(keeper, 1, -7);
        }
    }
    if (!flightEnded)
        add(scorer, 0, 16);
    // A lone scorer or keeper keeps the points above, but the closing bonus reads both teams.
    if (!scorer || !keeper)
        return;
    const StatsPlayerRow *row = scorer->profile;
    // Equality pays at exactly three goals, so a fourth does not earn it again.
    if (row && row->goals == 3)
        add(scorer, 0, 5);
    // The scorer goes first to measure the margin from his side. A slow, low shot that is his
    // third goal, in extra time, totals 12 + 5 + 10 = 27.
    if (closingBonus(scorer, keeper))
        add(scorer, 0, 10);
}

void STATS_rateSave(uint32_t kind, const MatchPlayer *keeper, const MatchPlayer *shooter, uint32_t detail)
{
    bool bonusCase = false;
    switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
        add(keeper, 1, 4);
        add(shooter, 0, 3);
        bonusCase = true;
        break;
    case 2:
        // For kind 2 the detail sets the reward: 2 gives 7 and 3, another nonzero value 6 and 2,
        // and 0 gives the keeper 5, the shooter nothing, and no chance of the closing bonus.
        if (detail == 2) {
            add(keeper, 1, 7);
            add(shooter, 0, 3);
        } else if (detail != 0) {
            add(keeper, 1, 6);
            add(shooter, 0, 2);
        } else {
            add(keeper, 1, 5);
        }
        bonusCase = detail != 0;
        break;
    case 5:
        add(keeper, 1, 3);
        add(shooter, 0, 2);
        break;
    case 8:
        add(keeper, 1, 3);
        break;
    default:
        break;
    }
    // Here the keeper goes first, so his own side must be level or one ahead, or the match in
    // extra time. The null tests guard the margin. Kind 2 with detail 2 can thus bring him 7 + 7 =
    // 14.
    if (bonusCase && keeper && shooter && matchType() != 6 && closingBonus(keeper, shooter))
        add(keeper, 1, 7);
}
