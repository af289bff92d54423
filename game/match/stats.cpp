// The match statistics block: score, goal and discipline lists, each team's
// counters and its squad's rows, written by the referee and the AI tick.
#include "game/match/stats.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kFreshStamina = 100;
// With this allowance STATS_markSubstituted sets no mark, so a replaced player may come on again.
constexpr int32_t kUnlimitedSubstitutes = 99;
constexpr uint32_t kMinimumOnPitch = 7;

MatchStats g_stats;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

// Returns null for a missing player, a player without a team or a squad index past the rows, so
// callers test the result before counting.
StatsPlayerRow *rowOf(const MatchPlayer *player)
{
    if (!player || !player->team || player->squadIndex >= (uint32_t)MATCH_SQUAD)
        return nullptr;
    return &g_stats.teams[player->team->index & 1].rows[player->squadIndex];
}

// Clamped to the size of the row arrays, so loops over the squad stay inside them.
uint32_t squadCount(uint32_t team)
{
    uint32_t n = MSETUP_getSide(team)->squadCount;
    return n > (uint32_t)MATCH_SQUAD ? (uint32_t)MATCH_SQUAD : n;
}

// A full list loses its oldest entry: the rest move down one place, the count becomes N - 1, and
// the new entry brings it back to N. The memmove requires entries that can be copied as plain
// bytes.
template <typename Entry, int N>
void append(Entry (&list)[N], uint32_t *count, const Entry &entry)
{
    if (*count >= (uint32_t)N) {
        std::memmove(list, list + 1, sizeof(Entry) * (N - 1));
        *count = N - 1;
    }
    list[(*count)++] = entry;
}

// Stops at 65535 rather than wrapping to 0.
void bump(uint16_t *counter)
{
    if (*counter < 0xFFFF)
        (*counter)++;
}

} // namespace

MatchStats *STATS_get()
{
    return &g_stats;
}

// Gives 255 for no player or an index outside the squad, so the list entries can hold it in one
// byte.
uint8_t STATS_slotOf(const MatchPlayer *player)
{
    return player && player->squadIndex < (uint32_t)MATCH_SQUAD ? (uint8_t)player->squadIndex : 255;
}

void STATS_reset()
{
    std::memset(&g_stats, 0, sizeof g_stats);
    for (uint32_t t = 0; t < 2; t++)
        for (uint32_t k = 0; k < squadCount(t); k++)
            g_stats.teams[t].rows[k].squadIndex = k;
}

// With full at 0 only the profiles are refreshed, keeping stamina and status; otherwise both are
// set up again.
void STATS_initPlayerRows(uint32_t team, int32_t full)
{
    team &= 1;
    const MatchTeamSetup *setup = MSETUP_getSide(team);
    for (uint32_t k = 0; k < squadCount(team); k++) {
        StatsPlayerRow &row = g_stats.teams[team].rows[k];
        const KvdbPlayerRecord *record = setup->squadPlayers[k];
        row.profile = record ? record->pinfo4 : 0;
        if (!full)
            continue;
        row.stamina = kFreshStamina;
        // The status record says injured; nothing marks a player unavailable yet.
        const KvdbStatsRecord *status = setup->squadStatus[k];
        bool injured = status && status->injury != 0;
        // Clears the injured and unavailable bits before setting the injury afresh; booking and
        // other bits stay.
        row.status = (uint8_t)((row.status & ~(STATUS_INJURED | STATUS_UNAVAILABLE)) | (injured ? STATUS_INJURED : 0));
    }
    // Runs after the loop, when the rows already hold the fresh stamina.
    if (full)
        TEAM_updateCondition(MATCH_getTeam(team));
}

// Fills the list and the team's count only; the player's own status is changed by STATS_markCard.
// Bit 0 is the team and bit 1 a sending-off, so team 1 sent off is stored as 3.
void STATS_addCard(uint32_t team, uint32_t player, uint8_t sentOff, uint16_t time)
{
    team &= 1;
    g_stats.teams[team].cards++;
    StatsDisciplineEntry entry{(uint8_t)(team | (sentOff ? 2u : 0u)), (uint8_t)player, time};
    append(g_stats.disciplineList, &g_stats.disciplineCount, entry);
}

// The meaning of team depends on givenScorer. With it, team is the scorer's side and an own goal
// counts for the other: team 0 adds to goals[1]. Without it, team receives the goal as passed, and
// the scorer is worked out from the ball's last kicker and toucher.
void STATS_recordGoal(uint32_t team, MatchPlayer *player, int32_t ownGoal, int32_t flag, uint16_t time,
                      int32_t givenScorer)
{
    team &= 1;
    const MatchStateBlock *block = AI_getState();
    bool shootout = block->periodKind == PERIODKIND_SHOOTOUT;
    // Match type 3 and shootouts leave the score and the player rows alone, but the goal is still
    // added to the list.
    bool counts = matchType() != 3 && !shootout;
    MatchPlayer *credited = player;
    uint32_t entryTeam = team;
    if (givenScorer) {
        if (counts)
            g_stats.goals[ownGoal ? team ^ 1 : team]++;
        if (counts) {
            if (StatsPlayerRow *row = rowOf(player))
                bump(ownGoal ? &row->ownGoals : &row->goals);
        }
    } else {
        if (counts)
            g_stats.goals[team]++;
        const MatchBall *ball = MATCH_getBall();
        MatchPlayer *kicker = ball->lastKicker;
        MatchPlayer *toucher = BALL_lastToucher();
        credited = ownGoal ? toucher : kicker;
        // The entry follows the credited player's team, so an own goal is listed under the
        // toucher's side, not the side that gained it.
        if (credited && credited->team)
            entryTeam = credited->team->index & 1;
        if (counts) {
            if (ownGoal) {
                if (StatsPlayerRow *row = rowOf(toucher))
                    bump(&row->ownGoals);
                if (kicker && kicker != toucher)
                    if (StatsPlayerRow *row = rowOf(kicker))
                        bump(&row->goals);
            } else if (StatsPlayerRow *row = rowOf(kicker)) {
                bump(&row->goals);
            }
        }
    }
    uint8_t flags = (uint8_t)(entryTeam | (ownGoal ? GOAL_OWN : 0) | (flag ? GOAL_FLAG : 0) | (shootout ? GOAL_SHOOTOUT : 0));
    StatsGoalEntry entry{flags, STATS_slotOf(credited), time};
    append(g_stats.goalList, &g_stats.goalCount, entry);
}

void STATS_countFrameHit(uint32_t team)
{
    g_stats.teams[team & 1].frameHits++;
}

// The team passed is the one that stopped the shot; the shot on target belongs to its opponents,
// and is left out when the shot was merely blocked.
void STATS_countSave(uint32_t team, int32_t blockedOnly)
{
    g_stats.blockedShots[team & 1]++;
    if (!blockedOnly)
        g_stats.teams[(team & 1) ^ 1].shotsOnTarget++;
}

void STATS_recordFoul()
{
    MatchPlayer *first = REF_incidentPlayer(0);
    MatchPlayer *second = REF_incidentPlayer(1);
    // Both players must be known, or nothing is counted, not even the team's foul.
    if (!first || !second)
        return;
    if (StatsPlayerRow *row = rowOf(first))
        row->foulsCommitted++;
    if (StatsPlayerRow *row = rowOf(second))
        row->foulsSuffered++;
    g_stats.teams[first->team->index & 1].fouls++;
}

void STATS_recordInfringement()
{
    MatchPlayer *first = REF_incidentPlayer(0);
    if (!first)
        return;
    if (StatsPlayerRow *row = rowOf(first))
        row->infringements++;
    g_stats.teams[first->team->index & 1].counter2++;
}

void STATS_addPossession(uint32_t ticks, uint32_t team, int32_t ballZ)
{
    if (AI_getState()->phase != PHASE_IN_PLAY || team > 1)
        return;
    const PitchGeometry *pitch = PITCH_get();
    StatsTeamBlock &block = g_stats.teams[team];
    // The lines themselves belong to the middle third, slot 1.
    if (ballZ >= pitch->thirdLines[0] && ballZ <= pitch->thirdLines[1]) {
        block.possession[1] += ticks;
        return;
    }
    uint32_t end = MATCH_getTeam(team)->side & 1;
    // Slots 2 and 0 are relative to the team's side: for side 1, a ball beyond the middle with
    // positive z counts in slot 2 and with negative z in slot 0; side 0 is the reverse.
    if (end == (uint32_t)(ballZ >= 0))
        block.possession[2] += ticks;
    else
        block.possession[0] += ticks;
}

// Kind 1 books a player, and on a second booking replaces the booked bit with sent off and
// unavailable. Kind 2 sends off directly and keeps an earlier booking.
void STATS_markCard(uint32_t team, uint32_t slot, int32_t kind)
{
    if (slot >= (uint32_t)MATCH_SQUAD)
        return;
    StatsPlayerRow &row = g_stats.teams[team & 1].rows[slot];
    if (kind == 1) {
        if (row.status & STATUS_BOOKED)
            row.status = (uint8_t)((row.status & ~STATUS_BOOKED) | STATUS_SENT_OFF | STATUS_UNAVAILABLE);
        else
            row.status = (uint8_t)((row.status | STATUS_BOOKED) & ~STATUS_FIRST_BOOKING);
    } else if (kind == 2) {
        row.status |= STATUS_SENT_OFF | STATUS_UNAVAILABLE;
    }
}

int32_t STATS_isTeamAbandoned(uint32_t team)
{
    if (matchType() == 1)
        return 0;
    team &= 1;
    // True after a forfeit, or with fewer than seven on the pitch: 7 may go on, 6 may not.
    return (g_stats.teams[team].flags & 1) || MATCH_getTeam(team)->onPitch < kMinimumOnPitch;
}

// Sets the score to 0-2 against the team and empties the goal list and both squads' goal counts,
// so no scorer contradicts the result. The flag makes STATS_isTeamAbandoned report the team from
// then on.
void STATS_forfeit(uint32_t team)
{
    team &= 1;
    g_stats.goals[team] = 0;
    g_stats.goals[team ^ 1] = 2;
    g_stats.goalCount = 0;
    g_stats.teams[team].flags |= 1;
    for (StatsTeamBlock &block : g_stats.teams)
        for (StatsPlayerRow &row : block.rows)
            row.goals = row.ownGoals = 0;
}

void STATS_markSubstituted(uint32_t team, uint32_t slot)
{
    const SettingsRecord *settings = SETTINGS_get();
    // Changes made before the clock has started do not use up the player.
    if (matchType() == 1 || slot >= (uint32_t)MATCH_SQUAD || AI_getState()->matchSeconds == 0 ||
        SETTINGS_getSubstitutionsAllowed(settings) == kUnlimitedSubstitutes)
        return;
    g_stats.teams[team & 1].rows[slot].status |= STATUS_SUBSTITUTED;
}

int32_t STATS_maySubstitute(uint32_t team, uint32_t slot)
{
    if (slot >= (uint32_t)MATCH_SQUAD)
        return 0;
    uint8_t status = g_stats.teams[team & 1].rows[slot].status;
    if (status & STATUS_UNAVAILABLE)
        return 0;
    return (status & STATUS_SUBSTITUTED) ? 0 : 1;
}

// Returns 2 when level. In a shootout only the shootout goals are compared, since the match score
// no longer decides.
uint32_t STATS_getWinner()
{
    const uint32_t *goals = AI_getState()->periodKind == PERIODKIND_SHOOTOUT ? g_stats.shootoutGoals : g_stats.goals;
    if (goals[0] > goals[1])
        return 0;
    return goals[1] > goals[0] ? 1 : 2;
}

int32_t STATS_leadingTeam()
{
    return (int32_t)STATS_getWinner();
}

int32_t STATS_isLateSecondHalf()
{
    const MatchStateBlock *block = AI_getState();
    // Period index 1 is the second half; with a duration of 2700 the late part starts at 1350.
    return matchType() != 6 && block->periodIndex == 1 && block->periodSeconds >= block->periodDuration / 2;
}

int32_t STATS_isExtraTime()
{
    if (matchType() == 6)
        return 0;
    uint32_t index = AI_getState()->periodIndex;
    if (index == 2 || index == 3)
        return 1;
    // Indexes 4 and 5 count as extra time only when the short extra time setting is on.
    return (index == 4 || index == 5) && SETTINGS_getShortExtraTime(SETTINGS_get()) != 0;
}
