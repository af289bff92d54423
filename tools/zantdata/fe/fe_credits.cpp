/*
 * Turns the credits source into UTF-16 records in one pass, appending each credit line to the
 * output as soon as it has passed its checks. The state carried between lines is the open block:
 * its title, the line that opened it and its number of credit lines so far. A block can only be
 * found empty when the next one opens or the source ends, so that check stands in both places. The
 * install step builds all bytes before it touches the disk, so a faulty source leaves an existing
 * credits file alone.
 */
#include "tools/zantdata/fe/fe_credits.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/source_reader.h"

#include <filesystem>

namespace {

// The screen's own bounds: what it would drop is refused here.
constexpr size_t MAX_BLOCKS = 130, MAX_LINES = 100, MAX_UNITS = 511;

// Low byte first, so the file is little-endian; no byte order mark is put in front.
void units(const std::u16string &text, std::vector<uint8_t> *out)
{
    for (char16_t c : text) {
        out->push_back((uint8_t)(c & 0xFF));
        out->push_back((uint8_t)(c >> 8));
    }
}

} // namespace

// A source without blocks gives no bytes and still succeeds. After a failure out may hold the
// records built so far.
bool FECRED_build(const std::string &file, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<std::string> lines;
    if (!SRCR_lines(file, &lines, error))
        return false;
    SourceReader source{file, 0, error};
    out->clear();
    size_t blocks = 0, inBlock = 0;
    long title = 0;
    int blockLine = 0;
    for (const std::string &line : lines) {
        // Counted before comments and blank lines are skipped, so messages give the true line of
        // the source.
        source.line++;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (line[first] == '=') {
            // Reported at the line that opened the empty block, not at the line where it was
            // noticed.
            if (blocks && !inBlock)
                return SourceReader{file, blockLine, error}.fail("the block has no lines");
            std::vector<std::string> words = SRCR_words(line.substr(first + 1));
            if (words.size() != 1 || !SRCR_number(words[0], 1, 65535, &title))
                return source.fail("a block opens with \"= ID\", ID an FE text from 1 to 65535");
            if (++blocks > MAX_BLOCKS)
                return source.fail("more than 130 blocks");
            inBlock = 0;
            blockLine = source.line;
            continue;
        }
        if (!blocks)
            return source.fail("a credit line before the first block");
        if (line.find('\t') != std::string::npos)
            return source.fail("a TAB would end the line's field");
        std::u16string text;
        // The whole line is converted, not the part from first on, so leading spaces stay in the
        // credit.
        if (!FETEXT_utf16(line, &text))
            return source.fail("the line is not UTF-8");
        // Counts UTF-16 units, so a character that needs a surrogate pair counts as two.
        if (text.size() > MAX_UNITS)
            return source.fail("a line of more than 511 characters");
        if (++inBlock > MAX_LINES)
            return source.fail("more than 100 lines in a block");
        // After "= 412" the first credit carries 412 and those that follow carry 0, so a new title
        // marks where a block begins.
        const std::string id = inBlock == 1 ? std::to_string(title) : "0";
        // The id is only ASCII digits, so widening it char by char gives valid UTF-16.
        units(std::u16string(id.begin(), id.end()), out);
        units(u"\t-\t", out);
        units(text, out);
        units(u"\t\r\n", out);
    }
    if (blocks && !inBlock)
        return SourceReader{file, blockLine, error}.fail("the block has no lines");
    return true;
}

bool FECRED_writeinstall(const std::string &root, const std::string &assets, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!FECRED_build(assets + "/credits.txt", &bytes, error))
        return false;
    std::string folder = root + "/data/feart";
    std::error_code ec;
    // With ec a failure does not throw; whether the install succeeded is judged by the write
    // below.
    std::filesystem::create_directories(folder, ec);
    if (!ZDCLI_writefile(folder + "/credits.txt", bytes)) {
        *error = "cannot write " + folder + "/credits.txt";
        return false;
    }
    return true;
}
