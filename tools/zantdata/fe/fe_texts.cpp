// Reading the front end's text sources and writing them as ".loc" files.
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/fe/fe_visual.h"

#include "game/app/languages.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/source_reader.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr const char *BASE_LANGUAGE = "english";

// Decodes the character at *at and moves *at past it; on failure neither *at nor *code changes.
// The caller must pass a position inside the string.
bool decode(const std::string &s, size_t *at, uint32_t *code)
{
    uint8_t lead = (uint8_t)s[*at];
    // The high bits of the lead byte tell how many bytes follow. A stray continuation byte or an
    // impossible lead gives -1, and a sequence cut off by the end of the text fails on the next
    // line.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || *at + extra >= s.size())
        return false;
    // The mask keeps the payload of the lead byte, five, four or three bits. For C3 A9 that is 3,
    // and the loop makes it (3 << 6) | 0x29 = 0xE9.
    uint32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; i++) {
        uint8_t next = (uint8_t)s[*at + i];
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length. A longer encoding than necessary is refused, such
    // as C0 80 for zero.
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (value < least[extra] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
        return false;
    *at += extra + 1;
    *code = value;
    return true;
}

// Strips the end only, including the carriage return of a CRLF file. Leading blanks stay, and make
// the id of such a line fail to parse.
std::string trimmed(const std::string &line)
{
    size_t end = line.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

// The result points into the vector, so it holds only until that vector grows or goes away; null
// when the language is absent.
const FeTextSource *find(const std::vector<FeTextSource> &all, const std::string &language)
{
    for (const FeTextSource &source : all) {
        if (source.language == language)
            return &source;
    }
    return nullptr;
}

// The install's languages that have texts: every one the registry names but
// the debug language.
std::vector<const InstallLanguage *> languages()
{
    std::vector<const InstallLanguage *> out;
    for (const InstallLanguage &language : INSTALL_LANGUAGE_TABLE) {
        if (std::string(language.name) != "debug")
            out.push_back(&language);
    }
    return out;
}

} // namespace

bool FETEXT_utf16(const std::string &utf8, std::u16string *out)
{
    out->clear();
    for (size_t at = 0; at < utf8.size();) {
        uint32_t code = 0;
        if (!decode(utf8, &at, &code))
            return false;
        // Above U+FFFF a character needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // upper ten bits give D83D and lower ten DE00.
        if (code >= 0x10000) {
            out->push_back((char16_t)(0xD800 + ((code - 0x10000) >> 10)));
            out->push_back((char16_t)(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out->push_back((char16_t)code);
        }
    }
    return true;
}

bool FETEXT_read(const std::string &file, const std::string &language, FeTextSource *out, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(file, &bytes, error))
        return false;
    *out = FeTextSource{language, {}, "", file};
    SourceReader reader{file, 0, error};
    std::set<long> seen;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        reader.line++;
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t space = line.find(' ');
        std::string word = line.substr(0, space);
        // Several spaces may separate id and text. A character other than a space is sure to
        // follow, because trailing blanks are already gone.
        std::string rest = space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space));
        if (word == "base") {
            // Comments and blank lines may come before "base", since they are skipped without
            // clearing first; a second "base" fails as well.
            if (!first)
                return reader.fail("\"base\" must be the first line");
            if (rest != BASE_LANGUAGE)
                return reader.fail("the base language must be english");
            out->base = rest;
            first = false;
            continue;
        }
        first = false;
        long id = 0;
        if (!SRCR_number(word, 0, 65535, &id))
            return reader.fail("\"" + word + "\" is no text id (0 to 65535)");
        if (rest.empty())
            return reader.fail("text id " + word + " has no text");
        // Checked as a number, so "7" and "007" count as the same id.
        if (!seen.insert(id).second)
            return reader.fail("text id " + word + " given twice");
        LocText text{(uint16_t)id, {}};
        if (!FETEXT_utf16(rest, &text.text))
            return reader.fail("the text is not UTF-8");
        out->texts.push_back(text);
    }
    return true;
}

bool FETEXT_readall(const std::string &folder, std::vector<FeTextSource> *out, std::vector<std::string> *filled,
                    std::string *error)
{
    out->clear();
    for (const InstallLanguage *language : languages()) {
        FeTextSource source;
        if (!FETEXT_read(folder + "/" + language->name + ".txt", language->name, &source, error))
            return false;
        out->push_back(source);
    }
    // The vector is complete by now, so this pointer stays valid; the loop below adds to the texts
    // inside its elements, not to the vector itself.
    const FeTextSource *english = find(*out, BASE_LANGUAGE);
    // A copy of the English texts ordered by id. Filled texts are therefore appended in rising id
    // order, after those the file gives itself.
    std::map<uint16_t, std::u16string> ids;
    for (const LocText &text : english->texts)
        ids[text.id] = text.text;
    for (FeTextSource &source : *out) {
        std::set<uint16_t> given;
        for (const LocText &text : source.texts) {
            // An id English lacks is an error even for a language with a base, which catches a
            // mistyped number.
            if (!ids.count(text.id)) {
                *error = source.file + ": text id " + std::to_string(text.id) + " is not in english.txt";
                return false;
            }
            given.insert(text.id);
        }
        for (const auto &[id, text] : ids) {
            if (given.count(id))
                continue;
            // Without a "base" line a gap is an error, so a translation cannot silently fall back
            // to English.
            if (source.base.empty()) {
                *error = source.file + ": text id " + std::to_string(id) + " is missing";
                return false;
            }
            source.texts.push_back({id, text});
            filled->push_back(source.language + ": id " + std::to_string(id) + " from english");
        }
    }
    return true;
}

bool FETEXT_writeinstall(const std::string &root, const std::string &folder, std::string *error)
{
    std::vector<FeTextSource> all;
    std::vector<std::string> filled;
    if (!FETEXT_readall(folder, &all, &filled, error))
        return false;
    std::string target = root + "/data/cmn/fe";
    if (!ZDCLI_makefolders(target)) {
        *error = "cannot make " + target;
        return false;
    }
    for (const InstallLanguage *language : languages()) {
        // A copy, so that reordering for display leaves the source texts in reading order.
        std::vector<LocText> texts = find(all, language->name)->texts;
        // Runs after the gaps are filled. An English text taken from the base has no Hebrew letter
        // and passes through unchanged.
        if (std::string(language->name) == "hebrew")
            for (LocText &text : texts)
                text.text = FEVIS_displayOrder(text.text);
        std::vector<uint8_t> image;
        if (!LOCW_build(texts, &image, error))
            return false;
        if (!ZDCLI_writefile(target + "/" + language->file, image)) {
            *error = "cannot write " + target + "/" + language->file;
            return false;
        }
    }
    // Reported once all the files are written; a failed run returns earlier and prints none of
    // these.
    for (const std::string &line : filled)
        std::fprintf(stderr, "zantdata: texts: %s\n", line.c_str());
    return true;
}
