// Deciding-match words. A leader's threshold of 0 lets any lead decide the
// match, so writing 0 there on a tie's last fixture turns the match into one
// that must end with a winner; -1 leaves the result as it stands.
#include "game/data/tourn/tourn_deciding.h"

#include "game/data/db/msetup.h"

namespace {

bool inRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// Both sides start from one value, so a later setLeader only has to touch the words that decide
// the match.
void setAll(int32_t value)
{
    for (int32_t side = 0; side < 2; ++side) {
        MatchTeamSetup *r = MSETUP_getSide(side);
        r->trailerThreshold = value;
        r->levelThreshold = value;
        r->leaderThreshold = value;
    }
}

void setLeader(int32_t side, int32_t value)
{
    MSETUP_getSide(side)->leaderThreshold = value;
}

// Types 12 and 20 sit in the gaps between these ranges; cupWordsType picks them up, so no type
// belongs to both sets.
bool leagueWordsType(int32_t type)
{
    return inRange(type, 5, 11) || inRange(type, 13, 19) || type == 25 || type == 26;
}

bool cupWordsType(int32_t type)
{
    return type == 12 || type == 20 || inRange(type, 27, 31) || inRange(type, 34, 39);
}

// Null when the cup has no current competition or its group number lies past the array; callers
// must test before use.
const GroupRecord *currentGroup(TournamentRecord *cup)
{
    const CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    return c && c->currentGroup < TOURN_GROUPS ? &c->stage.groups[c->currentGroup] : nullptr;
}

// The side that lost the tie's first fixture, -1 on a draw.
int32_t firstLegLoser(TournamentRecord *cup, const GroupRecord &group)
{
    const CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    if (group.fixturePtr >= (uint32_t)TOURN_FIXTURES)
        return -1;
    const FixtureRecord &f = c->fixtures[group.fixturePtr];
    // Only the low seven bits are compared, so the top bit of a stored score can't change the
    // outcome.
    int32_t home = f.homeScore & 0x7F, away = f.awayScore & 0x7F;
    return home < away ? 0 : away < home ? 1 : -1;
}

} // namespace

void TOURN_setDecidingMatchWords(TournamentRecord *cup)
{
    int32_t type = cup->cupType;
    // These types end with -1 everywhere, whatever the fixture. A type in none of the sets leaves
    // below without its words being touched.
    if (inRange(type, 1, 4) || type == 32) {
        setAll(-1);
        return;
    }
    bool league = leagueWordsType(type);
    if (!league && !cupWordsType(type))
        return;
    // The reset comes before the group lookup, so a cup without a current group still loses the
    // words of an earlier match.
    setAll(-1);
    const GroupRecord *group = currentGroup(cup);
    if (!group)
        return;
    const CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    int32_t round = TOURN_getGroupPlayType(cup);
    // fixturesPlayed doesn't count the match about to start: in a group of two fixtures the last
    // one is met with 1 played, as 1 + 1 == 2.
    bool last = group->fixturesPlayed + 1 == group->fixtureCount;
    bool firstStage = c->currentStage == 0;
    bool decide = false;
    if (league) {
        // Competition 0 never decides here. Competition 2 also decides in its first stage,
        // whatever the round.
        if (last && (cup->currentComp == 1 || cup->currentComp == 2))
            decide = inRange(round, 1, 5) || (cup->currentComp == 2 && firstStage);
    } else if (last) {
        decide = inRange(round, 1, 5) || (inRange(type, 35, 38) && firstStage);
    } else if (type == 20 && group->fixturesPlayed == 1 && (round == 4 || round == 5)) {
        // Reached only when more fixtures follow this second one. A single side gets the 0, and a
        // drawn first fixture leaves both sides at -1.
        int32_t loser = firstLegLoser(cup, *group);
        if (loser >= 0)
            setLeader(loser, 0);
    }
    if (decide) {
        setLeader(0, 0);
        setLeader(1, 0);
    }
}

// Drops the low nine bits and keeps the higher ones; for a type outside the list the flags stay as
// they were.
void TOURN_clearSideFlags(TournamentRecord *cup)
{
    int32_t type = cup->cupType;
    if (!(inRange(type, 5, 20) || type == 25 || type == 26 || type == 32))
        return;
    for (int32_t side = 0; side < 2; ++side)
        MSETUP_getSide(side)->sideFlags &= ~0x1FFu;
}
