// Standings projections. Setting goal fields to 99 makes goal-based
// tie-breaks fall for (best case) or against (worst case) the team, so only
// points decide what the walk over the remaining fixtures must settle.
#include "game/data/tourn/tourn_project.h"

#include "game/data/tourn/tourn_results.h"

#include "game/data/db/msetup.h"

#include <algorithm>

namespace {

// Works out the best and worst places a team can still finish in by deciding the group's remaining
// fixtures one by one. TOURN_projectPositions applies a win, defeat or draw in the current
// fixture, then calls TOURN_projectWorst or TOURN_projectBest. These set the goal fields and hand
// project a rule that picks each later result from the points at that moment. All of this changes
// the group's live standings, so TOURN_projectPositions keeps a copy and restores it after every
// one of its six passes.
enum Outcome { HOME_WIN, AWAY_WIN, DRAW };

struct Walk {
    CompetitionRecord *comp;
    GroupRecord *group;
    int32_t g;
    int32_t team;
};

TeamStanding *standingOf(GroupRecord &group, int32_t team)
{
    for (int32_t i = 0; i < group.teamCount && i < TOURN_GROUP_TEAMS; ++i)
        if (group.standings[i].teamId == team)
            return &group.standings[i];
    return nullptr;
}

int32_t indexOf(const GroupRecord &group, int32_t team)
{
    for (int32_t i = 0; i < group.teamCount && i < TOURN_GROUP_TEAMS; ++i)
        if (group.standings[i].teamId == team)
            return i;
    return -1;
}

// The points the team would have after winning all its remaining matches. With 10 points, four
// teams, two matches per pairing and 4 played: 10 + 3 * (6 - 4) = 16.
int32_t remainingMax(const GroupRecord &group, const TeamStanding &s)
{
    return s.points + 3 * (group.matchesPerPairing * (group.teamCount - 1) - s.played);
}

// Uses fixed values of 3 and 1, matching the 3 in remainingMax; the outcome rules compare the two,
// so they have to change together. Goals are not touched, which keeps the 99s in place.
void apply(TeamStanding &h, TeamStanding &a, Outcome o)
{
    if (o == HOME_WIN)
        h.points += 3;
    else if (o == AWAY_WIN)
        a.points += 3;
    else {
        h.points += 1;
        a.points += 1;
    }
    h.played++;
    a.played++;
}

Outcome bestOutcome(const GroupRecord &group, const FixtureRecord &f, int32_t team, const TeamStanding &h,
                    const TeamStanding &a, const TeamStanding &t)
{
    if (f.homeTeam == team)
        return HOME_WIN;
    if (f.awayTeam == team)
        return AWAY_WIN;
    // A rival the team can no longer catch is given the win, as further points for it cost the
    // team nothing.
    int32_t tMax = remainingMax(group, t);
    int32_t tp = t.points, hp = h.points, ap = a.points;
    if (tMax < ap)
        return AWAY_WIN;
    if (tMax < hp)
        return HOME_WIN;
    if (tp == ap && tp == hp)
        return DRAW;
    // The away side only draws level with the team, while the home side, level or ahead, gains
    // nothing. With the team on 10, home on 10 and away on 7, all end on 10.
    if (tp == ap + 3 && tp <= hp)
        return AWAY_WIN;
    if (tp == hp + 3 && tp <= ap)
        return HOME_WIN;
    // If both sides are more than a win ahead, or neither is, they share the points. Otherwise the
    // lower one wins: with the team on 10, home on 12 and away on 15, home wins.
    int32_t p = tp + 3;
    if ((p < ap && p < hp) || (p >= ap && p >= hp))
        return DRAW;
    return hp < ap ? HOME_WIN : AWAY_WIN;
}

Outcome worstOutcome(const GroupRecord &group, const FixtureRecord &f, int32_t team, const TeamStanding &h,
                     const TeamStanding &a, const TeamStanding &t)
{
    if (f.homeTeam == team)
        return AWAY_WIN;
    if (f.awayTeam == team)
        return HOME_WIN;
    // A side that can no longer reach the team loses, so the points go to the one that may still
    // pass it.
    int32_t hMax = remainingMax(group, h), aMax = remainingMax(group, a);
    int32_t tp = t.points, hp = h.points, ap = a.points;
    if (hMax < tp)
        return AWAY_WIN;
    if (aMax < tp)
        return HOME_WIN;
    // Home can lose here and still reach the team later, so away takes the points. With the team
    // on 10 and a home maximum of 14, 11 is still enough.
    if (hMax - 3 > 0 && hMax - 3 >= tp)
        return AWAY_WIN;
    if (aMax - 3 > 0 && aMax - 3 >= tp)
        return HOME_WIN;
    // A draw lifts both sides to at least the team's points.
    if (ap + 1 >= tp && hp + 1 >= tp)
        return DRAW;
    if (ap < tp && tp <= ap + 3)
        return AWAY_WIN;
    if (hp < tp && tp <= hp + 3)
        return HOME_WIN;
    return hp < ap ? HOME_WIN : AWAY_WIN;
}

using Decide = Outcome (*)(const GroupRecord &, const FixtureRecord &, int32_t, const TeamStanding &,
                           const TeamStanding &, const TeamStanding &);

int32_t project(const Walk &w, Decide decide)
{
    GroupRecord &group = *w.group;
    // Sorted before any lookup, because sorting moves the standings and would leave earlier
    // pointers on the wrong team.
    TOURN_sortGroup(w.comp, w.g);
    if (!standingOf(group, w.team))
        return -1;
    int32_t count = std::min<int32_t>(group.fixtureCount, TOURN_FIXTURES);
    // Starts one past the current fixture, whose result the caller is expected to have applied
    // already.
    for (int32_t k = group.fixturesPlayed + 1; k < count; ++k) {
        uint32_t index = group.fixturePtr + (uint32_t)k;
        if (index >= (uint32_t)TOURN_FIXTURES)
            break;
        const FixtureRecord &f = w.comp->fixtures[index];
        TeamStanding *h = standingOf(group, f.homeTeam), *a = standingOf(group, f.awayTeam);
        TeamStanding *t = standingOf(group, w.team);
        // A fixture whose teams are not both in the group is skipped and adds no points.
        if (!h || !a || h == a)
            continue;
        apply(*h, *a, decide(group, f, w.team, *h, *a, *t));
    }
    TOURN_sortGroup(w.comp, w.g);
    return indexOf(group, w.team);
}

GroupRecord *groupAt(CompetitionRecord *comp, int32_t g)
{
    return comp && g >= 0 && g < TOURN_GROUPS ? &comp->stage.groups[g] : nullptr;
}

} // namespace

int32_t TOURN_projectBest(CompetitionRecord *comp, int32_t g, int32_t team)
{
    GroupRecord *group = groupAt(comp, g);
    if (!group)
        return -1;
    // Must happen before project, whose final sort reads these fields.
    if (TeamStanding *t = standingOf(*group, team)) {
        t->goalsFor = 99;
        t->homeGoals = 99;
    }
    return project({comp, group, g, team}, bestOutcome);
}

int32_t TOURN_projectWorst(CompetitionRecord *comp, int32_t g, int32_t team)
{
    GroupRecord *group = groupAt(comp, g);
    if (!group)
        return -1;
    // The reverse of the best case: every other team gets the 99s, so the team loses the
    // goal-based tie-breaks.
    for (int32_t i = 0; i < group->teamCount && i < TOURN_GROUP_TEAMS; ++i)
        if (group->standings[i].teamId != team) {
            group->standings[i].goalsFor = 99;
            group->standings[i].homeGoals = 99;
        }
    return project({comp, group, g, team}, worstOutcome);
}

namespace {

enum Case { CASE_WIN, CASE_DRAW, CASE_DEFEAT };

// Takes its points from the group's own values, unlike apply, which uses fixed ones.
void applyCase(const GroupRecord &group, TeamStanding &team, TeamStanding &other, Case c)
{
    if (c == CASE_WIN) {
        team.points += group.pointsWin;
        other.points += group.pointsLose;
    } else if (c == CASE_DRAW) {
        team.points += group.pointsDraw;
        other.points += group.pointsDraw;
    } else {
        team.points += group.pointsLose;
        other.points += group.pointsWin;
    }
    team.played++;
    other.played++;
}

} // namespace

void TOURN_projectPositions(TournamentRecord *cup, MatchTeamSetup *record, int32_t side)
{
    CompetitionRecord *comp = TOURN_getComp(cup, cup->currentComp);
    if (!comp || !record || comp->currentGroup >= TOURN_GROUPS || comp->currentFixture >= TOURN_FIXTURES)
        return;
    int32_t g = comp->currentGroup;
    GroupRecord &group = comp->stage.groups[g];
    const FixtureRecord &f = comp->fixtures[comp->currentFixture];
    int32_t team = side ? f.awayTeam : f.homeTeam, opponent = side ? f.homeTeam : f.awayTeam;
    TeamStanding *t = standingOf(group, team);
    int32_t n = group.teamCount;
    // Early in a long league every place is still open: the bottom at worst,
    // the top at best.
    if (!t || (n > 4 && t->played < (group.matchesPerPairing * (n - 1)) / 2 - 1)) {
        const int32_t open[6] = {n - 1, n - 1, n - 1, 0, 0, 0};
        std::copy(open, open + 6, record->projections);
        return;
    }
    // A full copy, since the projections change points, matches played, goal fields and the order
    // of the standings.
    const GroupRecord kept = group;
    // Stored order: worst win, worst defeat, worst draw, best win, best defeat, best draw.
    const Case cases[3] = {CASE_WIN, CASE_DEFEAT, CASE_DRAW};
    for (int32_t k = 0; k < 6; ++k) {
        TeamStanding *mine = standingOf(group, team), *theirs = standingOf(group, opponent);
        if (mine && theirs && mine != theirs)
            applyCase(group, *mine, *theirs, cases[k % 3]);
        // Places are 0-based. Pass 4, for example, takes case 4 % 3 = 1, a defeat, and the best
        // projection after it.
        record->projections[k] = k < 3 ? TOURN_projectWorst(comp, g, team) : TOURN_projectBest(comp, g, team);
        group = kept;
    }
}
