// The user cup builder: a league, groups then a play-off tree, or a tree
// alone, every group and tie with its own points, tie-breaks and legs.
#include "game/data/tourn/tourn_userscript.h"

#include "game/data/tourn/tourn_opcodes.h"
#include "game/data/tourn/tourn_script.h"

#include "engine/debug/print.h"

namespace {

// Checks a user's cup set-up and writes it out as a stage script, which is then run on the cup's
// competition 0. The words collect in one static buffer with a running count, shared by the emit
// functions and reset at the start of a build. A league or group stage writes its groups directly;
// a tree writes each tie as a group of two. The last script stays in the buffer for reading until
// the next build.
constexpr int32_t BUFFER_WORDS = 8192;

uint32_t g_buffer[BUFFER_WORDS];
int32_t g_count;

// ties counts the whole tree, one fewer than its teams, since a tie knocks out one team.
struct Tree {
    uint8_t code; // 0 when the team count is no tree size
    uint8_t ties;
};

Tree treeOf(int32_t teams)
{
    switch (teams) {
    case 2: return {60, 1};
    case 4: return {61, 3};
    case 8: return {62, 7};
    case 16: return {63, 15};
    case 32: return {64, 31};
    default: return {0, 0};
    }
}

// The round of tie t: the first round's ties first, the final last.
uint8_t roundCode(int32_t treeCode, int32_t tie)
{
    static const uint8_t ROUNDS[5] = {54, 55, 56, 57, 59};
    int32_t round = 4 - (treeCode - 60); // the first round of a tree of 2 is the final
    int32_t first = 0;
    // Steps over whole rounds, halving the size. In a tree of 8 (code 62) ties 0 to 3 give 56,
    // ties 4 and 5 give 57, and tie 6, the final, gives 59.
    for (int32_t size = 1 << (treeCode - 60); size >= 1 && tie >= first + size; size /= 2) {
        first += size;
        ++round;
    }
    return ROUNDS[round < 4 ? round : 4];
}

// Pairs of teams times meetings: 4 teams meeting twice make 4 * 3 / 2 * 2 = 12.
int32_t groupFixtures(int32_t teams, int32_t meetings)
{
    return teams * (teams - 1) / 2 * meetings;
}

int32_t refuse(const char *why)
{
    PRINT_printf(PRINT_ALERT, "TOURN_checkUserCup - %s\n", why);
    return -2;
}

// A word past the buffer's end is dropped without a report, and the count stays at the limit.
void emit(uint32_t word)
{
    if (g_count < BUFFER_WORDS)
        g_buffer[g_count++] = word;
}

void emit(uint32_t op, uint32_t a)
{
    emit(op);
    emit(a);
}

void emitGroup(int32_t g, int32_t teams, int32_t legs, int32_t advancing, uint8_t round, bool playoff)
{
    emit(TMSL_CREATE, TMSL_GROUP_BASE + (uint32_t)g);
    emit(TMSL_GROUP_TEAM_AMNT, (uint32_t)teams);
    if (playoff)
        emit(TMSL_PLAYOFF_ROUND, round);
    emit(TMSL_TEAM_MATCHNUM, (uint32_t)legs);
    emit(TMSL_MATCH_PLAY_TYPE, 42);
    // One-match ties are decided by wins; longer ties by the goals.
    bool longTie = playoff && legs >= 2;
    // With no points at all, teams in a longer tie stay level on points and the tie-breaks decide.
    emit(TMSL_POINTS_WIN, longTie ? 0 : 3);
    emit(TMSL_POINTS_DRAW, longTie ? 0 : 1);
    emit(TMSL_POINTS_LOSE, 0);
    if (playoff)
        emit(TMSL_INGAME_TIEBREAKER_RULE1, legs <= 1 ? 35 : 36);
    static const uint8_t GROUP_BREAKS[] = {27, 22, 30, 32};
    static const uint8_t SHORT_BREAKS[] = {28};
    static const uint8_t LONG_BREAKS[] = {22, 25, 32};
    const uint8_t *breaks = !playoff ? GROUP_BREAKS : longTie ? LONG_BREAKS : SHORT_BREAKS;
    int32_t count = !playoff ? 4 : longTie ? 3 : 1;
    for (int32_t k = 0; k < count; ++k)
        emit(TMSL_TIEBREAKER_RULE1 + (uint32_t)k, breaks[k]);
    // Three words a rule: the rule, the place code from 14 up, and the target. In a group stage
    // TMSL_OUT as target makes the team an open qualifier, which any tie of the next stage may
    // take.
    for (int32_t k = 0; k < advancing; ++k) {
        emit(TMSL_ADVANCE_RULE1 + (uint32_t)k);
        emit(14 + (uint32_t)k);
        emit(TMSL_OUT);
    }
    emit(TMSL_SCHEDULE_TYPE, TMSL_SCHEDULE_ROUND_ROBIN);
}

void emitStageHead(int32_t s, int32_t type, int32_t groups, uint8_t treeCode)
{
    emit(TMSL_CREATE, TMSL_STAGE_BASE + (uint32_t)s);
    emit(TMSL_STAGE_TYPE, (uint32_t)type);
    emit(TMSL_GROUP_AMNT, (uint32_t)groups);
    emit(TMSL_MATCH_PLAY_TYPE, 42);
    // The tree size is written for play-offs alone; callers pass 0 for the other types.
    if (type == 2)
        emit(TMSL_PLAYOFF_TREE_SIZE, treeCode);
}

void emitTree(int32_t s, int32_t teams, int32_t legs, int32_t finalLegs)
{
    Tree tree = treeOf(teams);
    emitStageHead(s, 2, tree.ties, tree.code);
    for (int32_t t = 0; t < tree.ties; ++t) {
        uint8_t round = roundCode(tree.code, t);
        // The last tie has round 59 and takes the final's own number of legs.
        emitGroup(t, 2, round == 59 ? finalLegs : legs, 1, round, true);
    }
    emit(TMSL_STAGE_END);
}

int32_t treeFixtures(int32_t teams, int32_t legs, int32_t finalLegs)
{
    Tree tree = treeOf(teams);
    // The final is counted apart: 8 teams with 2 legs and a single final make 6 * 2 + 1 = 13.
    return tree.ties ? (tree.ties - 1) * legs + finalLegs : 0;
}

} // namespace

// Returns 1 for a set-up it accepts and -2 for one it refuses, with the reason printed. It changes
// nothing in the set-up.
int32_t TOURN_checkUserCup(const CupSetup *s)
{
    int32_t teams = s->userTeamTotal;
    if (s->userFormat > 2)
        return refuse("no such format");
    if (teams > TOURN_SETUP_TEAMS || s->userTeamCount > TOURN_SETUP_TEAMS)
        return refuse("more teams than the set-up's list holds");
    if (s->userStartMonth > 11)
        return refuse("no such start month");
    if (s->userFormat == 0) {
        if (teams < 2)
            return refuse("a league of fewer than 2 teams");
        if (groupFixtures(teams, s->userMeetings) > TOURN_FIXTURES)
            return refuse("more fixtures than a stage holds");
    } else if (s->userFormat == 1) {
        int32_t groups = s->userGroups;
        // Must come before the remainder and division below, which a group count of 0 would break.
        if (groups == 0 || groups > TOURN_GROUPS)
            return refuse("no group or more than 49");
        if (teams % groups != 0)
            return refuse("the teams do not share out into the groups");
        int32_t perGroup = teams / groups;
        if (perGroup < 2)
            return refuse("a group of fewer than 2 teams");
        if (s->userQualifiers > 8 || s->userQualifiers > perGroup)
            return refuse("more qualifiers than advance rules or than a group holds");
        // The two stages are tested apart, because the fixture total starts again from 0 with a
        // new stage.
        if (groups * groupFixtures(perGroup, s->userMeetings) > TOURN_FIXTURES ||
            treeFixtures(groups * s->userQualifiers, s->userTieLegs, s->userFinalLegs) > TOURN_FIXTURES)
            return refuse("more fixtures than a stage holds");
    } else if (treeFixtures(teams, s->userTieLegs, s->userFinalLegs) > TOURN_FIXTURES) {
        return refuse("more fixtures than a stage holds");
    }
    return 1;
}

int32_t TOURN_buildUserScript(TournamentRecord *cup)
{
    CupSetup &s = cup->setup;
    g_count = 0;
    int32_t result = TOURN_checkUserCup(&s);
    if (result == 1) {
        int32_t teams = s.userTeamTotal;
        emit(TMSL_STAGE_AMNT, s.userFormat == 1 ? 2 : 1);
        if (s.userFormat == 0) {
            // Written back into the cup's own set-up, as s is a reference to it.
            s.userGroups = 1;
            emitStageHead(0, 4, 1, 0);
            emitGroup(0, teams, s.userMeetings, 1, 0, false);
            emit(TMSL_STAGE_END);
        } else if (s.userFormat == 1) {
            // Divides evenly, because TOURN_checkUserCup has already refused a remainder.
            int32_t perGroup = teams / s.userGroups;
            emitStageHead(0, 1, s.userGroups, 0);
            for (int32_t g = 0; g < s.userGroups; ++g)
                emitGroup(g, perGroup, s.userMeetings, s.userQualifiers, 0, false);
            emit(TMSL_STAGE_END);
            emitTree(1, s.userGroups * s.userQualifiers, s.userTieLegs, s.userFinalLegs);
        } else {
            emitTree(0, teams, s.userTieLegs, s.userFinalLegs);
        }
    }
    // Also reached by a refused set-up, whose script is this one word. It still runs, and the
    // caller learns of the refusal from the result.
    emit(TMSL_END);
    TOURN_runScript(TOURN_getComp(cup, 0), g_buffer, 0);
    return result;
}

// Hands out the static buffer itself and not a copy, so the next build changes the words behind
// the pointer.
const uint32_t *TOURN_getUserScript(int32_t *count)
{
    *count = g_count;
    return g_buffer;
}
