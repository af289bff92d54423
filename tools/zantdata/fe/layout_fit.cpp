// The team-select list boxes against the names they list: a league row is
// the league's name, a team row the full name when it fits the list's
// column and the short name when it does not, so the short name must fit.
#include "tools/zantdata/fe/layout_fit.h"

#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_writer.h"

#include "engine/font/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Which table of LayfitRows a list box is filled from, and so which rule applies: league names
// have no shorter form to fall back on, team names do.
enum class Listed { LEAGUES, TEAMS };

// The leagues each screen offers, as its handler fills its lists.
constexpr uint16_t CLUBS_A[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 78, 77};
// The same as CLUBS_A but without 77. The order of the ids in these lists only decides which
// failing row is reported first.
constexpr uint16_t CLUBS_B[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 78};
// The roster list's club leagues (the two-team screens).
constexpr uint16_t ROSTER[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 77, 78, 79};
// The campaign's leagues and the pre-made tournaments'.
constexpr uint16_t COMPETITIONS[] = {13, 19, 16, 31, 25, 50, 53, 39, 4, 22, 56, 28, 80, 41, 10, 83, 75, 69, 64};
// Three of these, 75, 64 and 69, are also in COMPETITIONS; 79 is not.
constexpr uint16_t TOURNAMENTS[] = {79, 75, 64, 69};

// A pointer with a length, so that id lists of different sizes fit the same field of FitList. It
// points at the constant arrays above and owns nothing.
struct Leagues {
    const uint16_t *ids;
    size_t count;
};
// Takes the length from the array's type, so it cannot fall out of step when ids are added:
// leagues(TOURNAMENTS) has a count of 4.
template <size_t N> constexpr Leagues leagues(const uint16_t (&ids)[N])
{
    return {ids, N};
}

// One list box of one screen. The id is written without padding, as idText returns it.
struct FitList {
    const char *screen;
    const char *id;
    Listed listed;
    Leagues offered;
};

// The two-team screens have a league list and a team list per side, TXT1 with TXT2 and TXT3 with
// TXT4. A new screen with such lists has to be entered here; without an entry LAYFIT_check does
// not measure its boxes.
constexpr FitList FIT_LISTS[] = {
    {"fteam", "TXT1", Listed::LEAGUES, leagues(ROSTER)},         {"fteam", "TXT2", Listed::TEAMS, leagues(ROSTER)},
    {"fteam", "TXT3", Listed::LEAGUES, leagues(ROSTER)},         {"fteam", "TXT4", Listed::TEAMS, leagues(ROSTER)},
    {"gteam", "TXT1", Listed::LEAGUES, leagues(ROSTER)},         {"gteam", "TXT2", Listed::TEAMS, leagues(ROSTER)},
    {"gteam", "TXT3", Listed::LEAGUES, leagues(ROSTER)},         {"gteam", "TXT4", Listed::TEAMS, leagues(ROSTER)},
    {"tteam", "LEAG", Listed::LEAGUES, leagues(CLUBS_B)},        {"tteam", "TEAM", Listed::TEAMS, leagues(CLUBS_B)},
    {"cmpteam", "LEAG", Listed::LEAGUES, leagues(COMPETITIONS)}, {"cmpteam", "TEAM", Listed::TEAMS, leagues(COMPETITIONS)},
    {"custmain", "LEAG", Listed::LEAGUES, leagues(CLUBS_A)},     {"custmain", "TEAM", Listed::TEAMS, leagues(CLUBS_A)},
    {"u22team", "TEAM", Listed::TEAMS, leagues(TOURNAMENTS)},    {"touteam", "TEAM", Listed::TEAMS, leagues(TOURNAMENTS)},
};

// Highest byte first, with trailing spaces removed, so that an id padded to four characters
// compares equal to the short names in FIT_LISTS.
std::string idText(uint32_t id)
{
    std::string s;
    for (int i = 3; i >= 0; i--)
        s += (char)(id >> (8 * i));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Null when the source does not give the field, which lets the caller tell "not given" from a
// value of 0. The result points into the object.
const LayoutFieldValue *field(const LayoutObjectSource &o, const char *name)
{
    for (const LayoutFieldValue &f : o.fields) {
        if (std::string(f.field->name) == name)
            return &f;
    }
    return nullptr;
}

// Reads the run of digits and minus signs at *at and leaves *at just behind it. In "w120f2" with
// *at at 1 it returns 120 and leaves 4. With no digits there it returns 0 and does not move.
double number(const std::string &text, size_t *at)
{
    size_t start = *at;
    while (*at < text.size() && (std::isdigit((unsigned char)text[*at]) || text[*at] == '-'))
        (*at)++;
    return start == *at ? 0.0 : std::stod(text.substr(start, *at - start));
}

// The first column's width and font as the list box reads its format
// (a column without them takes the item width and the list's font).
void firstColumn(const std::string &format, double *width, int32_t *font)
{
    // Ends at the first '{' or ';', so later columns are not seen: "w120f2ac;w40" gives width 120
    // and font 2. The letter after 'a' is stepped over as its argument; otherwise the 'c' in "ac"
    // would be taken for a code of its own. Width and font keep the caller's values when the
    // column does not give them.
    for (size_t at = 0; at < format.size() && format[at] != '{';) {
        char c = format[at++];
        if (c == 'w')
            *width = number(format, &at);
        else if (c == 'f')
            *font = (int32_t)number(format, &at);
        else if (c == 'x' || c == 'y' || c == 'c')
            number(format, &at);
        else if (c == 'a' && at < format.size())
            at++;
    }
}

// Owns the fonts LAYFIT_check opens and frees them on whichever return it takes. It has to stay a
// single object, because a copy would free the same fonts again.
struct Measure {
    Font *fonts[3] = {};
    ~Measure()
    {
        // A slot stays null when its font file was empty or refused.
        for (Font *f : fonts)
            if (f)
                FONT_free(f);
    }
    // The first character of the text the font draws no glyph for (either
    // case serves, as the game's text layout takes the other), else 0.
    char16_t lacking(int32_t font, const std::u16string &text) const
    {
        // Font 2 has its own slot and every other number uses slot 0, font 1 included.
        const Font *f = fonts[font == 2 ? 2 : 0];
        for (char16_t c : text) {
            uint32_t other = FONT_othercase(c);
            // Spaces and control characters need no glyph. A missing font lacks nothing, which
            // matches an empty font file being left unchecked. When there is no other case the
            // second lookup is skipped.
            if (f && c > u' ' && !FONT_findglyph(f, c) && !(other && FONT_findglyph(f, other)))
                return c;
        }
        return 0;
    }
    double width(int32_t font, const std::u16string &text) const
    {
        const Font *f = fonts[font == 2 ? 2 : 0];
        // Without a font the width is 0, so the row fits in a box of any positive width.
        if (!f || text.empty())
            return 0.0;
        std::u16string terminated = text + u'\0';
        float w = 0.0f;
        FONT_measure(f, terminated.c_str(), nullptr, nullptr, &w, nullptr);
        return w;
    }
};

// Always returns false, so that LAYFIT_check can fill in the message and leave in one statement.
bool tooNarrow(const LayoutSource &source, const std::string &screen, const LayoutObjectSource &o, double room,
               const std::u16string &row, double needs, const std::string &language, std::string *error)
{
    char numbers[64];
    // %g prints a whole width without decimals, 120 and not 120.000000. The need is rounded up
    // further down: a row of 120.2 in a box of 120 is reported as needing 121, never as the width
    // the box already has.
    std::snprintf(numbers, sizeof numbers, "%g wide, but its row \"", room);
    *error = source.file + ":" + std::to_string(o.line) + ": the list box " + idText(o.id) + " of " + screen +
             " is " + numbers + KVDBS_utf8(row) + "\" needs " + std::to_string((int)std::ceil(needs)) +
             (language.empty() ? "" : " in the " + language + " fonts");
    return false;
}

// The text a language shows: its own, else the English one.
template <typename T> const T *shown(const std::map<std::string, T> &texts, const std::string &language)
{
    // Null when there is neither an own nor an English text, so callers test the result before
    // using it.
    auto own = texts.find(language);
    if (own == texts.end())
        own = texts.find("eng");
    return own == texts.end() ? nullptr : &own->second;
}

// Like tooNarrow it always returns false. With no language given it says "English", since the
// sentence needs a name there, while tooNarrow simply drops that part.
bool lacks(const LayoutSource &source, const std::string &screen, const LayoutObjectSource &o,
           const std::u16string &row, char16_t missing, const std::string &language, std::string *error)
{
    *error = source.file + ":" + std::to_string(o.line) + ": the row \"" + KVDBS_utf8(row) + "\" of the list box " +
             idText(o.id) + " of " + screen + " has \"" + KVDBS_utf8(std::u16string(1, missing)) + "\", which the " +
             (language.empty() ? "English" : language) + " fonts do not draw";
    return false;
}

} // namespace

LayfitRows LAYFIT_rows(const KvdbwWorld &world, const std::string &language)
{
    // These maps hold pointers into world, which must not change while the rows are gathered. They
    // replace a search through all leagues and teams for every id.
    std::map<uint16_t, const KvdbwLeague *> byId;
    for (const KvdbwLeague &l : world.leagues)
        byId[l.id] = &l;
    std::map<uint16_t, const KvdbwTeam *> teams;
    for (const KvdbwTeam &t : world.teams)
        teams[t.id] = &t;
    LayfitRows rows;
    // A group league lists the teams of its sub-leagues.
    auto walk = [&](auto &self, uint16_t id, int depth, std::vector<LayfitTeamName> *out) -> void {
        // The lambda receives itself as its first argument because it cannot name itself in its
        // own body.
        auto found = byId.find(id);
        // An id that is no league is ignored. The depth limit ends the walk if groups contain each
        // other in a circle.
        if (found == byId.end() || depth > 8)
            return;
        for (uint16_t sub : found->second->ids) {
            // The ids of a group are leagues and those of other leagues are teams, so the same
            // number is looked up in a different map depending on this flag.
            if (found->second->group) {
                self(self, sub, depth + 1, out);
            } else if (auto team = teams.find(sub); team != teams.end()) {
                if (!language.empty()) {
                    if (const KvdbwTeamText *text = shown(team->second->texts, language))
                        out->push_back({text->name, text->shortName});
                    // With a language, a team gives at most one pair of names, and none when it
                    // has neither its own nor an English text.
                    continue;
                }
                for (const auto &[code, text] : team->second->texts)
                    out->push_back({text.name, text.shortName});
            }
        }
    };
    for (const KvdbwLeague &l : world.leagues) {
        if (language.empty()) {
            for (const auto &[code, name] : l.names)
                rows.leagues[l.id].push_back(name);
        } else if (const std::u16string *name = shown(l.names, language)) {
            rows.leagues[l.id].push_back(*name);
        }
        // Every league gets an entry, even with no teams. A group and its sub-leagues each get a
        // list of their own, so a team can appear under several ids.
        walk(walk, l.id, 0, &rows.teams[l.id]);
    }
    return rows;
}

bool LAYFIT_check(const LayoutSource &source, const std::string &screen, const LayfitRows &rows,
                  const LayfitFonts &fonts, std::string *error)
{
    Measure measure;
    for (int32_t i = 0; i < 3; i++) {
        const std::vector<uint8_t> &file = fonts.files[i];
        if (file.empty())
            continue;
        // The header's length is tested first because the next test reads bytes 4 to 7. They hold
        // the size little-endian: 00 10 00 00 is 4096. The file may be longer than that, as a
        // trailer can follow the data, but not shorter.
        if (file.size() < (size_t)FONT_HEADERSIZE ||
            (file[4] | file[5] << 8 | file[6] << 16 | (uint32_t)file[7] << 24) > file.size() ||
            !(measure.fonts[i] = FONT_create(file.data()))) {
            *error = (fonts.language.empty() ? "" : "the " + fonts.language + " ") + "font " + std::to_string(i) +
                     " is refused: " + FONT_lasterror();
            return false;
        }
    }
    for (const FitList &fit : FIT_LISTS) {
        if (screen != fit.screen)
            continue;
        for (const LayoutObjectSource &o : source.objects) {
            // Both id and kind must match. A box that is not in the source is no error here;
            // asking for it is the manifest's task.
            if (idText(o.id) != fit.id || std::string(o.kind->name) != "listbox")
                continue;
            const LayoutFieldValue *item = field(o, "itemwidth");
            const LayoutFieldValue *font = field(o, "font");
            const LayoutFieldValue *format = field(o, "format");
            // The item width counts when it is above 0, otherwise the object's own width. A width
            // in the format's first column then replaces either: item width 0, object width 180
            // and format "w150f2" leave 150 and font 2.
            double room = item && item->value > 0 ? item->value : o.width;
            int32_t rowFont = font ? (int32_t)font->value : 0;
            if (format)
                firstColumn(format->text, &room, &rowFont);
            for (size_t k = 0; k < fit.offered.count; k++) {
                uint16_t league = fit.offered.ids[k];
                if (fit.listed == Listed::LEAGUES) {
                    // A league that the database does not have gives no rows; the loop's condition
                    // tests for that each time round.
                    auto names = rows.leagues.find(league);
                    for (size_t n = 0; names != rows.leagues.end() && n < names->second.size(); n++) {
                        // Glyphs are tested before the width, so a row that fails both is reported
                        // for the character.
                        if (char16_t missing = measure.lacking(rowFont, names->second[n]))
                            return lacks(source, screen, o, names->second[n], missing, fonts.language, error);
                        double needs = measure.width(rowFont, names->second[n]);
                        if (needs > room)
                            return tooNarrow(source, screen, o, room, names->second[n], needs, fonts.language,
                                             error);
                    }
                    continue;
                }
                auto teams = rows.teams.find(league);
                for (size_t n = 0; teams != rows.teams.end() && n < teams->second.size(); n++) {
                    const LayfitTeamName &team = teams->second[n];
                    // The full name must be strictly narrower than the room, while the short name
                    // may fill it exactly. With a room of 120, a full name of 120 gives way to the
                    // short one, and a short name of 120 passes. The reference is bound to one of
                    // the two members and copies nothing.
                    const std::u16string &shownName = measure.width(rowFont, team.name) < room ? team.name : team.shortName;
                    if (char16_t missing = measure.lacking(rowFont, shownName))
                        return lacks(source, screen, o, shownName, missing, fonts.language, error);
                    // Compares addresses, not texts, to see which name was chosen, so a team whose
                    // two names read the same is still handled correctly. The full name has
                    // already been measured and needs no second test.
                    if (&shownName == &team.name)
                        continue;
                    double needs = measure.width(rowFont, team.shortName);
                    if (needs > room)
                        return tooNarrow(source, screen, o, room, team.shortName, needs, fonts.language, error);
                }
            }
        }
    }
    return true;
}
