// The texts of a panel's fields: each four-letter code of a text object
// turned into a language text or a number, name or title formatted into the
// one static buffer (the next call overwrites it).
#include "game/present/popup.h"

#include "engine/gfx/display.h"
#include "engine/str/wformat.h"
#include "engine/str/wstr.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/present/popup/popuplayout.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/scene/scenedesc.h"

namespace {

// Turns a field code into the string a text object shows. POPUP_fieldText tests the code ranges
// first and then switches on single codes, drawing on the popup state, the match statistics, the
// team setups and the scene's persons. A null result means there is no text, an empty string means
// the field is blank for now. The helpers that format share g_text, so one must not be handed
// another's result as input without a copy. The diagram's shirt codes also move the text object
// they are asked for.
constexpr int32_t BUFFER_UNITS = 512;
char16_t g_text[BUFFER_UNITS];
const char16_t EMPTY[1] = {0};

const char16_t *number(int32_t n)
{
    STR_wsprintf(g_text, BUFFER_UNITS, u"%d", n);
    return g_text;
}

const char16_t *percent(int32_t n)
{
    STR_wsprintf(g_text, BUFFER_UNITS, u"%d%%", n);
    return g_text;
}

const char16_t *text(int32_t id)
{
    return LANG_text(id);
}

// A language text used as a template of one value; a missing text gives
// nothing rather than a bare value.
template <typename T> const char16_t *formatted(int32_t id, T value)
{
    const char16_t *templ = LANG_text(id);
    if (!templ)
        return nullptr;
    // The value's type has to match the conversion in the language text: text 2002 is given an
    // int, while 2000, 1232 and 2007 are given strings.
    STR_wsprintf(g_text, BUFFER_UNITS, templ, value);
    return g_text;
}

// The side is folded to 0 or 1, and an index outside the stats array reads as 0.
int32_t stat(int32_t side, int32_t k)
{
    const ChorePopupSide &s = POPUP_state().info.sides[side & 1];
    constexpr int32_t count = (int32_t)(sizeof s.stats / sizeof s.stats[0]);
    return k >= 0 && k < count ? s.stats[k] : 0;
}

const ChorePopupSide &side(int32_t k)
{
    return POPUP_state().info.sides[k & 1];
}

// Any team number is folded to 0 or 1; a side without a setup or a team record gives a blank
// field.
const char16_t *teamRecordName(int32_t team)
{
    const MatchTeamSetup *s = MSETUP_getSide(team & 1);
    if (!s || !s->teamRecord)
        return EMPTY;
    STR_wsprintf(g_text, BUFFER_UNITS, u"%s", s->teamRecord->name);
    return g_text;
}

const char16_t *ordinalGoal(int32_t n)
{
    // The ordinal is built in a local buffer because formatted writes g_text while it reads its
    // value. For 22 the template is text 2003, and its result is then set into text 2007.
    char16_t ordinal[32];
    const char16_t *templ = LANG_text(POPUP_ordinalTextId(n));
    if (!templ)
        return nullptr;
    STR_wsprintf(ordinal, 32, templ, n);
    return formatted(2007, ordinal);
}

const char16_t *goalText()
{
    switch (POPUP_state().info.kind) {
    case 4:
        return text(6);
    case 5:
        return text(2092);
    case 6:
        return text(2080);
    case 7:
        return text(2054);
    case 8: {
        // ordinalGoal returns g_text, which is also the target of the joined text below, so its
        // words are copied out first. A missing half becomes an empty string.
        char16_t second[64];
        const char16_t *g = ordinalGoal(stat(0, CHORE_STAT_TOTAL_GOALS));
        STR_wsprintf(second, 64, u"%s", g ? g : EMPTY);
        const char16_t *first = text(2087);
        STR_wsprintf(g_text, BUFFER_UNITS, u"%s %s", first ? first : EMPTY, second);
        return g_text;
    }
    default:
        return ordinalGoal(stat(0, CHORE_STAT_MATCH_GOALS));
    }
}

const char16_t *shirtNumber()
{
    const PopupState &p = POPUP_state();
    const ChorePopupSide &s = side(0);
    // Kind 12 carries the shirt number itself; the other kinds carry a squad slot, and the number
    // comes from that player's record.
    if (p.info.kind == 12)
        return number((int32_t)s.shirt);
    const MatchTeamSetup *setup = s.team <= 1 ? MSETUP_getSide((int32_t)s.team) : nullptr;
    // Tested before the squad array is read: a team above 1 has no setup, and a negative or too
    // large slot, or an empty one, leaves the field blank.
    if (!setup || (int32_t)s.slot < 0 || s.slot >= (uint32_t)MATCH_SQUAD || !setup->squadPlayers[s.slot])
        return EMPTY;
    return number(setup->squadPlayers[s.slot]->clubNumber);
}

bool shootoutOrPenaltyPractice()
{
    if (AI_getState()->periodKind == PERIODKIND_SHOOTOUT)
        return true;
    const PracticeSession *session = PRACT_getSession();
    return SETTINGS_getMatchType(SETTINGS_get()) == 1 && session && session->scenarioType == 3;
}

const char16_t *areaShare(int32_t which)
{
    const MatchStats *stats = STATS_get();
    const uint32_t *a = stats->teams[0].possession, *b = stats->teams[1].possession;
    // Summed in 64 bits, so the multiplication by 100 below cannot overflow.
    int64_t S = (int64_t)a[0] + a[1] + a[2] + b[0] + b[1] + b[2];
    // With no possession recorded yet all three shares read 0%, which also avoids dividing by
    // zero.
    if (S == 0)
        return percent(0);
    // The teams' areas are mirrored, so one side's area 2 is paired with the other's area 0. With
    // a = 10, 20, 30 and b = 10, 20, 10 the sum is 100, per1 is 40 and per3 is 20.
    int32_t per1 = (int32_t)(((int64_t)a[2] + b[0]) * 100 / S);
    int32_t per3 = (int32_t)(((int64_t)b[2] + a[0]) * 100 / S);
    // The middle share is what remains, 40 in that example, so the three add up to 100 although
    // the divisions round down.
    return percent(which == 1 ? per1 : which == 3 ? per3 : 100 - per1 - per3);
}

// Side 0's players come first among the scene's persons, so side 1 starts after them: at 10 if
// side 0 has ten on the pitch, and never beyond 11.
int32_t scenePersonBase()
{
    if (side(0).team != 1)
        return 0;
    const MatchTeamSetup *s = MSETUP_getSide(0);
    return s ? (int32_t)(s->onPitch < 11 ? s->onPitch : 11) : 0;
}

const ScenePerson *scenePerson(int32_t k)
{
    int32_t n = scenePersonBase() + k;
    return n >= 0 && n < SCENE_PERSONS ? &WORLD_sceneDescription()->persons[n] : nullptr;
}

const char16_t *roster()
{
    int32_t at = 0;
    g_text[0] = 0;
    for (int32_t n = 11; n <= 21 && at < BUFFER_UNITS - 1; n++) {
        // Each name is written over the terminator of the one before, and the room left shrinks by
        // the same amount.
        int32_t written = STR_wsprintf(g_text + at, BUFFER_UNITS - at, u"\t%s\n\n\n",
                                       WORLD_sceneDescription()->persons[n].name);
        if (written < 0)
            break;
        at += written;
    }
    return g_text;
}

const char16_t *diagramShirt(PopupObject *object, int32_t k)
{
    const PopupState &p = POPUP_state();
    if (object && object->kind == 1 && p.layout) {
        // The position is worked out afresh from the diagram entry, so repeated draws do not
        // drift. On an 800 by 600 display an entry at 90, 242 lands at 170, 302 plus the layout's
        // origin, less the transition's box.
        int32_t x = (DISPLAY_width() - 640) >> 1, y = (DISPLAY_height() - 480) >> 1;
        PopupText &t = object->text;
        t.x = x + p.diagram[k].x + p.layout->originX;
        t.y = y + p.diagram[k].y + p.layout->originY;
        if (object->transition)
            t.x -= object->transition->boxX, t.y -= object->transition->boxY;
    }
    const ScenePerson *person = scenePerson(k);
    if (!p.diagram[k].shown || !person)
        return EMPTY;
    return number(person->shirtNumber);
}

const char16_t *matchTitle()
{
    const SettingsRecord *settings = SETTINGS_get();
    int32_t id = POPUP_matchTitleId(SETTINGS_getMatchType(settings), SETTINGS_getCompetitionKind(settings),
                                    SETTINGS_getCompetitionStage(settings));
    return id ? text(id) : nullptr;
}

// Without a layout -1 is passed, which picks the general titles and not those of layout 25.
const char16_t *periodTitle()
{
    const PopupLayout *layout = POPUP_state().layout;
    return text(POPUP_periodTitleId(layout ? layout->id : -1, (int32_t)MATCH_getPeriodNumber(),
                                    (AI_getState()->periodFlags & 0x10) != 0));
}

const char16_t *standing(int32_t k)
{
    return number(POPUP_state().standings[k]);
}

// The order of the standings' fields against the standings record
// (played, won, lost, drawn, for, against, points).
constexpr int32_t STANDING_ORDER[7] = {0, 1, 3, 2, 4, 5, 6};

// The values are listed in field order already, so no reordering table is needed here, and this
// match is not added to them.
const char16_t *otherSeason(int32_t k)
{
    const MatchTeamSetup *s = MSETUP_getSide((int32_t)(side(1).team & 1));
    if (!s)
        return number(0);
    const int32_t values[7] = {s->played, s->won, s->drawn, s->lost, s->goalsFor, s->goalsAgainst, s->tablePoints};
    return number(values[k]);
}

} // namespace

int32_t POPUP_ordinalTextId(int32_t n)
{
    // 11 to 13 are tested before the last digit: 112 gives 2006, while 102 gives 2003.
    int32_t tens = n % 100;
    if (tens >= 11 && tens <= 13)
        return 2006;
    switch (n % 10) {
    case 1:
        return 2005;
    case 2:
        return 2003;
    case 3:
        return 2004;
    default:
        return 2006;
    }
}

// Kind and stage matter only for type 5; stage 2 of kind 0, for example, gives 3230. A result of 0
// means no title, which matchTitle turns into null.
int32_t POPUP_matchTitleId(int32_t type, int32_t kind, int32_t stage)
{
    if (type != 5)
        return type == 6 ? 6 : type == 1 ? 21 : 4;
    if (kind == 1)
        return 5216;
    if (kind == 3)
        return stage == 0 ? 6672 : 5213;
    if (kind == 0 || kind == 2)
        return stage == 2 ? 3230 : stage == 3 ? 5213 : 12;
    return 0;
}

int32_t POPUP_periodTitleId(int32_t layoutId, int32_t period, int32_t firstHalfFlag)
{
    static constexpr int32_t STATS_TITLES[5] = {46, 40, 2038, 2039, 40};
    static constexpr int32_t TITLES[5] = {2144, 2145, 2038, 2039, 40};
    // Periods are clamped to the five table entries, so 7 reads entry 4. Period 0 with the flag
    // set moves on to entry 1: text 40 on layout 25, 2145 elsewhere.
    int32_t p = period >= 5 ? 4 : period < 0 ? 0 : period;
    if (p == 0 && firstHalfFlag)
        p = 1;
    return layoutId == 25 ? STATS_TITLES[p] : TITLES[p];
}

// The object matters only to codes 78 to 88; with a null object they still return the number but
// move nothing.
const char16_t *POPUP_fieldText(PopupObject *object, int32_t code)
{
    const PopupState &p = POPUP_state();
    // Reads what POPUP_computeKindValues stored for kinds 1 and 26, so that has to run first. Code
    // 4 is index 2, which maps to entry 3, the drawn matches.
    if (code >= 2 && code <= 8)
        return standing(STANDING_ORDER[code - 2]);
    if (code >= 10 && code <= 16)
        return otherSeason(code - 10);
    if (code >= 56 && code <= 67) {
        static constexpr int32_t STATS[6] = {CHORE_STAT_SHOTS,   CHORE_STAT_ON_TARGET, CHORE_STAT_CORNERS,
                                             CHORE_STAT_FOULS,   CHORE_STAT_OFFSIDES,  CHORE_STAT_CARDS};
        // The codes alternate between the sides: 61 is offset 5, so side 1 and STATS[2], the
        // corners.
        return number(stat((code - 56) & 1, STATS[(code - 56) / 2]));
    }
    // This range and the next two share one index: 80, 91 and 102 all belong to diagram entry 2,
    // as a number that moves its text, a plain number and a name.
    if (code >= 78 && code <= 88)
        return diagramShirt(object, code - 78);
    if (code >= 89 && code <= 99) {
        const ScenePerson *person = scenePerson(code - 89);
        return p.diagram[code - 89].shown && person ? number(person->shirtNumber) : EMPTY;
    }
    if (code >= 100 && code <= 110) {
        const ScenePerson *person = scenePerson(code - 100);
        if (!p.diagram[code - 100].shown || !person)
            return EMPTY;
        STR_wsprintf(g_text, BUFFER_UNITS, u"%s", person->name);
        return g_text;
    }
    switch (code) {
    case 1:
        return teamRecordName((int32_t)side(0).team);
    case 9:
        return teamRecordName((int32_t)side(1).team);
    case 17: {
        const char16_t *goals = text(44);
        STR_wsprintf(g_text, BUFFER_UNITS, u"%d %s", stat(0, CHORE_STAT_TOTAL_GOALS), goals ? goals : EMPTY);
        return g_text;
    }
    case 18:
        return side(1).teamName;
    case 19:
    case 25:
        return side(0).teamName;
    case 20:
        return teamRecordName(1);
    case 21:
        return teamRecordName(0);
    case 22:
        return matchTitle();
    case 26:
        return side(0).playerName;
    case 27:
        return shirtNumber();
    case 28:
        return goalText();
    case 29:
    case 51:
        return EMPTY;
    case 32:
    case 33:
        // Kind 15 shows no minute in a shoot-out or in penalty practice. Otherwise whole minutes
        // are shown, 3599 seconds giving 59.
        if (p.info.kind == 15 && shootoutOrPenaltyPractice())
            return EMPTY;
        return formatted(2002, (int32_t)(p.info.seconds / 60));
    case 35:
        return text(p.info.kind == 13 ? 5742 : 5740);
    case 36:
        return number(stat(0, CHORE_STAT_CARDS));
    case 37:
        return number(stat(0, CHORE_STAT_SAVES));
    case 38:
    case 39:
        return number(stat(code - 38, CHORE_STAT_SHOTS));
    case 40:
    case 41:
        return number(stat(code - 40, CHORE_STAT_ON_TARGET));
    case 42:
    case 43:
        // Keeps the number to two digits: 103 shows as 3.
        return number(stat(code - 42, CHORE_STAT_GOALS) % 100);
    case 46:
    case 47:
        return number(stat(code - 46, CHORE_STAT_CORNERS));
    case 48:
    case 49:
        return percent((int32_t)side(code - 48).possession);
    case 50:
        return formatted(2000, side(0).teamName);
    case 52:
        return formatted(1232, side(0).teamName);
    case 53:
    case 54:
    case 55:
        return areaShare(code == 53 ? 1 : code == 55 ? 3 : 2);
    case 68:
    case 69:
        return percent((int32_t)side(code - 68).possession);
    case 72:
        return periodTitle();
    case 73:
        return roster();
    default:
        return nullptr;
    }
}
