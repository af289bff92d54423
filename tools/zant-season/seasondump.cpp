// The canonical dump and the final table.
#include "tools/zant-season/seasonrun.h"

#include "game/data/tourn/tourn_random.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Reads a cup's records and renders them in two forms: a text listing and a vector of table rows.
// The listing walks competitions, their groups, then each group's standings and fixtures,
// appending one formatted line at a time to a single string. The table copies the standings of one
// group of competition 0. SEASON_replayCheck compares two listings as plain strings, so the text
// must depend on record contents alone, never on addresses or on anything that changes between
// runs.
void line(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string *out, const char *format, ...)
{
    // A line is cut at 255 characters, and its newline would go with the tail, so a longer format
    // needs a larger buffer.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *out += buffer;
}

// Stage type 2 with ties uses the group of the last tie: tieTotal 7 gives group 6, capped at the
// last array slot. A total of 0 falls through to group 0 instead of giving index -1.
int32_t decidingGroup(const CompetitionRecord &c)
{
    if (c.stage.stageType == 2 && c.stage.tieTotal > 0)
        return std::min<int32_t>(c.stage.tieTotal - 1, TOURN_GROUPS - 1);
    return 0;
}

} // namespace

std::string SEASON_dump(TournamentRecord *cup)
{
    std::string out;
    line(&out, "cup %d finished %d competitions %d booked %d\n", cup->cupType, cup->finished, cup->compCount,
         cup->matchesBooked);
    for (int32_t n = 0; n < std::min<int32_t>(cup->compCount, TOURN_COMPS); ++n) {
        const CompetitionRecord &c = cup->competitions[n];
        line(&out, "competition %d stage %d/%d type %d groups %d complete %d\n", n, c.currentStage, c.stageCount,
             c.stage.stageType, c.stage.groupCount, c.complete);
        for (int32_t g = 0; g < std::min<int32_t>(c.stage.groupCount, TOURN_GROUPS); ++g) {
            const GroupRecord &group = c.stage.groups[g];
            line(&out, " group %d teams %d played %d/%d\n", g, group.teamCount, group.fixturesPlayed,
                 group.fixtureCount);
            for (int32_t t = 0; t < std::min<int32_t>(group.teamCount, TOURN_GROUP_TEAMS); ++t) {
                const TeamStanding &s = group.standings[t];
                line(&out, "  %2d %5d %3d %3d %3d %3d %4d %4d %4d\n", t + 1, s.teamId, s.played, s.won, s.drawn,
                     s.lost, s.goalsFor, s.goalsAgainst, s.points);
            }
            for (int32_t k = 0; k < group.fixtureCount; ++k) {
                // A group's fixtures are a run in the competition's shared array, starting at
                // fixturePtr. The sum is checked, not k, so a run that reaches the array's end
                // stops there.
                uint32_t index = group.fixturePtr + (uint32_t)k;
                if (index >= (uint32_t)TOURN_FIXTURES)
                    break;
                const FixtureRecord &f = c.fixtures[index];
                FixtureDate d = TOURN_fixtureDate(&f);
                // The month is held from 0, hence the + 1. The 'u' bit is the one the play loops
                // test before handing a fixture to the user's match.
                line(&out, "  %d-%02d-%02d %02d:%02d %5d %5d %3d-%-3d %c%c\n", d.year, d.month + 1, d.day, d.hour,
                     d.minute, f.homeTeam, f.awayTeam, f.homeScore, f.awayScore, (f.flagsMinute & 2) ? 'b' : '-',
                     (f.flagsMinute & 1) ? 'u' : '-');
            }
        }
    }
    return out;
}

std::vector<SeasonRow> SEASON_table(TournamentRecord *cup)
{
    std::vector<SeasonRow> rows;
    const CompetitionRecord &c = cup->competitions[0];
    const GroupRecord &group = c.stage.groups[decidingGroup(c)];
    // Rows keep the stored order; nothing is sorted here.
    for (int32_t t = 0; t < std::min<int32_t>(group.teamCount, TOURN_GROUP_TEAMS); ++t) {
        const TeamStanding &s = group.standings[t];
        rows.push_back({s.teamId, s.played, s.won, s.drawn, s.lost, s.goalsFor, s.goalsAgainst, s.points});
    }
    return rows;
}
