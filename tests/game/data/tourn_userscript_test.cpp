// The user cup builder: the stages it writes for each format, and the set-ups
// it refuses (a saved game carries the set-up, so its fields are outside input).
#include "game/data/tourn/tourn_userscript.h"

#include "game/data/tourn/tourn_opcodes.h"
#include "game/data/tourn/tourn_script.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests fill this by position, so the order of the members matters: {1, 16, 4, 2, 1, 1, 2} is
// format 1, 16 teams, 4 groups, 2 qualifiers, single-leg ties and final, two meetings.
struct UserCup {
    int32_t format, teams, groups, qualifiers, tieLegs, finalLegs, meetings;
};

std::unique_ptr<TournamentRecord> userCup(const UserCup &u)
{
    // Format 0, the league, runs as cup type 32; the other formats, the refused format 3 included,
    // run as 31.
    auto cup = tournCup(u.format == 0 ? 32 : 31);
    CupSetup &s = cup->setup;
    s.userFormat = (uint8_t)u.format;
    s.userTeamTotal = (uint8_t)u.teams;
    s.userGroups = (uint8_t)u.groups;
    s.userQualifiers = (uint8_t)u.qualifiers;
    s.userTieLegs = (uint8_t)u.tieLegs;
    s.userFinalLegs = (uint8_t)u.finalLegs;
    s.userMeetings = (uint8_t)u.meetings;
    // One user team keeps the count in range, so a refusal comes from the fields the test chose.
    s.userTeamCount = 1;
    return cup;
}

std::vector<uint8_t> rounds(const StageBlock &stage, int32_t ties)
{
    std::vector<uint8_t> out;
    for (int32_t t = 0; t < ties; ++t)
        out.push_back(stage.groups[t].roundCode);
    return out;
}

std::vector<uint8_t> breaks(const GroupRules &r)
{
    // Only the first tieBreakCount entries are in use, so the rest of the array stays out of the
    // comparison.
    return std::vector<uint8_t>(r.tieBreak, r.tieBreak + r.tieBreakCount);
}

TEST(TournUserScript, GroupsThenATreeOfTheQualifiers)
{
    auto cup = userCup({1, 16, 4, 2, 1, 1, 2});
    ASSERT_EQ(TOURN_buildUserScript(cup.get()), 1);
    CompetitionRecord *c = &cup->competitions[0];
    EXPECT_EQ(c->stageCount, 2);
    EXPECT_EQ(c->stage.stageType, 1);
    EXPECT_EQ(c->stage.groupCount, 4);
    EXPECT_EQ(c->stage.scheduleType, 51);
    for (int32_t g = 0; g < 4; ++g) {
        const GroupRecord &group = c->stage.groups[g];
        EXPECT_EQ(group.teamCount, 4);
        EXPECT_EQ(group.matchesPerPairing, 2);
        // Packs three values into one check: 3 for a win, 1 for a draw and 0 for a defeat make
        // 310.
        EXPECT_EQ(group.pointsWin * 100 + group.pointsDraw * 10 + group.pointsLose, 310);
        EXPECT_EQ(breaks(group.rules), (std::vector<uint8_t>{27, 22, 30, 32}));
        ASSERT_EQ(group.rules.advanceCount, 2);
        EXPECT_EQ(group.rules.advancePlace[1], 15);
        EXPECT_EQ(group.rules.advanceTarget[1], 49);
        EXPECT_EQ(group.rules.inGameCount, 0);
    }
    // The play-off is read from the same buffer at the cursor.
    int32_t count = 0;
    // The build has already run the first stage and left scriptPos behind it, so running from
    // there yields the second stage.
    const uint32_t *words = TOURN_getUserScript(&count);
    TOURN_runStageScript(c, words, c->scriptPos);
    EXPECT_EQ(c->stage.stageType, 2);
    EXPECT_EQ(c->stage.treeSizeCode, 62);
    EXPECT_EQ(c->stage.groupCount, 7);
    // Four groups with two qualifiers each send 8 teams on: four ties, then two, then the final, 7
    // in all.
    EXPECT_EQ(rounds(c->stage, 7), (std::vector<uint8_t>{56, 56, 56, 56, 57, 57, 59}));
    // The entry after the last tie is still empty, so the tree wrote no further than its count.
    EXPECT_EQ(c->stage.groups[7].teamCount, 0);
    EXPECT_EQ(c->scriptPos + 1, (uint32_t)count); // TMSL_END is all that is left
    EXPECT_EQ(words[count - 1], (uint32_t)TMSL_END);
}

TEST(TournUserScript, TheFinalTakesItsOwnLegs)
{
    auto cup = userCup({2, 8, 0, 0, 1, 2, 0});
    ASSERT_EQ(TOURN_buildUserScript(cup.get()), 1);
    const StageBlock &stage = cup->competitions[0].stage;
    EXPECT_EQ(cup->competitions[0].stageCount, 1);
    for (int32_t t = 0; t < 7; ++t) {
        const GroupRecord &tie = stage.groups[t];
        // Eight teams make seven ties, and the final is the last of them. It alone takes
        // userFinalLegs, here 2, while the others take userTieLegs.
        bool final = t == 6;
        EXPECT_EQ(tie.teamCount, 2);
        EXPECT_EQ(tie.matchesPerPairing, final ? 2 : 1) << t;
        // The rules follow the number of legs: a single match has code 35, one tie-break and 3/1
        // points; two legs have code 36, three tie-breaks and no points.
        EXPECT_EQ(tie.rules.inGame[0], final ? 36 : 35) << t;
        EXPECT_EQ(breaks(tie.rules), final ? (std::vector<uint8_t>{22, 25, 32}) : (std::vector<uint8_t>{28})) << t;
        EXPECT_EQ(tie.pointsWin, final ? 0 : 3) << t;
        EXPECT_EQ(tie.pointsDraw, final ? 0 : 1) << t;
        EXPECT_EQ(tie.rules.advanceCount, 1);
        EXPECT_EQ(tie.rules.advancePlace[0], 14);
        EXPECT_EQ(tie.rules.advanceTarget[0], 49);
    }
}

TEST(TournUserScript, TreeSizesAndRounds)
{
    struct TreeCase {
        int32_t teams;
        uint8_t code, ties;
        std::vector<uint8_t> rounds;
    };
    // A tree of n teams has n - 1 ties, and its code rises by one with each doubling: 2 teams give
    // 60, 4 give 61, 32 give 64. Rounds are listed from the first to the final, which is always
    // 59.
    const TreeCase cases[] = {
        {2, 60, 1, {59}},
        {4, 61, 3, {57, 57, 59}},
        {16, 63, 15, {55, 55, 55, 55, 55, 55, 55, 55, 56, 56, 56, 56, 57, 57, 59}},
        {32, 64, 31, {54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54,
                      55, 55, 55, 55, 55, 55, 55, 55, 56, 56, 56, 56, 57, 57, 59}},
        // Not a power of two: no tree and no tie.
        {12, 0, 0, {}},
        {3, 0, 0, {}},
    };
    for (const TreeCase &t : cases) {
        auto cup = userCup({2, t.teams, 0, 0, 2, 1, 0});
        // Even 12 and 3 teams build with result 1; the missing tree shows only in the zero size
        // code and group count.
        ASSERT_EQ(TOURN_buildUserScript(cup.get()), 1) << t.teams;
        const StageBlock &stage = cup->competitions[0].stage;
        EXPECT_EQ(stage.treeSizeCode, t.code) << t.teams;
        EXPECT_EQ(stage.groupCount, t.ties) << t.teams;
        EXPECT_EQ(rounds(stage, t.ties), t.rounds) << t.teams;
    }
}

TEST(TournUserScript, ALeagueIsOneGroupOfAllTeams)
{
    auto cup = userCup({0, 20, 5, 0, 0, 0, 2});
    ASSERT_EQ(TOURN_buildUserScript(cup.get()), 1);
    const CompetitionRecord &c = cup->competitions[0];
    // The set-up asked for 5 groups; the builder writes 1 back into it, so the stored set-up
    // itself changes.
    EXPECT_EQ(cup->setup.userGroups, 1);
    EXPECT_EQ(c.stageCount, 1);
    EXPECT_EQ(c.stage.stageType, 4);
    EXPECT_EQ(c.stage.groupCount, 1);
    EXPECT_EQ(c.stage.playType, 42);
    EXPECT_EQ(c.stage.groups[0].teamCount, 20);
    EXPECT_EQ(c.stage.groups[0].matchesPerPairing, 2);
    EXPECT_EQ(c.stage.groups[0].rules.advanceCount, 1);
    EXPECT_EQ(breaks(c.stage.groups[0].rules), (std::vector<uint8_t>{27, 22, 30, 32}));
}

TEST(TournUserScript, TeamsShareOutEvenly)
{
    auto cup = userCup({1, 12, 3, 1, 1, 1, 1});
    ASSERT_EQ(TOURN_buildUserScript(cup.get()), 1);
    // 12 teams over 3 groups make 4 in each.
    for (int32_t g = 0; g < 3; ++g)
        EXPECT_EQ(cup->competitions[0].stage.groups[g].teamCount, 4);
}

struct Refusal {
    const char *what;
    UserCup cup;
};

// The fixture limits count meetings: 32 teams have 32 * 31 / 2 = 496 pairings, so 5 meetings need
// 2480 fixtures, and 30 ties of 200 legs need 6000 before the final.
const Refusal REFUSALS[] = {
    {"no group", {1, 16, 0, 2, 1, 1, 1}},
    {"more teams than the list holds", {2, 33, 0, 0, 1, 1, 1}},
    {"a league larger than the list", {0, 40, 1, 1, 1, 1, 1}},
    {"more than 49 groups", {1, 32, 50, 1, 1, 1, 1}},
    // 10 teams in 3 groups would leave the last team, a user's, out of every group.
    {"teams not a multiple of the groups", {1, 10, 3, 1, 1, 1, 1}},
    {"a group of one team", {1, 8, 8, 1, 1, 1, 1}},
    {"more qualifiers than a group holds", {1, 16, 4, 5, 1, 1, 1}},
    {"more than 8 qualifiers", {1, 32, 2, 9, 1, 1, 1}},
    {"a league of one team", {0, 1, 1, 1, 1, 1, 1}},
    {"a league past the fixture array", {0, 32, 1, 1, 1, 1, 5}},
    {"groups past the fixture array", {1, 32, 1, 8, 1, 1, 5}},
    {"ties past the fixture array", {2, 32, 0, 0, 200, 1, 1}},
    {"no such format", {3, 16, 4, 2, 1, 1, 1}},
};

TEST(TournUserScript, RefusedSetUpsBuildNoStage)
{
    for (const Refusal &r : REFUSALS) {
        auto cup = userCup(r.cup);
        EXPECT_EQ(TOURN_checkUserCup(&cup->setup), -2) << r.what;
        // The competition is already marked so a stage left over would show.
        cup->competitions[0].stage.groupCount = 9;
        // The builder gives the same -2 as the check, so a caller that skips the check still gets
        // the refusal.
        EXPECT_EQ(TOURN_buildUserScript(cup.get()), -2) << r.what;
        int32_t count = 0;
        const uint32_t *words = TOURN_getUserScript(&count);
        // The script buffer is shared by all cups, as the getter takes none. A refusal must cut it
        // to the end word, or the script of the cup built before could be run.
        ASSERT_EQ(count, 1) << r.what;
        EXPECT_EQ(words[0], (uint32_t)TMSL_END) << r.what;
        EXPECT_EQ(cup->competitions[0].stageCount, 0) << r.what;
        // The 9 set above survives, so the refused build did not touch the stage.
        EXPECT_EQ(cup->competitions[0].stage.groupCount, 9) << r.what;
    }
}

TEST(TournUserScript, OtherSetUpFieldsAreRefusedToo)
{
    auto cup = userCup({1, 16, 4, 2, 1, 1, 1});
    // The set-up passes as it stands, so each refusal below comes from the one field changed.
    EXPECT_EQ(TOURN_checkUserCup(&cup->setup), 1);
    cup->setup.userStartMonth = 12;
    EXPECT_EQ(TOURN_checkUserCup(&cup->setup), -2);
    // The month goes back to 11 first; left at 12 it would cause the next refusal and hide what
    // userTeamCount does.
    cup->setup.userStartMonth = 11;
    cup->setup.userTeamCount = 33;
    EXPECT_EQ(TOURN_checkUserCup(&cup->setup), -2);
    // The largest cups that still fit: a 32-team league meeting 4 times
    // (1984 fixtures) and 31 three-leg ties.
    EXPECT_EQ(TOURN_checkUserCup(&userCup({0, 32, 1, 1, 1, 1, 4})->setup), 1);
    // The temporary cup lives until the whole statement ends, so the address of its set-up stays
    // valid during the call.
    EXPECT_EQ(TOURN_checkUserCup(&userCup({2, 32, 0, 0, 3, 3, 1})->setup), 1);
    // Groups of two have one pairing each, so even 8 meetings make only 16 * 8 = 128 group
    // fixtures.
    EXPECT_EQ(TOURN_checkUserCup(&userCup({1, 32, 16, 2, 1, 1, 8})->setup), 1);
}

} // namespace
