// The teams file writer and its text-source reader: every field is checked
// against the range the game's reader accepts, so a bad source is refused
// here with its file and line, never written.
#include "tools/zantdata/teams_command.h"

#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/formation_source.h"
#include "tools/zantdata/source_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sstream>

namespace {

// Compiles a folder of team text sources, one team each, into a single binary teams file.
// TEAMSW_compile lists and sorts the sources, TEAMSW_parse turns each into a TeamsFileTeam line by
// line, and TEAMSW_write lays the teams out as bytes. The line readers share one Reader, which
// carries the file name, the current line and the error text, so the first bad line ends the run
// with its place named. TEAMS_command and TEAMS_writeInstall are the two ways in, and both write a
// file only after every source has passed.
const std::string kDefaultFolder = std::string(ZANT_ASSETS) + "/teams";
constexpr const char *kDefaultOutput = "teams.bin";
constexpr uint16_t kNoTaker = 255;

struct Line {
    std::vector<std::string> words;
    std::string rest; // the text after the first two words (a team's name)
};

// Splits at white space and also keeps the raw text after the second word, because a name may hold
// several blanks in a row that the word list would lose. "team 12 Blue  Town" gives four words and
// the rest "Blue  Town".
Line split(const std::string &text)
{
    Line line;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        line.words.push_back(word);
    if (line.words.size() >= 2) {
        // The search runs from the start of the text, which suits a team line: its second word is
        // a number, and digits do not occur in "team".
        size_t at = text.find(line.words[1]);
        at = text.find_first_not_of(" \t", at + line.words[1].size());
        if (at != std::string::npos) {
            line.rest = text.substr(at);
            // Dropping '\r' too lets a source with CRLF line ends give the same name as one with
            // LF.
            while (!line.rest.empty() && (line.rest.back() == ' ' || line.rest.back() == '\t' || line.rest.back() == '\r'))
                line.rest.pop_back();
        }
    }
    return line;
}

bool number(const std::string &word, long low, long high, long *out)
{
    return SRCR_number(word, low, high, out);
}

using Reader = SourceReader;

// Fills out in the order goalkeeper, defence, midfield, attack. It is written while the numbers
// are checked, so it is meaningful only when the result is true.
bool readDescriptor(Reader &r, const std::string &word, uint8_t out[4])
{
    long v[4];
    char tail = 0;
    // The extra %c catches trailing text: "1-4-4-2x" converts five items and "1-4-4" only three,
    // and just exactly four is accepted.
    if (std::sscanf(word.c_str(), "%ld-%ld-%ld-%ld%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return r.fail("a formation is written G-D-M-A, as 1-4-4-2");
    if (v[0] < 0 || v[0] > 1)
        return r.fail("a formation has 0 or 1 goalkeeper");
    long sum = 0;
    for (int i = 0; i < 4; i++) {
        // Index 0 is skipped because the goalkeeper has its own tighter limit above.
        if (i > 0 && (v[i] < 0 || v[i] > 5))
            return r.fail("a line has 0 to 5 players");
        sum += v[i];
        out[i] = (uint8_t)v[i];
    }
    // The limit per line is not enough by itself: 0-5-5-5 passes it but adds up to 15. 1-4-4-2
    // adds up to 11, the most allowed.
    if (sum < 1 || sum > 11)
        return r.fail("a formation has 1 to 11 players");
    return true;
}

// The formation source's line tables, read once.
const FormSource *lineTables(std::string *why)
{
    static FormSource source;
    static std::string error;
    // The static's initialiser runs on the first call only, so all sources share one read. A
    // failure is remembered as well: later calls return null with the same reason. It must stay
    // below source and error, which it fills.
    static bool read = FORMSRC_readDefault(&source, &error);
    *why = error;
    return read ? &source : nullptr;
}

// The players the set's line rows hold must be its descriptor's.
bool rowsAgree(Reader &r, const TeamsFileSet &s)
{
    std::string why;
    const FormSource *tables = lineTables(&why);
    if (!tables)
        return r.fail("the formation source cannot be read: " + why);
    const char *const names[3] = {"defence", "midfield", "attack"};
    // Only a flag of exactly 1 counts as a goalkeeper; any other value, 0 or 255 alike, must go
    // with a formation that starts with 0.
    if ((s.keeperFlag == 1 ? 1 : 0) != s.descriptor[0])
        return r.fail("the keeper flag disagrees with the formation's goalkeepers");
    for (int line = 0; line < 3; line++) {
        const std::vector<FormSourceLine> &rows = tables->lines[line];
        // The row number comes from the source and is limited only to 255 there, so it is checked
        // against the table before it is used as an index.
        if (s.rows[line] >= rows.size())
            return r.fail(std::string("there is no ") + names[line] + " row " + std::to_string(s.rows[line]));
        // descriptor[0] is the goalkeeper, hence the 1 + line. For 1-4-4-2 the chosen defence,
        // midfield and attack rows must hold 4, 4 and 2 players.
        if (rows[s.rows[line]].count != s.descriptor[1 + line])
            return r.fail(std::string(names[line]) + " row " + std::to_string(s.rows[line]) + " holds " +
                          std::to_string(rows[s.rows[line]].count) + " players, the formation says " +
                          std::to_string(s.descriptor[1 + line]));
    }
    return true;
}

// Fills one of the team's three sets. The seen flags belong to TEAMSW_parse, which uses them
// afterwards to tell whether all three sets were given.
bool readTactics(Reader &r, const Line &l, TeamsFileTeam *team, bool seen[3])
{
    long set = 0, flag = 0, mentality = 0, v = 0;
    // The exact count makes every fixed index below valid: 3 words up to the formation, 2 for the
    // keeper, 4 for the rows, 2 for the mentality and 6 for the settings make 17.
    if (l.words.size() != 17)
        return r.fail("tactics SET G-D-M-A keeper FLAG rows R1 R2 R3 mentality M settings S1 S2 S3 S4 S5");
    if (!number(l.words[1], 0, 2, &set))
        return r.fail("the tactic set is 0, 1 or 2");
    if (seen[set])
        return r.fail("tactic set " + std::to_string(set) + " given twice");
    seen[set] = true;
    TeamsFileSet &s = team->sets[set];
    if (!readDescriptor(r, l.words[2], s.descriptor) || !r.field(l.words, 3, "keeper", 0, 255, &flag))
        return false;
    s.keeperFlag = (uint8_t)flag;
    if (l.words[5] != "rows")
        return r.fail("expected \"rows R1 R2 R3\"");
    for (int i = 0; i < 3; i++) {
        if (!number(l.words[6 + i], 0, 255, &v))
            return r.fail("a line row is from 0 to 255");
        s.rows[i] = (uint8_t)v;
    }
    if (!r.field(l.words, 9, "mentality", 0, 4, &mentality))
        return false;
    s.mentality = (uint8_t)mentality;
    // Compares the descriptor, keeper flag and rows with each other, so it has to come after all
    // three are stored.
    if (!rowsAgree(r, s))
        return false;
    if (l.words[11] != "settings")
        return r.fail("expected \"settings S1 S2 S3 S4 S5\"");
    for (int i = 0; i < 5; i++) {
        if (!number(l.words[12 + i], 0, 255, &v))
            return r.fail("a setting is from 0 to 255");
        s.settings[i] = (uint8_t)v;
    }
    return true;
}

// Fills the first free squad slot in place. squadSize grows only at the end, so a refused line
// never counts as a player.
bool readPlayer(Reader &r, const Line &l, TeamsFileTeam *team)
{
    // Must come before the slot is taken, as squadSize is the index into the players array.
    if (team->squadSize >= MATCH_SQUAD)
        return r.fail("a squad has at most 22 players");
    size_t n = l.words.size();
    // Ten words up to the scene value, "skills" and twelve numbers make 23; a 24th can only be the
    // injured mark.
    if (n != 23 && n != 24)
        return r.fail("player ID class C rating R profile P scene W skills K1 .. K12 [injured]");
    TeamsFilePlayer &p = team->players[team->squadSize];
    long v = 0;
    if (!number(l.words[1], 1, 65535, &v))
        return r.fail("a player id is from 1 to 65535");
    p.id = (uint16_t)v;
    // Compares with earlier players only; the slot being filled is at index squadSize and so lies
    // outside the loop.
    for (int k = 0; k < team->squadSize; k++)
        if (team->players[k].id == p.id)
            return r.fail("player " + std::to_string(v) + " is in the squad twice");
    if (!r.field(l.words, 2, "class", 0, 18, &v))
        return false;
    p.positionClass = (uint8_t)v;
    if (!r.field(l.words, 4, "rating", 0, 255, &v))
        return false;
    p.rating = (uint8_t)v;
    if (!r.field(l.words, 6, "profile", 0, 255, &v))
        return false;
    p.profile = (uint8_t)v;
    if (!r.field(l.words, 8, "scene", 0, 65535, &v))
        return false;
    p.sceneWord = (uint16_t)v;
    if (l.words[10] != "skills")
        return r.fail("expected \"skills K1 .. K12\"");
    // The skills begin at word 11, so twelve of them end at word 22, the last one the shorter form
    // has.
    for (int i = 0; i < TEAM_SKILLS; i++) {
        if (!number(l.words[11 + i], 0, 6, &v))
            return r.fail("a skill is from 0 to 6");
        p.skills[i] = (uint8_t)v;
    }
    p.injured = 0;
    if (n == 24) {
        if (l.words[23] != "injured")
            return r.fail("the last word may only be \"injured\"");
        p.injured = 1;
    }
    team->squadSize++;
    return true;
}

bool readTakers(Reader &r, const Line &l, TeamsFileTeam *team)
{
    // The word "takers" is counted too, so nine entries make ten words.
    if (l.words.size() != 1 + TEAMS_TAKERS)
        return r.fail("takers gives nine player ids (\"none\" for none)");
    for (int i = 0; i < TEAMS_TAKERS; i++) {
        long v = 0;
        if (l.words[1 + i] == "none")
            team->takers[i] = kNoTaker;
        else if (number(l.words[1 + i], 1, 65535, &v))
            team->takers[i] = (uint16_t)v;
        else
            return r.fail("a taker is a player id or \"none\"");
    }
    return true;
}

} // namespace

// Reads one source into *team. Each refusal returns through r.fail, which gets the file name, line
// counter and error string set up here. A false result can leave *team half filled.
bool TEAMSW_parse(const std::string &text, const std::string &fileName, TeamsFileTeam *team, std::string *error)
{
    // The zeroes matter: readPlayer counts squadSize up from 0, and the bytes after a short name
    // have to be 0 for TEAMSW_write to find its end.
    std::memset(team, 0, sizeof *team);
    Reader r{fileName, 0, error};
    bool seenTeam = false, seenFormation = false, seenTakers = false;
    bool seenSets[3] = {false, false, false};
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so messages give the line as an
        // editor shows it.
        r.line++;
        Line l = split(raw);
        // '#' starts a comment only as the first character of the first word; later in a line it
        // is ordinary text, so a team name may contain it.
        if (l.words.empty() || l.words[0][0] == '#')
            continue;
        const std::string &key = l.words[0];
        // Makes the team line come before all others, although blank lines and comments may stand
        // above it.
        if (!seenTeam && key != "team")
            return r.fail("a source starts with \"team ID NAME\"");
        long v = 0;
        if (key == "team") {
            if (seenTeam)
                return r.fail("one team a source");
            // Three words or more means there is text after the id, so the name is not empty.
            if (l.words.size() < 3 || !number(l.words[1], 1, 65535, &v))
                return r.fail("team ID NAME, the id from 1 to 65535");
            if (l.rest.size() < 1 || l.rest.size() > (size_t)TEAMS_NAME)
                return r.fail("a team name has 1 to 31 characters");
            // The casts keep bytes above 0x7F from being negative where char is signed, so both
            // tests see them as 128 to 255 and accented letters are refused.
            for (char c : l.rest)
                if ((unsigned char)c < 0x20 || (unsigned char)c > 0x7E)
                    return r.fail("a team name holds printable ASCII only");
            team->id = (uint16_t)v;
            // Copies no terminator; the earlier clearing and the bounded length in TEAMSW_write
            // make up for it.
            std::memcpy(team->name, l.rest.c_str(), l.rest.size());
            seenTeam = true;
        } else if (key == "formation") {
            if (l.words.size() != 2 || !number(l.words[1], 0, 14, &v))
                return r.fail("formation CODE, the code from 0 to 14");
            team->formationCode = (uint8_t)v;
            seenFormation = true;
        } else if (key == "tactics") {
            if (!readTactics(r, l, team, seenSets))
                return false;
        } else if (key == "takers") {
            if (!readTakers(r, l, team))
                return false;
            seenTakers = true;
        } else if (key == "player") {
            if (!readPlayer(r, l, team))
                return false;
        } else {
            return r.fail("unknown line \"" + key + "\"");
        }
    }
    r.line++;
    if (!seenTeam)
        return r.fail("no team");
    // These can be judged only at the end, because after the team line the others may come in any
    // order.
    if (!seenFormation || !seenTakers || !seenSets[0] || !seenSets[1] || !seenSets[2])
        return r.fail("a team needs its formation, its three tactic sets and its takers");
    if (team->squadSize < TEAMS_MIN_SQUAD)
        return r.fail("a squad has at least 16 players");
    const uint8_t *d = team->sets[0].descriptor;
    if (d[0] + d[1] + d[2] + d[3] > team->squadSize)
        return r.fail("tactic set 0 needs more players than the squad");
    return true;
}

// Expects teams that have passed TEAMSW_parse and checks nothing itself. Records vary in length
// with the name and the squad, so a reader has to walk them in order. The field order here is the
// file format and cannot change without the game's reader.
std::vector<uint8_t> TEAMSW_write(const std::vector<TeamsFileTeam> &teams)
{
    std::vector<uint8_t> out = {'Z', 'T', 'M', 'S'};
    BYTEW_appendle(&out, TEAMS_VERSION, 2);
    // The count has only two bytes; TEAMSW_compile keeps it within TEAMS_MAX.
    BYTEW_appendle(&out, (uint32_t)teams.size(), 2);
    for (const TeamsFileTeam &t : teams) {
        BYTEW_appendle(&out, t.id, 2);
        out.push_back(t.formationCode);
        out.push_back(t.squadSize);
        // The name is stored as a length byte and its characters, without padding or terminator:
        // "Rovers" takes 7 bytes. strnlen stops at TEAMS_NAME when no zero comes earlier.
        size_t length = strnlen(t.name, TEAMS_NAME);
        out.push_back((uint8_t)length);
        out.insert(out.end(), t.name, t.name + length);
        // Each set takes 14 bytes (4 + 1 + 3 + 1 + 5), so the three together add 42 to a team.
        for (const TeamsFileSet &s : t.sets) {
            out.insert(out.end(), s.descriptor, s.descriptor + 4);
            out.push_back(s.keeperFlag);
            out.insert(out.end(), s.rows, s.rows + 3);
            out.push_back(s.mentality);
            out.insert(out.end(), s.settings, s.settings + 5);
        }
        for (uint16_t taker : t.takers)
            BYTEW_appendle(&out, taker, 2);
        // Writes only the filled slots; the squad size stored near the start of the record tells
        // how many follow.
        for (int k = 0; k < t.squadSize; k++) {
            const TeamsFilePlayer &p = t.players[k];
            BYTEW_appendle(&out, p.id, 2);
            out.push_back(p.positionClass);
            out.push_back(p.rating);
            out.push_back(p.profile);
            out.push_back(p.injured);
            BYTEW_appendle(&out, p.sceneWord, 2);
            out.insert(out.end(), p.skills, p.skills + TEAM_SKILLS);
        }
    }
    // The trailer goes on last, once all records are in place; nothing may be added to out after
    // it.
    CRCW_append(&out);
    return out;
}

// All or nothing: *file is assigned only when every source has been read, parsed and found to have
// its own id.
bool TEAMSW_compile(const std::string &folder, std::vector<uint8_t> *file, std::string *error)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The length test leaves out a file named just ".txt", and the comparison is
            // case-sensitive, so "A.TXT" is passed over.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                names.push_back(name);
        }
        closedir(dir);
    } else {
        *error = "cannot read the folder " + folder;
        return false;
    }
    // readdir promises no order, so sorting is what makes the same folder give the same bytes each
    // time. It also settles the order of the teams in the file.
    std::sort(names.begin(), names.end());
    if (names.empty() || names.size() > (size_t)TEAMS_MAX) {
        *error = folder + ": 1 to " + std::to_string(TEAMS_MAX) + " team sources are written, found " +
                 std::to_string(names.size());
        return false;
    }
    std::vector<TeamsFileTeam> teams(names.size());
    std::set<uint16_t> ids;
    for (size_t i = 0; i < names.size(); i++) {
        std::vector<uint8_t> bytes;
        std::string path = folder + "/" + names[i];
        if (!ZDCLI_readfile(path, &bytes)) {
            *error = "cannot read " + path;
            return false;
        }
        // The full path goes in as the file name, so messages show where the bad source lies.
        if (!TEAMSW_parse(std::string(bytes.begin(), bytes.end()), path, &teams[i], error))
            return false;
        // insert reports false in second when the id is already there. The message names the later
        // of the two sources in sorted order.
        if (!ids.insert(teams[i].id).second) {
            *error = path + ": team id " + std::to_string(teams[i].id) + " is used by another source";
            return false;
        }
    }
    *file = TEAMSW_write(teams);
    return true;
}

int TEAMS_command(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: zantdata teams [SOURCES [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    // Both arguments may be left out, but OUT can be given only after SOURCES.
    std::string folder = argc > 0 ? argv[0] : kDefaultFolder, output = argc > 1 ? argv[1] : kDefaultOutput;
    std::vector<uint8_t> file;
    std::string error;
    if (!TEAMSW_compile(folder, &file, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, file))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}

// Always compiles the default folder, and does so before making any folder, so a bad source leaves
// root untouched.
bool TEAMS_writeInstall(const std::string &root, std::string *error)
{
    std::vector<uint8_t> file;
    if (!TEAMSW_compile(kDefaultFolder, &file, error))
        return false;
    std::string folder = root + "/data";
    // The folder has to exist before the write; if either step fails, the same message is given.
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/teams.bin", file))
        return true;
    *error = "cannot write " + folder + "/teams.bin";
    return false;
}
