// Whole competitions with computer scores over the database's own world and
// small worlds that each show one fault of a draw.
#include "tests/tools/zant-season/season_world.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/match/stats.h"
#include "game/data/tourn/tourn_draws.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/tourn/tourn_simulate.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/data/tourn/tourn_strength.h"
#include "tools/zant-season/seasonrun.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using CupPtr = std::unique_ptr<TournamentRecord>;

// The record is value-initialised, so a test that fills a cup by hand, such as the forfeit ones,
// sets just the fields it needs.
CupPtr newCup()
{
    return std::make_unique<TournamentRecord>();
}

// Goes through the runner's own set-up maker, so the tests start cups the way the tool does. The
// first seed alone is replaced; any others keep the defaults of SeasonOptions. A refusal is an
// EXPECT because the ASSERT macros cannot be used in a function that returns a value, so the
// caller still goes on with the set-up it gets.
CupSetup setupOf(int32_t type, int32_t team = 0, uint32_t firstSeed = 1)
{
    SeasonOptions o;
    o.cupType = type;
    o.team = team;
    o.seeds[0] = firstSeed;
    CupSetup s;
    std::string error;
    EXPECT_TRUE(SEASON_makeSetup(o, &s, &error)) << error;
    return s;
}

class SeasonBuilt : public SeasonTest {
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        attach(seasonBuiltWorld());
    }
};

TEST_F(SeasonBuilt, StrengthTableTeamsAreTeamsOfTheWorld)
{
    for (int32_t i = 0; i < TOURN_strengthRows; ++i)
        EXPECT_EQ(KVDB_getTeam(nullptr, TOURN_strengthTable[i].team), 1) << TOURN_strengthTable[i].team;
}

TEST_F(SeasonBuilt, EveryCupTypeInitialises)
{
    for (int32_t type = 0; type <= 40; ++type) {
        // The loop covers types 0 to 39, and its last step, 40, stands in for type 255.
        int32_t t = type == 40 ? 255 : type;
        CupSetup s{};
        s.cupType = (uint8_t)t;
        TournamentRecord probe{};
        probe.cupType = (uint8_t)t;
        // Types that keep a history get the runner's full set-up; the others start from a zeroed
        // one holding nothing but the type. The probe record exists because TOURN_keepsHistory
        // reads the type from a cup, and the real cup is not started yet.
        if (TOURN_keepsHistory(&probe))
            s = setupOf(t);
        auto cup = newCup();
        ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1) << "type " << t;
        const CompetitionRecord &c = cup->competitions[0];
        // Types 1 to 39 have a stage after the start, less the two runs 21 to 24 and 27 to 30.
        // That leaves 31 scripted types; 0 and 255 must come out with stage type 0.
        bool scripted = t >= 1 && t <= 39 && !(t >= 21 && t <= 24) && !(t >= 27 && t <= 30);
        EXPECT_EQ(c.stage.stageType != 0, scripted) << "type " << t;
        // Season types carry a league and a cup beside it, hence two competitions. Types 12 and 20
        // count as season types but hold one, like the rest.
        EXPECT_EQ(cup->compCount, TOURN_isSeasonType(t) && t != 12 && t != 20 ? 2 : 1) << "type " << t;
        for (int32_t n = 0; n < cup->compCount; ++n) {
            const CompetitionRecord &comp = cup->competitions[n];
            // The single-match stages take their sides from the user list.
            bool singleMatch = comp.stage.stageType >= 5;
            // Checks that the draw left no hole: each group has placed as many teams as it
            // declares, and no slot still holds team 0.
            for (int32_t g = 0; g < comp.stage.groupCount && !singleMatch; ++g) {
                const GroupRecord &group = comp.stage.groups[g];
                EXPECT_EQ(group.teamsPlaced, group.teamCount) << "type " << t << " competition " << n << " group " << g;
                for (int32_t k = 0; k < group.teamCount; ++k)
                    EXPECT_NE(group.teams[k], 0) << "type " << t << " group " << g << " slot " << k;
            }
            // The first competition of types 25 and 26 may have no fixtures, so it is excused from
            // the check below. Their second competition is still checked.
            bool emptyLeague = n == 0 && (t == 25 || t == 26);
            if (comp.stage.groupCount > 0 && !emptyLeague && !singleMatch) {
                EXPECT_GT(comp.fixtureTotal, 0) << "type " << t << " competition " << n;
            }
        }
    }
}

TEST_F(SeasonBuilt, RefusedUserCups)
{
    CupSetup s = setupOf(31);
    s.userGroups = 3; // 16 teams in 3 groups of 5 leave a tree of 6
    auto cup = newCup();
    // -2 is the refusal code, distinct from the 1 of a started cup.
    EXPECT_EQ(TOURN_initCup(cup.get(), &s), -2);
}

TEST_F(SeasonBuilt, ALeagueAndItsCupPlayedOut)
{
    auto cup = newCup();
    CupSetup s = setupOf(5);
    ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
    bool oneFirst = false;
    // The step limit turns a season that never ends into a failed assertion after the loop instead
    // of a hanging test.
    for (int32_t steps = 0; !cup->finished && steps < 5000; ++steps) {
        TOURN_advance(cup.get());
        // This state passes, since both competitions are complete by the end, so it is sampled
        // after each advance. It counts when exactly one of the two is complete and the cup is not
        // yet finished.
        oneFirst = oneFirst || (cup->competitions[0].complete != cup->competitions[1].complete && !cup->finished);
        // When the advance itself stopped the cup, the stop is cleared and the next step advances
        // again without playing a user fixture. Otherwise the user's fixture is played, and a stop
        // raised by that is cleared too, so that the loop can go on.
        if (cup->stop) {
            cup->stop = 0;
            continue;
        }
        TOURN_playUserFixture(cup.get());
        cup->stop = 0;
    }
    ASSERT_TRUE(cup->finished);
    EXPECT_TRUE(oneFirst) << "one competition ended first and the season went on";
    EXPECT_TRUE(cup->competitions[0].complete && cup->competitions[1].complete);

    const CompetitionRecord &league = cup->competitions[0];
    const GroupRecord &table = league.stage.groups[0];
    // The loops below index 20 standings and expect 38 games a team, so another size has to end
    // the test here.
    ASSERT_EQ(table.teamCount, 20);
    int32_t goalsFor = 0, goalsAgainst = 0;
    for (int32_t t = 0; t < 20; ++t) {
        const TeamStanding &s = table.standings[t];
        EXPECT_EQ(s.points, 3 * s.won + s.drawn);
        // Each team meets the 19 others twice, 2 * 19 = 38.
        EXPECT_EQ(s.played, 38);
        EXPECT_EQ(s.won + s.drawn + s.lost, 38);
        goalsFor += s.goalsFor;
        goalsAgainst += s.goalsAgainst;
        if (t > 0) {
            // Neighbouring rows are compared on points alone. Teams level on points may stand in
            // either order here.
            EXPECT_GE(table.standings[t - 1].points, s.points);
        }
    }
    // A goal for one side is a goal against the other, so the sums over the whole table must agree
    // even though single rows differ.
    EXPECT_EQ(goalsFor, goalsAgainst);
    // The pairs are ordered, home side first, so A at home to B and B at home to A are two
    // entries. 20 teams give 20 * 19 = 380 of them, and a repeated fixture fails the insert.
    std::set<std::pair<int, int>> pairs;
    for (int32_t k = 0; k < table.fixtureCount; ++k) {
        const FixtureRecord &f = league.fixtures[table.fixturePtr + k];
        EXPECT_TRUE(f.flagsMinute & 2);
        EXPECT_TRUE(pairs.insert({f.homeTeam, f.awayTeam}).second) << "each pair meets once at each ground";
    }
    EXPECT_EQ(pairs.size(), 380u);

    // The national cup: each later tie holds the winners of the two before it.
    CompetitionRecord &national = cup->competitions[1];
    ASSERT_EQ(national.stage.groupCount, 15);
    // Index of the first tie of each round in the flat group list, with 15 as the end mark. The 16
    // teams play 8 ties at 0 to 7, 4 at 8 to 11, 2 at 12 and 13, and the final at 14.
    const int32_t starts[5] = {0, 8, 12, 14, 15};
    for (int32_t r = 0; r + 1 < 4; ++r)
        for (int32_t k = 0; k < (starts[r + 1] - starts[r]) / 2; ++k) {
            // Tie k of a round is fed by ties 2k and 2k + 1 of the round before. For r = 0 and k =
            // 1 that is group 9, whose two sides must be the leaders of groups 2 and 3, in that
            // order.
            const GroupRecord &next = national.stage.groups[starts[r + 1] + k];
            const GroupRecord &a = national.stage.groups[starts[r] + 2 * k], &b = national.stage.groups[starts[r] + 2 * k + 1];
            EXPECT_EQ(next.teams[0], a.standings[0].teamId);
            EXPECT_EQ(next.teams[1], b.standings[0].teamId);
        }
    for (int32_t t = 0; t < 15; ++t) {
        const GroupRecord &tie = national.stage.groups[t];
        EXPECT_EQ(tie.fixturesPlayed, tie.fixtureCount);
        for (int32_t k = 0; k < tie.fixtureCount; ++k)
            EXPECT_TRUE(national.fixtures[tie.fixturePtr + k].flagsMinute & 2);
    }
    // Group 14 is the final, so the winner reported for competition 1 must be the team at the top
    // of its standings.
    EXPECT_EQ(TOURN_getWinner(cup.get(), 1), national.stage.groups[14].standings[0].teamId);
}

TEST_F(SeasonBuilt, OneSetUpOneDump)
{
    // Each call plays in a new cup, but the tables and statistics of the test are shared between
    // calls. The second run of a type therefore also shows that nothing left by the first one
    // leaks into the result.
    auto play = [](const CupSetup &s) {
        auto cup = newCup();
        SeasonResult r = SEASON_play(cup.get(), s);
        EXPECT_TRUE(r.finished);
        return SEASON_dump(cup.get());
    };
    for (int32_t type : {5, 34, 31}) {
        std::string first = play(setupOf(type)), again = play(setupOf(type)), other = play(setupOf(type, 0, 77));
        EXPECT_EQ(first, again) << "type " << type;
        // Without this check a dump that left out the results would pass the equality above. Seed
        // 77 in place of 1 has to show up in the text.
        EXPECT_NE(first, other) << "type " << type;
    }
}

TEST_F(SeasonBuilt, CupsOfEveryKindFinish)
{
    for (int32_t type : {5, 8, 10, 12, 17, 20, 25, 26, 27, 31, 32, 34, 35, 36, 37, 38, 39}) {
        auto cup = newCup();
        SeasonResult r = SEASON_play(cup.get(), setupOf(type));
        EXPECT_EQ(r.init, 1) << "type " << type;
        EXPECT_TRUE(r.finished) << "type " << type;
    }
}

TEST_F(SeasonBuilt, MeetingsComeFromTheLeagueTable)
{
    struct Case {
        int32_t type, meetings;
    };
    // The expected number of meetings per pair is a property of the league each type plays. Type
    // 5's two meetings are what give its 20 teams the 38 games counted in the season test.
    for (const Case c : {Case{5, 2}, Case{10, 3}, Case{17, 4}}) {
        auto cup = newCup();
        CupSetup s = setupOf(c.type);
        ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
        EXPECT_EQ(cup->competitions[0].stage.groups[0].matchesPerPairing, c.meetings) << "type " << c.type;
    }
}

TEST_F(SeasonBuilt, TheNationalCupTakesTheUsersClub)
{
    // Club 13's league is type 5's; it enters no national cup list.
    auto cup = newCup();
    CupSetup s = setupOf(5, 0);
    ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
    const CompetitionRecord &national = cup->competitions[1];
    int32_t found = 0;
    // The first 8 groups are the opening round, 16 places in all. A count of 0 would mean that the
    // club was left out, and 2 that it was drawn in on top of a place it already had.
    for (int32_t t = 0; t < 8; ++t)
        for (int32_t k = 0; k < 2; ++k)
            found += national.stage.groups[t].teams[k] == s.userTeams[0];
    EXPECT_EQ(found, 1);
}

TEST_F(SeasonBuilt, RatedDrawTakesNoTeamOfRatingOne)
{
    // One lucky draw could miss a low-rated team, so twenty different seeds are tried.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto cup = newCup();
        CupSetup s = setupOf(34, 0, seed);
        ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
        std::set<int32_t> drawn;
        for (int32_t g = 0; g < 8; ++g)
            for (int32_t k = 0; k < 4; ++k) {
                int32_t team = cup->competitions[0].stage.groups[g].teams[k];
                drawn.insert(team);
                // The user's own club is exempt from the rating rule: it belongs in the cup
                // whatever its rating.
                if (team != s.userTeams[0]) {
                    EXPECT_GT(TOURN_getTeamRating(team), 1) << "team " << team;
                }
            }
        // 8 groups of 4 make 32 places, and the set drops repeats, so a size of 32 shows that no
        // team was drawn twice.
        EXPECT_EQ(drawn.size(), 32u);
        EXPECT_TRUE(drawn.count(s.userTeams[0]));
    }
}

TEST_F(SeasonBuilt, Type36NeverForcesTheClubIn)
{
    // A club of league 16 that league 65, which type 36 draws from, lacks.
    uint16_t held[256], others[256];
    int32_t n = TOURN_listLeague(65, held, 256), m = TOURN_listLeague(16, others, 256);
    int32_t club = 0;
    for (int32_t i = 0; i < m && !club; ++i)
        if (std::find(held, held + n, others[i]) == held + n)
            club = others[i];
    // A club of 0 means the search found nothing. It has to stop here, since 0 is also the default
    // team of setupOf and the test would no longer be about a club from outside league 65.
    ASSERT_NE(club, 0);
    auto cup = newCup();
    CupSetup s = setupOf(36, club);
    ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
    EXPECT_EQ(TOURN_isTeamInCup(cup.get(), club), 0);
}

// Small worlds, one fault each.
class SeasonFaults : public SeasonTest {};

TEST_F(SeasonFaults, AShortOrEmptyEntrantListGetsByes)
{
    for (uint16_t entrants : {5, 0}) {
        // League 13 supplies the user's league and league 15 the cup entrants, with ids that do
        // not overlap: 1 to 20 against 30 upwards.
        attach(tournSmallWorld({{13, tournIds(1, 20)}, {15, tournIds(30, entrants)}}));
        auto cup = newCup();
        CupSetup s = setupOf(5, 1);
        ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
        int32_t byes = 0;
        for (int32_t t = 0; t < 8; ++t)
            for (int32_t k = 0; k < 2; ++k)
                byes += cup->competitions[1].stage.groups[t].teams[k] == TOURN_BYE;
        // The opening round has 16 places, one of them taken by the user's club. Five entrants
        // leave 16 - 5 - 1 = 10 byes, and none leave 15.
        EXPECT_EQ(byes, 16 - entrants - 1) << entrants << " entrants and the user's club";
        SeasonResult r = SEASON_play(cup.get(), s);
        EXPECT_TRUE(r.finished) << entrants << " entrants";
        // SetUp runs once per test, not once per pass, so the tables are released and made again
        // here, with the same sizes as in SeasonTest, before the next world is attached.
        kvdbReleaseAll();
        ASSERT_GT(KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000), 0);
        ASSERT_GT(KVDB_initStats(0, 1000), 0);
    }
}

TEST_F(SeasonFaults, Type25DrawsFromItsOwnLeague)
{
    // League 59 is the sole league in this world, so a draw that looked in another one would find
    // no teams to place.
    attach(tournSmallWorld({{59, tournIds(1, 20)}}));
    auto cup = newCup();
    CupSetup s = setupOf(25, 1);
    ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
    for (int32_t t = 0; t < 8; ++t)
        for (int32_t k = 0; k < 2; ++k) {
            int32_t team = cup->competitions[1].stage.groups[t].teams[k];
            EXPECT_TRUE(team >= 1 && team <= 20) << team;
        }
    EXPECT_TRUE(SEASON_play(cup.get(), s).finished);
}

TEST_F(SeasonFaults, TooFewRatedTeamsRefuseTheCup)
{
    // Six clubs cannot fill the 32 places of a type 34 draw, so the start has to refuse the cup
    // rather than leave slots open.
    attach(tournSmallWorld({{75, {1370, 1335, 1330, 978, 975, 1332}}}));
    auto cup = newCup();
    CupSetup s = setupOf(34, 1370);
    EXPECT_EQ(TOURN_initCup(cup.get(), &s), -2);
}

TEST_F(SeasonFaults, ReDrawingAPlayoffWithoutTiesSwapsNothing)
{
    attach(tournSmallWorld({{13, tournIds(1, 20)}}));
    auto cup = newCup();
    CupSetup s = setupOf(31, 0);
    s.userFormat = 2; // a play-off of 16
    ASSERT_EQ(TOURN_initCup(cup.get(), &s), 1);
    // The counts are emptied by hand after a good start, first the teams of the tie and then the
    // list of ties itself. Both re-draws must cope with having nothing to pick from.
    cup->competitions[0].stage.groups[0].teamCount = 0;
    TOURN_redrawGroups(cup.get());
    cup->competitions[0].stage.groupCount = 0;
    TOURN_redrawGroups(cup.get());
    // A re-draw is counted even when it had nothing to swap, so the two calls give 2.
    EXPECT_EQ(cup->drawCount, 2);
}

} // namespace

namespace {

// A user cup league of clubs 1..4 where clubs 1 and 2 field only the
// squads given: a user team that cannot name seven forfeits 0-2.
struct ForfeitCase {
    // Squad sizes given to clubs 1 and 2, and the score that the forfeit must write for them.
    uint16_t homeSquad, awaySquad;
    int homeGoals, awayGoals;
};

class SeasonForfeits : public SeasonTest, public ::testing::WithParamInterface<ForfeitCase> {};

TEST_P(SeasonForfeits, ASideWithoutSevenLoses)
{
    const ForfeitCase &c = GetParam();
    KvdbwWorld world = tournSmallWorld({{13, {3, 4}}});
    // The squad size applies to a whole small world, so each club with a size of its own is built
    // in a separate world and league, and the parts are joined below.
    KvdbwWorld home = tournSmallWorld({{14, {1}}}, c.homeSquad), away = tournSmallWorld({{15, {2}}}, c.awaySquad);
    for (KvdbwWorld *w : {&home, &away}) {
        world.leagues.insert(world.leagues.end(), w->leagues.begin(), w->leagues.end());
        world.teams.insert(world.teams.end(), w->teams.begin(), w->teams.end());
        world.players.insert(world.players.end(), w->players.begin(), w->players.end());
    }
    // Appending leaves the players of clubs 1 and 2 behind those of 3 and 4, so the joined list is
    // put in id order before it is attached.
    std::sort(world.players.begin(), world.players.end(),
              [](const KvdbwPlayer &a, const KvdbwPlayer &b) { return a.id < b.id; });
    attach(world);
    auto cup = newCup();
    TOURN_clearSaveBlock();
    // The cup is put together by hand instead of started, so it needs a save block of its own: the
    // forfeit leaves a history code and a score there, both read back below.
    cup->saveBlock = TOURN_getSaveBlock();
    cup->cupType = 32;
    cup->compCount = 1;
    CompetitionRecord *comp = TOURN_getComp(cup.get(), 0);
    comp->userTeamCount = 1;
    // Club 1 is the one user team. The 18 against 6 case still ends 2-0, so a short squad also
    // costs the opponent of a user team the match.
    comp->userTeams[0] = 1;
    GroupRecord &g = comp->stage.groups[0];
    g.teamCount = 2;
    g.teams[0] = 1;
    g.teams[1] = 2;
    g.fixtureCount = 1;
    g.pointsWin = 3;
    comp->stage.groupCount = 1;
    // Comes after the team list and count are filled in, because the standings are set up from the
    // group.
    TOURN_initStandings(&g);
    FixtureRecord &f = comp->fixtures[0];
    f.homeTeam = 1;
    f.awayTeam = 2;
    EXPECT_EQ(TOURN_checkForfeit(cup.get(), comp, &f), 1);
    EXPECT_EQ(f.homeScore, c.homeGoals);
    EXPECT_EQ(f.awayScore, c.awayGoals);
    EXPECT_EQ(TOURN_getHistoryCode(cup->saveBlock, 0), 2);
    int32_t h = -1, a = -1;
    // Entry 0 is the first saved score, so the forfeit has been stored like a result and agrees
    // with the fixture.
    EXPECT_EQ(TOURN_getSavedScore(cup->saveBlock, 0, &h, &a), 1);
    EXPECT_EQ(h, c.homeGoals);
    EXPECT_EQ(a, c.awayGoals);
}

// A short home side loses 0-2 and a short away side 2-0. When both are short, 6 against 5, neither
// is given the win and the score is 0-0.
INSTANTIATE_TEST_SUITE_P(Squads, SeasonForfeits,
                         ::testing::Values(ForfeitCase{6, 18, 0, 2}, ForfeitCase{18, 6, 2, 0},
                                           ForfeitCase{6, 5, 0, 0}));

TEST_F(SeasonTest, FullSquadsPlay)
{
    attach(tournSmallWorld({{13, {1, 2}}}));
    auto cup = newCup();
    cup->cupType = 32;
    CompetitionRecord *comp = TOURN_getComp(cup.get(), 0);
    comp->userTeamCount = 1;
    comp->userTeams[0] = 1;
    FixtureRecord f{};
    f.homeTeam = 1;
    f.awayTeam = 2;
    // 0 means no forfeit, so the match is left to be played.
    EXPECT_EQ(TOURN_checkForfeit(cup.get(), comp, &f), 0);
}

} // namespace

namespace {

TEST_F(SeasonTest, AUserMatchsStatisticsReachThePlayers)
{
    attach(tournSmallWorld({{13, {1, 2}}}));
    MSETUP_buildMatchSide(0, 1);
    MSETUP_buildMatchSide(1, 2);
    const MatchTeamSetup *home = MSETUP_getSide(0);
    // Rows 0 and 1 of the statistics belong to the first two squad players, so both must exist
    // before their ids are read.
    ASSERT_GE(home->squadCount, 2u);
    uint16_t scorer = home->squadPlayers[0]->id, sentOff = home->squadPlayers[1]->id;
    // The valid match runs first and the voided one second. Player and match statistics are both
    // reset on each pass, so the -1 expected for the voided match cannot be hidden by records of
    // the first.
    for (int32_t voided = 0; voided < 2; ++voided) {
        KVDB_resetStats();
        STATS_reset();
        MatchStats *stats = STATS_get();
        stats->teams[0].rows[0].goals = 2;
        stats->teams[0].rows[0].status = 0x03; // injured, one booking
        // This status must come out as a red card and a one-match suspension, as the checks on the
        // second player show.
        stats->teams[0].rows[1].status = 0x08;
        auto cup = newCup();
        cup->cupType = 5;
        cup->statsSeed = 7;
        cup->matchVoid = (uint8_t)voided;
        TOURN_recordMatchStats(cup.get());
        // Left unset on purpose of the order below: they are read after the voided case has gone
        // on to the end of the loop, when a record was found.
        KvdbStatsRecord a, b;
        int32_t found = KVDB_getStats(&a, scorer, 0);
        KVDB_getStats(&b, sentOff, 0);
        if (voided) {
            EXPECT_EQ(found, -1) << "a voided match records nothing";
            continue;
        }
        EXPECT_EQ(a.goals, 2);
        EXPECT_EQ(a.yellowCards, 1);
        // The injury is derived from the cup's statsSeed, 7, and the player's id, so it can be
        // repeated. An even id such as 10 gives 17 % 2 + 1 = 2, an odd one such as 11 gives 18 % 2
        // + 1 = 1.
        EXPECT_EQ(a.injury, (7 + scorer) % 2 + 1);
        EXPECT_EQ(b.redCards, 1);
        EXPECT_EQ(b.suspension, 1);
    }
}

} // namespace

namespace {

TEST_F(SeasonBuilt, ARedrawMovesTeamsAndKeepsTheCupWhole)
{
    auto drawn = newCup(), redrawn = newCup();
    CupSetup s = setupOf(35);
    ASSERT_EQ(TOURN_initCup(drawn.get(), &s), 1);
    // Both cups start from one set-up and so get the same draw. Any difference seen later comes
    // from the re-draw of the second.
    ASSERT_EQ(TOURN_initCup(redrawn.get(), &s), 1);
    TOURN_redrawGroups(redrawn.get());
    EXPECT_EQ(redrawn->drawCount, 1);
    const StageBlock &a = drawn->competitions[0].stage, &b = redrawn->competitions[0].stage;
    // Multisets keep repeats, so a team lost and another doubled by the re-draw would show as a
    // difference.
    std::multiset<int32_t> before, after;
    int32_t moved = 0;
    for (int32_t g = 0; g < a.groupCount; ++g)
        for (int32_t k = 0; k < a.groups[g].teamCount; ++k) {
            before.insert(a.groups[g].teams[k]);
            after.insert(b.groups[g].teams[k]);
            moved += a.groups[g].teams[k] != b.groups[g].teams[k];
        }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(before, after) << "the same teams, in other slots";
    EXPECT_EQ(redrawn->competitions[0].fixtureTotal, drawn->competitions[0].fixtureTotal);
}

} // namespace

namespace {

// The cup rebuilt from its set-up and the save block's history: round
// processing replayed as often as it ran gives the same cup, computer
// scores and statistics draws alike.
TEST_F(SeasonBuilt, AReplayRebuildsTheSameCup)
{
    for (int32_t type : {5, 31, 35}) {
        auto played = newCup();
        CupSetup s = setupOf(type);
        ASSERT_TRUE(SEASON_play(played.get(), s).finished) << "type " << type;
        // Taken before the rebuild starts, so the text to compare with cannot be touched by what
        // the second cup does.
        std::string dump = SEASON_dump(played.get());
        TournSaveHeader h;
        TOURN_readSaveHeader(played->saveBlock, &h);
        // The header is given the counts the played cup reached. They tell the replay how far it
        // has to go, and roundCounter also limits the loop below.
        h.processedCount = played->processedCount;
        h.roundCounter = played->roundCounter;
        TOURN_writeSaveHeader(played->saveBlock, &h);

        auto rebuilt = newCup();
        CupSetup again = s;
        // The set-up is otherwise the one the season was played from. The flag marks the start as
        // a rebuild, so that the history already in the save block serves the replay.
        again.rebuild = 1;
        ASSERT_EQ(TOURN_initCup(rebuilt.get(), &again), 1);
        rebuilt->replaying = 1;
        // Once the replay reaches its target the cup plays live again: a
        // stage end then stops for the front end, which goes on.
        for (int32_t k = 0; k < h.roundCounter && !rebuilt->finished; ++k) {
            TOURN_processRound(rebuilt.get());
            rebuilt->stop = 0;
        }
        EXPECT_EQ(rebuilt->replaying, 0) << "type " << type << ": the replay reached its target";
        EXPECT_EQ(SEASON_dump(rebuilt.get()), dump) << "type " << type;
    }
}

} // namespace

namespace {

TEST_F(SeasonBuilt, EveryRoundRestoresByReplay)
{
    for (int32_t type : {5, 12, 20, 34, 36, 31}) {
        auto cup = newCup();
        ReplayCheck check = SEASON_replayCheck(cup.get(), setupOf(type));
        EXPECT_EQ(check.played.finished, 1) << type;
        // A check that compared no round at all would also report 0 refused and 0 differing, so at
        // least one comparison is required.
        EXPECT_GT(check.checked, 0) << type;
        EXPECT_EQ(check.refused, 0) << type;
        EXPECT_EQ(check.differing, 0) << type << " " << check.firstDifference;
    }
}

} // namespace

namespace {

// Writes the low width bytes of v at the given place, lowest byte first, and drops the rest. 1986
// is 0x07C2, so with width 2 the bytes become C2, 07. The caller keeps at + width inside the
// vector.
void putLe(std::vector<uint8_t> &b, size_t at, uint32_t v, int32_t width)
{
    for (int32_t i = 0; i < width; ++i)
        b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// A type-5 season some rounds in, saved into a block of its own.
std::vector<uint8_t> savedSeason(TournamentRecord *cup, int32_t rounds)
{
    CupSetup setup = setupOf(5);
    EXPECT_EQ(TOURN_initCup(cup, &setup), 1);
    // rounds counts passes, not matches: a pass whose advance stops the cup plays no user fixture.
    // With 0 the cup is saved just as it was started.
    for (int32_t r = 0; r < rounds && !cup->finished; ++r) {
        TOURN_advance(cup);
        if (!cup->stop)
            TOURN_playUserFixture(cup);
        cup->stop = 0;
    }
    std::vector<uint8_t> block(KVTM_SAVE);
    EXPECT_EQ(TOURN_saveCup(cup, block.data(), nullptr, 0, 1), KVTM_SAVE);
    return block;
}

TEST_F(SeasonBuilt, ADamagedBlockIsRefusedAndChangesNothing)
{
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
        int32_t width;
    };
    // Offsets in the save block: the set-up starts at 252 and takes 92 bytes, so the season part
    // starts at 344 and, for example, the relegation count lies at 354.
    const size_t SETUP = 252, SEASON = SETUP + 92;
    // Each row spoils one field of a block that is otherwise good, so a refusal can be pinned on
    // that field. The set-up row writes type 6 at 253 while the header at 246 still says 5, which
    // makes the two disagree.
    const Case cases[] = {
        {"cup type 0", 246, 0, 1},
        {"cup type 40", 246, 40, 1},
        {"the set-up's cup type differs", SETUP + 1, 6, 1},
        {"more user scores than the list holds", 1590, 1986, 2},
        {"more history codes than the history holds", 1592, 1989, 2},
        {"no user team", SETUP + 2, 0, 1},
        {"33 user teams", SETUP + 2, 33, 1},
        {"the empty side as the user's club", SETUP + 4, TOURN_BYE, 2},
        {"four relegations", SEASON + 10, 4, 2},
        {"six promotions", SEASON + 12, 6, 2},
        {"nine lower-division teams", SEASON + 14, 9, 2},
        {"a statistics offset", 12, 4, 4},
        {"a first offset off the 4-byte rule", 4, 6, 4},
        {"a first offset of 0", 4, 0, 4},
        {"a later offset out of step", 8, 0x100000, 4},
        {"more transfers than the table holds", 244, 60000, 2},
        {"a squad count whose block the offsets leave no room for", 242, 1, 2},
        {"statistics of more teams than the block holds", TOURN_SAVE_DATA, 0x1FF, 2},
        {"statistics of a team the image does not hold", TOURN_SAVE_DATA + 2, 65000, 2},
    };
    auto cup = newCup();
    const std::vector<uint8_t> good = savedSeason(cup.get(), 6);
    auto fresh = newCup();
    ASSERT_EQ(TOURN_loadCup(fresh.get(), good.data(), nullptr, 0, 1, 0), 1);
    const std::string dumped = SEASON_dump(fresh.get());
    // This copy, the dump and the statistics count are taken after the good load. Together they
    // are the state that each refused load must leave as it was.
    const std::vector<uint8_t> own(TOURN_getSaveBlock(), TOURN_getSaveBlock() + KVTM_SAVE);
    const int32_t stats = KVDB_getStatsCount();
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        putLe(bad, c.at, c.value, c.width);
        EXPECT_EQ(TOURN_checkSaveBlock(bad.data(), KVTM_SAVE), -2) << c.what;
        // The load has to refuse before it writes anything. The cup, the statistics and the save
        // block are compared after each row, so a partial load is caught at the row that caused
        // it.
        EXPECT_EQ(TOURN_loadCup(fresh.get(), bad.data(), nullptr, 0, 1, 0), -2) << c.what;
        EXPECT_EQ(SEASON_dump(fresh.get()), dumped) << c.what;
        EXPECT_EQ(KVDB_getStatsCount(), stats) << c.what;
        EXPECT_TRUE(std::equal(own.begin(), own.end(), TOURN_getSaveBlock())) << c.what;
    }
    EXPECT_EQ(TOURN_checkSaveBlock(good.data(), KVTM_SAVE - 1), -2);
    EXPECT_EQ(TOURN_checkSaveBlock(nullptr, KVTM_SAVE), -2);
    // The untouched block still passes at the end, so the refusals above come from the changed
    // bytes and not from the block they were copied from.
    EXPECT_EQ(TOURN_checkSaveBlock(good.data(), KVTM_SAVE), 1);
}

TEST_F(SeasonBuilt, AnAbandonedMatchClearsItsHistoryCodeAndAddsNoScore)
{
    auto cup = newCup();
    savedSeason(cup.get(), 4);
    uint8_t *block = TOURN_getSaveBlock();
    TournSaveHeader h;
    TOURN_readSaveHeader(block, &h);
    // Puts a code at the cursor, the next history entry, as if a match had been entered but no
    // score had followed.
    TOURN_setHistoryCode(block, h.historyCursor, 2);
    auto fresh = newCup();
    // No block is passed, so the load works on the save block edited above, and the checks read
    // the outcome from there. The last argument is 1 here and 0 in the other loads.
    ASSERT_EQ(TOURN_loadCup(fresh.get(), nullptr, nullptr, 0, 0, 1), 1);
    EXPECT_EQ(fresh->matchVoid, 1);
    TournSaveHeader after;
    TOURN_readSaveHeader(block, &after);
    EXPECT_EQ(after.scoreCount, h.scoreCount);
    EXPECT_EQ(TOURN_getHistoryCode(block, h.historyCursor), 0);
}

TEST_F(SeasonBuilt, ACupSavedBeforeAnyRoundRestoresWithoutReplay)
{
    auto cup = newCup();
    std::vector<uint8_t> block = savedSeason(cup.get(), 0);
    auto fresh = newCup();
    ASSERT_EQ(TOURN_loadCup(fresh.get(), block.data(), nullptr, 0, 1, 0), 1);
    // No round was processed before the save, so there is nothing to replay and the start alone
    // must give the same dump.
    EXPECT_EQ(fresh->roundCounter, 0);
    EXPECT_EQ(SEASON_dump(fresh.get()), SEASON_dump(cup.get()));
}

} // namespace

namespace {

// Empty tables write no block but still move the next offset on by 4; an
// edited team travels in the block and comes back with the restore.
TEST_F(SeasonBuilt, ChangeBlocksFollowEachOtherByTheOffsetRule)
{
    auto cup = newCup();
    CupSetup setup = setupOf(5);
    ASSERT_EQ(TOURN_initCup(cup.get(), &setup), 1);
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, setup.userTeams[0]), 1);
    team.money = 4321;
    // Storing the team makes it an edited team, which is what puts a record in the block when the
    // cup is saved.
    ASSERT_EQ(KVDB_storeTeam(&team, setup.userTeams[0]), 1);
    std::vector<uint8_t> block(KVTM_SAVE);
    TOURN_saveCup(cup.get(), block.data(), nullptr, 0, 1);
    TournSaveHeader h;
    TOURN_readSaveHeader(block.data(), &h);
    EXPECT_EQ(h.statsOffset, 0u);
    EXPECT_EQ(h.squadsOffset % 4, 0u);
    // Squads, transfers and players are empty here, so each step is the bare 4 bytes: from a
    // squads offset S the next ones are S + 4, S + 8 and S + 12.
    EXPECT_EQ(h.transfersOffset, h.squadsOffset + 4);
    EXPECT_EQ(h.playersOffset, h.transfersOffset + 4);
    EXPECT_EQ(h.teamsOffset, h.playersOffset + 4);
    EXPECT_EQ(h.recordCounts[1], 1); // table 3
    EXPECT_EQ(h.recordCounts[0] + h.recordCounts[2] + h.recordCounts[3], 0);

    // Empties the edited teams in memory, so the 4321 read back below can come from the block
    // alone.
    KVDB_clearTable(KVDB_table(KVDB_EDITEDTEAMS));
    auto fresh = newCup();
    ASSERT_EQ(TOURN_loadCup(fresh.get(), block.data(), nullptr, 0, 1, 0), 1);
    EXPECT_EQ(KVDB_table(KVDB_EDITEDTEAMS)->count, 1u);
    ASSERT_EQ(KVDB_getTeam(&team, setup.userTeams[0]), 1);
    EXPECT_EQ(team.money, 4321u);
}

} // namespace
