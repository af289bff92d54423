// The built-in scripts, each run stage by stage into a fresh record, against
// the competitions they must build: stage types, groups and ties, team
// counts, legs, in-game codes, tie-breaks, advance rules, rounds, points and
// each group's own schedule table.
#include "game/data/tourn/tourn_builtin.h"

#include "game/data/tourn/tourn_opcodes.h"
#include "game/data/tourn/tourn_script.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// checkGroup and the catalogue test skip a comparison whose expected value is ANY, but just for
// in-game codes, tie-breaks, advance rules and play types. In another field, such as legs or
// round, -1 would be compared as it stands.
constexpr int32_t ANY = -1; // not given by the competition's description

using Rules = std::vector<int32_t>;
using Advance = std::vector<std::pair<int32_t, int32_t>>; // place code, target code

// Filled by position in the brace lists below, so a field added or moved here shifts their meaning
// without a compile error where the types still fit. An inGame of 0 is a real expectation: no code
// at all.
struct Group {
    int32_t teams, legs, inGame, round;
    Rules breaks;      // {ANY}: not given
    Advance advance;   // {{ANY, ANY}}: not given
    std::string table; // "": no table of its own
};

// The position in groups is the group or tie number in the record; in a tree the first round's
// ties come first and the final last.
struct Stage {
    int32_t type, tree, playType;
    std::vector<Group> groups;
};

// A row with no stages expects its scripts to leave stageCount at 0.
struct Row {
    std::vector<const char *> scripts; // copies that build the same
    std::vector<Stage> stages;
};

// Differs from an empty Rules, which demands a group without tie-breaks; this value turns the
// comparison off.
const Rules NOT_GIVEN = {ANY};
const Rules GROUP_BREAKS = {27, 22, 30, 32};
const Rules TIE_BREAKS = {22, 25, 32};
const Advance OUT = {{14, 49}};

// Tie 0 has code 89 and tie 7 has 96. The same codes name groups when the next stage is a group
// stage, as in pairToGroup.
int32_t tieTarget(int32_t tie)
{
    return 89 + tie;
}

Stage singleMatch(int32_t type, int32_t inGame)
{
    // The empty lists and the empty table name are checked too: the match must have no tie-breaks,
    // no advance rules and no schedule.
    return {type, 0, 42, {{2, 1, inGame, 0, {}, {}, ""}}};
}

// Round codes of a tree's ties in tie order: the first round first.
std::vector<int32_t> treeRounds(int32_t teams)
{
    // Indexed by the rounds still to come, so the final is 59 whatever the size. Five codes
    // suffice for 32 teams; a larger tree would read past the array.
    static const int32_t LAST_ROUNDS[] = {59, 57, 56, 55, 54};
    std::vector<int32_t> rounds;
    int32_t depth = 0;
    for (int32_t n = teams / 2; n >= 1; n /= 2)
        ++depth;
    // With 8 teams depth is 3, so r runs 2, 1, 0 and the result is four times 56, twice 57 and one
    // 59.
    for (int32_t n = teams / 2, r = depth - 1; n >= 1; n /= 2, --r)
        for (int32_t i = 0; i < n; ++i)
            rounds.push_back(LAST_ROUNDS[r]);
    return rounds;
}

// A tree whose ties take legs by round (first round first); two legs mean
// in-game 36, one 35; tie-breaks 22, 25, 32 except the final's; winners out.
Stage knockout(int32_t teams, std::vector<int32_t> legsByRound, const std::string &tables, int32_t playType = ANY)
{
    // Indexed by the number of first-round ties: 8 teams give index 4 and code 62, 16 teams index
    // 8 and code 63. For 32 teams the index would be 16, past the end, which is why that size is
    // tested first.
    static const int32_t CODE[] = {0, 60, 61, 0, 62, 0, 0, 0, 63};
    Stage s{2, teams == 32 ? 64 : CODE[teams / 2], playType, {}};
    std::vector<int32_t> rounds = treeRounds(teams);
    int32_t round = 0;
    for (size_t t = 0; t < rounds.size(); ++t) {
        // Neighbouring rounds have different codes, so a change of code marks the next round.
        // legsByRound therefore needs one entry per round: {2, 2, 1} for 8 teams gives ties 0 to 5
        // two legs and tie 6 one.
        if (t > 0 && rounds[t] != rounds[t - 1])
            ++round;
        int32_t legs = legsByRound[(size_t)round];
        bool final = rounds[t] == 59;
        s.groups.push_back({2, legs, legs >= 2 ? 36 : 35, rounds[t], final ? NOT_GIVEN : TIE_BREAKS, OUT,
                            tables + "." + std::to_string(t)});
    }
    return s;
}

Stage groups(int32_t type, int32_t count, int32_t teams, int32_t legs, int32_t inGame, const Rules &breaks,
             Advance (*advance)(int32_t g), const std::string &tables)
{
    Stage s{type, 0, ANY, {}};
    // The advance function is called with the group's number, since some stages send their groups
    // to different targets.
    for (int32_t g = 0; g < count; ++g)
        s.groups.push_back({teams, legs, inGame, 0, breaks, advance(g), tables + "." + std::to_string(g)});
    return s;
}

Advance winnerOut(int32_t)
{
    return OUT;
}

Advance firstTwoOut(int32_t)
{
    return {{14, 49}, {15, 49}};
}

Advance firstToTie(int32_t g)
{
    // Group 2's first goes to tie 2, code 91.
    return {{14, tieTarget(g)}};
}

Advance pairToGroup(int32_t p)
{
    // Sixteen pairs share eight groups: the winners of pairs 3 and 11 both go to group 3, code 92.
    return {{14, tieTarget(p % 8)}};
}

Advance crossedPairs(int32_t g)
{
    // Groups are taken two by two. For groups 2 and 3 k is 1: the first of group 2 joins the
    // second of group 3 in tie 2, and the first of group 3 joins the second of group 2 in tie 3.
    int32_t k = g / 2;
    return g % 2 == 0 ? Advance{{14, tieTarget(2 * k)}, {15, tieTarget(2 * k + 1)}}
                      : Advance{{14, tieTarget(2 * k + 1)}, {15, tieTarget(2 * k)}};
}

Stage type12Playoff()
{
    Stage s = knockout(8, {3, 3, 1}, "cup12.playoff", 41);
    // For three legs knockout chose in-game 36 and the usual tie-breaks; the six ties before the
    // final replace both. The final keeps 35 from its single leg.
    for (int32_t t = 0; t < 6; ++t) {
        s.groups[(size_t)t].inGame = 34;
        s.groups[(size_t)t].breaks = {31};
    }
    // Winners of ties 0 and 3 meet in tie 4, those of 1 and 2 in tie 5. Ties 4 and 5 keep OUT.
    const int32_t into[4] = {4, 5, 5, 4};
    for (int32_t t = 0; t < 4; ++t)
        s.groups[(size_t)t].advance = {{14, tieTarget(into[t])}};
    s.groups[6].advance = {{ANY, ANY}};
    return s;
}

Stage type20Playoff()
{
    Stage s = knockout(8, {1, 1, 1}, "cup20.playoff", ANY);
    // The two ties of the second round differ from each other, which legs by round cannot express,
    // so they are patched by tie number. Changing legs here does not recompute the in-game code
    // that knockout chose.
    s.groups[4].legs = 2;
    s.groups[4].inGame = 0;
    s.groups[5].breaks = {31};
    s.groups[6].legs = 3;
    s.groups[6].inGame = 35;
    return s;
}

Stage type34Playoff()
{
    Stage s = knockout(16, {1, 1, 1, 1}, "cup34.playoff", 41);
    // Ties 0 to 7 feed 8 to 11, which feed 12 and 13: ties 0 and 3 meet in tie 8, ties 8 and 9 in
    // tie 12.
    const int32_t into[12] = {8, 9, 9, 8, 10, 11, 11, 10, 12, 12, 13, 13};
    for (int32_t t = 0; t < 12; ++t)
        s.groups[(size_t)t].advance = {{14, tieTarget(into[t])}};
    for (int32_t t = 12; t < 15; ++t)
        s.groups[(size_t)t].advance = {{ANY, ANY}};
    return s;
}

Stage continentalPairs(Advance (*advance)(int32_t), const std::string &tables)
{
    return groups(3, 16, 2, 2, 36, TIE_BREAKS, advance, tables);
}

std::vector<Row> catalogue()
{
    // Stages stand in the order the script builds them. In type36 sixteen pair winners fill eight
    // groups two by two, the first two of each make four groups of four, and their first two make
    // the tree of 8.
    std::vector<Row> rows = {
        {{"type1", "type4"}, {singleMatch(5, 38)}},
        {{"type33"}, {singleMatch(6, 38)}},
        {{"type3"}, {singleMatch(8, 35)}},
        {{"type2"}, {singleMatch(9, 35)}},
        {{"league"}, {{4, 0, 45, {{2, 2, 0, 0, GROUP_BREAKS, OUT, ""}}}}},
        {{"empty1", "empty2", "empty3", "empty4"}, {}},
        {{"type12"}, {groups(1, 3, 4, 1, 34, GROUP_BREAKS, firstToTie, "cup12.groups"), type12Playoff()}},
        {{"type20"}, {{1, 0, ANY, {{10, 1, 37, 0, GROUP_BREAKS, {{14, tieTarget(2)}, {15, tieTarget(1)},
                                                                  {16, tieTarget(0)}, {17, tieTarget(0)}},
                                    "cup20.group.0"}}},
                      type20Playoff()}},
        {{"type34"}, {groups(1, 8, 4, 1, ANY, GROUP_BREAKS, crossedPairs, "cup34.groups"), type34Playoff()}},
        {{"type35"}, {continentalPairs(winnerOut, "cup35.pairs"), knockout(16, {2, 2, 2, 1}, "cup35.playoff")}},
        {{"type36"},
         {continentalPairs(pairToGroup, "cup36.pairs"), groups(1, 8, 4, 2, 0, GROUP_BREAKS, firstTwoOut, "cup36.first"),
          groups(1, 4, 4, 2, 0, GROUP_BREAKS, firstTwoOut, "cup36.second"), knockout(8, {2, 2, 1}, "cup36.playoff")}},
    };
    // The cups that are one 16-team tree differ in legs and table prefix alone, so they are listed
    // in short form and expanded below.
    struct Cup {
        std::vector<const char *> scripts;
        std::vector<int32_t> legs;
        const char *tables;
    };
    const Cup cups[] = {
        {{"type5", "type37", "type39"}, {1, 1, 1, 1}, "cup5"},
        {{"type6"}, {1, 1, 1, 1}, "cup6"},   {{"type7"}, {1, 1, 1, 1}, "cup7"},   {{"type8"}, {2, 2, 2, 2}, "cup8"},
        {{"type9"}, {1, 1, 1, 1}, "cup9"},   {{"type10"}, {1, 1, 1, 1}, "cup10"}, {{"type11"}, {2, 2, 2, 1}, "cup11"},
        {{"type13"}, {1, 1, 2, 1}, "cup13"}, {{"type14"}, {2, 2, 2, 1}, "cup14"}, {{"type15"}, {1, 1, 1, 2}, "cup15"},
        {{"type16"}, {1, 1, 1, 1}, "cup16"}, {{"type17"}, {1, 1, 1, 1}, "cup17"}, {{"type18"}, {1, 1, 1, 1}, "cup18"},
        {{"type19"}, {1, 1, 2, 1}, "cup19"}, {{"type25"}, {2, 2, 2, 2}, "cup25"},
    };
    for (const Cup &c : cups)
        rows.push_back({c.scripts, {knockout(16, c.legs, c.tables)}});
    return rows;
}

void checkGroup(const std::string &where, const GroupRecord &g, const Group &want)
{
    EXPECT_EQ(g.teamCount, want.teams) << where;
    EXPECT_EQ(g.matchesPerPairing, want.legs) << where;
    // Packs the three values into one number: 3 for a win, 1 for a draw and 0 for a defeat give
    // 310.
    EXPECT_EQ(g.pointsWin * 100 + g.pointsDraw * 10 + g.pointsLose, 310) << where << ": points";
    EXPECT_EQ(g.roundCode, want.round) << where;
    if (want.inGame != ANY) {
        EXPECT_EQ(g.rules.inGameCount, want.inGame ? 1 : 0) << where;
        EXPECT_EQ(g.rules.inGame[0], want.inGame) << where;
    }
    if (want.breaks != NOT_GIVEN) {
        // The vector is built from the record's own count, so a missing, extra or reordered
        // tie-break fails.
        EXPECT_EQ(Rules(g.rules.tieBreak, g.rules.tieBreak + g.rules.tieBreakCount), want.breaks) << where;
    }
    if (want.advance != Advance{{ANY, ANY}}) {
        Advance got;
        for (int32_t k = 0; k < g.rules.advanceCount; ++k)
            got.push_back({g.rules.advancePlace[k], g.rules.advanceTarget[k]});
        EXPECT_EQ(got, want.advance) << where;
    }
    const ScheduleTable *table = TOURN_getSchedule(g.schedule);
    if (want.table.empty()) {
        EXPECT_EQ(g.schedule, 0u) << where;
    } else {
        // A failed ASSERT returns from this function alone, so the caller still goes on to the
        // remaining groups.
        ASSERT_NE(table, nullptr) << where;
        EXPECT_EQ(table->name, want.table) << where;
    }
}

TEST(TournCatalogue, EachScriptBuildsItsCompetition)
{
    int32_t scripts = 0;
    for (const Row &row : catalogue())
        for (const char *name : row.scripts) {
            ++scripts;
            const TournBuiltinScript *script = TOURN_findScript(name);
            ASSERT_NE(script, nullptr) << name;
            auto cup = tournCup(5);
            CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
            // This first run builds stage 0 and leaves scriptPos where the next stage's part
            // begins; later stages are resumed from there.
            uint32_t at = TOURN_runScript(c, script->words, 0);
            EXPECT_EQ(c->stageCount, row.stages.size()) << name;
            for (size_t s = 0; s < row.stages.size(); ++s) {
                if (s > 0)
                    TOURN_runStageScript(c, script->words, c->scriptPos);
                at = c->scriptPos;
                const Stage &want = row.stages[s];
                std::string where = std::string(name) + " stage " + std::to_string(s);
                EXPECT_EQ(c->stage.stageType, want.type) << where;
                EXPECT_EQ(c->stage.groupCount, want.groups.size()) << where;
                EXPECT_EQ(c->stage.treeSizeCode, want.tree) << where;
                EXPECT_EQ(c->stage.scheduleType, 50) << where;
                if (want.playType != ANY) {
                    EXPECT_EQ(c->stage.playType, want.playType) << where;
                }
                for (size_t g = 0; g < want.groups.size(); ++g)
                    checkGroup(where + " group " + std::to_string(g), c->stage.groups[g], want.groups[g]);
                // Nothing is defined past the stage's groups.
                for (size_t g = want.groups.size(); g < (size_t)TOURN_GROUPS; ++g)
                    EXPECT_EQ(c->stage.groups[g].teamCount, 0) << where << " group " << g;
                ASSERT_LT(at, (uint32_t)script->count) << where;
            }
            // The stage count is reached: what is left ends the script.
            EXPECT_EQ(script->words[script->count - 1], (uint32_t)TMSL_END) << name;
            // A script with stages stops on its closing END, at count - 1; one without stages has
            // already run over it and stands at count.
            EXPECT_EQ(c->scriptPos + (row.stages.empty() ? 0u : 1u), (uint32_t)script->count) << name;
        }
    // The first number counts names in the catalogue, the second the built-in scripts, so a new
    // script needs a row above and both numbers raised.
    EXPECT_EQ(scripts, 32);
    EXPECT_EQ(TOURN_builtinScriptCount, 32);
}

TEST(TournCatalogue, TypeThreeGivesStagePointsBeforeItsGroup)
{
    // The points before the first group selector land in group 0 (1/0/0);
    // group 0 then gets its own 3/1 and keeps the defeat's 0.
    const TournBuiltinScript *script = TOURN_findScript("type3");
    ASSERT_NE(script, nullptr);
    std::vector<uint32_t> head;
    for (int32_t at = 0; at < script->count;) {
        uint32_t op = script->words[at];
        ASSERT_LT(op, (uint32_t)TMSL_OPCODES);
        // CREATE with operand 89 is the first group selector; what was copied before it is the
        // part that gives points to the stage.
        if (op == TMSL_CREATE && script->words[at + 1] == 89)
            break;
        // An instruction is its opcode word plus the operands the table lists. Stepping by that
        // size keeps operands from being read as opcodes.
        int32_t size = 1 + TMSL_opcodeTable[op].operandCount;
        head.insert(head.end(), script->words + at, script->words + at + size);
        at += size;
    }
    head.push_back(TMSL_END);
    auto cup = tournCup(3);
    TOURN_runScript(&cup->competitions[0], head.data(), 0);
    const GroupRecord &early = cup->competitions[0].stage.groups[0];
    EXPECT_EQ(early.pointsWin * 100 + early.pointsDraw * 10 + early.pointsLose, 100);
    // The same record is used again, so early, a reference into it, shows the full script's
    // effect: 100 becomes 310.
    TOURN_runScript(&cup->competitions[0], script->words, 0);
    EXPECT_EQ(early.pointsWin * 100 + early.pointsDraw * 10 + early.pointsLose, 310);
}

TEST(TournCatalogue, LookUps)
{
    EXPECT_EQ(TOURN_findScript("type40"), nullptr);
    EXPECT_EQ(TOURN_findSchedule("no such table"), 0);
    EXPECT_EQ(TOURN_getSchedule(0), nullptr);
    // Schedule ids run from 1 to the table count, with 0 for none, so count + 1 is the first id
    // past the end.
    EXPECT_EQ(TOURN_getSchedule((uint32_t)TOURN_scheduleTableCount + 1), nullptr);
    int32_t id = TOURN_findSchedule("cup36.playoff.6");
    ASSERT_GT(id, 0);
    EXPECT_STREQ(TOURN_getSchedule((uint32_t)id)->name, "cup36.playoff.6");
}

} // namespace
