// Form. The walk starts at the current fixture's place in the order table,
// not at its index: the two agree only when one group holds every fixture.
#include "game/data/tourn/tourn_form.h"

namespace {

int32_t orderPosition(const CompetitionRecord &c, uint16_t fixture)
{
    for (int32_t i = 0; i < c.fixtureCount && i <= TOURN_FIXTURES; ++i)
        if (c.fixtureOrder[i] == fixture)
            return i;
    return -1;
}

int32_t pointsOf(const FixtureRecord &f, int32_t team)
{
    int32_t home = f.homeScore & 0x7F, away = f.awayScore & 0x7F;
    if (home == away)
        return 1;
    return (home > away) == (f.homeTeam == team) ? 3 : 0;
}

} // namespace

int32_t TOURN_getForm(TournamentRecord *cup, int32_t team, int32_t n)
{
    const CompetitionRecord *c = TOURN_getComp(cup, 0);
    if (!c || c->stage.groupCount == 0 || n <= 0)
        return -1;
    int32_t found = 0, points = 0;
    for (int32_t i = orderPosition(*c, c->currentFixture) - 1; i >= 0 && found < n; --i) {
        uint16_t index = c->fixtureOrder[i];
        if (index >= TOURN_FIXTURES)
            continue;
        const FixtureRecord &f = c->fixtures[index];
        if (f.homeTeam != team && f.awayTeam != team)
            continue;
        ++found;
        points += pointsOf(f, team);
    }
    return found < n ? -1 : points;
}
