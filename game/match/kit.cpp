// Kit choice: the constant colour, style and kit tables, the team kit search
// with its fixed pairings, the goalkeeper kit cycle and the referee kit.
#include "game/match/kit.h"

#include "engine/mem/byteorder.h"
#include "engine/sys/rand.h"
#include "game/data/db/kvdb_team.h"

#include <cstring>

namespace {

constexpr int32_t kColours = 31;
constexpr int32_t kPairColours = 32;
constexpr int32_t kStyles = 51;
// The ten rows of kKeeperKits are used two at a time, so five pairs. Adding keeper kits means
// changing both together.
constexpr int32_t kKeeperPairs = 5;

// Up to five clashing colours per colour, ended by -1.
constexpr int8_t kClash[kColours][6] = {
    {1, 5, -1},        {0, 2, 5, 4, -1},   {1, 5, -1},         {4, 7, -1},      {3, 5, 7, -1},
    {4, 0, 1, 2, -1},  {7, -1},            {6, 8, 3, 4, -1},   {7, -1},         {10, -1},
    {9, 11, -1},       {10, -1},           {13, -1},           {12, 14, 15, -1}, {13, 15, 18, -1},
    {13, 14, 22, 18, -1}, {17, -1},        {16, 17, -1},       {17, 15, 22, -1}, {20, -1},
    {19, 21, -1},      {20, 22, -1},       {15, 18, 21, 2, -1}, {-1},           {-1},
    {-1},              {-1},               {-1},               {-1},            {-1},
    {-1},
};

// The two slots are offsets (0 to 2) into a kit's first three shirt colours; value ends up in word
// 21 of the record.
struct StyleRow {
    int8_t style, value, mainSlot, secondSlot;
};
constexpr StyleRow kStyleRows[] = {
    {2, 2, 0, 1},  {3, 1, 0, 1},  {4, 1, 0, 1},  {5, 0, 1, 0},  {6, 1, 0, 1},  {9, 2, 0, 1},
    {14, 2, 0, 1}, {15, 1, 0, 1}, {16, 2, 0, 1}, {17, 2, 0, 1}, {18, 2, 0, 1}, {19, 2, 1, 0},
    {20, 2, 1, 0}, {21, 2, 0, 1}, {22, 1, 0, 2}, {28, 0, 1, 0},
};
// KIT_styleType gives 2 for these styles, which brings the second shirt colour into the clash
// tests; other styles are judged by their first colour alone.
constexpr int8_t kTwoColourStyles[] = {3, 7, 10, 14, 16, 17, 19, 24, 25, 34, 36};

// Words 1..16 of the goalkeeper and referee kits.
constexpr int32_t kKeeperKits[10][16] = {
    {0, 0, 6, 22, 19, 22, 6, 19, 22, 6, 6, 19, 31, 0, 0, 0},  {0, 0, 22, 1, 19, 22, 7, 19, 22, 7, 7, 19, 31, 0, 0, 0},
    {0, 0, 8, 22, 5, 22, 6, 19, 22, 6, 6, 19, 31, 0, 0, 0},   {0, 0, 15, 22, 19, 22, 7, 19, 22, 7, 7, 19, 31, 0, 0, 0},
    {0, 0, 3, 22, 6, 22, 6, 19, 22, 6, 6, 19, 31, 0, 0, 0},   {0, 0, 18, 22, 13, 22, 7, 19, 22, 7, 7, 19, 31, 0, 0, 0},
    {0, 0, 11, 15, 6, 22, 6, 19, 22, 6, 6, 19, 31, 0, 0, 0},  {0, 0, 1, 22, 19, 22, 7, 19, 22, 7, 7, 19, 31, 0, 0, 0},
    {0, 0, 21, 22, 16, 22, 6, 19, 22, 6, 6, 19, 31, 0, 0, 0}, {0, 0, 22, 10, 15, 22, 7, 19, 22, 7, 7, 19, 31, 0, 0, 0},
};
constexpr int32_t kRefereeKits[4][16] = {
    {0, 0, 6, 6, 19, 22, 19, 22, 19, 22, 19, 19, 31, 0, 0, 0},
    {0, 0, 22, 22, 22, 22, 19, 22, 19, 15, 15, 19, 31, 0, 0, 0},
    {0, 0, 1, 1, 22, 22, 19, 22, 19, 15, 15, 19, 31, 0, 0, 0},
    {0, 0, 15, 15, 22, 22, 19, 22, 19, 15, 15, 19, 31, 0, 0, 0},
};
// Column 1 goes to word 1 of the referee's record and column 0 to word 2.
constexpr int32_t kRefereeExtra[4][2] = {{27, 23}, {30, 26}, {28, 24}, {28, 25}};

// Fixed pairings by team ids: which kit (0 home, 1 away) each team wears.
struct FixedPairing {
    int32_t id0, id1, kit0, kit1;
};
// Ids are matched in team order, so a pairing meant for both orders needs two rows. 1353 against 1
// and 1 against 1353 both put team 1353 in its home kit and team 1 in its away kit.
constexpr FixedPairing kFixed[] = {
    {45, 13, 0, 1},    {13, 45, 0, 1},     {66, 227, 0, 1},  {227, 66, 0, 1}, {1353, 1, 0, 1},
    {1, 1353, 1, 0},   {12, 1353, 1, 1},   {1353, 12, 1, 1}, {1, 113, 1, 1},  {517, 1041, 1, 1},
    {1334, 1411, 0, 0}, {46, 8, 0, 0},
};

struct KitState {
    // -1 means the cycle has not begun, so the next choice takes pair 0 whichever teams play.
    int32_t keeperIndex = -1;
    int32_t lastIds[2] = {-1, -1};
    int32_t typeRows = 0;
    KitTypeRow types[KIT_TYPEROWS] = {};
};
KitState g_kit;

// Record words of the shirt colours.
constexpr int32_t kFirstShirt = 3;
constexpr int32_t kSecondShirt = 4;
constexpr int32_t kStyleWord = 17;

// A team with kitTable set takes its type from the loaded type table. If it has no row there the
// type is -1, which the clash search treats like a one-colour kit.
int32_t wornType(const KitTeam *team, int32_t away)
{
    if (team->kitTable)
        return KIT_specialType(team->teamId, away);
    return KIT_styleType(team->kits[away][0]);
}

// Candidate c packs both choices: c / 2 is team 0's kit and c % 2 is team 1's. So 0 is home and
// home, 1 home and away, 2 away and home, 3 away and away.
void fillBoth(const KitTeam *t0, const KitTeam *t1, int32_t c, KitRecord *k0, KitRecord *k1)
{
    KIT_fillTeamKit(t0->kits[c / 2], c / 2, k0);
    KIT_fillTeamKit(t1->kits[c % 2], c % 2, k1);
}

// Fills words 1 to 16 and nothing else, so callers clear the record first and set word 0 and the
// words from 17 on themselves. The last two definition entries are overwritten by the colour pair
// derived from word 3.
void copyDefinition(const int32_t definition[16], KitRecord *out)
{
    for (int32_t i = 0; i < 16; i++)
        out->words[1 + i] = definition[i];
    int32_t pair[2];
    KIT_colourPair(out->words[3], pair);
    out->words[15] = pair[0];
    out->words[16] = pair[1];
}

} // namespace

void KIT_teamFromRecord(const KvdbTeamRecord *record, KitTeam *out)
{
    *out = {};
    out->teamId = record->id;
    const uint8_t *kits[2] = {record->kit1, record->kit2};
    for (int32_t k = 0; k < 2; k++) {
        // Reorders the record's bytes into the layout KIT_fillTeamKit reads: 0 is the design, 1 to
        // 3 the first colours, 4 to 7 the second block and 8 to 10 the style bytes.
        const uint8_t *d = kits[k];
        uint8_t *o = out->kits[k];
        o[0] = d[KVDB_KIT_DESIGN];
        for (int32_t i = 0; i < 3; i++) {
            o[1 + i] = d[1 + i];
            o[5 + i] = d[KVDB_KIT_SECOND + 1 + i];
        }
        o[4] = d[KVDB_KIT_SECOND];
        o[8] = d[KVDB_KIT_STYLE];
        o[9] = d[KVDB_KIT_STYLE + 1];
        o[10] = d[KVDB_KIT_STYLE + 2];
    }
}

void KIT_setTypeTable(const KitTypeRow *rows, int32_t count)
{
    if (count < 0 || !rows)
        count = 0;
    if (count > KIT_TYPEROWS)
        count = KIT_TYPEROWS;
    // With null rows the count is already 0; the table stands in as the source so that memcpy is
    // not handed a null pointer.
    std::memcpy(g_kit.types, rows ? rows : g_kit.types, sizeof(KitTypeRow) * (size_t)count);
    g_kit.typeRows = count;
}

// Reads a little-endian 32-bit count, then four bytes a row: a 16-bit team id and two type bytes.
// Returns the rows kept, or -1 when the data is too short or the count is out of range. Rows
// beyond max are dropped without an error.
int32_t KIT_readTypeTable(const uint8_t *data, size_t size, KitTypeRow *out, int32_t max)
{
    if (!data || size < 4)
        return -1;
    int32_t count = (int32_t)MEM_getle(data, 4);
    // The sum is done in 64 bits so a large count cannot wrap. A count of 3 needs 16 bytes.
    if (count < 0 || count > KIT_TYPEROWS || 4 + (uint64_t)count * 4 > size)
        return -1;
    int32_t kept = 0;
    for (int32_t i = 0; i < count && kept < max; i++) {
        const uint8_t *r = data + 4 + 4 * (size_t)i;
        out[kept++] = {(uint16_t)MEM_getle(r, 2), r[2], r[3]};
    }
    return kept;
}

int32_t KIT_specialType(int32_t teamId, int32_t away)
{
    // The first row for a team wins if its id appears twice.
    for (int32_t i = 0; i < g_kit.typeRows; i++) {
        if (g_kit.types[i].teamId == teamId)
            return away ? g_kit.types[i].awayType : g_kit.types[i].homeType;
    }
    return -1;
}

int32_t KIT_coloursClash(int32_t a, int32_t b)
{
    if (a == b)
        return 1;
    // The clash table is not symmetric, so both directions are looked up: colour 1 lists 4, but 4
    // does not list 1. Colours outside the table list nothing and clash only with themselves.
    auto lists = [](int32_t x, int32_t y) {
        if (x < 0 || x >= kColours)
            return false;
        for (int32_t i = 0; kClash[x][i] >= 0; i++) {
            if (kClash[x][i] == y)
                return true;
        }
        return false;
    };
    return lists(a, b) || lists(b, a) ? 1 : 0;
}

void KIT_colourPair(int32_t colour, int32_t out[2])
{
    // Colours in this list get the pair 22, 20 and the others up to 22 get 20, 22. Higher or
    // negative colours leave 0, 0.
    static const int8_t kDark[] = {0, 3, 6, 7, 9, 12, 19, 20};
    out[0] = out[1] = 0;
    if (colour < 0 || colour >= kPairColours || colour > 22)
        return;
    for (int8_t d : kDark) {
        if (d == colour) {
            out[0] = 22;
            out[1] = 20;
            return;
        }
    }
    out[0] = 20;
    out[1] = 22;
}

void KIT_styleInfo(int32_t style, int32_t out[3])
{
    // A style without a row keeps these zeros, so both its slots point at the first shirt colour.
    out[0] = out[1] = out[2] = 0;
    if (style < 0 || style >= kStyles)
        return;
    for (const StyleRow &r : kStyleRows) {
        if (r.style == style) {
            out[0] = r.value;
            out[1] = r.mainSlot;
            out[2] = r.secondSlot;
            return;
        }
    }
}

int32_t KIT_styleType(int32_t style)
{
    for (int8_t s : kTwoColourStyles) {
        if (s == style)
            return 2;
    }
    return 1;
}

// Writes words 0 to 21 one by one without clearing the record, so the same record can be refilled
// for each candidate of the search.
void KIT_fillTeamKit(const uint8_t d[KIT_DEFBYTES], int32_t away, KitRecord *out)
{
    int32_t info[3];
    KIT_styleInfo(d[0], info);
    int32_t *w = out->words;
    w[0] = away;
    w[1] = w[2] = d[1];
    for (int32_t i = 0; i < 3; i++) {
        w[3 + i] = d[1 + i];
        w[6 + i] = d[5 + i];
    }
    w[9] = d[9];
    w[10] = d[10];
    // The style's slots pick from d[1] to d[3]. Style 22 has slots 0 and 2, so word 11 takes d[1]
    // and word 12 takes d[3].
    w[11] = d[1 + info[1]];
    w[12] = d[1 + info[2]];
    w[13] = d[1];
    w[14] = 31;
    int32_t pair[2];
    KIT_colourPair(d[1], pair);
    w[15] = pair[0];
    w[16] = pair[1];
    w[17] = w[18] = d[0];
    w[19] = d[4];
    w[20] = d[8];
    w[21] = info[0];
}

int32_t KIT_chooseTeamKits(int32_t kitCheck, const KitTeam *t0, const KitTeam *t1, KitRecord *k0, KitRecord *k1)
{
    // Two sides with the same id get home against away at once, skipping the search and the fixed
    // pairings.
    if (t0->teamId == t1->teamId) {
        fillBoth(t0, t1, 1, k0, k1);
        return 1;
    }
    int32_t score[4] = {};
    int32_t chosen = -1;
    // Without kitCheck team 0 stays in its home kit during the search, and if neither candidate
    // passes, the records keep the last one tried, home against away.
    int32_t last = kitCheck ? 4 : 2;
    for (int32_t c = 0; c < last && chosen < 0; c++) {
        fillBoth(t0, t1, c, k0, k1);
        int32_t type0 = wornType(t0, c / 2), type1 = wornType(t1, c % 2);
        const int32_t *a = k0->words, *b = k1->words;
        if (KIT_coloursClash(a[kFirstShirt], b[kFirstShirt]))
            continue;
        // The score counts the tests passed before the first clash, from 0 to 4. A test on a
        // second colour passes by itself when that kit is not of type 2.
        score[c]++;
        if (type0 == 2 && KIT_coloursClash(a[kSecondShirt], b[kFirstShirt]))
            continue;
        score[c]++;
        if (type1 == 2 && KIT_coloursClash(a[kFirstShirt], b[kSecondShirt]))
            continue;
        score[c]++;
        if (type0 == 2 && type1 == 2 && KIT_coloursClash(a[kSecondShirt], b[kSecondShirt]))
            continue;
        score[c]++;
        chosen = c;
    }
    if (chosen < 0 && kitCheck) {
        int32_t best = 0;
        for (int32_t c = 1; c < 4; c++) {
            // Strictly greater, so a tie goes to the earlier candidate: scores 0, 2, 2, 1 choose
            // candidate 1.
            if (score[c] > score[best])
                best = c;
        }
        fillBoth(t0, t1, best, k0, k1);
    }
    // Runs after the search and overrides its result, even one without a clash.
    for (const FixedPairing &f : kFixed) {
        if (f.id0 == t0->teamId && f.id1 == t1->teamId) {
            KIT_fillTeamKit(t0->kits[f.kit0], f.kit0, k0);
            KIT_fillTeamKit(t1->kits[f.kit1], f.kit1, k1);
            break;
        }
    }
    return 1;
}

void KIT_resetCycle()
{
    g_kit.keeperIndex = -1;
}

// kit must be 0 to 9, as it indexes the table unchecked. Word 0 holds the team here, not the home
// or away choice as in a team kit.
void KIT_fillKeeperKit(int32_t team, int32_t kit, KitRecord *out)
{
    std::memset(out, 0, sizeof *out);
    out->words[0] = team;
    copyDefinition(kKeeperKits[kit], out);
    out->words[17] = kit;
    out->words[18] = kit % 6;
}

void KIT_chooseKeeperKits(const KitTeam *t0, const KitTeam *t1, KitRecord *keeper0, KitRecord *keeper1)
{
    if (g_kit.keeperIndex == -1)
        g_kit.keeperIndex = 0;
    else if (g_kit.lastIds[0] != t0->teamId || g_kit.lastIds[1] != t1->teamId)
        g_kit.keeperIndex = (g_kit.keeperIndex + 1) % kKeeperPairs;
    KIT_fillKeeperKit(0, 2 * g_kit.keeperIndex, keeper0);
    KIT_fillKeeperKit(1, 2 * g_kit.keeperIndex + 1, keeper1);
    g_kit.lastIds[0] = t0->teamId;
    g_kit.lastIds[1] = t1->teamId;
}

int32_t KIT_refereeClashes(int32_t refereeKit, const KitRecord *team)
{
    // Definitions start at word 1 of the record, so word 4 is entry 3.
    int32_t colour = kRefereeKits[refereeKit & 3][kSecondShirt - 1];
    if (KIT_coloursClash(colour, team->words[kFirstShirt]))
        return 1;
    // Goes by the style in the record alone; the loaded type table used in the team search is not
    // consulted here.
    return KIT_styleType(team->words[kStyleWord]) == 2 && KIT_coloursClash(colour, team->words[kSecondShirt]) ? 1 : 0;
}

void KIT_chooseRefereeKit(const KitRecord *kit0, const KitRecord *kit1, KitRecord *referee)
{
    int32_t k = (int32_t)(RAND_next() & 3);
    // Starts from a random kit and steps on while it clashes with either team. If all four clash,
    // k has come full circle and the random first choice is worn.
    for (int32_t i = 0; i < 4; i++) {
        if (!KIT_refereeClashes(k, kit0) && !KIT_refereeClashes(k, kit1))
            break;
        k = (k + 1) % 4;
    }
    int32_t e = (int32_t)(RAND_next() & 3);
    std::memset(referee, 0, sizeof *referee);
    copyDefinition(kRefereeKits[k], referee);
    // These replace the zeros just copied from the definition, so they must follow copyDefinition.
    referee->words[1] = kRefereeExtra[e][1];
    referee->words[2] = kRefereeExtra[e][0];
    referee->words[17] = k + 1;
    referee->words[21] = 1;
    referee->words[0] = 1;
}

int32_t KIT_chooseMatchKits(int32_t kitCheck, const KitTeam *team0, const KitTeam *team1, KitRecord *kit0,
                            KitRecord *kit1, KitRecord *keeper0, KitRecord *keeper1, KitRecord *referee)
{
    // Team kits come first because the referee's choice reads the finished records. Keeper kits
    // are not compared with any other kit.
    int32_t result = KIT_chooseTeamKits(kitCheck, team0, team1, kit0, kit1);
    KIT_chooseKeeperKits(team0, team1, keeper0, keeper1);
    KIT_chooseRefereeKit(kit0, kit1, referee);
    return result;
}
