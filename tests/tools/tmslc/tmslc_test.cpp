// The script compiler: what it refuses and where, the symbolic operands, the
// disassembler's round trip over every built-in script, and the schedule
// table reader's refusals.
#include "tools/tmslc/tmsl.h"

#include "game/data/tourn/tourn_builtin.h"
#include "game/data/tourn/tourn_opcodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the script compiler, the disassembler and the schedule table reader from text held in
// memory, so no script files are needed. The helpers feed two small schedule tables to the
// compiler, because a SCHEDULE operand is resolved by table name against the list passed in.
// Compiled words are compared with expected numbers, and the disassembler is checked both against
// fixed text and by compiling its output again. Refusals sit in tables of text and expected
// message, and a refused input must also leave the output list empty.
std::vector<TmslTable> tables()
{
    std::vector<TmslTable> out;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns one. A failure here is still counted against the calling test. The order of the
    // lines matters: SCHEDULE operands number the tables from 1, so cup.0 is 1 and lg is 2 in the
    // tests below.
    EXPECT_TRUE(TMSLC_readSchedules("tree cup 2 1 0-09-02 0-09-02\nleague lg 4 1 0-08-05 0-09-30\n", "t.txt", out,
                                    error))
        << error;
    return out;
}

// The outcome of one compilation. The scripts are to be used only when ok is set; after a refusal
// the error holds the message with file name and line.
struct Compiled {
    bool ok;
    std::vector<TmslScript> scripts;
    std::string error;
};

Compiled compile(const std::string &text)
{
    Compiled c;
    // The name "s.tmsl" is only a label that opens each error message, so the refusal table
    // depends on it. The result starts out empty on each call, so scripts left in it can only come
    // from this compilation.
    c.ok = TMSLC_compile(text, "s.tmsl", tables(), c.scripts, c.error);
    return c;
}

TEST(Tmslc, CompilesSymbolicOperands)
{
    Compiled c = compile("# a comment line\n"
                         "script one\n"
                         "STAGE_AMNT 1   # trailing comment\n"
                         "CREATE STAGE 2\n"
                         "CREATE GROUP 48\n"
                         "PLAYOFF_TREE_SIZE TREE 32\n"
                         "PLAYOFF_ROUND ROUND R32\n"
                         "PLAYOFF_ROUND ROUND F\n"
                         "ADVANCE_RULE1 PLACE 1, OUT\n"
                         "ADVANCE_RULE2 PLACE 32, GROUP 3\n"
                         "SCHEDULE cup.0\n"
                         "SEED QUALIFIER 65535\n"
                         "USE GROUP PLAYTYPE\n"
                         "TEAMID_DB_ELIM_REQUEST 4294967295\n"
                         "TEAM_SET_STORAGE 0, 7\n"
                         "CREATE 13\n"
                         "STAGE_END\n"
                         "TMSL_END\n"
                         "end\n"
                         "script two\nTMSL_END\nend");
    // Stops the test here on a refusal, as the checks below index into the scripts.
    ASSERT_TRUE(c.ok) << c.error;
    ASSERT_EQ(c.scripts.size(), 2u);
    EXPECT_EQ(c.scripts[0].name, "one");
    // Each symbolic operand becomes a base plus its number: STAGE n is 68 + n (STAGE 2 is 70),
    // GROUP n is 89 + n (GROUP 48 is 137), PLACE n is 13 + n (PLACE 32 is 45), and OUT is 49. TREE
    // 32 is 64, ROUND R32 is 54 and ROUND F is 59. A plain number such as CREATE 13 goes through
    // unchanged, and numbered rules are consecutive opcodes, so ADVANCE_RULE2 is
    // TMSL_ADVANCE_RULE1 + 1.
    const std::vector<uint32_t> expected = {
        TMSL_STAGE_AMNT, 1, TMSL_CREATE, 70, TMSL_CREATE, 137, TMSL_PLAYOFF_TREE_SIZE, 64, TMSL_PLAYOFF_ROUND, 54,
        TMSL_PLAYOFF_ROUND, 59, TMSL_ADVANCE_RULE1, 14, 49, TMSL_ADVANCE_RULE1 + 1, 45, 92, TMSL_SCHEDULE, 1,
        TMSL_SEED_QUALIFIER, 65535, TMSL_USE_GROUP_PLAYTYPE, TMSL_TEAMID_DB_ELIM_REQUEST, 0xFFFFFFFF,
        TMSL_TEAM_SET_STORAGE, 0, 7, TMSL_CREATE, 13, TMSL_STAGE_END, TMSL_END};
    EXPECT_EQ(c.scripts[0].words, expected);
    // The second script's closing "end" has no newline after it and must still be recognised.
    EXPECT_EQ(c.scripts[1].words, std::vector<uint32_t>{TMSL_END});
}

// One text the compiler must refuse; what labels the case in a failure message.
struct Refusal {
    const char *what;
    const char *text;
    const char *error; // the start of the message
};

const Refusal REFUSALS[] = {
    {"an unknown opcode", "script a\nSTAGE_AMNT 1\nSTAGE_KIND 3\nTMSL_END\nend", "s.tmsl:3: unknown opcode \"STAGE_KIND\""},
    {"a name cut short", "script a\nSEED 3\nTMSL_END\nend", "s.tmsl:2: unknown opcode"},
    {"too few operands", "script a\nADVANCE_RULE1 PLACE 1\nTMSL_END\nend", "s.tmsl:2: ADVANCE_RULE1 takes 2 operand(s), not 1"},
    {"too many operands", "script a\n\nSTAGE_END 4\nend", "s.tmsl:3: STAGE_END takes 0 operand(s), not 1"},
    {"stage 21", "script a\nCREATE STAGE 21\nTMSL_END\nend", "s.tmsl:2: CREATE: \"STAGE 21\" is not"},
    {"group 49", "script a\nCREATE GROUP 49\nTMSL_END\nend", "s.tmsl:2: CREATE:"},
    {"a selector that selects nothing", "script a\nCREATE 50\nTMSL_END\nend", "s.tmsl:2: CREATE:"},
    {"place 33", "script a\nADVANCE_RULE1 PLACE 33, OUT\nTMSL_END\nend", "s.tmsl:2: ADVANCE_RULE1: \"PLACE 33\""},
    {"place code 13", "script a\nADVANCE_RULE1 13, OUT\nTMSL_END\nend", "s.tmsl:2: ADVANCE_RULE1: \"13\""},
    {"a target past group 48", "script a\nADVANCE_RULE1 PLACE 1, 138\nTMSL_END\nend", "s.tmsl:2: ADVANCE_RULE1: \"138\""},
    {"a tree of 6", "script a\nPLAYOFF_TREE_SIZE TREE 6\nTMSL_END\nend", "s.tmsl:2: PLAYOFF_TREE_SIZE:"},
    {"tree code 65", "script a\nPLAYOFF_TREE_SIZE 65\nTMSL_END\nend", "s.tmsl:2: PLAYOFF_TREE_SIZE:"},
    {"round code 60", "script a\nPLAYOFF_ROUND 60\nTMSL_END\nend", "s.tmsl:2: PLAYOFF_ROUND:"},
    {"a round name", "script a\nPLAYOFF_ROUND ROUND R64\nTMSL_END\nend", "s.tmsl:2: PLAYOFF_ROUND:"},
    {"a byte past 255", "script a\nSTAGE_TYPE 256\nTMSL_END\nend", "s.tmsl:2: STAGE_TYPE: \"256\" is not a value 0..255"},
    {"a negative value", "script a\nPOINTS_WIN -1\nTMSL_END\nend", "s.tmsl:2: POINTS_WIN:"},
    {"no stage count", "script a\nSTAGE_AMNT 0\nTMSL_END\nend", "s.tmsl:2: STAGE_AMNT:"},
    {"an unknown table", "script a\nSCHEDULE cup.9\nTMSL_END\nend", "s.tmsl:2: SCHEDULE: an unknown schedule table \"cup.9\""},
    {"a ninth advance rule", "script a\nCREATE GROUP 1\nADVANCE_RULE1 14, 49\nADVANCE_RULE2 15, 49\nADVANCE_RULE3 16, 49\n"
                             "ADVANCE_RULE4 17, 49\nADVANCE_RULE5 18, 49\nADVANCE_RULE6 19, 49\nADVANCE_RULE7 20, 49\n"
                             "ADVANCE_RULE8 21, 49\nADVANCE_RULE1 22, 49\nTMSL_END\nend",
     "s.tmsl:11: ADVANCE_RULE1: past the family's 8 rule slots"},
    {"a seventh tie-break", "script a\nTIEBREAKER_RULE1 27\nTIEBREAKER_RULE2 22\nTIEBREAKER_RULE3 30\nTIEBREAKER_RULE4 32\n"
                            "TIEBREAKER_RULE5 25\nTIEBREAKER_RULE6 31\nTIEBREAKER_RULE6 28\nTMSL_END\nend",
     "s.tmsl:8: TIEBREAKER_RULE6: past the family's 6 rule slots"},
    {"a sixth in-game rule", "script a\nINGAME_TIEBREAKER_RULE1 35\nINGAME_TIEBREAKER_RULE1 35\nINGAME_TIEBREAKER_RULE1 35\n"
                             "INGAME_TIEBREAKER_RULE1 35\nINGAME_TIEBREAKER_RULE1 35\nINGAME_TIEBREAKER_RULE1 35\nTMSL_END\nend",
     "s.tmsl:7: INGAME_TIEBREAKER_RULE1: past the family's 5 rule slots"},
    {"a sixth qualify rule", "script a\nQUALIFY_RULE1 1\nQUALIFY_RULE2 1\nQUALIFY_RULE3 1\nQUALIFY_RULE4 1\nQUALIFY_RULE5 1\n"
                             "QUALIFY_RULE5 1\nTMSL_END\nend",
     "s.tmsl:7: QUALIFY_RULE5: past the family's 5 rule slots"},
    {"a stage without STAGE_END", "script a\nSTAGE_AMNT 2\nSTAGE_TYPE 1\nSTAGE_END\n# the second stage\nSTAGE_TYPE 2\nGROUP_AMNT 1\nTMSL_END\nend",
     "s.tmsl:6: a stage without STAGE_END"},
    {"two stages and no STAGE_END", "script a\nSTAGE_AMNT 2\nSTAGE_TYPE 1\nTMSL_END\nend", "s.tmsl:2: a stage without STAGE_END"},
    {"no TMSL_END", "script a\nSTAGE_TYPE 1\nSTAGE_END\nend", "s.tmsl:4: script not ending in TMSL_END"},
    {"words after TMSL_END", "script a\nTMSL_END\nSTAGE_TYPE 1\nend", "s.tmsl:3: script not ending in TMSL_END"},
    {"a script without end", "\nscript a\nTMSL_END\n", "s.tmsl:2: script \"a\" has no end"},
    {"a script given twice", "script a\nTMSL_END\nend\nscript a\nTMSL_END\nend", "s.tmsl:4: script \"a\" given twice"},
    {"an instruction outside a script", "TMSL_END\n", "s.tmsl:1: expected \"script NAME\""},
};

TEST(Tmslc, RefusesWithFileAndLine)
{
    for (const Refusal &r : REFUSALS) {
        Compiled c = compile(r.text);
        EXPECT_FALSE(c.ok) << r.what;
        // rfind from position 0 can match only at the start, so this is a prefix test and the
        // table may leave off the tail of a message.
        EXPECT_EQ(c.error.rfind(r.error, 0), 0u) << r.what << ": " << c.error;
        // Holds also where a complete script came before the error, as with the script given
        // twice: the compiler hands back all or nothing.
        EXPECT_TRUE(c.scripts.empty()) << r.what;
    }
    // Rule counts start again in each group and each stage.
    Compiled c = compile("script a\nCREATE GROUP 0\nTIEBREAKER_RULE1 1\nTIEBREAKER_RULE2 1\nTIEBREAKER_RULE3 1\n"
                         "TIEBREAKER_RULE4 1\nTIEBREAKER_RULE5 1\nTIEBREAKER_RULE6 1\nCREATE GROUP 1\nTIEBREAKER_RULE1 1\n"
                         "STAGE_END\nCREATE GROUP 0\nTIEBREAKER_RULE1 1\nSTAGE_END\nTMSL_END\nend");
    // Group 0 fills all six tie-break slots, so the rule in group 1 would be refused as the
    // seventh if the count ran on.
    EXPECT_TRUE(c.ok) << c.error;
    // A script of one stage may close it with TMSL_END alone.
    c = compile("script a\nSTAGE_AMNT 1\nSTAGE_TYPE 5\nTMSL_END\nend");
    // The refusal table has the counterpart: with STAGE_AMNT 2 the same shape is an error.
    EXPECT_TRUE(c.ok) << c.error;
}

TEST(Tmslc, DisassemblesToTheTextItReads)
{
    std::vector<TmslTable> t = tables();
    // The operands are written as raw codes to check the way back to names: 89 + 3 is GROUP 3, 68
    // is STAGE 0, 16 is PLACE 3, 57 is ROUND SF and 62 is TREE 8. SCHEDULE 2 is the second table,
    // lg.
    const std::vector<uint32_t> words = {TMSL_CREATE, 89 + 3, TMSL_CREATE, 68, TMSL_ADVANCE_RULE1 + 2, 16, 49,
                                         TMSL_PLAYOFF_ROUND, 57, TMSL_PLAYOFF_TREE_SIZE, 62, TMSL_SCHEDULE, 2,
                                         TMSL_SEED_QUALIFIER, 9, TMSL_END};
    EXPECT_EQ(TMSLC_disassemble(words, t), "CREATE GROUP 3\nCREATE STAGE 0\nADVANCE_RULE3 PLACE 3, OUT\n"
                                           "PLAYOFF_ROUND ROUND SF\nPLAYOFF_TREE_SIZE TREE 8\nSCHEDULE lg\n"
                                           "SEED QUALIFIER 9\nTMSL_END\n");
    // Words no opcode names come out as a comment, not as an instruction.
    EXPECT_EQ(TMSLC_disassemble({56, 0xFFFFFFFF}, t), "# no opcode 56\n# no opcode 4294967295\n");
}

TEST(Tmslc, EveryBuiltInScriptSurvivesTheRoundTrip)
{
    // The disassembler turns schedule numbers into names and the compiler turns them back, so both
    // get this one list, in the order of the game's own table array. The last field stays empty.
    std::vector<TmslTable> t;
    for (int32_t i = 0; i < TOURN_scheduleTableCount; ++i)
        t.push_back({TOURN_scheduleTables[i].name, TOURN_scheduleTables[i].teams, {}});
    // Pins the number of scripts, so the loop cannot pass by running over an empty list. Adding or
    // removing a built-in script means changing this number.
    ASSERT_EQ(TOURN_builtinScriptCount, 32);
    for (int32_t i = 0; i < TOURN_builtinScriptCount; ++i) {
        const TournBuiltinScript &s = TOURN_builtinScripts[i];
        std::vector<uint32_t> words(s.words, s.words + s.count);
        // The disassembler writes instructions only, so the script and end lines the compiler
        // demands are added around them.
        std::string text = "script " + std::string(s.name) + "\n" + TMSLC_disassemble(words, t) + "end\n";
        std::vector<TmslScript> back;
        std::string error;
        // The script's name is passed as the file name, so a refusal says which built-in script
        // failed.
        ASSERT_TRUE(TMSLC_compile(text, s.name, t, back, error)) << error;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].words, words) << s.name;
    }
}

struct TableRefusal {
    const char *what;
    const char *text;
    const char *error;
};

// The numbers in the messages follow from the input: 20 teams over 2 legs need 19 * 2 = 38 weekly
// rounds, while August 5th to December 1st is 118 days, room for 17. Four teams need two rounds,
// and at 2/2 legs that is 4 matchdays in a span of three days. Eight teams play three rounds, so
// the two leg counts in 1/1 do not match.
const TableRefusal TABLE_REFUSALS[] = {
    {"an unknown kind", "\ncup x 4 1 0-01-01 0-02-01", "t.txt:2: expected league, empty, groups or tree"},
    {"a bad date", "league x 4 1 0-13-01 1-02-01", "t.txt:1: a date is Y-MM-DD"},
    {"the 30th of February", "tree x 2 1 0-02-30 0-03-01", "t.txt:1: a date is Y-MM-DD"},
    {"dates backwards", "tree x 2 1 0-05-01 0-04-01", "t.txt:1: the last date comes before the first"},
    {"a league not on a matchday", "league x 4 1 0-08-06 0-12-01", "t.txt:1: a league starts on a matchday"},
    {"a league that does not fit", "league x 20 2 0-08-05 0-12-01", "t.txt:1: 38 weekly rounds do not fit"},
    {"a tree of 12", "tree x 12 1 0-01-01 0-12-01", "t.txt:1: a tree has 2, 4, 8, 16 or 32 teams"},
    {"legs for the wrong rounds", "tree x 8 1/1 0-01-01 0-12-01", "t.txt:1: the legs"},
    {"four legs", "tree x 4 1/4 0-01-01 0-12-01", "t.txt:1: the legs"},
    {"ties that do not fit", "tree x 4 2/2 0-01-01 0-01-03", "t.txt:1: 4 matchdays do not fit"},
    {"crossing five groups", "groups x 5 4 1 0-01-01 0-12-01 cross", "t.txt:1: crossing groups"},
    {"a name given twice", "empty x\nempty x", "t.txt:2: table \"x\" given twice"},
};

TEST(Tmslc, RefusesScheduleLinesWithTheirLine)
{
    for (const TableRefusal &r : TABLE_REFUSALS) {
        std::vector<TmslTable> out;
        std::string error;
        EXPECT_FALSE(TMSLC_readSchedules(r.text, "t.txt", out, error)) << r.what;
        EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.what << ": " << error;
        // The repeated name case has a good first line, and even that table must not be handed
        // out.
        EXPECT_TRUE(out.empty()) << r.what;
    }
}

TEST(Tmslc, TheTablesCalendarMatchesTheGames)
{
    // Weekday 4 on January 1st of year 0; a year moves it on by one.
    EXPECT_EQ(TMSLC_weekday(TMSLC_dayNumber(0, 0, 1)), 4);
    EXPECT_EQ(TMSLC_weekday(TMSLC_dayNumber(1, 0, 1)), 5);
    // Months count from 0 here but from 1 in the schedule text, so this is 0-08-05, the league
    // start that tables() uses. It lies 216 days after January 1st; 216 leaves 6 over whole weeks,
    // and 4 + 6 wraps to 3. A February of 29 days would give 4.
    EXPECT_EQ(TMSLC_weekday(TMSLC_dayNumber(0, 7, 5)), 3);
    EXPECT_EQ(TMSLC_dayNumber(1, 0, 1), 365);
}

} // namespace
