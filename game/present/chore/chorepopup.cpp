// The popup builder: a request's kind and parameter become the popup
// information the panels and the clock overlay read, the sides' teams,
// players, names and figures filled for the kind.
#include "game/present/chore/chorestate.h"

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_text.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/present/interim/interim_topscorer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Builds the popup information for one panel request. CHORE_preparePopup clears the shared block,
// sets defaults and then switches on the request's kind to fill one or both sides from the
// statistics, the team set-ups and the director state. Panels about a single person or team use
// side 0's block, while comparisons fill both. Some cases replace the kind they were asked for, so
// readers of the popup must go by the kind stored in it.
constexpr uint32_t kNone = 0xFFFFFFFFu;

ChorePopupInfo &P()
{
    return CHORE_state()->popup;
}

// The match clock read as the time of a 45-minute half.
uint32_t displayedSeconds()
{
    // Adds up the periods to the current one and holds the clock at that sum, so time played
    // beyond the period's end is not shown.
    const MatchStateBlock &b = *AI_getState();
    uint64_t s = b.matchSeconds;
    uint64_t limit = 0;
    for (uint32_t i = 0; i <= b.periodIndex && i < (uint32_t)AI_PERIODS; i++)
        limit += b.periods[i].duration;
    if (s > limit)
        s = limit;
    const SettingsRecord *settings = SETTINGS_get();
    // Scales played time to a 45-minute half. With four-minute halves, 120 seconds become 120 * 45
    // / 4 = 1350, shown as 22:30. Mode 6 keeps real time, and the test on minutes also prevents a
    // division by zero.
    int32_t minutes = SETTINGS_getHalfLengthMinutes(settings);
    if (SETTINGS_getGameMode(settings) != 6 && minutes > 0)
        s = s * 45 / (uint32_t)minutes;
    return (uint32_t)s;
}

// Stores the team number even when no record is found; the name then stays empty, because the
// popup was cleared beforehand.
void teamName(ChorePopupSide &side, uint32_t team, int32_t shortForm)
{
    side.team = team;
    const MatchTeamSetup *setup = MSETUP_getSide((int32_t)team);
    const KvdbTeamRecord *record = setup ? setup->teamRecord : nullptr;
    if (!record)
        return;
    KVDB_copyText(side.teamName, shortForm ? record->shortName : record->name, shortForm ? 8 : KVDB_TEXT);
}

// A null player leaves the block as it was. A player with a team also overwrites the side's team
// and name, which featured has to allow for.
void playerFields(ChorePopupSide &side, const MatchPlayer *player)
{
    if (!player)
        return;
    side.slot = player->slot;
    if (player->team)
        teamName(side, player->team->index & 1, 0);
    if (const KvdbPlayerRecord *r = player->record) {
        KVDB_copyText(side.playerName, r->name, 21);
        side.shirt = r->clubNumber;
    }
}

void possession(uint32_t out[2])
{
    const MatchStats *s = STATS_get();
    CHORE_percentages(s->teams[0].possession, s->teams[1].possession, out);
}

// The featured player into side 0's block, its team his side.
void featured(uint32_t side, const MatchPlayer *player)
{
    ChorePopupSide &s = P().sides[0];
    teamName(s, side & 1, 0);
    playerFields(s, player);
    // Set again because playerFields may have replaced it with the player's own team; the side the
    // caller passed must stand.
    s.team = side & 1;
}

// Each side's figures and full team name, for the panels that set the two
// sides against each other.
void teamFigures()
{
    const MatchStats *s = STATS_get();
    uint32_t out[2];
    possession(out);
    for (uint32_t side = 0; side < 2; side++) {
        const StatsTeamBlock &t = s->teams[side];
        ChorePopupSide &p = P().sides[side];
        p.possession = out[side];
        p.stats[CHORE_STAT_OFFSIDES] = (uint16_t)t.counter2;
        p.stats[CHORE_STAT_SHOTS] = (uint16_t)(t.shotsOnTarget + t.shotsOffTarget);
        p.stats[CHORE_STAT_ON_TARGET] = (uint16_t)t.shotsOnTarget;
        p.stats[CHORE_STAT_GOALS] = (uint16_t)s->goals[side];
        p.stats[CHORE_STAT_CARDS] = (uint16_t)t.cards;
        p.stats[CHORE_STAT_FOULS] = (uint16_t)t.fouls;
        p.stats[CHORE_STAT_CORNERS] = (uint16_t)t.corners;
        teamName(p, side, 0);
    }
}

// An index out of range gives null, so a request may carry a parameter that names nobody.
MatchPlayer *parameterPlayer(uint32_t parameter)
{
    return parameter < (uint32_t)MATCH_PLAYERS ? MATCH_getPlayer(parameter) : nullptr;
}

// Splits the side's blocked shots between two goalkeepers by taking off what the other one was
// last shown with. If the first was shown 4 and the total is now 6, the second gets 2. A
// goalkeeper matching neither entry gets the whole total, and nothing is remembered for him.
void goalkeeperShare(uint32_t side, MatchPlayer *keeper)
{
    ChoreState &c = *CHORE_state();
    ChoreSideCounters &k = c.sides[side];
    uint32_t value = STATS_get()->blockedShots[side];
    uint32_t index = keeper ? (uint32_t)MATCH_playerIndex(keeper) : kNone;
    uint32_t share = value;
    if (index != kNone && index == k.keeper1) {
        share = value - k.shown2;
        k.shown1 = share;
    } else if (index != kNone && index == k.keeper2) {
        share = value - k.shown1;
        k.shown2 = share;
    }
    P().sides[0].stats[CHORE_STAT_SAVES] = (uint16_t)share;
}

// A squad player's figures before this match: the statistics entry the
// competition copied into his side's set-up (the match's own load empties
// the statistics table; outside a competition the entries hold none).
KvdbStatsRecord earlierStats(uint32_t side, uint32_t squadIndex)
{
    const MatchTeamSetup *setup = MSETUP_getSide((int32_t)side);
    // An index beyond the squad, or a place without an entry, gives a record of zeros, so callers
    // can add the figures without a test.
    const KvdbStatsRecord *entry = squadIndex < (uint32_t)MATCH_SQUAD ? setup->squadStatus[squadIndex] : nullptr;
    return entry ? *entry : KvdbStatsRecord{};
}

uint32_t earlierGoals(uint32_t side, uint32_t squadIndex)
{
    return earlierStats(side, squadIndex).goals;
}

// Needs at least one entry in the discipline list, as it reads the last one; the caller checks the
// count.
void fillCard(const MatchStats *s, uint32_t parameter)
{
    ChorePopupInfo &p = P();
    const StatsDisciplineEntry &d = s->disciplineList[s->disciplineCount - 1];
    // The card itself decides the kind: a request for 9, 10 or 30 becomes 10 when bit 1 of the
    // entry's flags is set and 9 otherwise.
    p.kind = (d.flags & 2) ? 10 : 9;
    p.seconds = (uint32_t)d.time * 60;
    uint32_t side = d.flags & 1;
    const MatchPlayer *player = parameterPlayer(parameter);
    featured(side, player);
    uint8_t status = d.player < (uint32_t)MATCH_SQUAD ? s->teams[side].rows[d.player].status : 0;
    p.sides[0].stats[CHORE_STAT_BOOKED] = (status & STATUS_BOOKED) ? 1 : 0;
    p.sides[0].stats[CHORE_STAT_SENT_OFF] = (status & STATUS_SENT_OFF) ? 1 : 0;
    if (SETTINGS_getMatchType(SETTINGS_get()) == 5) {
        // Without a player the index passed is MATCH_SQUAD, which lies outside the range and makes
        // both season figures 0.
        KvdbStatsRecord r = earlierStats(side, player ? (uint32_t)player->squadIndex : (uint32_t)MATCH_SQUAD);
        p.sides[0].stats[CHORE_STAT_SEASON_YELLOWS] = r.yellowCards;
        p.sides[0].stats[CHORE_STAT_SEASON_REDS] = r.redCards;
    }
}

// Describes the latest goal and then picks the most fitting kind for it. With no goal on the list,
// the kind and clock set by CHORE_preparePopup remain.
void fillScorer()
{
    ChorePopupInfo &p = P();
    const MatchStats *s = STATS_get();
    if (s->goalCount == 0)
        return;
    const StatsGoalEntry &g = s->goalList[s->goalCount - 1];
    uint32_t side = g.flags & GOAL_TEAM;
    p.seconds = (uint32_t)g.time * 60;
    MatchPlayer *scorer = AI_getState()->scorer;
    featured(side, scorer);
    // Counts this player's goals for this side up to now, the latest included, and leaves own
    // goals out.
    uint32_t goals = 0;
    for (uint32_t i = 0; i < s->goalCount; i++)
        if ((s->goalList[i].flags & GOAL_TEAM) == side && s->goalList[i].player == g.player &&
            !(s->goalList[i].flags & GOAL_OWN))
            goals++;
    uint32_t running = goals + (scorer ? earlierGoals(side, scorer->squadIndex) : 0u);
    p.sides[0].stats[CHORE_STAT_MATCH_GOALS] = (uint16_t)goals;
    p.sides[0].stats[CHORE_STAT_TOTAL_GOALS] = (uint16_t)running;
    const MatchStateBlock &b = *AI_getState();
    const SettingsRecord *settings = SETTINGS_get();
    int32_t mode = SETTINGS_getGameMode(settings);
    // Share of the period played, rounded down: 2295 of 2700 seconds gives 85, just enough for the
    // late-equaliser test below. A period without a duration counts as 0.
    int32_t percent = b.periodDuration ? (int32_t)((uint64_t)b.periodSeconds * 100 / b.periodDuration) : 0;
    // The first match wins, so the order is a ranking. A third goal today that brings the total to
    // 10 gives kind 8 in a mode other than 0 and 6, not the hat-trick kind 6. A fourth goal no
    // longer counts as a hat-trick.
    if (g.flags & GOAL_OWN)
        p.kind = 5;
    else if (b.periodKind == PERIODKIND_GOAL_TARGET && s->goals[side] >= (uint32_t)SETTINGS_getGoalTarget(settings))
        p.kind = 4;
    else if (mode != 0 && mode != 6 && running && running % 5 == 0)
        p.kind = 8;
    else if (b.periodKind != PERIODKIND_SHOOTOUT && goals == 3)
        p.kind = 6;
    else if (s->goals[0] == s->goals[1] && percent >= 85)
        p.kind = 7;
    else
        p.kind = 3;
}

// The leader over both sides' squads by goals before and in this match, the
// first in squad order (home side first) among those level; with nobody on
// a goal, the texts the competition stored for its leader.
void fillTopScorer()
{
    ChorePopupSide &out = P().sides[0];
    const MatchStats *s = STATS_get();
    const KvdbPlayerRecord *best = nullptr;
    uint32_t bestSide = 0, bestIndex = 0, bestGoals = 0;
    for (uint32_t side = 0; side < 2; side++) {
        const MatchTeamSetup *setup = MSETUP_getSide((int32_t)side);
        uint32_t count = std::min(setup->squadCount, (uint32_t)MATCH_SQUAD);
        for (uint32_t k = 0; k < count; k++) {
            const KvdbPlayerRecord *r = setup->squadPlayers[k];
            if (!r)
                continue;
            uint32_t goals = earlierGoals(side, k) + s->teams[side].rows[k].goals;
            // The strict comparison keeps the earlier player when two are level, and starting from
            // 0 means a player without a goal is never chosen.
            if (goals > bestGoals) {
                best = r;
                bestSide = side;
                bestIndex = k;
                bestGoals = goals;
            }
        }
    }
    if (best) {
        teamName(out, bestSide, 0);
        KVDB_copyText(out.playerName, best->name, 21);
        out.shirt = best->clubNumber;
        // The leader may be off the pitch, in which case the slot is marked as none.
        const MatchPlayer *onPitch = TEAM_playerById(MATCH_getTeam(bestSide), bestIndex);
        out.slot = onPitch ? onPitch->slot : kNone;
        out.stats[CHORE_STAT_MATCH_GOALS] = (uint16_t)s->teams[bestSide].rows[bestIndex].goals;
        out.stats[CHORE_STAT_TOTAL_GOALS] = (uint16_t)std::min(bestGoals, (uint32_t)UINT16_MAX);
        return;
    }
    // Reached when nobody in either squad has a goal. If the stored leader has none either, the
    // popup keeps its empty fields.
    const TopScorerInfo *leader = PRES_getTopScorer();
    if (!leader->goals)
        return;
    // The stored name and the line under it, each cut to its field.
    auto copy = [](char16_t *to, size_t units, const char16_t *from, size_t fromUnits) {
        size_t n = 0;
        // Stops one unit short of the target's size, so the closing zero always fits even when the
        // source has none.
        while (n + 1 < units && n < fromUnits && from[n])
            to[n] = from[n], n++;
        to[n] = 0;
    };
    copy(out.playerName, std::size(out.playerName), leader->name, std::size(leader->name));
    copy(out.teamName, std::size(out.teamName), leader->caption, std::size(leader->caption));
    out.slot = kNone;
    out.stats[CHORE_STAT_TOTAL_GOALS] = (uint16_t)std::min(leader->goals, (uint32_t)UINT16_MAX);
}

} // namespace

// Sums three figures for each side and makes the two shares add up to 100. Sums of 2 and 1 give 66
// and 33, and the missing 1 goes to the first side, making 67. It goes to the second side when the
// first has 1 percent or less. With nothing recorded both are 0.
void CHORE_percentages(const uint32_t a[3], const uint32_t b[3], uint32_t out[2])
{
    uint64_t sa = (uint64_t)a[0] + a[1] + a[2], sb = (uint64_t)b[0] + b[1] + b[2];
    uint64_t total = sa + sb;
    if (total == 0) {
        out[0] = out[1] = 0;
        return;
    }
    out[0] = (uint32_t)(100 * sa / total);
    out[1] = (uint32_t)(100 * sb / total);
    uint32_t r = 100 - out[0] - out[1];
    if (out[0] > r)
        out[0] += r;
    else
        out[1] += r;
}

void CHORE_preparePopup(const ChoreRequest &request)
{
    ChoreState &c = *CHORE_state();
    ChorePopupInfo &p = P();
    // The helpers leave fields alone when data is missing, so without this clearing they would
    // show the previous popup's values.
    std::memset(&p, 0, sizeof p);
    p.kind = request.kind;
    p.seconds = displayedSeconds();
    p.sides[0].team = 0;
    p.sides[1].team = 1;
    const MatchStats *s = STATS_get();
    switch (request.kind) {
    case 1:
    case 2:
        teamName(p.sides[0], 0, request.kind == 1);
        teamName(p.sides[1], 1, request.kind == 1);
        break;
    case 3:
        fillScorer();
        break;
    case 9:
    case 10:
    case 30:
        if (s->disciplineCount)
            fillCard(s, request.parameter);
        break;
    case 11:
        if (c.fallenCount) {
            uint32_t side = c.fallenTeam[0] & 1;
            MatchTeam *team = MATCH_getTeam(side);
            // The stored slot is checked against the team size before it is used as an index; an
            // unusable slot leaves the team without a player.
            featured(side, c.fallenSlot[0] < (uint32_t)MATCH_TEAM_PLAYERS ? team->players[c.fallenSlot[0]] : nullptr);
        }
        break;
    case 12:
    case 13:
        if (c.listedCount) {
            const ChoreListedChange &l = c.listed[0];
            ChorePopupSide &side = p.sides[0];
            teamName(side, l.team & 1, 0);
            // One listed change fills two panels: kind 12 shows the incoming player's name and
            // kind 13 the other. The copy leaves out the last character, which the clearing above
            // set to zero, so the text stays terminated.
            std::memcpy(side.playerName, request.kind == 12 ? l.second : l.first, sizeof side.playerName - 2);
            side.slot = l.slot;
            side.shirt = l.shirt;
            p.seconds = c.sub[0] * 60;
        }
        break;
    case 14:
    case 15:
        if (MatchPlayer *player = parameterPlayer(request.parameter))
            featured(player->team ? player->team->index & 1 : 0, player);
        break;
    case 16: {
        // The player in the request only picks the side; the panel shows that side's current
        // goalkeeper. With no player, side 0 is used.
        MatchPlayer *player = parameterPlayer(request.parameter);
        uint32_t side = player && player->team ? player->team->index & 1 : 0;
        MatchPlayer *keeper = TEAM_getGoalkeeper(MATCH_getTeam(side));
        featured(side, keeper);
        goalkeeperShare(side, keeper);
        break;
    }
    case 17:
    case 18:
    case 19:
    case 20:
    case 25:
        teamFigures();
        break;
    case 21:
        teamName(p.sides[0], s->goals[1] >= s->goals[0] ? 1 : 0, 0);
        break;
    case 22:
    case 31:
    case 32: {
        // Kind 32 means side 1, while 22 and 31 mean side 0. All three are shown as kind 22.
        uint32_t side = request.kind == 32 ? 1 : 0;
        featured(side, TEAM_getGoalkeeper(MATCH_getTeam(side)));
        p.kind = 22;
        break;
    }
    case 23: {
        uint32_t team = 0, slot = 0;
        STATS_findBestPlayer(&team, &slot);
        MatchTeam *t = MATCH_getTeam(team & 1);
        featured(team & 1, slot < (uint32_t)MATCH_TEAM_PLAYERS ? t->players[slot] : nullptr);
        break;
    }
    case 24:
        fillTopScorer();
        break;
    case 26:
        teamName(p.sides[0], c.ceremonyTeam == 1 ? 1 : 0, 0);
        break;
    // The kinds cross over: a request for 27 becomes popup 28 with team 1, and one for 28 becomes
    // popup 27 with team 0.
    case 27:
        p.kind = 28;
        teamName(p.sides[0], 1, 0);
        break;
    case 28:
        p.kind = 27;
        teamName(p.sides[0], 0, 0);
        break;
    default:
        break;
    }
}
