// The options' table of rows: six pages of ten positions, each row naming
// its label, its value list's texts, the settings field it edits, its
// actions and the conditions that disable it. Position 0 of every page is
// the page selector.
#include "game/fe/screens/options/options_internal.h"

#include "game/fe/screens/screenkit.h"

#include <cstddef>

namespace {

// Describes every options row as data, so that the screen code can look up what a position shows
// and edits instead of branching on it. The table builds itself on the first lookup: the helpers
// fill one row at a time from the text lists below, and a page and position are turned into one
// index. Later lookups hand out pointers into that same table, so a change made through one lasts.
// The language lists stand apart from the table, and the one-language list is rewritten on each
// successful request.
constexpr uint16_t PAGE_TEXTS[] = {3028, 6596, 3020, 5904, 5392, 5905};
constexpr uint16_t OFF_ON[] = {5739, 5741};
constexpr uint16_t HALF_LENGTH[] = {5804, 5808, 5812, 5814, 5801, 5806, 5810};
constexpr uint16_t SUBSTITUTIONS[] = {4005, 4007, 5823};
constexpr uint16_t CLOCK[] = {5768, 5427};
constexpr uint16_t STADIUM[] = {6586, 6587, 6588, 6589, 6590, 5837};
constexpr uint16_t WEATHER[] = {5827, 5834, 5837};
constexpr uint16_t TIME_OF_DAY[] = {3008, 3030, 5837};
constexpr uint16_t CONTROL[] = {5770, 5772, 5774};
constexpr uint16_t SPEED[] = {6625, 5782, 5776, 5780};
constexpr uint16_t REFEREE[] = {5817, 5837};
constexpr uint16_t CAMERA[] = {5762, 5765, 5906, 5744};
constexpr uint16_t CHOREO[] = {5739, 5741, 5837};
constexpr uint16_t COMMENTARY[] = {6592, 6593};
// Eleven choices for all the volume rows. The first shares its text with the first entry of
// OFF_ON, so the bottom of the scale reads the same as a switched-off row.
constexpr uint16_t VOLUME[] = {5739, 5908, 5909, 5910, 5911, 5912, 5913, 5914, 5915, 5916, 5917};

constexpr uint32_t FULL_VALUES[] = {0, 1, 3, 5, 8, 7, 6};
// Paired with FULL_VALUES by index, so both must keep the same order and length: entry 1 is
// language 1 with text 6062, entry 4 is language 8 with text 5925. The 7 in FULL_LANGUAGES has to
// follow any change of length.
constexpr uint16_t FULL_TEXTS[] = {5789, 6062, 5793, 5797, 5925, 5787, 5799};
constexpr OptionsChoiceList FULL_LANGUAGES = {7, FULL_VALUES, FULL_TEXTS};

// The languages whose defaults offer no other.
struct AloneLanguage {
    uint32_t language;
    uint16_t text;
};
// None of these values occurs in FULL_VALUES, so a language belongs to one of the two lists and
// not to both.
constexpr AloneLanguage ALONE[] = {{2, 5791}, {4, 5795}, {9, 6073}, {10, 6682}, {11, 6616}, {12, 6617}};

// Backing store for SINGLE_LANGUAGE. The list itself is const, but it points at these two
// variables, so what it shows changes whenever OPTIONS_singleLanguage finds a match.
uint32_t g_singleValue = 0;
uint16_t g_singleText = 0;
const OptionsChoiceList SINGLE_LANGUAGE = {1, &g_singleValue, &g_singleText};

template <size_t N> constexpr uint8_t countOf(const uint16_t (&)[N])
{
    // The length comes from the array's type, so a plain pointer does not compile here. The cast
    // would wrap above 255 entries.
    return (uint8_t)N;
}

// The flags by letter: M in a match, P in game mode 4, N not the machine
// that drives the menus, C the competition modes, L the single language.
OptionsRow row(int8_t position, OptionsChange change, OptionsRefresh refresh, uint16_t label, uint8_t count,
               const uint16_t *choices, OptionsSetter setter, OptionsGetter getter, const char *flags,
               uint8_t *variable = nullptr)
{
    // Zeroing first matters: every condition whose letter is missing from the flags stays 0, and
    // the row remains enabled under it.
    OptionsRow r = {};
    r.position = position;
    r.change = change;
    r.refresh = refresh;
    r.label = label;
    r.choiceCount = count;
    r.choices = choices;
    r.setter = setter;
    r.getter = getter;
    r.variable = variable;
    // An empty string sets no condition, and a letter without a case is skipped silently. The
    // pointer itself must not be null, since it is read at once.
    for (const char *f = flags; *f; f++) {
        switch (*f) {
        case 'M': r.off[OPTIONS_OFF_MATCH] = 1; break;
        case 'P': r.off[OPTIONS_OFF_PRACTICE] = 1; break;
        case 'N': r.off[OPTIONS_OFF_NOTDRIVER] = 1; break;
        case 'C': r.off[OPTIONS_OFF_COMPETITION] = 1; break;
        case 'L': r.off[OPTIONS_OFF_ONELANGUAGE] = 1; break;
        }
    }
    return r;
}

// Takes the list before its count, the reverse of row(), and leaves the variable null because
// these rows edit through a setter and getter. A caller with its own change function but no
// refresh must pass nullptr to reach the last parameter.
OptionsRow choice(int8_t position, uint16_t label, const uint16_t *choices, uint8_t count, OptionsSetter setter,
                  OptionsGetter getter, const char *flags, OptionsRefresh refresh = nullptr,
                  OptionsChange change = OPTIONS_changeChoice)
{
    return row(position, change, refresh, label, count, choices, setter, getter, flags);
}

struct Table {
    OptionsRow rows[OPTIONS_PAGES * OPTIONS_PERPAGE] = {};

    // Places the row by its own position, with no range check: with ten positions to a page, page
    // 2 position 4 lands at index 24. A second row for the same place replaces the first.
    void put(int32_t page, const OptionsRow &r) { rows[page * OPTIONS_PERPAGE + r.position] = r; }

    Table()
    {
        // Two kinds of row keep addresses inside this state, so it has to live as long as the
        // table.
        OptionsState *s = OPTIONS_state();
        // The selector of every page points at the same page field, so all six show one shared
        // value. The count 6 is the length of PAGE_TEXTS and must change with it.
        for (int32_t page = 0; page < OPTIONS_PAGES; page++)
            put(page, row(0, OPTIONS_changePage, nullptr, 0, 6, PAGE_TEXTS, nullptr, nullptr, "", &s->page));

        put(0, choice(1, 5415, HALF_LENGTH, countOf(HALF_LENGTH), SETTINGS_setHalfLength, SETTINGS_getHalfLength,
                      "MP"));
        // Starts with no texts and a count of 0, and edits the state's language index through the
        // variable, having neither setter nor getter. It is also the only row that uses the letter
        // L.
        put(0, row(2, OPTIONS_changeLanguage, OPTIONS_refreshLanguage, 5419, 0, nullptr, nullptr, nullptr, "MPNL",
                   &s->languageIndex));
        put(0, choice(3, 5446, SUBSTITUTIONS, countOf(SUBSTITUTIONS), SETTINGS_setSubstitutions,
                      SETTINGS_getSubstitutions, "MP"));
        put(0, choice(4, 5407, OFF_ON, 2, SETTINGS_setFatigue, SETTINGS_getFatigue, "MP"));
        put(0, choice(5, 5897, CLOCK, countOf(CLOCK), SETTINGS_setClockRule, SETTINGS_getClockRule, "MP"));

        put(1, choice(1, 6585, STADIUM, countOf(STADIUM), SETTINGS_setStadiumChoice, SETTINGS_getStadiumChoice,
                      "MPC", nullptr, OPTIONS_changeStadium));
        put(1, choice(2, 5451, WEATHER, countOf(WEATHER), SETTINGS_setWeather, SETTINGS_getWeather, "MP"));
        put(1, choice(3, 3010, TIME_OF_DAY, countOf(TIME_OF_DAY), SETTINGS_setTimeOfDay, SETTINGS_getTimeOfDay,
                      "MPC"));

        put(2, choice(1, 5404, CONTROL, countOf(CONTROL), SETTINGS_setControlType, SETTINGS_getControlType, ""));
        put(2, choice(2, 5413, SPEED, countOf(SPEED), SETTINGS_setGameSpeed, SETTINGS_getGameSpeed, ""));
        put(2, choice(3, 5434, REFEREE, countOf(REFEREE), SETTINGS_setRefereeRandom, SETTINGS_getRefereeRandom,
                      "MP", nullptr, OPTIONS_changeRefereeRandom));
        // Has eleven steps but no text list, so any code that reads the choices must allow for
        // null with a count above zero. Without the letter M, being in a match does not disable
        // it.
        put(2, row(4, OPTIONS_stepStrictness, OPTIONS_refreshStrictness, 5899, 11, nullptr,
                   SETTINGS_setRefereeStrictness, SETTINGS_getRefereeStrictness, "P"));
        put(2, choice(5, 5397, OFF_ON, 2, SETTINGS_setBookings, SETTINGS_getBookings, "P", OPTIONS_refreshBookings));
        put(2, choice(6, 5426, OFF_ON, 2, SETTINGS_setOffside, SETTINGS_getOffside, "P", OPTIONS_refreshOffside));
        put(2, choice(7, 5417, OFF_ON, 2, SETTINGS_setInjuries, SETTINGS_getInjuries, "P",
                      OPTIONS_refreshPracticeLock));

        put(3, choice(1, 5452, CAMERA, countOf(CAMERA), SETTINGS_setCamera, SETTINGS_getCamera, "N"));
        put(3, choice(2, 5396, CHOREO, countOf(CHOREO), SETTINGS_setChoreoOption, SETTINGS_getChoreoOption, "",
                      OPTIONS_refreshChoreo));
        put(3, choice(3, 5447, OFF_ON, 2, SETTINGS_setHudFlagA, SETTINGS_getHudFlagA, "PN", OPTIONS_refreshHudFlagA));
        put(3, choice(4, 5436, OFF_ON, 2, SETTINGS_setHudFlagB, SETTINGS_getHudFlagB, "N"));
        put(3, choice(5, 5433, OFF_ON, 2, SETTINGS_setHudFlagC, SETTINGS_getHudFlagC, "N"));
        put(3, choice(6, 6098, OFF_ON, 2, SETTINGS_setHudFlagD, SETTINGS_getHudFlagD, "PN",
                      OPTIONS_refreshPracticeLock));
        put(3, choice(7, 6099, OFF_ON, 2, SETTINGS_setHudFlagE, SETTINGS_getHudFlagE, "PN",
                      OPTIONS_refreshPracticeLock));

        put(4, choice(1, 5424, VOLUME, countOf(VOLUME), SETTINGS_setMusicVolume, SETTINGS_getMusicVolume, "N",
                      nullptr, OPTIONS_changeVolume));
        put(4, choice(2, 6591, COMMENTARY, countOf(COMMENTARY), SETTINGS_setNoCommentary, SETTINGS_getNoCommentary,
                      "PN", nullptr, OPTIONS_changeCommentary));
        // Besides the shared volume change it has a refresh of its own, which the other three
        // volume rows leave null.
        put(4, choice(3, 5400, VOLUME, countOf(VOLUME), SETTINGS_setCommentaryVolume,
                      SETTINGS_getCommentaryVolume, "PN", OPTIONS_refreshCommentaryVolume, OPTIONS_changeVolume));
        put(4, choice(4, 5411, VOLUME, countOf(VOLUME), SETTINGS_setEffectsVolume, SETTINGS_getEffectsVolume, "N",
                      nullptr, OPTIONS_changeVolume));
        put(4, choice(5, 5421, VOLUME, countOf(VOLUME), SETTINGS_setFrontEndVolume, SETTINGS_getFrontEndVolume,
                      "N", nullptr, OPTIONS_changeVolume));

        // Like the strictness row, a count without texts: ten steps and a null list. It is the
        // only row on this page besides the selector.
        put(5, row(1, OPTIONS_stepDetail, OPTIONS_refreshDetail, 6188, 10, nullptr, SETTINGS_setDetailLevel,
                   SETTINGS_getDetailLevel, "N"));
        // Positions without a row keep their place so that the page still
        // hides their objects.
        for (int32_t page = 0; page < OPTIONS_PAGES; page++)
            for (int32_t position = 0; position < OPTIONS_PERPAGE; position++)
                rows[page * OPTIONS_PERPAGE + position].position = (int8_t)position;
    }
};

Table &table()
{
    // Built on the first call rather than at program start, so OPTIONS_state() is not called
    // during static initialisation on the table's account.
    static Table t;
    return t;
}

// Indexed by position. For positions 1 to 8 the pair holds AR(2n) and then AR(2n-1), so position 3
// has AR06 and AR05. The selector has ids of its own, and a 0 marks an object that a position
// lacks: the last two for the selector, the bar for position 9.
constexpr OptionsRowObjects OBJECTS[OPTIONS_PERPAGE] = {
    {{FEID("AR20"), FEID("AR19")}, FEID("TYP1"), FEID("TYP2"), 0, 0},
    {{FEID("AR02"), FEID("AR01")}, FEID("SEL1"), FEID("TBR1"), FEID("OP01"), FEID("BAR1")},
    {{FEID("AR04"), FEID("AR03")}, FEID("SEL2"), FEID("TBR2"), FEID("OP02"), FEID("BAR2")},
    {{FEID("AR06"), FEID("AR05")}, FEID("SEL3"), FEID("TBR3"), FEID("OP03"), FEID("BAR3")},
    {{FEID("AR08"), FEID("AR07")}, FEID("SEL4"), FEID("TBR4"), FEID("OP04"), FEID("BAR4")},
    {{FEID("AR10"), FEID("AR09")}, FEID("SEL5"), FEID("TBR5"), FEID("OP05"), FEID("BAR5")},
    {{FEID("AR12"), FEID("AR11")}, FEID("SEL6"), FEID("TBR6"), FEID("OP06"), FEID("BAR6")},
    {{FEID("AR14"), FEID("AR13")}, FEID("SEL7"), FEID("TBR7"), FEID("OP07"), FEID("BAR7")},
    {{FEID("AR16"), FEID("AR15")}, FEID("SEL8"), FEID("TBR8"), FEID("OP08"), FEID("BAR8")},
    // The last pair runs the other way round.
    {{FEID("AR17"), FEID("AR18")}, FEID("SEL9"), FEID("TBR9"), FEID("OP09"), 0},
};

} // namespace

OptionsRow *OPTIONS_row(int32_t page, int32_t position)
{
    // Null means only that the page or position is out of range. A valid place without a row still
    // yields a pointer, to an entry that is zero apart from its position.
    if (page < 0 || page >= OPTIONS_PAGES || position < 0 || position >= OPTIONS_PERPAGE)
        return nullptr;
    return &table().rows[page * OPTIONS_PERPAGE + position];
}

const OptionsRowObjects &OPTIONS_objects(int32_t position)
{
    // A reference cannot report failure, so an out-of-range position gets the page selector's
    // objects.
    return OBJECTS[position < 0 || position >= OPTIONS_PERPAGE ? 0 : position];
}

const OptionsChoiceList *OPTIONS_fullLanguages()
{
    return &FULL_LANGUAGES;
}

const OptionsChoiceList *OPTIONS_singleLanguage(uint32_t language)
{
    // Language 9 fills the shared pair with 9 and 6073. Language 3 is not in the table, so the
    // result is null and the pair keeps its earlier content. Each match overwrites what a
    // previously returned pointer shows.
    for (const AloneLanguage &a : ALONE) {
        if (a.language == language) {
            g_singleValue = a.language;
            g_singleText = a.text;
            return &SINGLE_LANGUAGE;
        }
    }
    return nullptr;
}
