// Reading the database's text sources.
#include "tools/zantdata/kvdb_sources.h"

#include "tools/zantdata/cli.h"

#include <cstdlib>
#include <sstream>

namespace {

// Where a parser stands in its source. The parser sets line before it looks at a line's words, so
// that fail can name the place; error belongs to the caller.
struct Reader {
    std::string file;
    int line = 0;
    std::string *error;

    // Returns false so that a parser can report and leave in one statement.
    bool fail(const std::string &reason)
    {
        *error = file + ":" + std::to_string(line) + ": " + reason;
        return false;
    }
};

// The carriage return counts as blank, because std::getline leaves it on the lines of a file with
// CRLF endings.
std::string trim(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Empty fields are kept, so a field's position keeps its meaning: "a||b" gives three. There is at
// least one field even without a bar, which is why the parsers may read f[0] unasked.
std::vector<std::string> fields(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(trim(text.substr(start, bar - start)));
    out.push_back(trim(text.substr(start)));
    return out;
}

// Lines without comments, with their numbers; indented lines keep a mark.
struct Line {
    int number;
    bool indented;
    // Trimmed and not empty, so splitting it into words gives at least one; parseCountries and
    // parseLeagues rely on that when they read w[0].
    std::string text;
};

std::vector<Line> linesOf(const std::string &text)
{
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    // Lines that are dropped still count, so the numbers in error messages match the source.
    for (int number = 1; std::getline(in, raw); number++) {
        // A hash starts a comment wherever it stands, even inside a name.
        size_t hash = raw.find('#');
        std::string body = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::string content = trim(body);
        // The indent is read from the untrimmed body, since trimming removes it. Non-empty content
        // also means that body[0] exists.
        if (!content.empty())
            out.push_back({number, body[0] == ' ' || body[0] == '\t', content});
    }
    return out;
}

bool number(const std::string &word, long low, long high, long *value)
{
    char *end = nullptr;
    long parsed = std::strtol(word.c_str(), &end, 10);
    // The empty word needs its own test, because strtol stops at its terminator just as after a
    // good number. A number too big for long comes back as the type's limit and fails the range,
    // and value is only written on success.
    if (word.empty() || *end != 0 || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

// Reads the ids from index from on, past the keyword, and appends them. A league's ids may
// therefore run over several lines.
bool ids(Reader &r, const std::vector<std::string> &list, size_t from, std::vector<uint16_t> *out)
{
    for (size_t i = from; i < list.size(); i++) {
        long id = 0;
        if (!number(list[i], 0, 65535, &id))
            return r.fail("not an id: " + list[i]);
        out->push_back((uint16_t)id);
    }
    return true;
}

// Starts at 1 because word 0 is the list's keyword. The result replaces the country's list, so a
// second "given" line does not add to the first, unlike the ids of a league.
std::vector<std::u16string> wideWords(const std::vector<std::string> &list)
{
    std::vector<std::u16string> out;
    for (size_t i = 1; i < list.size(); i++)
        out.push_back(KVDBS_utf16(list[i]));
    return out;
}

// An unindented line opens a country, and the indented ones below it fill the name lists of the
// country opened last.
bool parseCountries(const std::string &text, KvdbSources *s, std::string *error)
{
    Reader r{"countries.txt", 0, error};
    for (const Line &line : linesOf(text)) {
        r.line = line.number;
        std::vector<std::string> w = words(line.text);
        if (!line.indented) {
            std::vector<std::string> f = fields(line.text);
            std::vector<std::string> head = words(f[0]);
            long id = 0;
            // The size test comes first, so that head[1] is only read when it exists. "country 7
            // ABC | One | Un" passes with three head words and three fields; a missing French name
            // leaves two fields and fails.
            if (head.size() != 3 || head[0] != "country" || !number(head[1], 1, 2047, &id) || f.size() != 3)
                return r.fail("expected: country ID CODE | English name | French name");
            KvdbsCountry country;
            country.id = (uint16_t)id;
            country.code = head[2];
            country.name = KVDBS_utf16(f[1]);
            country.frenchName = KVDBS_utf16(f[2]);
            s->countries.push_back(country);
            continue;
        }
        if (s->countries.empty())
            return r.fail("a list before the first country");
        // The reference stays good for this line, as the vector only grows in the branch above.
        KvdbsCountry &country = s->countries.back();
        if (w[0] == "given")
            country.given = wideWords(w);
        else if (w[0] == "stems")
            country.stems = wideWords(w);
        else if (w[0] == "endings")
            country.endings = wideWords(w);
        else
            return r.fail("unknown list " + w[0]);
    }
    // The lists may come in any order, so completeness can only be judged once the whole text is
    // read. The message names the country instead of a line.
    for (const KvdbsCountry &country : s->countries) {
        if (country.given.empty() || country.stems.empty() || country.endings.empty()) {
            *error = "countries.txt: country " + country.code + " lacks names";
            return false;
        }
    }
    return true;
}

// Works like parseCountries, with a league opened by an unindented line. Whether it is a group is
// settled there, before its id lines are read.
bool parseLeagues(const std::string &text, KvdbSources *s, std::string *error)
{
    Reader r{"leagues.txt", 0, error};
    for (const Line &line : linesOf(text)) {
        r.line = line.number;
        std::vector<std::string> w = words(line.text);
        if (!line.indented) {
            long id = 0;
            if (w.size() < 2 || w[0] != "league" || !number(w[1], 0, 4095, &id))
                return r.fail("expected: league ID [parent ID] [group] [listed]");
            KvdbsLeague league;
            league.id = (uint16_t)id;
            for (size_t i = 2; i < w.size(); i++) {
                long parent = 0;
                if (w[i] == "group")
                    league.group = true;
                else if (w[i] == "listed")
                    league.listed = true;
                else if (w[i] == "parent" && i + 1 < w.size() && number(w[i + 1], 1, 4095, &parent))
                    league.parent = (uint16_t)parent, i++;
                else
                    return r.fail("unknown word " + w[i]);
            }
            s->leagues.push_back(league);
            continue;
        }
        if (s->leagues.empty())
            return r.fail("a line before the first league");
        KvdbsLeague &league = s->leagues.back();
        if (w[0] == "name" && w.size() >= 3) {
            // The name is cut from the line itself, not joined from its words, so its inner
            // spacing survives. The search starts at 4, behind "name": for "name am First League"
            // a search from 0 would find "am" inside the keyword. The same language given twice
            // keeps the later name.
            size_t at = line.text.find(w[1], 4) + w[1].size();
            league.names[w[1]] = KVDBS_utf16(trim(line.text.substr(at)));
        } else if (w[0] == "teams" || w[0] == "leagues") {
            // The two sides differ when the keyword and the kind of league disagree: "teams" under
            // a group compares false with true and is refused.
            if ((w[0] == "leagues") != league.group)
                return r.fail(league.group ? "a group lists leagues" : "a league that is no group lists teams");
            // ids has already written the error, so only the failure is passed on.
            if (!ids(r, w, 1, &league.ids))
                return false;
        } else {
            return r.fail("unknown line " + w[0]);
        }
    }
    return true;
}

// One line is one team, and indentation plays no part here. The first field holds the words, as in
// "12 club ABC 15 kit 3", and the fields after the bars hold a club's names.
bool parseTeams(const std::string &text, KvdbSources *s, std::string *error)
{
    Reader r{"teams.txt", 0, error};
    for (const Line &line : linesOf(text)) {
        r.line = line.number;
        std::vector<std::string> f = fields(line.text);
        std::vector<std::string> w = words(f[0]);
        long id = 0, strength = 0, kit = 0;
        if (w.size() < 4 || !number(w[0], 1, 65535, &id) || !number(w[3], 1, 20, &strength))
            return r.fail("expected: ID KIND COUNTRY STRENGTH [kit CLASS] | ...");
        KvdbsTeam team;
        team.id = (uint16_t)id;
        // Kept as a code; it is not checked against the countries here.
        team.country = w[2];
        team.strength = (int32_t)strength;
        if (w[1] == "club")
            team.kind = KvdbsKind::CLUB;
        else if (w[1] == "national")
            team.kind = KvdbsKind::NATIONAL;
        else if (w[1] == "youth")
            team.kind = KvdbsKind::YOUTH;
        else
            return r.fail("unknown kind " + w[1]);
        // A kit class outside 1 to 5 fails this test with six words in hand, and so ends in the
        // error below instead of being ignored.
        if (w.size() == 6 && w[4] == "kit" && number(w[5], 1, 5, &kit))
            team.kitClass = (int32_t)kit;
        else if (w.size() != 4)
            return r.fail("unknown words after the strength");
        if (team.kind == KvdbsKind::CLUB) {
            // Five counts the field before the first bar. A name may be left empty, but its bar
            // must be there. For the other kinds, fields after the bars are not read.
            if (f.size() != 5)
                return r.fail("a club needs: | name | short name | abbreviation | other name");
            team.name = KVDBS_utf16(f[1]);
            team.shortName = KVDBS_utf16(f[2]);
            team.abbreviation = KVDBS_utf16(f[3]);
            team.altName = KVDBS_utf16(f[4]);
        }
        s->teams.push_back(team);
    }
    return true;
}

} // namespace

std::u16string KVDBS_utf16(const std::string &text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        uint8_t c = (uint8_t)text[i];
        // The replacement character stands unless a branch below decodes something: for a stray
        // continuation byte, or a sequence cut off by the end of the text.
        uint32_t code = 0xFFFD;
        // The leading byte's high bits give the length. A byte that can't lead counts as 1, so the
        // loop always moves on.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (length == 1 && c < 0x80)
            code = c;
        else if (length > 1 && i + length <= text.size()) {
            // The mask drops the length bits. For C3 A9, 0xC3 & 0x1F is 3, and then 3 << 6 | 0x29
            // gives 0xE9.
            code = c & (0x7F >> length);
            for (size_t k = 1; k < length; k++)
                code = (code << 6) | ((uint8_t)text[i + k] & 0x3F);
        }
        // Codes past 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits
        // into 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back((char16_t)code);
        }
        i += length;
    }
    return out;
}

bool KVDBS_parse(const std::string &countries, const std::string &leagues, const std::string &teams,
                 KvdbSources *sources, std::string *error)
{
    *sources = KvdbSources{};
    // The first text that fails stops the rest, so error holds that one reason, and sources keeps
    // what was read before it.
    return parseCountries(countries, sources, error) && parseLeagues(leagues, sources, error) &&
           parseTeams(teams, sources, error);
}

// Loads the three texts before any is parsed, so a file that cannot be read leaves sources
// untouched.
bool KVDBS_read(const std::string &folder, KvdbSources *sources, std::string *error)
{
    std::string texts[3];
    const char *names[3] = {"countries.txt", "leagues.txt", "teams.txt"};
    for (int i = 0; i < 3; i++) {
        std::vector<uint8_t> bytes;
        if (!ZDCLI_readfile(folder + "/" + names[i], &bytes)) {
            *error = "cannot read " + folder + "/" + names[i];
            return false;
        }
        texts[i].assign(bytes.begin(), bytes.end());
    }
    return KVDBS_parse(texts[0], texts[1], texts[2], sources, error);
}

std::string KVDBS_utf8(const std::u16string &text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // The upper bits go behind the two-byte mark and the low six into a continuation byte:
            // 0xE9 becomes C3 A9.
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}
