// Career seasons. The league table below is the whole of what differs from
// league to league; every list is bounded by the record's arrays, and every
// draw has a candidate left before it starts, so no redraw can go on forever.
#include "game/data/tourn/tourn_career.h"

#include "engine/debug/print.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/match/honours.h"

#include "game/data/db/kvdb_league.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Carries a career from one season to the next through the shared season record. TOURN_initSeason
// fills that record from the set-up and starts the first cup. TOURN_nextSeason calls
// TOURN_seasonEnd, which turns the final table and the cup winners into honours, promotion,
// relegation and qualification, then starts a new cup unless the career is over. Order matters
// within a season end: honours and qualification read the final order, and continental list B is
// drawn after list A because it avoids the teams in A.
constexpr int32_t LEAGUES = 16;
constexpr int32_t LIST_A = 32;
constexpr int32_t LIST_B = 16;
constexpr int32_t LIST_C = 32;
constexpr uint16_t REGION_LEAGUE = 66;
constexpr uint16_t LIST_A_LEAGUE = 65;
// Matches the eight slots of lowerDivision in the stored set-up.
constexpr int32_t LOWER_MAX = 8;

// Bits are combined in a team's honourFlags entry, so one team can hold several: a champion that
// also wins the cup gets DOUBLE, CUP and CHAMPION.
enum : uint16_t {
    HONOUR_TREBLE = 1 << 0,
    HONOUR_DOUBLE = 1 << 1,
    HONOUR_CUP_CONTINENTAL = 1 << 2,
    HONOUR_CONTINENTAL = 1 << 3,
    HONOUR_CHAMPION = 1 << 4,
    HONOUR_RUNNER_UP = 1 << 5,
    HONOUR_CUP = 1 << 6,
    HONOUR_COMP1 = 1 << 7,
    HONOUR_COMP2 = 1 << 8,
};

// What one final rank earns. With kind 2, code 0 leads to the qualifiers of list A and another
// code to those of list B; kind 1 leads to list C.
struct Place {
    uint8_t kind, code; // kind 0: the place qualifies for nothing
};
// A club that begins its career already qualified with kind 2, and the code it begins with.
struct Starter {
    uint16_t team;
    uint8_t code;
};
// One league's rules. Unused trailing entries are zero, which the loops over them take as no place
// or no team, and a zero first marks an index without a row.
struct LeagueRow {
    uint16_t first, second;
    // relegated also serves as the promotion count. aPicks and bPicks say how many teams the
    // league sends to lists A and B when it is not the user's own.
    uint8_t relegated, aPicks, bPicks;
    // Indexed by final rank from 0, so places[2] is what third place earns.
    Place places[6];
    Starter kind2[4];
    uint16_t kind1[3];
};

// By league index (cup type - 5); 12 and 20 (indexes 7 and 15) have no row.
const LeagueRow ROWS[LEAGUES] = {
    {13, 14, 3, 1, 2, {{2, 1}, {2, 1}, {2, 0}, {1, 1}, {1, 1}}, {{8, 0}, {11, 1}, {1, 1}}, {2, 9, 5}},
    {19, 20, 3, 2, 2, {{2, 1}, {2, 1}, {2, 0}, {2, 0}, {1, 1}, {1, 1}}, {{28, 0}, {33, 0}, {21, 1}, {32, 1}}, {38, 29}},
    {16, 17, 3, 1, 2, {{2, 1}, {2, 1}, {2, 0}, {1, 1}, {1, 1}}, {{66, 0}, {69, 1}, {73, 1}}, {59}},
    {31, 32, 3, 2, 2, {{2, 1}, {2, 1}, {2, 0}, {2, 0}, {1, 1}, {1, 1}}, {{47, 0}, {44, 0}, {46, 1}, {45, 1}}, {43, 50, 52}},
    {25, 26, 3, 1, 2, {{2, 1}, {2, 1}, {2, 0}, {1, 1}, {1, 1}}, {{246, 0}, {247, 1}, {637, 1}}, {642, 245}},
    {50, 51, 2, 1, 0, {{2, 0}, {1, 1}}, {{86, 0}}, {80, 77, 78}},
    {53, 54, 2, 2, 2, {{2, 1}, {2, 1}, {2, 0}, {2, 0}, {1, 1}, {1, 1}}, {{461, 0}, {241, 0}, {243, 1}, {242, 1}}, {452, 244}},
    {},
    {4, 5, 2, 1, 0, {{2, 0}, {1, 1}, {1, 1}}, {{229, 0}}, {674, 231}},
    {22, 23, 3, 1, 1, {{2, 1}, {2, 0}, {1, 1}, {1, 1}, {1, 1}}, {{279, 0}, {280, 1}}, {278, 730}},
    {56, 57, 2, 1, 0, {{2, 0}, {1, 1}}, {{432, 0}}, {321}},
    {28, 29, 3, 1, 0, {{2, 0}, {1, 1}}, {{720, 0}}, {}},
    {80, 81, 1, 2, 0, {{2, 0}, {2, 0}, {1, 1}}, {{209, 1}, {779, 0}}, {254, 207}},
    {41, 42, 2, 2, 0, {{2, 0}, {2, 0}, {1, 1}}, {{298, 0}, {821, 0}}, {919}},
    {},
    {10, 11, 2, 2, 0, {{2, 0}, {2, 0}, {1, 1}}, {{269, 0}}, {1443}},
};

// Teams that top up list A after the league draws, taken in this order while there is room.
constexpr uint16_t FIXED_A[] = {875, 263, 285, 297, 834, 438, 311, 951, 409, 211, 267, 431, 266};
constexpr uint16_t FIXED_B[] = {328, 923, 898, 327};

const LeagueRow *rowOf(int32_t leagueIndex)
{
    // Null covers both an index out of range and an empty row, so callers need only one test.
    return leagueIndex >= 0 && leagueIndex < LEAGUES && ROWS[leagueIndex].first ? &ROWS[leagueIndex] : nullptr;
}

bool editionType(int32_t leagueIndex)
{
    // Seasons of these two indexes have no league row, and TOURN_seasonEnd closes them without a
    // table, promotion or qualification.
    return leagueIndex == 7 || leagueIndex == 15;
}

std::vector<uint16_t> leagueTeams(int32_t league)
{
    uint16_t ids[KVDB_LEAGUEIDS * 4];
    int32_t n = TOURN_listLeague(league, ids, (int32_t)(sizeof ids / sizeof ids[0]));
    return std::vector<uint16_t>(ids, ids + n);
}

bool listed(const uint16_t *list, int32_t count, uint16_t team)
{
    return std::find(list, list + count, team) != list + count;
}

template <size_t N> void append(uint16_t (&list)[N], uint16_t &count, uint16_t team)
{
    // A full list drops the team silently. The bound is the array's own size, so a caller that
    // wants a shorter list must test the count itself.
    if (count < N)
        list[count++] = team;
}

// A list of next season's competition, begun with the league's own qualifiers.
uint16_t startList(uint16_t (&list)[TOURN_SEASON_LIST], const uint16_t (&qualifiers)[6], uint16_t count)
{
    // Entries past the count stay 0, meaning no team. The count returned is where the caller goes
    // on appending.
    std::fill(std::begin(list), std::end(list), 0);
    uint16_t n = 0;
    for (int32_t k = 0; k < count && k < 6; ++k)
        append(list, n, qualifiers[k]);
    return n;
}

// r swaps of two entries among the first `used`, as the lists are shuffled.
void shuffle(TournamentRecord *cup, uint16_t *list, uint32_t used)
{
    // Makes 0 to 63 swaps; an entry may be swapped with itself. used must not be 0, since it
    // divides below. Draws of 72 and 200 with used at 32 swap entries 8 and 8, which changes
    // nothing.
    uint32_t r = TOURN_random(cup) % 64;
    for (uint32_t k = 0; k < r; ++k) {
        uint32_t a = (TOURN_random(cup) % 128) % used;
        uint32_t b = (TOURN_random(cup) % 256) % used;
        std::swap(list[a], list[b]);
    }
}

// A random team of the league not among `taken`; 0 (no draw) when none is left.
uint16_t drawNew(TournamentRecord *cup, const std::vector<uint16_t> &teams, const uint16_t *taken, int32_t count)
{
    // Proves that the loop below can end. An empty league also leaves here, before its size is
    // used as a divisor.
    bool any = std::any_of(teams.begin(), teams.end(), [&](uint16_t t) { return !listed(taken, count, t); });
    if (!any)
        return 0;
    for (;;) {
        uint16_t t = teams[TOURN_random(cup) % (uint32_t)teams.size()];
        if (!listed(taken, count, t))
            return t;
    }
}

void setFlag(SeasonRecord *s, uint16_t team, uint16_t bit)
{
    // Unused slots of seasonTeams may hold 0, so without this test a missing winner could mark one
    // of them.
    if (team == 0)
        return;
    for (int32_t i = 0; i < TOURN_SEASON_LIST; ++i)
        if (s->seasonTeams[i] == team) {
            // Only the first matching slot is marked; a team that is not in seasonTeams gets no
            // honour.
            s->honourFlags[i] |= bit;
            return;
        }
}

bool compComplete(TournamentRecord *cup, int32_t n)
{
    // The count is tested first so that a competition the cup does not have is not read.
    return n < cup->compCount && cup->competitions[n].complete;
}

uint16_t winnerOf(TournamentRecord *cup, int32_t n)
{
    if (n >= cup->compCount)
        return 0;
    // No winner and a bye both become 0, the value that setFlag and the honours tests treat as
    // nobody.
    int32_t w = TOURN_getWinner(cup, n);
    return w > 0 && w != TOURN_BYE ? (uint16_t)w : 0;
}

uint16_t runnerUpOf(TournamentRecord *cup, int32_t n)
{
    if (n >= cup->compCount)
        return 0;
    int32_t w = TOURN_getRunnerUp(cup, n);
    return w > 0 && w != TOURN_BYE ? (uint16_t)w : 0;
}

void promote(TournamentRecord *cup, SeasonRecord *s)
{
    // Picks the promoted teams and marks their slots, which TOURN_seasonEnd later refills with
    // relegated teams.
    std::fill(std::begin(s->promotedSlots), std::end(s->promotedSlots), 0);
    std::fill(std::begin(s->promoted), std::end(s->promoted), 0);
    uint32_t lower = std::min<uint32_t>(s->lowerDivisionCount, LOWER_MAX);
    // An empty second division promotes nobody; one smaller than the
    // promotion count promotes each of its teams once.
    int32_t count = (int32_t)std::min<uint32_t>({s->promotionCount, lower, 5u});
    if (count < s->promotionCount)
        PRINT_printf(PRINT_ALERT, "TOURN_seasonEnd - %d promotions from a second division of %u teams\n",
                     s->promotionCount, lower);
    if (lower == 0)
        return;
    // Starts at a random slot and wraps round, so no team is taken twice as long as count does not
    // exceed lower. With 8 teams, 3 promotions and a start at 6, slots 6, 7 and 0 go up.
    uint32_t slot = TOURN_random(cup) % lower;
    for (int32_t k = 0; k < count; ++k) {
        s->promotedSlots[slot] = 1;
        s->promoted[k] = s->lowerDivision[slot];
        slot = (slot + 1) % lower;
    }
}

// Step 8 of a season end: the club's entry for next season.
void qualifyClub(SeasonRecord *s, const LeagueRow &row, int32_t previousKind, uint16_t nationalCupWinner)
{
    // The club's old kind is wiped here, which is why the caller passes it in as previousKind.
    s->countA = s->countB = s->countC = 0;
    s->qualificationKind = 0;
    s->qualificationCode = 0;
    // An unranked club has rank 65535 and so gets nothing from the table.
    if (s->finalRank < 6) {
        s->qualificationKind = row.places[s->finalRank].kind;
        s->qualificationCode = row.places[s->finalRank].code;
    }
    bool wonContinental = s->continentalWinner != 0 && s->continentalWinner == s->club;
    // Winning the kind 2 competition outranks the table: the club returns with code 1 and goes to
    // the B qualifiers whatever its rank.
    if (previousKind == 2 && wonContinental) {
        s->qualificationKind = 2;
        s->qualificationCode = 1;
        append(s->qualifiersB, s->countB, s->club);
    } else if (s->qualificationKind == 2) {
        if (s->qualificationCode == 0)
            append(s->qualifiersA, s->countA, s->club);
        else
            append(s->qualifiersB, s->countB, s->club);
    } else if (s->qualificationKind == 1) {
        // Reached only when the table gave no place. A club ranked ninth that won the national
        // cup, or that won its continental competition with kind 1, gets kind 1 and code 0.
        append(s->qualifiersC, s->countC, s->club);
    } else if ((wonContinental && previousKind == 1) || (!wonContinental && nationalCupWinner == s->club)) {
        s->qualificationKind = 1;
        s->qualificationCode = 0;
        append(s->qualifiersC, s->countC, s->club);
    }
}

void qualifyOthers(SeasonRecord *s, const LeagueRow &row)
{
    // Relies on topSix from TOURN_setSeasonHonours and on the club's new kind from qualifyClub, so
    // it runs after both.
    s->otherQualifiedCount = 0;
    for (int32_t k = 0; k < 6; ++k) {
        const Place &p = row.places[k];
        uint16_t team = s->topSix[k];
        // Only teams with the club's own kind count, as the lists of the other kind are not built.
        // In the first row, a club in third place has kind 2: ranks 0 and 1 join the B qualifiers,
        // ranks 3 and 4 are skipped.
        if (p.kind == 0 || team == 0 || team == s->club || p.kind != s->qualificationKind)
            continue;
        s->otherQualified[s->otherQualifiedCount] = team;
        s->otherQualifiedCodes[s->otherQualifiedCount++] = p.code;
        if (p.kind == 1)
            append(s->qualifiersC, s->countC, team);
        else if (p.code == 0)
            append(s->qualifiersA, s->countA, team);
        else
            append(s->qualifiersB, s->countB, team);
    }
}

} // namespace

void TOURN_clearHonours()
{
    *MATCH_getHonours() = MatchHonours{};
}

void TOURN_loadLowerDivision()
{
    SeasonRecord *s = TOURN_getSeason(nullptr);
    // Cleared before the row is looked up, so a league without a row ends with an empty second
    // division.
    std::fill(std::begin(s->lowerDivision), std::end(s->lowerDivision), 0);
    s->lowerDivisionCount = 0;
    const LeagueRow *row = rowOf(s->leagueIndex);
    if (!row)
        return;
    std::vector<uint16_t> teams = leagueTeams(row->second);
    if (teams.size() > (size_t)LOWER_MAX)
        PRINT_printf(PRINT_ALERT, "TOURN_loadLowerDivision - second division %d has %d teams, %d kept\n",
                     row->second, (int32_t)teams.size(), LOWER_MAX);
    int32_t n = std::min<int32_t>((int32_t)teams.size(), LOWER_MAX);
    std::copy(teams.begin(), teams.begin() + n, s->lowerDivision);
    s->lowerDivisionCount = (uint16_t)n;
}

void TOURN_loadRegionTeams()
{
    SeasonRecord *s = TOURN_getSeason(nullptr);
    // listB is also what TOURN_buildContinentalB fills, so whichever of the two runs last replaces
    // the other's teams.
    std::fill(std::begin(s->listB), std::end(s->listB), 0);
    std::vector<uint16_t> teams = leagueTeams(REGION_LEAGUE);
    int32_t n = std::min<int32_t>((int32_t)teams.size(), TOURN_SEASON_LIST);
    std::copy(teams.begin(), teams.begin() + n, s->listB);
}

int32_t TOURN_isUserLeague(int32_t leagueId)
{
    // Compares with the first division only; the id of the second division gives 0.
    const LeagueRow *row = rowOf(TOURN_getSeason(nullptr)->leagueIndex);
    return row && leagueId != 0 && row->first == leagueId ? 1 : 0;
}

int32_t TOURN_isSeasonLeague(int32_t leagueId)
{
    // Before a career has begun the cleared state names no club and no
    // league, whatever its league index reads.
    return TOURN_getSeason(nullptr)->club != 0 && TOURN_isUserLeague(leagueId) ? 1 : 0;
}

void TOURN_setCupWinnerBits(TournamentRecord *cup)
{
    SeasonRecord *s = TOURN_getSeason(cup);
    // Each competition is tested by itself, so one still being played does not hold back the
    // other's bit. Repeated calls add nothing new.
    if (compComplete(cup, 1))
        setFlag(s, winnerOf(cup, 1), HONOUR_COMP1);
    if (compComplete(cup, 2))
        setFlag(s, winnerOf(cup, 2), HONOUR_COMP2);
}

void TOURN_setSeasonHonours()
{
    SeasonRecord *s = TOURN_getSeason(nullptr);
    // Saves the first six ranks for qualifyOthers; finalOrder must be filled before this call.
    std::copy(s->finalOrder, s->finalOrder + 6, s->topSix);
    uint16_t cup = s->cupWinner, continental = s->continentalWinner, champion = s->finalOrder[0];
    // The test for a non-zero cup winner keeps two missing winners from counting as a match. The
    // honours do not exclude one another: a team that wins all three competitions ends with the
    // flags 1, 2, 4, 8, 16 and 64, which make 95.
    if (cup && cup == champion && cup == continental)
        setFlag(s, cup, HONOUR_TREBLE);
    if (cup && cup == continental)
        setFlag(s, cup, HONOUR_CUP_CONTINENTAL);
    if (cup && cup == champion)
        setFlag(s, cup, HONOUR_DOUBLE);
    setFlag(s, s->finalOrder[1], HONOUR_RUNNER_UP);
    setFlag(s, continental, HONOUR_CONTINENTAL);
    setFlag(s, cup, HONOUR_CUP);
    setFlag(s, champion, HONOUR_CHAMPION);
}

void TOURN_buildContinentalA(TournamentRecord *cup)
{
    SeasonRecord *s = TOURN_getSeason(cup);
    // The list grows in order of priority: own qualifiers, draws from the other leagues, FIXED_A,
    // then LIST_A_LEAGUE. For league index 0 the other rows ask for 19 picks, so the last two
    // sources fill most of what is left of the 32.
    uint16_t n = startList(s->listA, s->qualifiersA, s->countA);
    for (int32_t league = 0; league < LEAGUES; ++league) {
        const LeagueRow *row = rowOf(league);
        if (!row || league == s->leagueIndex || row->aPicks == 0)
            continue;
        std::vector<uint16_t> teams = leagueTeams(row->first);
        if (teams.empty())
            continue;
        uint32_t count = (uint32_t)teams.size();
        // Both positions are drawn for each league, but the second is used only when aPicks is
        // above 1.
        uint32_t i = TOURN_random(cup) % count;
        uint32_t j = TOURN_random(cup) % count;
        // A league of one team has no second to draw.
        while (count > 1 && j == i)
            j = TOURN_random(cup) % count;
        append(s->listA, n, teams[i]);
        if (row->aPicks > 1 && count > 1)
            append(s->listA, n, teams[j]);
    }
    // The test against LIST_A is needed because append stops only at the array's 80 entries, not
    // at 32.
    for (uint16_t team : FIXED_A)
        if (n < LIST_A && !listed(s->listA, n, team))
            append(s->listA, n, team);
    for (uint16_t team : leagueTeams(LIST_A_LEAGUE))
        if (n < LIST_A && !listed(s->listA, n, team))
            append(s->listA, n, team);
    // Shuffles all 32 places, so if the sources ran short the zeros are mixed in as well.
    shuffle(cup, s->listA, LIST_A);
}

void TOURN_buildContinentalB(TournamentRecord *cup)
{
    SeasonRecord *s = TOURN_getSeason(cup);
    uint16_t n = startList(s->listB, s->qualifiersB, s->countB);
    for (int32_t league = 0; league < LEAGUES; ++league) {
        const LeagueRow *row = rowOf(league);
        if (!row || league == s->leagueIndex || row->bPicks == 0)
            continue;
        std::vector<uint16_t> teams = leagueTeams(row->first);
        for (int32_t k = 0; k < row->bPicks && !teams.empty(); ++k) {
            // Drawing against the finished listA keeps a team out of both competitions, so
            // TOURN_buildContinentalA must have run for the same season. A 0 means the whole
            // league is already in list A.
            uint16_t team = drawNew(cup, teams, s->listA, LIST_A);
            if (team == 0)
                break;
            append(s->listB, n, team);
        }
    }
    // Fills up to 16 places; as in list A, the limit has to be tested here because the array is
    // longer.
    for (uint16_t team : FIXED_B)
        if (n < LIST_B)
            append(s->listB, n, team);
    shuffle(cup, s->listB, LIST_B);
}

void TOURN_buildContinentalC(TournamentRecord *cup)
{
    SeasonRecord *s = TOURN_getSeason(cup);
    uint16_t n = startList(s->listC, s->qualifiersC, s->countC);
    // One team per league and pass spreads the places. Up to 6 qualifiers and two passes over 13
    // other leagues make 32; a third pass fills gaps and may run beyond that.
    for (int32_t pass = 0; pass < 3; ++pass)
        for (int32_t league = 0; league < LEAGUES; ++league) {
            const LeagueRow *row = rowOf(league);
            if (!row || league == s->leagueIndex)
                continue;
            uint16_t team = drawNew(cup, leagueTeams(row->first), s->listC, n);
            if (team != 0)
                append(s->listC, n, team);
        }
    // Entries after the first 32 keep their positions.
    shuffle(cup, s->listC, LIST_C);
}

void TOURN_initSeason(TournamentRecord *cup, const CupSetup *setup)
{
    TOURN_clearSeason();
    TOURN_clearHonours();
    SeasonRecord *s = TOURN_getSeason(cup);
    // Cup type 5 becomes index 0. A type below 5 wraps to a large value, for example 4 to 65535,
    // and rowOf then finds no row.
    s->leagueIndex = (uint16_t)(setup->cupType - 5);
    s->club = setup->userTeamCount > 0 ? setup->userTeams[0] : 0;
    const LeagueRow *row = rowOf(s->leagueIndex);
    if (row) {
        s->relegationCount = row->relegated;
        // Equal counts keep the first division the same size from season to season.
        s->promotionCount = row->relegated;
        // Reads the league index from the season record, so it has to come after the index is set.
        TOURN_loadLowerDivision();
        std::vector<uint16_t> first = leagueTeams(row->first);
        int32_t n = std::min<int32_t>((int32_t)first.size(), TOURN_SEASON_LIST);
        std::copy(first.begin(), first.begin() + n, s->nextLeague);
        // Gives the club its entry for the first season, when there is no earlier table. In the
        // first row, club 8 starts with kind 2 and code 0, club 11 with kind 2 and code 1.
        for (const Starter &k : row->kind2)
            if (k.team != 0 && k.team == s->club) {
                s->qualificationKind = 2;
                s->qualificationCode = k.code;
            }
        // kind1 is looked at only if no kind 2 entry matched, so the higher kind wins.
        if (s->qualificationKind == 0)
            for (uint16_t team : row->kind1)
                if (team != 0 && team == s->club)
                    s->qualificationKind = 1;
    }
    TOURN_initCup(cup, setup);
    TOURN_storeSeason(cup);
}

int32_t TOURN_seasonEnd(TournamentRecord *cup)
{
    SeasonRecord *s = TOURN_getSeason(cup);
    std::fill(std::begin(s->honourFlags), std::end(s->honourFlags), 0);
    if (editionType(s->leagueIndex)) {
        // The first such season lets the career go on; a later one ends it with outcome 2.
        s->careerOutcome = s->seasonNumber > 1 ? 2 : 1;
        cup->careerOver = s->careerOutcome == 2;
        s->seasonNumber++;
        return 0;
    }
    const LeagueRow *row = rowOf(s->leagueIndex);
    std::fill(std::begin(s->qualifiersA), std::end(s->qualifiersA), 0);
    std::fill(std::begin(s->qualifiersB), std::end(s->qualifiersB), 0);
    std::fill(std::begin(s->qualifiersC), std::end(s->qualifiersC), 0);
    TOURN_clearHonours();

    // Step 2: the final table.
    std::fill(std::begin(s->finalOrder), std::end(s->finalOrder), 0);
    const GroupRecord &table = cup->competitions[0].stage.groups[0];
    int32_t teams = std::min<int32_t>(table.teamCount, TOURN_GROUP_TEAMS);
    // 65535 stands for not found, and the test in the loop keeps the first match.
    s->finalRank = 65535;
    for (int32_t i = 0; i < teams; ++i) {
        s->finalOrder[i] = table.standings[i].teamId;
        if (s->finalOrder[i] == s->club && s->finalRank == 65535)
            s->finalRank = (uint16_t)i;
    }
    if (s->finalRank == 65535)
        PRINT_printf(PRINT_ALERT, "ERROR: TM Season team not ranked!!!\n");

    // Steps 3 and 4.
    promote(cup, s);
    // Repeats the limits used in promote, so it equals the number of entries filled in
    // s->promoted.
    int32_t promoted = std::min<int32_t>({s->promotionCount, s->lowerDivisionCount, LOWER_MAX, 5});
    int32_t relegated = std::min<int32_t>({s->relegationCount, teams, 3});
    std::fill(std::begin(s->relegated), std::end(s->relegated), 0);
    // Taken from the bottom up: with 20 teams and 3 to go down, these are indexes 19, 18 and 17.
    for (int32_t k = 0; k < relegated; ++k)
        s->relegated[k] = s->finalOrder[teams - 1 - k];

    // Step 5.
    s->cupWinner = winnerOf(cup, 1);
    s->cupRunnerUp = runnerUpOf(cup, 1);
    // Without a qualification for the club, competition 2 is not counted as continental and the
    // winner stays 0.
    s->continentalWinner = s->qualificationKind != 0 ? winnerOf(cup, 2) : 0;
    TOURN_setSeasonHonours();

    // Step 6: next season's league and second division.
    std::fill(std::begin(s->nextLeague), std::end(s->nextLeague), 0);
    // With 20 teams and 3 promoted, the top 17 stay and the promoted teams take places 17 to 19.
    int32_t kept = std::max(0, teams - promoted);
    std::copy(s->finalOrder, s->finalOrder + kept, s->nextLeague);
    std::copy(s->promoted, s->promoted + promoted, s->nextLeague + kept);
    int32_t next = 0;
    // Relegated teams take over the slots of the promoted ones; the rest of the second division
    // stays where it is.
    for (int32_t slot = 0; slot < LOWER_MAX && slot < s->lowerDivisionCount; ++slot)
        if (s->promotedSlots[slot] && next < relegated)
            s->lowerDivision[slot] = s->relegated[next++];

    // Step 7.
    bool down = s->club != 0 && listed(s->relegated, 3, s->club);
    // 0 means relegated, 1 that the career goes on, 2 that it has run its length. Only a first
    // season without relegation gives 1, so season 2 ends the career either way.
    s->careerOutcome = down ? 0 : s->seasonNumber < 2 ? 1 : 2;
    cup->careerOver = s->careerOutcome != 1;

    // Steps 8 to 10.
    int32_t previousKind = s->qualificationKind;
    // The old kind had to be saved above, since qualifyClub overwrites it and both the club's
    // entry and the holder's place below depend on it.
    if (row) {
        qualifyClub(s, *row, previousKind, s->cupWinner);
        qualifyOthers(s, *row);
    }
    // The continental winner from another club gets a place in B to defend its title, provided the
    // user's club was in kind 2 and still is. The two look-ups stop it from entering twice when
    // its league rank already qualified it.
    if (previousKind == 2 && s->qualificationKind == 2 && s->continentalWinner != 0 &&
        s->continentalWinner != s->club && !listed(s->qualifiersA, s->countA, s->continentalWinner) &&
        !listed(s->qualifiersB, s->countB, s->continentalWinner))
        append(s->qualifiersB, s->countB, s->continentalWinner);
    // Only the lists of the club's own kind are built. A comes before B because B's draws check
    // against it.
    if (s->qualificationKind == 2) {
        TOURN_buildContinentalA(cup);
        TOURN_buildContinentalB(cup);
    } else if (s->qualificationKind == 1) {
        // The national cup winner joins list C even from outside the top six, and must be added
        // before the list is started from its qualifiers.
        if (s->cupWinner != 0 && s->cupWinner != s->club && !listed(s->qualifiersC, s->countC, s->cupWinner))
            append(s->qualifiersC, s->countC, s->cupWinner);
        TOURN_buildContinentalC(cup);
    }

    // Step 11.
    s->seasonNumber++;
    // Stored last, so that the saved copy has the raised season number and the new lists.
    TOURN_storeSeason(cup);
    return 0;
}

int32_t TOURN_nextSeason(TournamentRecord *cup)
{
    // The season end takes effect even when the career is over and 0 is returned; only the new cup
    // is left out then.
    TOURN_seasonEnd(cup);
    if (cup->careerOver)
        return 0;
    CupSetup setup = cup->setup;
    setup.rebuild = 0;
    // New seeds keep the next cup from starting on the same ones as the last; a seed of 500
    // becomes 611, and overflow simply wraps.
    for (uint32_t &seed : setup.seeds)
        seed += 111;
    TOURN_initCup(cup, &setup);
    return 1;
}
