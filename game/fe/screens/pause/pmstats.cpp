// The statistics at half time, at full time and on request, the list of
// goals and the list of bookings. They read the match statistics and the
// side records and change nothing in the match.
#include "game/fe/screens/pause/pmstats.h"
#include "game/fe/screens/pause/pause.h"

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/shapes.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"

#include <algorithm>
#include <cstring>

namespace {

// Shows match statistics on three screens and the goals or bookings as a list on two more.
// PAUSE_statsScreen and PAUSE_scoreScreen each serve several layouts and tell them apart by the
// screen's name. On entry they read the match statistics once and write them into the layout's
// texts or list rows; the helpers work out shares, scaled times and names cut to width. g_stats is
// shared by all of them: the entry message resets the fields its screen uses, and later messages
// rely on that.
constexpr uint32_t GROUP_PAUSE = 25;
constexpr uint32_t KIND_PAUSE = 1;
constexpr uint32_t KIND_FACTS = 7;
constexpr uint32_t KIND_SCORE = 8;
constexpr uint32_t KIND_BOOKINGS = 9;
constexpr uint32_t CLOSE_AFTER = 10000;
// A release from this input source dismisses a timed screen.
constexpr int32_t SOURCE_POINTER = 1;
constexpr int32_t SCORER_WIDTH = 235;
constexpr int32_t SHOWN_ENTRIES = 99;
constexpr int32_t CARD_MARKERS = 6;
constexpr uint32_t COLOUR_RED = 0xFFFF0000, COLOUR_YELLOW = 0xFFFFFF00;
constexpr int32_t TEXT_NUMBER = 5576, TEXT_OWNGOAL = 6006, TEXT_PENALTY = 2040;
constexpr int32_t TEXT_PRACTICEHOME = 31, TEXT_PRACTICEAWAY = 5577;
constexpr int32_t MATCHTYPE_PRACTICE = 1, MATCHTYPE_OWNCLOCK = 6;
constexpr uint8_t BOOKING_RED = 0x02;
constexpr int32_t ROW_UNITS = 256;

// One instance serves both handlers. closeAt and closing belong to the statistics screens, top to
// the lists.
struct StatsState {
    uint32_t closeAt = 0;
    bool closing = false; // the leaving rule ran: the next screen is asked for
    int32_t top = 0;      // the booking list's top row
};
StatsState g_stats;

// The sum of a side's three possession counters, the base of both its share of the ball and the
// territory figures.
uint32_t held(const StatsTeamBlock &t)
{
    return t.possession[0] + t.possession[1] + t.possession[2];
}

bool named(const Screen *screen, const char *name)
{
    return screen && std::strcmp(screen->name, name) == 0;
}

void number(Screen *screen, uint32_t id, const char16_t *format, int32_t n)
{
    char16_t text[16];
    SCREENKIT_setText(screen, id, SCREENKIT_formatNumber(format, n, text, 16));
}

// Out of the pause after the statistics: to the pause screen once the
// match or its period is over, otherwise back to where the menu came from.
void leavingRule()
{
    // Ticks go on arriving after closeAt has passed, and a release or key may come as well;
    // without this flag each would ask for a menu again. SMSG_ENTER clears it.
    if (g_stats.closing)
        return;
    g_stats.closing = true;
    const MatchStateBlock *state = AI_getState();
    uint32_t phase = state->phase;
    // The final-period flag is enough alone. Otherwise phase 12 or 14 to 18 counts as over, while
    // 13 does not.
    bool over = (state->periodFlags & PERIOD_FINAL) || phase == 12 || (phase >= 14 && phase <= 18);
    if (over)
        MATCH_openMenu(KIND_PAUSE, 0);
    else
        PAUSE_close();
}

int32_t measure(const char16_t *text)
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    FEDRAW_measureText(text, &left, &top, &width, &height);
    return width;
}

// hardSpaces: a language text, whose trailing space the text files keep as
// a hard space ('_'); the list draws its cells as they are, so the space is
// put back.
void append(char16_t *row, int32_t size, const char16_t *piece, bool hardSpaces = false)
{
    // Finds the end of what the row holds, so row must be terminated before the call. Text that
    // does not fit is cut at size - 1, leaving room for the terminator, and a null piece adds
    // nothing.
    int32_t k = 0;
    while (k < size - 1 && row[k])
        k++;
    for (const char16_t *p = piece; p && *p && k < size - 1; p++)
        row[k++] = hardSpaces && *p == u'_' ? u' ' : *p;
    row[k] = 0;
}

// The player's piece of a goal or booking row.
void formatScorer(char16_t *row, int32_t size, uint8_t flags, uint8_t player, int32_t side, bool goal)
{
    const MatchTeamSetup *setup = MSETUP_getSide(side);
    // A player index outside the squad, or a side without setup, gives an empty name and number 0
    // rather than a read past squadPlayers.
    const KvdbPlayerRecord *record = setup && player < MATCH_SQUAD ? setup->squadPlayers[player] : nullptr;
    const char16_t *name = record ? record->name : u"";
    int32_t shirt = 0;
    if (record)
        shirt = setup->teamRecord && setup->teamRecord->isClub == 1 ? record->clubNumber : record->nationalNumber;
    const char16_t *mark = nullptr;
    if (goal && !(flags & GOAL_SHOOTOUT)) {
        // The own-goal flag is tested first, so a goal carrying both flags is marked as an own
        // goal. Shootout goals get no mark.
        if (flags & GOAL_OWN)
            mark = LANG_text(TEXT_OWNGOAL);
        else if (flags & GOAL_FLAG)
            mark = LANG_text(TEXT_PENALTY);
    }
    char16_t piece[ROW_UNITS];
    PAUSE_fitScorer(piece, ROW_UNITS, name, LANG_text(TEXT_NUMBER), shirt, mark, SCORER_WIDTH, measure);
    append(row, size, piece);
}

const char16_t *teamName(int32_t side)
{
    // In practice the sides go by fixed texts, whatever team records the setup holds.
    if (SETTINGS_getMatchType(SETTINGS_get()) == MATCHTYPE_PRACTICE)
        return LANG_text(side == 0 ? TEXT_PRACTICEHOME : TEXT_PRACTICEAWAY);
    const MatchTeamSetup *setup = MSETUP_getSide(side);
    return setup && setup->teamRecord ? setup->teamRecord->name : u"";
}

// One goal or booking: "TIME;PLAYER;TEAM;".
void addRow(Screen *screen, uint8_t flags, uint8_t player, uint16_t time, bool goal)
{
    const SettingsRecord *settings = SETTINGS_get();
    bool shootout = goal && (flags & GOAL_SHOOTOUT);
    // An own-goal entry in a shootout gets no row, so the list can have fewer rows than the
    // entries counted.
    if (shootout && (flags & GOAL_OWN))
        return;
    char16_t row[ROW_UNITS] = {};
    if (!shootout) {
        uint32_t t = PAUSE_shownTime(time, SETTINGS_getMatchType(settings), SETTINGS_getHalfLengthMinutes(settings));
        char16_t minutes[16], seconds[16];
        // The digits are written from index 1, leaving index 0 for a zero that is used below ten:
        // t = 305 gives "05:05", t = 754 gives "12:34".
        SCREENKIT_formatNumber(u"%d", (int32_t)(t / 60), minutes + 1, 15);
        SCREENKIT_formatNumber(u"%d", (int32_t)(t % 60), seconds + 1, 15);
        // Two digits each at least.
        minutes[0] = seconds[0] = u'0';
        append(row, ROW_UNITS, t / 60 < 10 ? minutes : minutes + 1);
        append(row, ROW_UNITS, u":");
        append(row, ROW_UNITS, t % 60 < 10 ? seconds : seconds + 1);
    }
    // Added for a shootout goal too: its time cell is empty, but the player and team must stay in
    // their columns.
    append(row, ROW_UNITS, u";");
    // The entry names the player's side; an own goal counts for the other.
    int32_t side = flags & GOAL_TEAM;
    int32_t credited = goal && (flags & GOAL_OWN) ? 1 - side : side;
    // The player is looked up in his own side's squad, while the team cell names the credited
    // side: an own goal by side 0 shows a side 0 player beside side 1's name.
    formatScorer(row, ROW_UNITS, flags, player, side, goal);
    append(row, ROW_UNITS, u";");
    append(row, ROW_UNITS, teamName(credited));
    append(row, ROW_UNITS, u";");
    SCREENKIT_send(screen, FEID("LST1"), LIST_APPEND, (intptr_t)row);
}

void showCards(Screen *screen, int32_t top)
{
    // The arrows call this on the goal list as well, which has no card markers to set.
    if (!named(screen, "pmboksum"))
        return;
    const MatchStats *stats = STATS_get();
    static constexpr uint32_t MARKERS[CARD_MARKERS] = {FEID("CRD1"), FEID("CRD2"), FEID("CRD3"),
                                                       FEID("CRD4"), FEID("CRD5"), FEID("CRD6")};
    static constexpr uint32_t FRAMES[CARD_MARKERS] = {FEID("RIM1"), FEID("RIM2"), FEID("RIM3"),
                                                      FEID("RIM4"), FEID("RIM5"), FEID("RIM6")};
    for (int32_t u = 0; u < CARD_MARKERS; u++) {
        bool shown = PAUSE_cardShown(stats->disciplineCount, top, u);
        SCREENKIT_show(screen, MARKERS[u], shown);
        SCREENKIT_show(screen, FRAMES[u], shown);
        // Past this check top + u is a valid index, so the entry below can be read.
        if (!shown)
            continue;
        bool red = stats->disciplineList[top + u].flags & BOOKING_RED;
        SCREENKIT_send(screen, MARKERS[u], SHAPE_RECOLOUR, 0, red ? COLOUR_RED : COLOUR_YELLOW);
    }
}

} // namespace

// Works in 64 bits so that the products with 100 cannot overflow. Divisions round down, and the
// lost part is handed out afterwards. With home {1, 0, 1} and away {0, 1, 0} the total is 3: home
// 66 and away 33 become 67 and 33, and the territory is 33, 34, 33.
PauseShares PAUSE_shares(const MatchStats *stats)
{
    const StatsTeamBlock &home = stats->teams[0], &away = stats->teams[1];
    uint64_t total = (uint64_t)held(home) + held(away);
    // Before anyone has held the ball the total is 0; 1 keeps the divisions below defined.
    if (total == 0)
        total = 1;
    PauseShares s{};
    s.home = (int32_t)(held(home) * 100ull / total);
    s.away = (int32_t)(held(away) * 100ull / total);
    PAUSE_giveRemainder(&s.home, &s.away);
    // The sides' counters run in opposite directions: away's first third is added to home's last,
    // and home's first to away's last.
    s.territory[0] = (int32_t)(((uint64_t)away.possession[0] + home.possession[2]) * 100 / total);
    s.territory[2] = (int32_t)(((uint64_t)home.possession[0] + away.possession[2]) * 100 / total);
    // The middle takes what the two outer parts leave, so the three add up to 100.
    s.territory[1] = 100 - s.territory[0] - s.territory[2];
    return s;
}

// Makes the pair add up to 100. The rest goes to home when it is smaller than home's share,
// otherwise to away: 66 and 33 give 67 and 33, but 0 and 99 give 0 and 100.
void PAUSE_giveRemainder(int32_t *home, int32_t *away)
{
    int32_t rest = 100 - *home - *away;
    if (rest < *home)
        *home += rest;
    else
        *away += rest;
}

// Stretches a shortened half to 45 minutes: in a 5-minute half t = 120 becomes 1080, shown as
// 18:00. One match type keeps its time as it is.
uint32_t PAUSE_shownTime(uint32_t t, int32_t matchType, int32_t halfMinutes)
{
    if (matchType == MATCHTYPE_OWNCLOCK)
        return t;
    // A half length outside 2 to 45 is taken as 45, which leaves the time unscaled and also rules
    // out a division by zero.
    if (halfMinutes < 2 || halfMinutes > 45)
        halfMinutes = 45;
    // Multiplying before dividing keeps the fraction: 7 * 45 / 10 is 31, where 45 / 10 taken first
    // would give 28.
    return t * 45 / (uint32_t)halfMinutes;
}

// Builds the whole piece, measures it and takes one unit off the end of the name until it fits
// maxWidth. The number and the mark are not shortened, since they tell players and goals apart.
void PAUSE_fitScorer(char16_t *out, int32_t size, const char16_t *name, const char16_t *numberText, int32_t number,
                     const char16_t *mark, int32_t maxWidth, PauseMeasure measure)
{
    char16_t kept[ROW_UNITS] = {};
    int32_t length = 0;
    while (name && name[length] && length < ROW_UNITS - 1) {
        kept[length] = name[length];
        length++;
    }
    char16_t digits[16];
    SCREENKIT_formatNumber(u"%d", number, digits, 16);
    for (;;) {
        // append adds to what is there, so each try starts from an empty row.
        out[0] = 0;
        append(out, size, kept);
        append(out, size, u" ");
        append(out, size, numberText, true);
        append(out, size, digits);
        if (mark) {
            append(out, size, u" ");
            append(out, size, mark);
        }
        // An empty name ends the loop even when the rest is still too wide, as nothing is left to
        // cut.
        if (length == 0 || measure(out) <= maxWidth)
            return;
        kept[--length] = 0;
    }
}

// Tells whether marker u, counted from the list's top row, has a booking behind it. With count 8
// and top 4, markers 0 to 3 qualify if the array holds that many entries, and 4 and 5 do not. The
// count is not trusted past STATS_DISCIPLINE, the array's size.
bool PAUSE_cardShown(uint32_t count, int32_t top, int32_t u)
{
    int32_t n = top + u;
    return top >= 0 && n < (int32_t)count && n < STATS_DISCIPLINE;
}

void PAUSE_showStats(Screen *screen)
{
    PAUSE_setupScreen(screen);
    // The screens that close by themselves hide the pointer; SMSG_LEAVE shows it again.
    if (!named(screen, "pmmatch"))
        SCREENKIT_showPointer(false);
    SCREENKIT_send(screen, FEID("MATC"), OMSG_DISABLE);
    const MatchStats *stats = STATS_get();
    // Home and away of each counter, in the layout's row order: shots, on
    // target, corners, fouls, cards, the woodwork.
    struct Row {
        uint32_t home, away;
        uint32_t (*count)(const StatsTeamBlock &t);
    };
    static constexpr Row ROWS[] = {
        {FEID("ST01"), FEID("ST02"), [](const StatsTeamBlock &t) { return t.shotsOnTarget + t.shotsOffTarget; }},
        {FEID("ST03"), FEID("ST04"), [](const StatsTeamBlock &t) { return t.shotsOnTarget; }},
        {FEID("ST05"), FEID("ST06"), [](const StatsTeamBlock &t) { return t.corners; }},
        {FEID("ST07"), FEID("ST08"), [](const StatsTeamBlock &t) { return t.fouls; }},
        {FEID("ST09"), FEID("ST10"), [](const StatsTeamBlock &t) { return t.cards; }},
        {FEID("ST11"), FEID("ST12"), [](const StatsTeamBlock &t) { return t.frameHits; }},
    };
    for (const Row &r : ROWS) {
        number(screen, r.home, u"%d", (int32_t)r.count(stats->teams[0]));
        number(screen, r.away, u"%d", (int32_t)r.count(stats->teams[1]));
    }
    PauseShares s = PAUSE_shares(stats);
    number(screen, FEID("ST13"), u"%d%", s.home);
    number(screen, FEID("ST14"), u"%d%", s.away);
    number(screen, FEID("PER1"), u"%d%", s.territory[0]);
    number(screen, FEID("PER2"), u"%d%", s.territory[1]);
    number(screen, FEID("PER3"), u"%d%", s.territory[2]);
}

int32_t PAUSE_statsScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    bool timed = !named(screen, "pmmatch");
    switch (message) {
    case SMSG_ENTER:
        // Left set from the last showing, the flag would make every later leavingRule return at
        // once and the screen would not go away by itself.
        g_stats.closing = false;
        PAUSE_showStats(screen);
        g_stats.closeAt = FE_frameTime() + CLOSE_AFTER;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        SCREEN_defaultHandler(screen, message, object, value);
        SCREENKIT_showPointer(true);
        return 1;
    case SMSG_TICK:
        // The signed difference stays right when the frame time wraps round: with closeAt at 16
        // after the wrap and the time at 0xFFFFFFF0 it is -32, so not yet due.
        if (timed && (int32_t)(FE_frameTime() - g_stats.closeAt) > 0) {
            leavingRule();
            return 1;
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_RELEASE:
        // A release closes a timed screen when it came from the pointer, and is still passed to
        // the default handler.
        if (timed && FE_inputSource() == SOURCE_POINTER)
            leavingRule();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner())
            leavingRule();
        return 1;
    case SMSG_ACTION:
        if (PAUSE_fromOwner())
            leavingRule();
        return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("IBAC"))
            PAUSE_close();
        else if (id == FEID("MATC"))
            MATCH_openMenu(KIND_FACTS, MATCH_getMenuArg());
        return 1;
    }
    case SMSG_ACTIVATED: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t PAUSE_scoreScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    bool bookings = named(screen, "pmboksum");
    switch (message) {
    case SMSG_ENTER: {
        g_stats.top = 0;
        PAUSE_setupScreen(screen);
        // Disables the button that leads to the list already shown.
        SCREENKIT_send(screen, bookings ? FEID("BOOK") : FEID("SCOR"), OMSG_DISABLE);
        SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
        const MatchStats *stats = STATS_get();
        if (bookings) {
            showCards(screen, 0);
            // The minimum is taken unsigned, before the cast, so a large count is held to the
            // array's size and cannot turn negative.
            int32_t count = (int32_t)std::min<uint32_t>(stats->disciplineCount, STATS_DISCIPLINE);
            for (int32_t k = 0; k < count && k < SHOWN_ENTRIES; k++) {
                const StatsDisciplineEntry &e = stats->disciplineList[k];
                addRow(screen, e.flags, e.player, e.time, false);
            }
        } else {
            int32_t count = (int32_t)std::min<uint32_t>(stats->goalCount, STATS_GOALS);
            for (int32_t k = 0; k < count && k < SHOWN_ENTRIES; k++) {
                const StatsGoalEntry &e = stats->goalList[k];
                // true marks a goal: addRow then reads the shootout and own-goal flags, which it
                // ignores for a booking.
                addRow(screen, e.flags, e.player, e.time, true);
            }
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    }
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner())
            MATCH_openMenu(KIND_PAUSE, 0);
        return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("SCOR")) {
            MATCH_openMenu(KIND_SCORE, MATCH_getMenuArg());
        } else if (id == FEID("BOOK")) {
            MATCH_openMenu(KIND_BOOKINGS, MATCH_getMenuArg());
        } else if (id == FEID("MATC")) {
            MATCH_openMenu(KIND_FACTS, MATCH_getMenuArg());
        } else if (id == FEID("UARO") || id == FEID("DARO")) {
            // The top row is asked of the list rather than counted here, so the card markers
            // follow the rows it really shows.
            g_stats.top = SCREENKIT_send(screen, FEID("LST1"), LIST_FIRSTROW);
            showCards(screen, g_stats.top);
        } else if (id == FEID("IBAC")) {
            MATCH_openMenu(KIND_PAUSE, 0);
        }
        return 1;
    }
    case SMSG_ACTIVATED: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void PAUSE_registerStats()
{
    // These names decide behaviour: "pmmatch" is the one without a time limit and with the pointer
    // left visible.
    for (const char *name : {"pmhalfst", "pmfullst", "pmmatch"})
        SCREEN_register(name, PAUSE_statsScreen, GROUP_PAUSE);
}

void PAUSE_registerScore()
{
    // PAUSE_scoreScreen treats "pmboksum" as the bookings and any other name as the goals.
    for (const char *name : {"pmscore", "pmboksum"})
        SCREEN_register(name, PAUSE_scoreScreen, GROUP_PAUSE);
}
