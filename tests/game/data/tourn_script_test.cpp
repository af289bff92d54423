// The script interpreter: what each opcode stores, the cursor between stages,
// the rule slots, and an opcode without a handler.
#include "game/data/tourn/tourn_script.h"

#include "game/data/tourn/tourn_opcodes.h"
#include "tests/game/data/tourn_fixture.h"

#include "engine/debug/abort.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// The result is the position after the last word read, with the end mark included, so a script of
// one word gives 1. The record's cursor holds the same value.
TEST(TournScript, TmslEndAloneLeavesNoStage)
{
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    const Words words = {TMSL_END};
    EXPECT_EQ(TOURN_runScript(c, words.data(), 0), 1u);
    EXPECT_EQ(c->scriptPos, 1u);
    EXPECT_EQ(c->stageCount, 0);
    EXPECT_EQ(c->stage.groupCount, 0);
    EXPECT_EQ(c->stage.stageType, 0);
    EXPECT_EQ(c->currentOpcode, (uint32_t)TMSL_END);
}

// One opcode run on a fresh record, and the field it must change.
struct StoreCase {
    const char *what;
    Words words;
    // A lambda without captures converts to a plain function pointer, so each row can carry its
    // own reader. Fields of different widths are all widened to 32 bits for one common comparison.
    uint32_t (*read)(const CompetitionRecord &);
    uint32_t expected;
};

// Many operands are too wide for their field on purpose, to fix how much is kept: 0x104 becomes 4
// in a byte. A storage slot is saved plus 118, so 140 gives 258 and wraps to 2. Group selectors
// start at 89, so 92 picks group 3 and 137 picks group 48.
const StoreCase STORE_CASES[] = {
    {"STAGE_TYPE keeps a byte", {TMSL_STAGE_TYPE, 0x104}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.stageType; }, 4},
    {"STAGE_AMNT keeps a byte of the half", {TMSL_STAGE_AMNT, 0x10203}, [](const CompetitionRecord &c) -> uint32_t { return c.stageCount; }, 3},
    {"GROUP_AMNT", {TMSL_GROUP_AMNT, 15}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groupCount; }, 15},
    {"SCHEDULE keeps the whole word", {TMSL_SCHEDULE, 0x12345678}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].schedule; }, 0x12345678},
    {"SCHEDULE_TYPE keeps a byte in 16 bits", {TMSL_SCHEDULE_TYPE, 0x133}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.scheduleType; }, 0x33},
    {"the last MATCH_PLAY_TYPE stays", {TMSL_CREATE, 89, TMSL_MATCH_PLAY_TYPE, 44, TMSL_CREATE, 90, TMSL_MATCH_PLAY_TYPE, 41}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.playType; }, 41},
    {"TEAMID_DB_REQUEST keeps a half", {TMSL_TEAMID_DB_REQUEST, 0x10066}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].dbRequest; }, 0x66},
    {"SEED QUALIFIER keeps a half", {TMSL_SEED_QUALIFIER, 0x2FFFF}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].seedQualifier; }, 0xFFFF},
    {"NAME_STAGE", {TMSL_NAME_STAGE, 6620}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.stageName; }, 6620},
    {"NAME_GROUP", {TMSL_NAME_GROUP, 1223}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].groupName; }, 1223},
    {"TEAM_GET_STORAGE", {TMSL_TEAM_GET_STORAGE}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].takeFromStorage; }, 1},
    {"TEAM_SET_STORAGE with slot 0 stores 118", {TMSL_TEAM_SET_STORAGE, 0, 7}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].rules.storageSlot; }, 118},
    {"TEAM_SET_STORAGE's slot wraps in 8 bits", {TMSL_TEAM_SET_STORAGE, 140, 7}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].rules.storageSlot; }, 2},
    {"TEAM_SET_STORAGE's value", {TMSL_TEAM_SET_STORAGE, 0, 7}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[0].rules.storageValue; }, 7},
    {"INIT_ROUND2", {TMSL_INIT_ROUND1, TMSL_INIT_ROUND2}, [](const CompetitionRecord &c) -> uint32_t { return c.roundPhase; }, 2},
    {"GAVP_START_ROUND2 marks the cup", {TMSL_GAVP_START_ROUND2}, [](const CompetitionRecord &c) -> uint32_t { return c.cup->gavpRound; }, 2},
    {"RETURN_FRONTEND", {TMSL_RETURN_FRONTEND}, [](const CompetitionRecord &c) -> uint32_t { return c.returnToFrontEnd; }, 1},
    {"USE GROUP PLAYTYPE", {TMSL_CREATE, 92, TMSL_USE_GROUP_PLAYTYPE}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[3].useGroupPlayType; }, 1},
    {"the flags", {TMSL_ADVANCE_BEST_RUNNER, TMSL_CARRY_FORWARD_STATS, TMSL_COPY_INTER_ZONE_TEAM, TMSL_RETURN_FRONTEND_NO_USERS, TMSL_RETURN_FRONTEND_USERS_ELIMINATED},
     [](const CompetitionRecord &c) -> uint32_t {
         // Each flag adds 1, so the sum reaches 5 only if all five opcodes set theirs.
         return (uint32_t)(c.advanceBestRunner + c.carryForwardStats + c.copyInterZoneTeam + c.returnIfNoUsers + c.returnIfUsersEliminated);
     }, 5},
    {"PLAYOFF_ROUND", {TMSL_CREATE, 137, TMSL_PLAYOFF_ROUND, 59}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groups[48].roundCode; }, 59},
    // The element opcode consumes its one operand: the next word is an opcode again.
    {"TEAMID_DB_ELIM_REQUEST skips one word", {TMSL_TEAMID_DB_ELIM_REQUEST, TMSL_STAGE_TYPE, TMSL_GROUP_AMNT, 9}, [](const CompetitionRecord &c) -> uint32_t { return c.stage.groupCount * 256u + c.stage.stageType; }, 9 * 256},
};

// Besides the stored value, each row checks how many words its opcodes take. An opcode that read
// one operand too few or too many would have the interpreter treat the wrong word as the next
// opcode.
TEST(TournScript, EachOpcodeStoresItsField)
{
    for (const StoreCase &s : STORE_CASES) {
        // A new cup for every row keeps fields set by one case from satisfying the next.
        auto cup = tournCup();
        CompetitionRecord *c = &cup->competitions[0];
        Words words = s.words;
        // The rows leave out the end mark, and without it the run would go on past the vector. As
        // the last word it also makes the expected position equal to the size.
        words.push_back(TMSL_END);
        EXPECT_EQ(TOURN_runScript(c, words.data(), 0), (uint32_t)words.size()) << s.what;
        EXPECT_EQ(s.read(*c), s.expected) << s.what;
    }
}

// TMSL_CREATE takes one number whose range decides what is selected: 89 + 4 is group 4 and 68 + 3
// is stage 3. The selection lasts until another group is chosen, so the three later values all go
// to group 4, despite the selectors in between.
TEST(TournScript, CreateSelectsWhatTheNextOpcodesWrite)
{
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    // A stage selector records the stage and leaves the selected group alone.
    const Words words = {TMSL_CREATE, 89 + 4, TMSL_CREATE, 68 + 3, TMSL_GROUP_TEAM_AMNT, 5,
                         TMSL_CREATE, 13, TMSL_POINTS_WIN, 2, TMSL_CREATE, 50, TMSL_POINTS_DRAW, 7, TMSL_END};
    TOURN_runScript(c, words.data(), 0);
    EXPECT_EQ(c->stage.groups[4].teamCount, 5);
    EXPECT_EQ(c->stage.groups[4].pointsWin, 2);
    EXPECT_EQ(c->stage.groups[4].pointsDraw, 7);
    // Group 0 is the one written when no group has been selected, so a lost selection would show
    // up here.
    EXPECT_EQ(c->stage.groups[0].teamCount, 0);
    EXPECT_EQ(c->selectedStage, 3);
    EXPECT_EQ(c->selectedGroup, 4);
    // The kind is still the one left by selector 13, since 50 does not change it.
    EXPECT_EQ(c->selectorKind, 2); // 50 selects nothing
}

// A rule's slot comes from the opcode itself, as its distance from the first opcode of its family.
// The counter goes up with each opcode run, so it is neither the number of filled slots nor the
// highest slot in use.
TEST(TournScript, RuleOpcodesFillTheirOwnSlotAndCount)
{
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    const Words words = {TMSL_ADVANCE_RULE1, 14, 49, TMSL_ADVANCE_RULE1 + 2, 16, 91, TMSL_ADVANCE_RULE1, 15, 90,
                         TMSL_TIEBREAKER_RULE1 + 5, 31, TMSL_INGAME_TIEBREAKER_RULE1, 36, TMSL_INGAME_TIEBREAKER_RULE1, 35,
                         TMSL_QUALIFY_RULE1 + 4, 3, TMSL_END};
    TOURN_runScript(c, words.data(), 0);
    const GroupRules &r = c->stage.groups[0].rules;
    // ADVANCE_RULE1 twice overwrites slot 0 and counts both.
    EXPECT_EQ(r.advanceCount, 3);
    EXPECT_EQ(r.advancePlace[0], 15);
    EXPECT_EQ(r.advanceTarget[0], 90);
    EXPECT_EQ(r.advancePlace[2], 16);
    EXPECT_EQ(r.advanceTarget[2], 91);
    // One rule was given, and it went to slot 5. The count is 1 although slots 0 to 4 were not
    // written.
    EXPECT_EQ(r.tieBreakCount, 1);
    EXPECT_EQ(r.tieBreak[5], 31);
    // Both opcodes write slot 0, so the count reaches 2 while only the later value, 35, remains.
    EXPECT_EQ(r.inGameCount, 2);
    EXPECT_EQ(r.inGame[0], 35);
    EXPECT_EQ(r.qualifyCount, 1);
    EXPECT_EQ(r.qualify[4], 3);
}

// The same opcode sets the field to 1 in the table of store cases. The one difference here is
// replaying, which has to be set before the script runs.
TEST(TournScript, ReplayLeavesTheFrontEndRequestAlone)
{
    auto cup = tournCup();
    cup->replaying = 1;
    CompetitionRecord *c = &cup->competitions[0];
    const Words words = {TMSL_RETURN_FRONTEND, TMSL_END};
    TOURN_runScript(c, words.data(), 0);
    EXPECT_EQ(c->returnToFrontEnd, 0);
}

// Runs one script in three calls, each starting where the last one stopped. TOURN_runScript keeps
// what is already in the stage block, while TOURN_runStageScript clears it first; fields of the
// competition itself survive both.
TEST(TournScript, StagesRunOneAtATimeFromTheCursor)
{
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    const Words words = {TMSL_STAGE_AMNT, 2, TMSL_STAGE_TYPE, 1, TMSL_GROUP_AMNT, 2, TMSL_CREATE, 90,
                         TMSL_GROUP_TEAM_AMNT, 4, TMSL_STAGE_END,
                         TMSL_STAGE_TYPE, 2, TMSL_CREATE, 89, TMSL_GROUP_TEAM_AMNT, 2, TMSL_STAGE_END, TMSL_END};
    c->stage.groups[0].schedule = 7; // preset before the first stage, kept by it
    // The first stage takes ten words for five opcodes with an operand, plus the stage end, so the
    // cursor stops at 11, on the second stage's first opcode.
    uint32_t next = TOURN_runScript(c, words.data(), 0);
    EXPECT_EQ(next, 11u);
    EXPECT_EQ(c->stage.groups[0].schedule, 7u);
    EXPECT_EQ(c->stage.groups[1].teamCount, 4);
    EXPECT_EQ(c->stage.stageType, 1);

    // The second stage has three opcodes with operands and its end mark, seven words, which moves
    // the cursor from 11 to 18.
    TOURN_runStageScript(c, words.data(), c->scriptPos);
    EXPECT_EQ(c->scriptPos, 18u);
    EXPECT_EQ(c->stage.stageType, 2);
    EXPECT_EQ(c->stage.groupCount, 0);           // cleared with the stage block
    EXPECT_EQ(c->stage.groups[0].schedule, 0u);  // the preset table too
    EXPECT_EQ(c->stage.groups[1].teamCount, 0);
    EXPECT_EQ(c->stage.groups[0].teamCount, 2);
    EXPECT_EQ(c->stageCount, 2); // a competition field, not the stage block's
    // Only the end mark is left. It is read like any other opcode, so the cursor moves on by one
    // and TMSL_END stays behind as the current opcode.
    TOURN_runStageScript(c, words.data(), c->scriptPos);
    EXPECT_EQ(c->scriptPos, 19u);
    EXPECT_EQ(c->currentOpcode, (uint32_t)TMSL_END);
}

// The abort handler is a plain function without a context argument, so the message has to reach
// the test through a variable at file level.
std::string g_abort;

// Takes the place of the normal abort handler and returns, which lets the test look at what the
// interpreter does afterwards. Longer messages are cut to 255 characters, because vsnprintf keeps
// room for the closing zero.
void recordAbort(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_abort = text;
}

// 56 has no handler. The run ends just after it, at position 3, so the stage type set before it
// stays and the group count after it is not read.
TEST(TournScript, AnOpcodeWithoutAHandlerAborts)
{
    DbgAbortHandler old = DBG_setabort(recordAbort);
    // Emptied first, so the text found later can only come from this run.
    g_abort.clear();
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    const Words words = {TMSL_STAGE_TYPE, 4, 56, TMSL_GROUP_AMNT, 3, TMSL_END};
    EXPECT_EQ(TOURN_runScript(c, words.data(), 0), 3u);
    // The handler applies to the whole process. Left in place, it would turn an abort in a later
    // test into a silent note in g_abort.
    DBG_setabort(old);
    EXPECT_NE(g_abort.find("TOURN_runScript"), std::string::npos) << g_abort;
    EXPECT_EQ(c->stage.stageType, 4);
    EXPECT_EQ(c->stage.groupCount, 0); // nothing after it runs
}

// The table is indexed by opcode number, so a missing or extra row would shift the names behind
// it. The samples include the last opcodes of two rule families, where such a shift would show.
TEST(TournOpcodes, TheTableNamesEveryOpcode)
{
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_SEED_QUALIFIER].name, "SEED QUALIFIER");
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_USE_GROUP_PLAYTYPE].name, "USE GROUP PLAYTYPE");
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_COPY_INTER_ZONE_TEAM].name, "COPY OF INTER-ZONE TEAM THAT HAS TRANSFERRED");
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_END].name, "TMSL_END");
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_ADVANCE_RULE1 + 7].name, "ADVANCE_RULE8");
    EXPECT_STREQ(TMSL_opcodeTable[TMSL_QUALIFY_RULE1 + 4].name, "QUALIFY_RULE5");
    // One counter per family, indexed by the family value itself, so each value in the table has
    // to lie between 0 and 4.
    int32_t slots[5] = {};
    for (int32_t op = 0; op < TMSL_OPCODES; ++op)
        slots[TMSL_opcodeTable[op].family]++;
    // The counts give the number of slots a family can address. Eight advance opcodes run from
    // TMSL_ADVANCE_RULE1 to TMSL_ADVANCE_RULE1 + 7, and the in-game tie-break has a single one, so
    // repeating it can only overwrite.
    EXPECT_EQ(slots[TMSL_ADVANCE], 8);
    EXPECT_EQ(slots[TMSL_TIEBREAK], 6);
    EXPECT_EQ(slots[TMSL_INGAME], 1);
    EXPECT_EQ(slots[TMSL_QUALIFY], 5);
}

} // namespace
