// The cue parameter files from their text: every named field's values over
// the built-in defaults, checked as the game checks them, packed and given
// the CRC trailer.
#include "tools/zantdata/audio/cue_writer.h"

#include "game/audio/maud/maudparams.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Builds a cue parameter file by laying the values of a text over a block of defaults. CUEW_build
// looks up each named field, and the field's description then decides how many values are needed,
// which range parseValue accepts and where slotOf stores them. Only when all lines are in is the
// block checked as a whole, packed and given its trailer. The install and the command are two
// callers of that one function.
const std::string ASSETS = std::string(ZANT_ASSETS) + "/audio/cues";

// Stripping '\r' as well lets files with CRLF line ends parse the same. Text of blanks only gives
// an empty string.
std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool parseValue(const std::string &text, const MaudField &f, int32_t *out)
{
    std::string t = trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old value would refuse a good
    // number.
    errno = 0;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // A character left after the digits, as in "12x", refuses the value.
    if (errno || *end)
        return false;
    // The range follows the field's packed width: one signed byte takes -128..127, two unsigned
    // bytes 0..65535. The 64-bit arithmetic leaves room for the bounds of a 4-byte field.
    long long bits = 8LL * f.width;
    long long lo = f.isSigned ? -(1LL << (bits - 1)) : 0;
    long long hi = f.isSigned ? (1LL << (bits - 1)) - 1 : (1LL << bits) - 1;
    if (v < lo || v > hi)
        return false;
    *out = (int32_t)v;
    return true;
}

// f.native is a byte offset into CueParams. The values of a field lie there as consecutive
// int32_t, whatever width they are packed to.
int32_t *slotOf(CueParams *p, const MaudField &f)
{
    return reinterpret_cast<int32_t *>(reinterpret_cast<char *>(p) + f.native);
}

} // namespace

bool CUEW_build(const std::string &path, std::vector<uint8_t> *file, std::string *error)
{
    std::vector<uint8_t> text;
    if (!ZDCLI_readfile(path, &text, error))
        return false;
    CueParams params;
    // A field that the text does not name keeps its default.
    MAUD_defaultParams(&params);
    std::istringstream in(std::string(text.begin(), text.end()));
    std::string line;
    std::set<std::string> seen;
    int number = 0;
    auto refuse = [&](const std::string &why) {
        *error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        number++;
        std::string body = trim(line.substr(0, line.find('#')));
        if (body.empty())
            continue;
        size_t eq = body.find('=');
        if (eq == std::string::npos)
            return refuse("\"field = values\" expected");
        std::string name = trim(body.substr(0, eq));
        const MaudField *f = MAUD_findField(name.c_str());
        if (!f)
            return refuse("unknown field \"" + name + "\"");
        if (!seen.insert(name).second)
            return refuse("\"" + name + "\" given twice");
        std::vector<std::string> values;
        std::istringstream list(body.substr(eq + 1));
        for (std::string v; std::getline(list, v, ',');)
            values.push_back(v);
        // An empty value between two commas counts here and is then refused by parseValue.
        if ((int32_t)values.size() != f->count)
            return refuse("\"" + name + "\" takes " + std::to_string(f->count) + " values, not " +
                          std::to_string(values.size()));
        for (int32_t i = 0; i < f->count; i++)
            if (!parseValue(values[(size_t)i], *f, &slotOf(&params, *f)[i]))
                return refuse("value " + std::to_string(i + 1) + " of \"" + name + "\" is not a number that fits");
    }
    // Checked after the last line, since bounds that must agree may be set on different lines. No
    // single line is to blame, so the message carries line number 0.
    if (const char *bad = MAUD_checkParams(&params)) {
        number = 0;
        return refuse(std::string("\"") + bad + "\" has values the game refuses (reversed or equal bounds)");
    }
    file->assign(MAUD_PARAMBYTES, 0);
    MAUD_packParams(&params, file->data());
    // The trailer must come after packing, as it covers the packed bytes.
    CRCW_append(file);
    return true;
}

bool CUEW_writeinstall(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/audio";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    // Each file is written before the next is built, so a mistake in the second text leaves the
    // first file already written.
    for (const char *name : {"audsfx", "audsfx2"}) {
        std::vector<uint8_t> file;
        if (!CUEW_build(ASSETS + "/" + name + ".txt", &file, error))
            return false;
        std::string out = folder + "/" + name + ".w";
        if (!ZDCLI_writefile(out, file)) {
            *error = "cannot write " + out;
            return false;
        }
    }
    return true;
}

int CUEW_command(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata cues TEXT OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> file;
    std::string error;
    if (!CUEW_build(argv[0], &file, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(argv[1], file))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
