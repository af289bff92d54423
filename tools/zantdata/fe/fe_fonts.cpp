// Reading the font recipes and writing the fonts.
#include "tools/zantdata/fe/fe_fonts.h"

#include "tools/imageio/imageio.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/source_reader.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

// Follows links, so a linked font file counts, but a folder of that name does not.
bool isfile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Refuses an empty word, one of more than four characters, and one with anything left over after
// the hexadecimal digits.
bool hexnumber(const std::string &word, uint32_t *out)
{
    if (word.empty() || word.size() > 4)
        return false;
    char *end = nullptr;
    unsigned long v = std::strtoul(word.c_str(), &end, 16);
    if (*end != 0)
        return false;
    *out = (uint32_t)v;
    return true;
}

// Adds one named set to codes. As codes is a set, overlapping names merge and a character is kept
// once.
bool addset(SourceReader &reader, const std::string &set, const std::string &textfolder, std::set<uint32_t> *codes)
{
    if (set == "latin" || set == "ascii") {
        for (uint32_t code = 32; code <= (set == "latin" ? 255u : 126u); code++)
            codes->insert(code);
        return true;
    }
    if (set.rfind("range:", 0) == 0) {
        // Both ends are included: "range:20-7E" adds 32 to 126, and equal ends add a single code.
        std::string range = set.substr(6);
        size_t dash = range.find('-');
        uint32_t low = 0, high = 0;
        if (dash == std::string::npos || !hexnumber(range.substr(0, dash), &low) ||
            !hexnumber(range.substr(dash + 1), &high) || low > high)
            return reader.fail("\"" + set + "\" is no range of hexadecimal codes");
        for (uint32_t code = low; code <= high; code++)
            codes->insert(code);
        return true;
    }
    if (set.rfind("texts:", 0) == 0) {
        FeTextSource source;
        std::string why;
        // The reason is caught in why and passed through the reader, so the message also names the
        // recipe line that asked for the texts.
        if (!FETEXT_read(textfolder + "/" + set.substr(6) + ".txt", set.substr(6), &source, &why))
            return reader.fail(why);
        for (const LocText &text : source.texts) {
            for (char16_t unit : text.text) {
                // Control codes such as line breaks in the texts are left out, as they need no
                // glyph.
                if (unit >= 32)
                    codes->insert(unit);
            }
        }
        return true;
    }
    return reader.fail("unknown character set \"" + set + "\"");
}

// Takes the first word as the font's file name and the rest as fields in any order. Checks that
// involve several fields wait until all are read.
bool readline(SourceReader &reader, const std::vector<std::string> &words, const std::string &textfolder,
              FontRecipe *recipe)
{
    recipe->file = words[0];
    std::set<uint32_t> codes;
    std::set<std::string> given;
    for (size_t i = 1; i < words.size(); i++) {
        // Splits at the first equals sign, so a value may hold further ones. Without any, key is
        // the whole word and the line is refused just below.
        size_t equals = words[i].find('=');
        std::string key = words[i].substr(0, equals);
        std::string value = equals == std::string::npos ? "" : words[i].substr(equals + 1);
        if (equals == std::string::npos || value.empty())
            return reader.fail("\"" + words[i] + "\" is no FIELD=VALUE");
        if (!given.insert(key).second)
            return reader.fail(key + " given twice");
        long number = 0;
        if (key == "face") {
            recipe->face = value;
        } else if (key == "package") {
            recipe->package = value;
        } else if (key == "index" || key == "size") {
            // One range check serves both fields: index runs from 0 to 255, size from 4 to 100.
            if (!SRCR_number(value, key == "index" ? 0 : 4, key == "index" ? 255 : 100, &number))
                return reader.fail(key + " \"" + value + "\" is out of range");
            (key == "index" ? recipe->index : recipe->pixels) = (int32_t)number;
        } else if (key == "chars") {
            std::istringstream sets(value);
            std::string set;
            // "ascii,range:A0-FF" gives the union of both sets. An empty piece between two commas
            // is passed on too and fails as an unknown set.
            while (std::getline(sets, set, ',')) {
                if (!addset(reader, set, textfolder, &codes))
                    return false;
            }
        } else {
            return reader.fail("unknown field \"" + key + "\"");
        }
    }
    // index is not asked for; without it the recipe keeps the value it was created with.
    for (const char *needed : {"face", "package", "size", "chars"}) {
        if (!given.count(needed))
            return reader.fail(std::string("no ") + needed + "=");
    }
    // Checked after the required fields, because the message tells the user which package to
    // install.
    if (!isfile(recipe->face))
        return reader.fail(recipe->face + " is missing (install " + recipe->package + ")");
    // The set hands the codes over in ascending order without duplicates.
    recipe->codes.assign(codes.begin(), codes.end());
    return true;
}

} // namespace

// Reads one recipe per line and stops at the first bad one; out then holds the recipes before it.
bool FEFONT_read(const std::string &file, const std::string &textfolder, std::vector<FontRecipe> *out,
                 std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(file, &bytes, error))
        return false;
    out->clear();
    SourceReader reader{file, 0, error};
    std::set<std::string> files;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        reader.line++;
        // Fields are split at white space, so no value can contain a space. A comment must begin
        // its line, since a later # is read as part of a field.
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        // Two recipes of one name would write the same font file, the second over the first.
        if (!files.insert(words[0]).second)
            return reader.fail(words[0] + " given twice");
        FontRecipe recipe;
        if (!readline(reader, words, textfolder, &recipe))
            return false;
        out->push_back(recipe);
    }
    return true;
}

// All recipes are read before the folder is made, so an error in the source writes nothing. A font
// that fails to build later leaves the earlier ones in place.
bool FEFONT_writeinstall(const std::string &root, const std::string &assets, const std::string &preview,
                         std::string *error)
{
    std::vector<FontRecipe> recipes;
    if (!FEFONT_read(assets + "/fonts.txt", assets + "/texts", &recipes, error))
        return false;
    std::string folder = root + "/data/feart";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    for (const FontRecipe &recipe : recipes) {
        std::vector<uint8_t> font;
        if (!FONTW_build(recipe, &font, error))
            return false;
        if (!ZDCLI_writefile(folder + "/" + recipe.file, font)) {
            *error = "cannot write " + folder + "/" + recipe.file;
            return false;
        }
        if (preview.empty())
            continue;
        ImagePicture picture;
        // The sheet is drawn from the finished font bytes rather than from the recipe, so it shows
        // what the file really holds. The preview folder must exist by now; FE_writedata makes it.
        if (!FONTW_sheetargb(font, &picture.width, &picture.height, &picture.argb) ||
            !IMAGEIO_writepicture(preview + "/" + recipe.file + ".png", picture, error))
            return false;
    }
    return true;
}
