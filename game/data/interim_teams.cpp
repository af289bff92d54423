// Interim team set-ups: until the club database and its match team set-up
// exist, the two sides come from our teams file, read field by field and
// refused whole at the first bad byte. The club database replaces this
// file with the set-ups it builds from its own records.
#include "game/data/teamsetup.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "engine/file/fileload.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'Z', 'T', 'M', 'S'};
// A zero byte, the letters cRC, then a four-byte little-endian checksum.
constexpr size_t kTrailer = 8;
// Four bytes of magic, two of version and two of team count.
constexpr size_t kHeader = 8;
// Descriptor 4, keeper flag 1, line rows 3, mentality 1 and settings 5.
constexpr size_t kSetBytes = 14;
// Eight bytes of fixed fields come first, which leaves room for at most 12 skills.
constexpr size_t kPlayerBytes = 20;
constexpr uint8_t kMaxFormation = 14;
constexpr uint8_t kMaxClass = 18;
constexpr uint8_t kMaxSkill = 6;
constexpr uint8_t kMaxMentality = 4;
constexpr uint16_t kNoTaker = 255;
constexpr char kDefaultFile[] = "data\\teams.bin";

// One side's records, as the match reads them.
struct SideRecords {
    // TEAMSETUP_fromTeam points a TeamSetup into these arrays, so they must live as long as the
    // set-up does; g_teams holds both.
    uint8_t team[TEAMREC_BYTES];
    uint8_t sheet[TEAM_SHEET_BYTES];
    uint8_t players[MATCH_SQUAD][PLAYERREC_BYTES];
    uint8_t status[MATCH_SQUAD][STATUSREC_BYTES];
};

struct TeamsState {
    TeamSetup setups[2];
    SideRecords records[2];
    TeamsFile file; // the file last loaded
};
TeamsState g_teams;

// A bounded reader over the file's bytes: every read checks what is left.
struct Reader {
    // The reader keeps at <= size, so size - at cannot wrap below zero. A read that fails moves
    // nothing and leaves its output untouched.
    const uint8_t *data;
    size_t size;
    size_t at;
    bool u8(uint8_t *out)
    {
        if (size - at < 1)
            return false;
        *out = data[at++];
        return true;
    }
    bool u16(uint16_t *out)
    {
        if (size - at < 2)
            return false;
        *out = (uint16_t)MEM_getle(data + at, 2);
        at += 2;
        return true;
    }
    bool bytes(uint8_t *out, size_t n)
    {
        if (size - at < n)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
};

int32_t refuse(char *error, size_t errorSize, const char *format, ...) __attribute__((format(printf, 3, 4)));
// Returning 0 lets a caller report and fail in one statement. A null or zero-sized buffer drops
// the text but still refuses.
int32_t refuse(char *error, size_t errorSize, const char *format, ...)
{
    if (error && errorSize) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error, errorSize, format, args);
        va_end(args);
    }
    return 0;
}

bool trailerMatches(const uint8_t *data, size_t size)
{
    if (size <= kTrailer)
        return false;
    const uint8_t *t = data + size - kTrailer;
    if (t[0] != 0 || t[1] != 'c' || t[2] != 'R' || t[3] != 'C')
        return false;
    // The checksum covers everything before the trailer, the magic and header included.
    return MEM_getle(t + 4, 4) == CRC_calc16(data, (int32_t)(size - kTrailer));
}

// Null means the set is good; otherwise the text completes readTeam's "tactic set N has ..."
// message.
const char *checkSet(const TeamsFileSet &set)
{
    if (set.descriptor[0] > 1)
        return "more than one goalkeeper";
    // The descriptor counts the keeper and three lines: 1, 4, 4, 2 sums to 11 and passes, while 1,
    // 5, 5, 1 sums to 12 and is refused.
    int sum = set.descriptor[0];
    for (int line = 1; line < 4; line++) {
        if (set.descriptor[line] > 5)
            return "a line of more than five";
        sum += set.descriptor[line];
    }
    if (sum < 1 || sum > MATCH_TEAM_PLAYERS)
        return "a formation of no players or more than eleven";
    if (set.mentality > kMaxMentality)
        return "a mentality above 4";
    // Each row has to exist in its line's table before FORM_lineCounts is given the rows below.
    for (uint32_t line = 0; line < 3; line++)
        if (!FORM_getLine(line, set.rows[line]))
            return "a line row outside its table";
    // The set states its formation twice, as counts and as a keeper flag with rows. The two must
    // agree, since buildSheet marks lanes from the counts but resolves units from the flag and
    // rows.
    uint8_t formation[4] = {set.keeperFlag, set.rows[0], set.rows[1], set.rows[2]}, counts[4];
    FORM_lineCounts(formation, counts);
    if (std::memcmp(counts, set.descriptor, 4) != 0)
        return "line rows that do not hold its formation";
    return nullptr;
}

// Like checkSet, this answers null or the end of a "player N has ..." message.
const char *checkPlayer(const TeamsFilePlayer &p)
{
    if (p.positionClass > kMaxClass)
        return "a position class above 18";
    if (p.injured > 1)
        return "an injury flag other than 0 or 1";
    for (uint8_t skill : p.skills)
        if (skill > kMaxSkill)
            return "a skill above 6";
    return nullptr;
}

// Fields are read in file order straight into *t, each checked before later ones depend on it. A
// refusal therefore leaves *t partly filled, and the caller must not use it.
int32_t readTeam(Reader &r, int32_t index, TeamsFileTeam *t, char *error, size_t errorSize)
{
    uint8_t nameLength = 0;
    if (!r.u16(&t->id) || !r.u8(&t->formationCode) || !r.u8(&t->squadSize) || !r.u8(&nameLength))
        return refuse(error, errorSize, "team %d: the file ends inside its header", index);
    if (t->formationCode > kMaxFormation)
        return refuse(error, errorSize, "team %d: formation code %u is above 14", index, t->formationCode);
    if (t->squadSize < TEAMS_MIN_SQUAD || t->squadSize > MATCH_SQUAD)
        return refuse(error, errorSize, "team %d: a squad of %u (16 to 22 are played)", index, t->squadSize);
    if (nameLength < 1 || nameLength > TEAMS_NAME)
        return refuse(error, errorSize, "team %d: a name of %u characters (1 to 31)", index, nameLength);
    // The TeamsFile is reused between loads, so clearing keeps the tail of a longer earlier name
    // from showing.
    std::memset(t->name, 0, sizeof t->name);
    if (!r.bytes((uint8_t *)t->name, nameLength))
        return refuse(error, errorSize, "team %d: the file ends inside its name", index);
    // Printable ASCII, 0x20 to 0x7E, is accepted; a tab or an accented letter refuses the file.
    for (int i = 0; i < nameLength; i++)
        if ((uint8_t)t->name[i] < 0x20 || (uint8_t)t->name[i] > 0x7E)
            return refuse(error, errorSize, "team %d: its name holds byte 0x%02X", index, (uint8_t)t->name[i]);
    for (int s = 0; s < TEAMS_SETS; s++) {
        uint8_t raw[kSetBytes];
        if (!r.bytes(raw, kSetBytes))
            return refuse(error, errorSize, "team %d: the file ends inside tactic set %d", index, s);
        TeamsFileSet &set = t->sets[s];
        std::memcpy(set.descriptor, raw, 4);
        set.keeperFlag = raw[4];
        std::memcpy(set.rows, raw + 5, 3);
        set.mentality = raw[8];
        std::memcpy(set.settings, raw + 9, 5);
        if (const char *why = checkSet(set))
            return refuse(error, errorSize, "team %d: tactic set %d has %s", index, s, why);
    }
    for (uint16_t &taker : t->takers)
        if (!r.u16(&taker))
            return refuse(error, errorSize, "team %d: the file ends inside its takers", index);
    // The file holds squadSize players and no padding, so entries of t->players past that count
    // keep whatever they held before.
    for (int k = 0; k < t->squadSize; k++) {
        uint8_t raw[kPlayerBytes];
        if (!r.bytes(raw, kPlayerBytes))
            return refuse(error, errorSize, "team %d: the file ends inside player %d", index, k);
        TeamsFilePlayer &p = t->players[k];
        p.id = (uint16_t)MEM_getle(raw, 2);
        p.positionClass = raw[2];
        p.rating = raw[3];
        p.profile = raw[4];
        p.injured = raw[5];
        p.sceneWord = (uint16_t)MEM_getle(raw + 6, 2);
        std::memcpy(p.skills, raw + 8, TEAM_SKILLS);
        if (const char *why = checkPlayer(p))
            return refuse(error, errorSize, "team %d: player %d has %s", index, k, why);
    }
    // Set 0 is the one whose lanes buildSheet fills with squad players, so the squad must cover
    // its formation.
    if (t->sets[0].descriptor[0] + t->sets[0].descriptor[1] + t->sets[0].descriptor[2] + t->sets[0].descriptor[3] >
        t->squadSize)
        return refuse(error, errorSize, "team %d: tactic set 0 needs more players than the squad", index);
    return 1;
}

// A line of n players (0..5) from lane first uses the outer pair from 4, the
// inner pair from 2 and the centre when n is odd.
void markLine(uint8_t *lanes, int first, int n)
{
    // The first byte of a lane is its in-use mark. From lane 1, four players take lanes 1, 2, 4
    // and 5, three take 2, 3 and 4, and one takes 3.
    auto use = [&](int lane) { lanes[lane * LANE_BYTES] = 1; };
    if (n >= 4) {
        use(first);
        use(first + 4);
    }
    if (n >= 2) {
        use(first + 1);
        use(first + 3);
    }
    if (n & 1)
        use(first + 2);
}

// Every set gets its lanes and units, but player ids go on set 0's lanes alone. The formation
// count is a single byte shared by the sets, so it is rewritten for each one and put back to set
// 0's at the end.
void buildSheet(uint8_t *sheet, const TeamsFileTeam &t)
{
    std::memset(sheet, 0, TEAM_SHEET_BYTES);
    MEM_putle(sheet, t.id, 2);
    for (int s = 0; s < TEAMS_SETS; s++) {
        const TeamsFileSet &src = t.sets[s];
        uint8_t *set = sheet + SHEET_SETS + s * SHEET_SET_BYTES;
        std::memcpy(set, src.settings, 5);
        std::memcpy(set + SET_DESCRIPTOR, src.descriptor, 4);
        set[SET_KEEPER_FLAG] = src.keeperFlag;
        std::memcpy(set + SET_ROWS, src.rows, 3);
        FORM_resolveUnits(set + SET_KEEPER_FLAG, set + SET_UNITS);
        // Lane 0 is the keeper's, then come five lanes for each line, from 1, 6 and 11: 16 in all.
        uint8_t *lanes = set + SET_LANES;
        if (src.descriptor[0])
            lanes[0] = 1;
        markLine(lanes, 1, src.descriptor[1]);
        markLine(lanes, 6, src.descriptor[2]);
        markLine(lanes, 11, src.descriptor[3]);
        // The lanes carry their formation positions as the club database
        // writes them; the numbering deals the set's own count.
        sheet[SHEET_FORMATION_COUNT] = (uint8_t)(src.descriptor[0] + src.descriptor[1] + src.descriptor[2] +
                                                 src.descriptor[3]);
        // Numbering comes after the lanes are marked and the count is stored, as both are in the
        // sheet it works on.
        LINEUP_numberLanes(sheet, (uint32_t)s);
        MEM_putle(set + SET_MENTALITY, src.mentality, 4);
        if (s != 0)
            continue;
        // Squad player k on the k-th used lane: slot k holds him once seated.
        int k = 0;
        // With 1, 4, 4, 2 the used lanes are 0, 1, 2, 4, 5, 6, 7, 9, 10, 12 and 14, and they take
        // squad players 0 to 10 in that order.
        for (int lane = 0; lane < 16; lane++)
            if (lanes[lane * LANE_BYTES] && k < t.squadSize)
                MEM_putle(lanes + lane * LANE_BYTES + 4, t.players[k++].id, 2);
    }
    const uint8_t *d0 = t.sets[0].descriptor;
    // The loop left the last set's count here; the sheet must carry the count of set 0, whose
    // lanes hold the players.
    sheet[SHEET_FORMATION_COUNT] = (uint8_t)(d0[0] + d0[1] + d0[2] + d0[3]);
    for (int i = 0; i < TEAMS_TAKERS; i++)
        MEM_putle(sheet + SHEET_TAKERS + 2 * i, t.takers[i], 2);
}

} // namespace

TeamSetup *TEAMSETUP_get(uint32_t side)
{
    // Only the low bit counts, so the index stays within the two set-ups.
    return &g_teams.setups[side & 1];
}

void TEAMSETUP_clear()
{
    // Set-ups and the records they point into are cleared together; the last loaded file stays in
    // g_teams.file.
    std::memset(g_teams.setups, 0, sizeof g_teams.setups);
    std::memset(g_teams.records, 0, sizeof g_teams.records);
}

// Length, magic and checksum are settled before any field is read, then version and count, then
// the teams one by one. A refusal during the teams has already changed *out, so its contents count
// only when the answer is 1.
int32_t TEAMS_parse(const uint8_t *data, size_t size, TeamsFile *out, char *error, size_t errorSize)
{
    // The 16-byte minimum also keeps size - kTrailer from wrapping below.
    if (!data || size < kHeader + kTrailer)
        return refuse(error, errorSize, "the file is too short (%zu bytes) to be a teams file", data ? size : 0);
    if (std::memcmp(data, kMagic, 4) != 0)
        return refuse(error, errorSize, "the file does not start with \"ZTMS\"");
    if (!trailerMatches(data, size))
        return refuse(error, errorSize, "the file's CRC trailer is missing or does not match");
    // Reading starts after the magic and ends before the trailer, so a team cut short cannot take
    // checksum bytes as its data.
    Reader r{data, size - kTrailer, 4};
    uint16_t version = 0, count = 0;
    // Neither read can fail: at least 8 bytes lie before the trailer, and these two end at byte 8.
    r.u16(&version);
    r.u16(&count);
    if (version != TEAMS_VERSION)
        return refuse(error, errorSize, "version %u (this game reads version %d)", version, TEAMS_VERSION);
    if (count < 1 || count > TEAMS_MAX)
        return refuse(error, errorSize, "%u teams (1 to %d are read)", count, TEAMS_MAX);
    out->count = count;
    for (int i = 0; i < count; i++)
        if (!readTeam(r, i, &out->teams[i], error, errorSize))
            return 0;
    // The teams must use up the data exactly, so a wrong count or stray bytes refuse the file.
    if (r.at != r.size)
        return refuse(error, errorSize, "%zu bytes follow the last team", r.size - r.at);
    return 1;
}

// The set-up's pointers lead into g_teams.records and not into *t, so the caller may drop *t
// afterwards. Filling the same side again overwrites those records in place, and pointers taken
// earlier then show the new team.
void TEAMSETUP_fromTeam(uint32_t side, const TeamsFileTeam *t)
{
    side &= 1;
    TeamSetup &setup = g_teams.setups[side];
    SideRecords &rec = g_teams.records[side];
    std::memset(&setup, 0, sizeof setup);
    std::memset(&rec, 0, sizeof rec);
    MEM_putle(rec.team, t->id, 2);
    rec.team[TEAMREC_FORMATION] = t->formationCode;
    buildSheet(rec.sheet, *t);
    // Squad pointers past squadSize stay null from the clearing above.
    for (int k = 0; k < t->squadSize; k++) {
        const TeamsFilePlayer &p = t->players[k];
        uint8_t *player = rec.players[k];
        MEM_putle(player + PLAYERREC_ID, p.id, 2);
        player[PLAYERREC_PROFILE] = p.profile;
        MEM_putle(player + PLAYERREC_SCENE, p.sceneWord, 2);
        player[PLAYERREC_CLASS] = p.positionClass;
        std::memcpy(player + PLAYERREC_ATTRIBUTES, p.skills, TEAM_SKILLS);
        player[PLAYERREC_RATING] = p.rating;
        rec.status[k][STATUSREC_INJURY] = p.injured;
        setup.squadPlayers[k] = player;
        setup.squadStatus[k] = rec.status[k];
    }
    setup.teamRecord = rec.team;
    setup.sheet = rec.sheet;
    setup.squadCount = t->squadSize;
    setup.onPitch = MATCH_TEAM_PLAYERS;
    setup.trailerThreshold = -1;
    setup.levelThreshold = -1;
    setup.leaderThreshold = -1;
}

// A file that fails to parse leaves both set-ups as they were, though g_teams.file may be partly
// overwritten. Home and away may name the same team, as each side builds its own records.
int32_t TEAMSETUP_load(const uint8_t *data, size_t size, uint32_t home, uint32_t away, char *error,
                       size_t errorSize)
{
    if (!TEAMS_parse(data, size, &g_teams.file, error, errorSize))
        return 0;
    if ((int32_t)home >= g_teams.file.count || (int32_t)away >= g_teams.file.count)
        return refuse(error, errorSize, "teams %u and %u asked for, the file holds %d", home, away,
                      g_teams.file.count);
    TEAMSETUP_fromTeam(0, &g_teams.file.teams[home]);
    TEAMSETUP_fromTeam(1, &g_teams.file.teams[away]);
    return 1;
}

// The file's first two teams become sides 0 and 1. A size of 0 is handled like a missing file.
int32_t TEAMSETUP_loadDefault()
{
    uint32_t size = FILE_trysize(kDefaultFile);
    void *data = size ? FILE_tryload(kDefaultFile, 0) : nullptr;
    if (!data) {
        PRINT_printf(PRINT_ALERT, "TEAMSETUP_loadDefault - no teams file \"%s\": the teams have no squads\n",
                     kDefaultFile);
        return 0;
    }
    char error[160];
    int32_t loaded = TEAMSETUP_load(static_cast<const uint8_t *>(data), size, 0, 1, error, sizeof error);
    // Each way TEAMSETUP_load answers 0 passes through refuse, so the buffer holds a message by
    // now.
    if (!loaded)
        PRINT_printf(PRINT_ALERT, "TEAMSETUP_loadDefault - \"%s\": %s\n", kDefaultFile, error);
    // The bytes can go on success too: parsing copied the fields out, and no set-up points into
    // them.
    MEM_free(data);
    return loaded;
}
