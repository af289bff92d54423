// The camera data's reader and writer. The file: 8 bytes not read, four
// {shot count, pointer} pairs, the setup pointer (pointers written 0), the
// shot lists (100 bytes a shot), 17 setups of 148 bytes, then each setup's
// table A, table B, its angle-limit grid and, with flag bit 0, a path header
// {count, pointer} and its {x, y, z} entries.
#include "tools/zantdata/camera_writer.h"

#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/source_reader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Turns the camera source text into the binary camera file. CAMW_parse reads line by line into a
// CameraSource, checking each field's range as it comes and the rules between fields when a setup
// closes; CAMW_bytes then lays the result out without checking again, so it relies on a source
// that parsed. CAMW_command and CAMW_writeInstall join the two, for the command line and for an
// install tree. Errors go through SourceReader, whose line count CAMW_parse keeps up to date.
constexpr int kLists = 4;
constexpr int kSetups = 17;
constexpr int kShotWords = 25;
// Written as a subtraction because 2147483648 does not fit a 32-bit long, so negating that literal
// would not give a plain long there.
constexpr long kS32Low = -2147483647L - 1, kS32High = 2147483647L;

std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // A '#' opens a comment only at the start of a word; one inside a word stays part of it.
        if (w[0] == '#')
            break;
        out.push_back(w);
    }
    return out;
}

// A number, decimal or "0x" hex, in low..high.
bool number(const std::string &word, long low, long high, long *out)
{
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        char *end = nullptr;
        long v = std::strtol(word.c_str() + 2, &end, 16);
        // Anything left after the hex digits refuses the word, so 0x12G is not read as 0x12.
        if (*end || v < low || v > high)
            return false;
        *out = v;
        return true;
    }
    return SRCR_number(word, low, high, out);
}

bool numbers(SourceReader &r, const std::vector<std::string> &w, size_t count, long low, long high, long *out)
{
    // The field's own name is w[0], so count numbers make count + 1 words.
    if (w.size() != count + 1)
        return r.fail(w[0] + " takes " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; i++) {
        if (!number(w[i + 1], low, high, &out[i]))
            return r.fail(w[0] + ": " + w[i + 1] + " is not a number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    }
    return true;
}

// Takes however many numbers the line has. A repeated line replaces the earlier list, whereas row
// adds to what is there. Needs at least the field name in w, which holds because blank lines never
// get this far.
bool list(SourceReader &r, const std::vector<std::string> &w, long low, long high, std::vector<long> *out)
{
    out->assign(w.size() - 1, 0);
    if (out->empty())
        return r.fail(w[0] + " takes at least one number");
    return numbers(r, w, out->size(), low, high, out->data());
}

bool row(SourceReader &r, const std::vector<std::string> &w, size_t count, long low, long high,
         std::vector<std::vector<long>> *rows)
{
    std::vector<long> v(count);
    if (!numbers(r, w, count, low, high, v.data()))
        return false;
    rows->push_back(v);
    return true;
}

// A shot camera 22 could not show: no field of view draws nothing at all,
// and a move that runs in no time divides by zero every frame.
const char *shotFault(const std::vector<long> &shot)
{
    constexpr int kFov = 18;
    constexpr int kMoves[3] = {6, 15, 20}; // each move's duration; its flags two words on
    if (shot[kFov] == 0)
        return "a shot's field of view must not be 0";
    for (int at : kMoves) {
        // Flag bits 1 and 3 mark a move as running. With word 8 equal to 2, a zero in word 6 is
        // refused; with both bits clear the same zero is accepted. The highest index used is 22,
        // within the 25 words row insists on.
        if ((shot[at + 2] & 0xA) != 0 && shot[at] == 0)
            return "a shot's move that runs must take some time";
    }
    return nullptr;
}

bool nonZero(SourceReader &r, long value, const char *what)
{
    return value != 0 || r.fail(std::string(what) + " must not be 0");
}

// What a setup must hold once its "end" is read.
bool checkSetup(SourceReader &r, const CameraSourceSetup &s)
{
    // These checks wait for the end of the setup because its fields may come in any order and some
    // rules tie two fields together.
    if (!nonZero(r, s.followDivisor, "the follow divisor") || !nonZero(r, s.highBall[4], "the high-ball pitch rate") ||
        !nonZero(r, s.looseBall[1], "the aim divisor") || !nonZero(r, s.looseBall[4], "the loose-ball heading rate") ||
        !nonZero(r, s.headingRate, "the heading rate") || !nonZero(r, s.pitchRate, "the pitch rate"))
        return false;
    if ((s.flags & 1) && !nonZero(r, s.heightDivisor, "the height divisor with a path"))
        return false;
    if ((s.target & 0x20) && (s.tableA.size() < 2 || s.tableB.size() < 2))
        return r.fail("a grid needs at least 2 entries in table A and in table B");
    // Cells lie between neighbouring table entries, so tables of 4 and 3 entries need 3 * 2 = 6
    // cells. An empty table counts as 0, since subtracting 1 from a size of 0 would wrap to a huge
    // number.
    size_t a = s.tableA.empty() ? 0 : s.tableA.size() - 1, b = s.tableB.empty() ? 0 : s.tableB.size() - 1;
    if (s.cells.size() != a * b)
        return r.fail("the grid has " + std::to_string(s.cells.size()) + " cells, the tables ask for " +
                      std::to_string(a * b));
    if ((s.flags & 1) && s.path.size() < 2)
        return r.fail("flag bit 0 asks for a path of at least 2 entries");
    // CAMW_bytes writes a path only under flag bit 0, so these entries would otherwise vanish
    // without a word.
    if (!(s.flags & 1) && !s.path.empty())
        return r.fail("a path without flag bit 0");
    return true;
}

// Stores one field line. Each range is chosen to fit the width writeSetup gives the field, because
// put cuts off higher bytes silently; widen a range only together with its field. Repeating a
// field overwrites it, except for cell and path, whose lines add up in the order given.
bool setupLine(SourceReader &r, const std::vector<std::string> &w, CameraSourceSetup *s)
{
    const std::string &k = w[0];
    if (k == "quadrant")
        return numbers(r, w, 1, 0, 0xFFFF, &s->quadrant);
    if (k == "flags")
        return numbers(r, w, 1, 0, 7, &s->flags);
    if (k == "target") {
        if (!numbers(r, w, 1, 0, 0xFFFF, &s->target))
            return false;
        return !(s->target & 0xC00) || r.fail("target bits 10 and 11 are the camera's own");
    }
    if (k == "fov")
        return numbers(r, w, 1, 1, 65535, &s->fov);
    if (k == "custom")
        return numbers(r, w, 7, kS32Low, kS32High, s->adjust);
    if (k == "reference")
        return numbers(r, w, 3, -32768, 32767, s->reference);
    if (k == "offset")
        return numbers(r, w, 3, -32768, 32767, s->offset);
    if (k == "width") {
        long v[2];
        if (!numbers(r, w, 2, 0, 65535, v))
            return false;
        s->widthX = v[0];
        s->widthZ = v[1];
        return true;
    }
    if (k == "follow") {
        long v[2];
        // One range has to serve both numbers here, so it spans the two, and the exact limits
        // follow: "follow 40000 -5" passes, "follow -1 5" does not.
        if (!numbers(r, w, 2, -32768, 65535, v))
            return false;
        if (v[0] < 0 || v[1] > 32767)
            return r.fail("follow: the position divisor is 0..65535, the height divisor -32768..32767");
        s->followDivisor = v[0];
        s->heightDivisor = v[1];
        return true;
    }
    if (k == "highball") {
        if (!numbers(r, w, 5, 0, 65535, s->highBall))
            return false;
        return true;
    }
    if (k == "raise")
        return numbers(r, w, 1, -32768, 32767, &s->ballRaise);
    if (k == "looseball")
        return numbers(r, w, 5, 0, 65535, s->looseBall);
    if (k == "rates") {
        long v[2];
        if (!numbers(r, w, 2, -32768, 32767, v))
            return false;
        s->headingRate = v[0];
        s->pitchRate = v[1];
        return true;
    }
    if (k == "zones")
        return numbers(r, w, 5, -32768, 32767, s->zones);
    if (k == "zoneoffsets")
        return numbers(r, w, 5, -32768, 32767, s->zoneOffsets);
    if (k == "tablea")
        return list(r, w, -32768, 32767, &s->tableA);
    if (k == "tableb")
        return list(r, w, -32768, 32767, &s->tableB);
    if (k == "cell")
        return row(r, w, 4, 0, 65535, &s->cells);
    if (k == "path")
        return row(r, w, 3, -32768, 32767, &s->path);
    return r.fail("unknown setup field \"" + k + "\"");
}

// Appends the low bytes, least significant first, so -1 in two bytes is FF FF, the same as 65535.
void put(std::vector<uint8_t> *out, long value, int bytes)
{
    BYTEW_appendle(out, (uint32_t)value, bytes);
}

// Writes exactly 148 bytes, with the order and widths forming the record's layout. A field added,
// dropped or resized here shifts all that follow, in this setup and in the file. Pointers are
// written as 0.
void writeSetup(std::vector<uint8_t> *out, const CameraSourceSetup &s)
{
    put(out, 0, 2);
    put(out, s.quadrant, 2);
    put(out, s.flags, 4);
    put(out, s.target, 4);
    put(out, s.fov, 4);
    for (long a : s.adjust)
        put(out, a, 4);
    for (long v : s.reference)
        put(out, v, 4);
    for (long v : s.offset)
        put(out, v, 4);
    put(out, s.widthX, 2);
    put(out, s.widthZ, 2);
    put(out, s.followDivisor, 2);
    put(out, s.heightDivisor, 2);
    // The first high-ball number takes four bytes and the other four take two each, though all
    // share one range in the source.
    put(out, s.highBall[0], 4);
    for (int i = 1; i < 5; i++)
        put(out, s.highBall[i], 2);
    put(out, s.ballRaise, 2);
    for (long v : s.looseBall)
        put(out, v, 2);
    // These count entries, not bytes. The number of grid cells is not stored, since it follows
    // from the two counts.
    put(out, (long)s.tableA.size(), 2);
    put(out, (long)s.tableB.size(), 2);
    put(out, s.headingRate, 2);
    put(out, s.pitchRate, 2);
    put(out, 0, 4); // table pointers
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, 0, 2);
    for (long v : s.zones)
        put(out, v, 2);
    for (long v : s.zoneOffsets)
        put(out, v, 2);
    // Brings the record to 144 bytes, so the path pointer falls on a multiple of 4.
    put(out, 0, 2);
    put(out, 0, 4); // path pointer
}

} // namespace

// Works as a small state machine: while setup is set, lines belong to that setup until its "end";
// otherwise they are list, shot or setup lines. The first error stops the parse and leaves *out
// partly filled.
bool CAMW_parse(const std::string &text, const std::string &file, CameraSource *out, std::string *error)
{
    *out = CameraSource{};
    SourceReader r{file, 0, error};
    std::istringstream in(text);
    std::string line;
    int listAt = -1;
    CameraSourceSetup *setup = nullptr;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so messages give the real line number.
        r.line++;
        std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        if (setup) {
            if (w[0] == "end") {
                // Extra words after "end" skip checkSetup and get their own message; with none,
                // checkSetup has already reported the reason, so it must not be overwritten.
                if (w.size() != 1 || !checkSetup(r, *setup))
                    return w.size() == 1 ? false : r.fail("end takes nothing");
                setup = nullptr;
            } else if (!setupLine(r, w, setup)) {
                return false;
            }
            continue;
        }
        long n = 0;
        if (w[0] == "list") {
            if (w.size() != 2 || !SRCR_number(w[1], 0, kLists - 1, &n))
                return r.fail("list N, N from 0 to 3");
            // Naming a list again is allowed, and later shots are added to its end.
            listAt = (int)n;
        } else if (w[0] == "shot") {
            if (listAt < 0)
                return r.fail("a shot before its list");
            // The range admits both spellings of a 32-bit word: where long has 64 bits, -1 and
            // 0xFFFFFFFF are both taken and come out as the same four FF bytes.
            if (!row(r, w, kShotWords, kS32Low, 0xFFFFFFFFL, &out->lists[listAt]))
                return false;
            if (const char *why = shotFault(out->lists[listAt].back()))
                return r.fail(why);
        } else if (w[0] == "setup") {
            if (w.size() != 2 || !SRCR_number(w[1], 0, kSetups - 1, &n))
                return r.fail("setup N, N from 0 to 16");
            setup = &out->setups[n];
            // A second block would add its cells and path entries to those of the first.
            if (setup->seen)
                return r.fail("setup " + std::to_string(n) + " given twice");
            setup->seen = true;
        } else {
            return r.fail("unknown line \"" + w[0] + "\"");
        }
    }
    // checkSetup runs only at "end", so a setup cut off by the end of the text would otherwise go
    // through unchecked.
    if (setup)
        return r.fail("the last setup has no end");
    for (int i = 0; i < kLists; i++) {
        if (out->lists[i].empty())
            return r.fail("shot list " + std::to_string(i) + " is empty");
    }
    for (int i = 0; i < kSetups; i++) {
        if (!out->setups[i].seen)
            return r.fail("setup " + std::to_string(i) + " is missing");
    }
    return true;
}

bool CAMW_readDefault(CameraSource *out, std::string *error)
{
    std::string path = std::string(ZANT_ASSETS) + "/camera/camera.txt";
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    // The path doubles as the name shown in parse errors.
    return CAMW_parse(std::string(bytes.begin(), bytes.end()), path, out, error);
}

// Positions follow from order and counts alone, since each pointer is 0. The header is 8 + 4 * 8 +
// 4 = 44 bytes, so with 10 shots in all the setups start at 1044 and the first setup's tables at
// 1044 + 17 * 148 = 3560.
std::vector<uint8_t> CAMW_bytes(const CameraSource &source)
{
    std::vector<uint8_t> out;
    put(&out, 0, 4);
    put(&out, 0, 4);
    for (const auto &list : source.lists) {
        put(&out, (long)list.size(), 4);
        put(&out, 0, 4);
    }
    put(&out, 0, 4);
    for (const auto &list : source.lists) {
        for (const auto &shot : list) {
            for (long word : shot)
                put(&out, word, 4);
        }
    }
    for (const CameraSourceSetup &s : source.setups)
        writeSetup(&out, s);
    // A separate loop, because the tables come after all 17 setup records, not after their own.
    // Table entries widen to four bytes here, while a cell is four two-byte numbers, which keeps
    // what follows 4-aligned.
    for (const CameraSourceSetup &s : source.setups) {
        for (long v : s.tableA)
            put(&out, v, 4);
        for (long v : s.tableB)
            put(&out, v, 4);
        for (const auto &cell : s.cells) {
            for (long v : cell)
                put(&out, v, 2);
        }
        if (s.flags & 1) {
            put(&out, (long)s.path.size(), 4);
            put(&out, 0, 4);
            for (const auto &entry : s.path) {
                for (long v : entry)
                    put(&out, v, 4);
            }
        }
    }
    return out;
}

// Expects argv to start after the command's name, so argv[0] is the source. With no arguments it
// converts the default source, and without an output name it writes camera.dat in the current
// folder.
int CAMW_command(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: zantdata camera [SOURCE [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    CameraSource source;
    std::string error;
    if (argc >= 1) {
        std::vector<uint8_t> bytes;
        if (!ZDCLI_readfile(argv[0], &bytes, &error) ||
            !CAMW_parse(std::string(bytes.begin(), bytes.end()), argv[0], &source, &error))
            return ZDCLI_failed(error);
    } else if (!CAMW_readDefault(&source, &error)) {
        return ZDCLI_failed(error);
    }
    std::string outPath = argc == 2 ? argv[1] : "camera.dat";
    if (!ZDCLI_writefile(outPath, CAMW_bytes(source)))
        return ZDCLI_failed("cannot write " + outPath);
    return ZDCLI_DONE;
}

bool CAMW_writeInstall(const std::string &root, std::string *error)
{
    CameraSource source;
    if (!CAMW_readDefault(&source, error))
        return false;
    std::string folder = root + "/data/cmn/be";
    // The folders must exist before the file is written; a failure of either step gives the same
    // message.
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/camera.dat", CAMW_bytes(source)))
        return true;
    *error = "cannot write " + folder + "/camera.dat";
    return false;
}
