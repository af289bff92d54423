// Writing the key table and the preferences file.
#include "tools/zantdata/fe/fe_keys.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/source_reader.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// Bounds of the code in the first column of the key table; FEKEYS_read passes them to SRCR_number,
// and its error text spells the same range out, so the two change together.
constexpr long FIRST_CODE = 32;
constexpr long LAST_CODE = 255;
constexpr size_t SLOTS = 16;

// Runs of blanks, tabs and a trailing carriage return all separate words, so a line of only
// whitespace gives an empty list. Both readers test for that before they look at w[0][0].
std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// Takes either the U+ form with four hex digits or the character itself. A whitespace character
// can only be given in the first form, since words() would swallow it: a space is U+0020.
bool character(const std::string &token, char16_t *out)
{
    if (token.size() == 6 && token.compare(0, 2, "U+") == 0) {
        // Parsing must stop exactly at the end of the token, so "U+00G1" fails. Surrogate halves
        // are refused because they are no character on their own.
        char *end = nullptr;
        unsigned long value = std::strtoul(token.c_str() + 2, &end, 16);
        if (*end || value > 0xFFFF || (value >= 0xD800 && value < 0xE000))
            return false;
        *out = (char16_t)value;
        return true;
    }
    std::u16string units;
    // A character above U+FFFF becomes two units and is refused here, as the table holds one
    // char16_t for each code.
    if (!FETEXT_utf16(token, &units) || units.size() != 1)
        return false;
    *out = units[0];
    return true;
}

// Low byte first, whatever the byte order of the machine running the tool.
void putunits(std::vector<uint8_t> *out, const std::u16string &text)
{
    for (char16_t c : text) {
        out->push_back((uint8_t)(c & 0xFF));
        out->push_back((uint8_t)(c >> 8));
    }
}

} // namespace

bool FEKEYS_read(const std::string &file, std::vector<FeKeyEntry> *out, std::string *error)
{
    std::vector<std::string> lines;
    if (!SRCR_lines(file, &lines, error))
        return false;
    SourceReader reader{file, 0, error};
    std::set<long> seen;
    out->clear();
    for (const std::string &line : lines) {
        // Counted before any line is skipped, so comments and blank lines keep the reported number
        // in step with the file.
        reader.line++;
        std::vector<std::string> w = words(line);
        // Only the first word is tested for '#', so "35 #" is still a key line.
        if (w.empty() || w[0][0] == '#')
            continue;
        long code = 0;
        char16_t c = 0;
        if (w.size() != 2)
            return reader.fail("a key line is a code and one character");
        if (!SRCR_number(w[0], FIRST_CODE, LAST_CODE, &code))
            return reader.fail("key code \"" + w[0] + "\" is not 32 to 255");
        if (!seen.insert(code).second)
            return reader.fail("key code " + w[0] + " is given twice");
        if (!character(w[1], &c))
            return reader.fail("\"" + w[1] + "\" is not one character");
        out->push_back({(int32_t)code, c});
    }
    return true;
}

std::vector<uint8_t> FEKEYS_bytes(const std::vector<FeKeyEntry> &entries)
{
    std::vector<uint8_t> out;
    for (const FeKeyEntry &entry : entries) {
        std::string code = std::to_string(entry.first);
        // The entry 65 and 'A' gives the seven units 6, 5, tab, tab, A, CR, LF, which are fourteen
        // bytes.
        putunits(&out, std::u16string(code.begin(), code.end()) + u"\t\t" + entry.second + u"\r\n");
    }
    putunits(&out, u"END\r\n");
    return out;
}

bool FEPREF_read(const std::string &file, std::vector<uint32_t> *colours, std::string *error)
{
    std::vector<std::string> lines;
    if (!SRCR_lines(file, &lines, error))
        return false;
    SourceReader reader{file, 0, error};
    colours->clear();
    for (const std::string &line : lines) {
        reader.line++;
        std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w.size() != 4)
            return reader.fail("a colour is four numbers, A R G B");
        // Tested before the new colour is added: the sixteenth is accepted and a seventeenth
        // fails. Fewer than sixteen pass.
        if (colours->size() == SLOTS)
            return reader.fail("more than sixteen colour slots");
        uint32_t argb = 0;
        for (const std::string &word : w) {
            long value = 0;
            if (!SRCR_number(word, 0, 255, &value))
                return reader.fail("colour part \"" + word + "\" is not 0 to 255");
            // Each part pushes the earlier ones up a byte, so the first word ends as alpha: "255 0
            // 128 64" gives 0xFF008040.
            argb = (argb << 8) | (uint32_t)value;
        }
        colours->push_back(argb);
    }
    return true;
}

std::vector<uint8_t> FEPREF_bytes(const std::vector<uint32_t> &colours)
{
    std::string text = "; ZANT 2001 front-end preferences: the text colour slots from 0, A,R,G,B each\r\n";
    for (uint32_t argb : colours) {
        // The longest line, with four parts of 255, takes 25 characters and fits with room to
        // spare.
        char line[64];
        std::snprintf(line, sizeof line, "[colour]%u,%u,%u,%u\r\n", argb >> 24, (argb >> 16) & 0xFF,
                      (argb >> 8) & 0xFF, argb & 0xFF);
        text += line;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool FEKEYS_writeinstall(const std::string &root, const std::string &assets, std::string *error)
{
    std::vector<FeKeyEntry> keys;
    std::vector<uint32_t> colours;
    std::string folder = root + "/data/feart";
    // Both sources are parsed before the folder is made, so a mistake in either leaves the install
    // untouched.
    if (!FEKEYS_read(assets + "/keys/english.txt", &keys, error) ||
        !FEPREF_read(assets + "/ferpref.txt", &colours, error))
        return false;
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    for (const auto &[name, bytes] : {std::pair{"engkdb.txt", FEKEYS_bytes(keys)},
                                      std::pair{"ferpref.txt", FEPREF_bytes(colours)}}) {
        if (!ZDCLI_writefile(folder + "/" + name, bytes)) {
            *error = "cannot write " + folder + "/" + name;
            return false;
        }
    }
    return true;
}
