// The animate table writer: parses the text rows, checks that every id can
// be played (its own motion or an always-playable row down its fallbacks),
// and lays out the header, the entries, the names and the motion directory.
#include "tools/zantdata/anims_command.h"

#include "engine/file/big.h"
#include "engine/file/bigfile.h"
#include "engine/mem/heap.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motion_writer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Turns a text table of animation rows into one binary block. Each line is parsed into a Row and
// stored under its id; once every id has exactly one row, the fallback chains are checked and, if
// an archive's names were given, so are the motions. Only then is the block laid out: two header
// words, fixed-size entries in id order, the name strings, and the motion directory. Errors travel
// up as text through the `error` pointer, and the commands add the file's path.
constexpr int32_t kIds = 525;
// The sum of the fields layOut writes per entry: four of 2 bytes, the name offset of 4, two more
// of 2, and flags of 4. A change to either must be matched in the other, or the name offsets go
// wrong.
constexpr int32_t kEntryBytes = 20;
constexpr size_t kNameMax = 9;
// The same bit that the word "always" sets in readFlags.
constexpr uint32_t kAlways = 0x80;
// The default pose is read from this motion, so the directory always holds it.
constexpr const char *kDefaultPose = "AAAAAA";

// `present` separates a row that was read from a default one, which is how repeated and missing
// ids are found.
struct Row {
    bool present = false;
    std::string motion;
    uint32_t follow = 0, fallback = 0, blend = 0, lead = 0, flags = 0;
    int32_t heading = 0;
};

// Base 0 takes decimal, 0x hex and leading-zero octal, so "010" is 8. Text left after the number,
// as in "12x", is refused, and on failure *value is untouched.
bool readNumber(const std::string &word, long low, long high, long *value)
{
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (word.empty() || *end || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Accepts "-" for none, a plain number, or a comma list of words whose bits are joined:
// "loco,mirror" gives 0x8004. The number is tried first, and an unknown word fails the whole
// field.
bool readFlags(const std::string &word, uint32_t *flags)
{
    *flags = 0;
    if (word == "-")
        return true;
    long number = 0;
    if (readNumber(word, 0, 0xFFFFFFFFl, &number)) {
        *flags = (uint32_t)number;
        return true;
    }
    static const std::map<std::string, uint32_t> kWords = {
        {"loco", 0x4}, {"start", 0x10}, {"always", 0x80}, {"mirror", 0x8000}};
    std::stringstream list(word);
    std::string name;
    while (std::getline(list, name, ',')) {
        auto found = kWords.find(name);
        if (found == kWords.end())
            return false;
        *flags |= found->second;
    }
    return true;
}

bool validName(const std::string &name)
{
    if (name.empty() || name.size() > kNameMax)
        return false;
    for (char c : name)
        if (!std::isalnum((unsigned char)c) && c != '_')
            return false;
    return true;
}

bool parseRow(const std::string &line, Row *row, long *id, std::string *why)
{
    std::istringstream in(line);
    std::string words[8];
    for (std::string &word : words)
        if (!(in >> word)) {
            *why = "needs 8 fields: ID MOTION FOLLOW FALLBACK HEADING BLEND LEAD FLAGS";
            return false;
        }
    std::string extra;
    if (in >> extra) {
        *why = "has more than 8 fields";
        return false;
    }
    long follow, fallback, heading, blend, lead;
    if (!readNumber(words[0], 0, 0xFFFF, id) || !readNumber(words[2], 0, 0xFFFF, &follow) ||
        !readNumber(words[3], 0, 0xFFFF, &fallback)) {
        *why = "has a bad id, follow-up or fallback";
        return false;
    }
    // Numbers were first read up to 0xFFFF, so the two messages differ: 70000 is a bad number,
    // while 600 is well formed but outside the table. This test also lets later code index rows by
    // these values directly.
    if (*id >= kIds || follow >= kIds || fallback >= kIds) {
        *why = "names an id of 525 or more";
        return false;
    }
    if (!validName(words[1])) {
        *why = "has a motion name that is not 1 to 9 letters, digits or '_'";
        return false;
    }
    if (!readNumber(words[4], -512, 511, &heading) || !readNumber(words[5], 0, 0xFFFF, &blend) ||
        !readNumber(words[6], 0, 0xFFFF, &lead) || !readFlags(words[7], &row->flags)) {
        *why = "has a bad heading, blend-in, lead or flags field";
        return false;
    }
    // Apart from the flags, the row is filled only after every field has passed.
    row->present = true;
    row->motion = words[1];
    row->follow = (uint32_t)follow;
    row->fallback = (uint32_t)fallback;
    row->heading = (int32_t)heading;
    row->blend = (uint32_t)blend;
    row->lead = (uint32_t)lead;
    return true;
}

// Names are compared by the archive code's own rule, not by ==, so the checks and the directory
// agree on which spellings are one motion.
bool sameName(const std::string &a, const std::string &b)
{
    return BIG_samename(a.c_str(), b.c_str());
}

bool among(const std::vector<std::string> &names, const std::string &name)
{
    for (const std::string &n : names)
        if (sameName(n, name))
            return true;
    return false;
}

// Every id reaches an always-playable row down its fallbacks, so the match
// never asks for a motion that nothing stands in for.
bool checkFallbacks(const std::vector<Row> &rows, std::string *error)
{
    for (int32_t id = 0; id < kIds; id++) {
        int32_t at = id;
        int32_t steps = 0;
        // A row that is itself always playable takes no hops. The hop limit ends chains that loop:
        // a path without repeats among 525 ids has at most 524 hops, so a longer one can find
        // nothing new.
        while (!(rows[at].flags & kAlways) && steps++ < kIds)
            at = (int32_t)rows[at].fallback;
        if (!(rows[at].flags & kAlways)) {
            *error = "id " + std::to_string(id) + ": its fallback chain never reaches an always-playable row";
            return false;
        }
    }
    return true;
}

void layOut(const std::vector<Row> &rows, std::vector<uint8_t> *table)
{
    // The directory lists each motion once, the default pose first.
    std::vector<std::string> motions = {kDefaultPose};
    for (const Row &row : rows)
        if (!among(motions, row.motion))
            motions.push_back(row.motion);
    std::vector<uint8_t> names;
    std::map<std::string, uint32_t> nameAt;
    // Two header words of 4 bytes and 525 entries of 20 put the names at byte 10508. Name offsets
    // are counted from the start of the table.
    const uint32_t namesStart = 8 + kIds * kEntryBytes;
    for (const std::string &m : motions) {
        nameAt[m] = namesStart + (uint32_t)names.size();
        names.insert(names.end(), m.begin(), m.end());
        names.push_back(0);
    }
    // 10508 is a multiple of 4, so padding the names alone is enough to align the directory.
    while (names.size() % 4)
        names.push_back(0);
    const uint32_t directory = namesStart + (uint32_t)names.size();

    table->clear();
    BYTEW_appendle(table, 1, 4); // relocation word: not yet installed
    BYTEW_appendle(table, directory, 4);
    for (int32_t id = 0; id < kIds; id++) {
        const Row &row = rows[id];
        uint32_t name = 0;
        // nameAt is keyed by the first spelling met, so the row's motion is matched through
        // sameName. Looking it up directly would give offset 0 for another spelling of the same
        // name.
        for (const std::string &m : motions)
            if (sameName(m, row.motion))
                name = nameAt[m];
        BYTEW_appendle(table, (uint32_t)id, 2);
        BYTEW_appendle(table, row.follow, 2);
        BYTEW_appendle(table, row.fallback, 2);
        // The cast keeps a negative heading in two's complement: -1 becomes 0xFFFFFFFF, and its
        // low two bytes are the 16-bit form.
        BYTEW_appendle(table, (uint32_t)row.heading, 2);
        BYTEW_appendle(table, name, 4);
        BYTEW_appendle(table, row.blend, 2);
        BYTEW_appendle(table, row.lead, 2);
        BYTEW_appendle(table, row.flags, 4);
    }
    table->insert(table->end(), names.begin(), names.end());
    // The directory is built from the same list as the names, in the same order.
    std::vector<uint8_t> entries = MOTW_directory(motions);
    table->insert(table->end(), entries.begin(), entries.end());
}

bool readClipNames(const std::string &path, std::vector<std::string> *clips, std::string *error)
{
    size_t held = 0;
    uint64_t size = 0;
    void *header = BIG_readheader(path.c_str(), 0, &held, &size);
    if (!header) {
        *error = path + " is not a readable BIG archive";
        return false;
    }
    char name[256];
    uint32_t offset = 0, length = 0;
    // The index runs until no entry is found; an entry whose name cannot be read is passed over
    // without ending the walk.
    for (int32_t i = 0; BIG_findentry(header, held, size, nullptr, i, &offset, &length); i++)
        if (BIG_entryname(header, held, i, name, sizeof name))
            clips->push_back(name);
    // The names were copied into strings, so the header can be released here.
    MEM_free(header);
    return true;
}

} // namespace

bool ANIMSW_build(const std::string &text, const std::vector<std::string> *clips, std::vector<uint8_t> *table,
                  std::string *error)
{
    // The table is written only by layOut at the end, so a failed build leaves the caller's vector
    // as it was.
    std::vector<Row> rows(kIds);
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the text.
    for (int number = 1; std::getline(in, line); number++) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // The '\r' lets empty lines with Windows line ends count as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        Row row;
        long id = 0;
        std::string why;
        if (!parseRow(line, &row, &id, &why)) {
            *error = "line " + std::to_string(number) + " " + why;
            return false;
        }
        if (rows[id].present) {
            *error = "line " + std::to_string(number) + " repeats id " + std::to_string(id);
            return false;
        }
        rows[id] = row;
    }
    // Entries are written by position, one per id, so a gap cannot be left out.
    for (int32_t id = 0; id < kIds; id++)
        if (!rows[id].present) {
            *error = "no row for id " + std::to_string(id);
            return false;
        }
    if (!checkFallbacks(rows, error))
        return false;
    if (clips) {
        // The pose is required even if no row names it, because layOut puts it in the directory
        // regardless.
        if (!among(*clips, kDefaultPose)) {
            *error = std::string("the motion archive has no ") + kDefaultPose;
            return false;
        }
        for (int32_t id = 0; id < kIds; id++)
            if (!among(*clips, rows[id].motion)) {
                *error = "id " + std::to_string(id) + ": motion " + rows[id].motion + " is not in the archive";
                return false;
            }
    }
    layOut(rows, table);
    return true;
}

bool ANIMS_writeInstall(const std::string &root, std::string *error)
{
    std::string source = "assets/anims/aiseqs.txt";
    std::vector<uint8_t> text, table;
    // No error is asked for here, since a failed read only means trying the assets folder next.
    if (!ZDCLI_readfile(source, &text))
        source = std::string(ZANT_ASSETS) + "/anims/aiseqs.txt";
    if (text.empty() && !ZDCLI_readfile(source, &text, error))
        return false;
    // No clip list is passed, so an install does not check that the motions exist in an archive.
    if (!ANIMSW_build(std::string(text.begin(), text.end()), nullptr, &table, error)) {
        *error = source + ": " + *error;
        return false;
    }
    std::string folder = root + "/data/cmn/be";
    if (!ZDCLI_makefolders(folder) || !ZDCLI_writefile(folder + "/aiseqs.tbi", table)) {
        *error = "cannot write " + folder + "/aiseqs.tbi";
        return false;
    }
    return true;
}

int ANIMS_command(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: zantdata anims TABLE OUT [ARCHIVE]\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> source, table;
    std::string error;
    if (!ZDCLI_readfile(argv[0], &source, &error))
        return ZDCLI_failed(error);
    std::vector<std::string> clips;
    if (argc == 3 && !readClipNames(argv[2], &clips, &error))
        return ZDCLI_failed(error);
    // Without ARCHIVE the list must be null, not empty: an empty list would fail the default pose
    // check.
    if (!ANIMSW_build(std::string(source.begin(), source.end()), argc == 3 ? &clips : nullptr, &table, &error))
        return ZDCLI_failed(std::string(argv[0]) + ": " + error);
    // The output is touched only after the whole build has succeeded, so a bad table leaves an
    // existing file alone.
    if (!ZDCLI_writefile(argv[1], table))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
