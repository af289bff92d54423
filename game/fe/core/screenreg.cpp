// The screen registry (name, handler, group folder) and the table of screen
// names that remembers which object had the focus when a screen was left.
#include "game/fe/core/screen.h"
#include "game/fe/core/screen_state.h"

#include "engine/debug/dbgcon.h"
#include "game/fe/core/feobj.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps two lookup tables keyed by screen name. Registrations are appended to g_screens and
// searched from the newest back, so a later row overrides an earlier one of the same name. Focus
// memory pairs a fixed name list with an array of object ids and works through
// g_screens.currentRow: entering a screen selects the row, and later saves write to whichever row
// is selected. Selecting must therefore come before saving.
constexpr const char *GROUP_FOLDERS[SCREEN_GROUPS] = {
    "global", "friendly", "campaign", "customiz", "wc",       "u22",     "tm",      "training", "message", "ccup",
    "cleague", "debugger", "matchsel", "title",   "legalscr", "misc",    "highlite", "mltiplyr", "loadgame", "savegame",
    "common", "season",   "classic",  "pfcup",    "goldgoal", "",        "options", "topmenu", "tourn",   "sell"};

// The second "cmpteam" row is never found: the first wins.
constexpr const char *FOCUS_NAMES[] = {
    "matchsel", "options",  "cmpteam",  "fcontr",   "fload",    "foptns",   "fteam",    "tmform",   "tmkick",
    "tmmain",   "tmstart",  "tmstrat",  "custmain", "editplyr", "editteam", "transfrs", "tcontr",   "tload",
    "tteam",    "save",     "load",     "u22brack", "u22contr", "u22fix",   "u22knock", "u22fknoc", "u22load",
    "u22optns", "u22perf",  "u22team",  "wccontr",  "wcfix",    "wcfknoc",  "wcfstan",  "wcgroup",  "wcknock",
    "wcload",   "wcoptns",  "wcperf",   "wcstand",  "wcteam",   "cmpcontr", "cmpfix",   "cmpfknoc", "cmpfstan",
    "cmpknock", "cmpload",  "cmpoptns", "cmpstand", "cmpteam",  "cmpperf",  "cccreat",  "cccontr",  "ccfix",
    "ccfknoc",  "ccfstan",  "ccgroup",  "ccknock",  "ccload",   "ccoptns",  "ccperf",   "ccstand",  "ccteam",
    "ccbrack",  "toucontr", "toufix",   "toufknoc", "toufstan", "tougroup", "touknock", "touload",  "touoptns",
    "touperf",  "toustand", "touteam",  "mstourn",  "insideqo", "topmenu",  "pmoption", "bootup"};
// g_focusIds has one id per name at the same index; 0 means nothing is remembered.
constexpr int32_t FOCUS_ROWS = sizeof FOCUS_NAMES / sizeof FOCUS_NAMES[0];
// Rows 7 to 15, both included, run from "tmform" to "transfrs". Inserting or moving names above or
// within that range means changing both bounds.
constexpr int32_t TEAM_FIRSTROW = 7;
constexpr int32_t TEAM_LASTROW = 15;
constexpr const char *NEVER_RESTORED[] = {"options", "u22fix", "wcfix", "cmpfix", "pmoption"};

uint32_t g_focusIds[FOCUS_ROWS] = {};

const ScreenRegistration *lastRow(const char *name)
{
    // Searching backwards is what lets a repeated registration replace the first. The name must
    // not be null, as strcmp reads it.
    for (int32_t i = g_screens.registered - 1; i >= 0; i--) {
        if (std::strcmp(g_screens.registry[i].name, name) == 0)
            return &g_screens.registry[i];
    }
    return nullptr;
}

} // namespace

int32_t SCREEN_register(const char *name, ScreenHandler handler, uint32_t group)
{
    if (g_screens.registered >= SCREEN_MAXREGISTRATIONS) {
        DBG_printf("SCREEN: registry full, \"%s\" refused\n", name ? name : "");
        return 0;
    }
    ScreenRegistration &row = g_screens.registry[g_screens.registered++];
    // Longer names are cut to 11 characters, and a cut name no longer matches a lookup by the full
    // one. A null name is stored as an empty string.
    std::snprintf(row.name, sizeof row.name, "%s", name ? name : "");
    row.handler = handler;
    row.group = group;
    return 1;
}

int32_t SCREEN_registrationCount()
{
    return g_screens.registered;
}

const char *SCREEN_registeredName(int32_t index)
{
    if (index < 0 || index >= g_screens.registered)
        return nullptr;
    return g_screens.registry[index].name;
}

ScreenHandler SCREEN_registeredHandler(const char *name)
{
    const ScreenRegistration *row = lastRow(name);
    return row ? row->handler : nullptr;
}

const char *SCREEN_groupFolder(const char *name)
{
    const ScreenRegistration *row = name ? lastRow(name) : nullptr;
    return row ? SCREEN_groupName(row->group) : nullptr;
}

const char *SCREEN_groupName(uint32_t group)
{
    // The group is unsigned, so this one comparison covers the whole range: 29 is the last valid
    // group and 30 gives null.
    return group < SCREEN_GROUPS ? GROUP_FOLDERS[group] : nullptr;
}

int32_t SCREEN_nameRow(const char *name)
{
    // A null name ends the loop at once and gives -1, like an unknown one.
    for (int32_t i = 0; name && i < FOCUS_ROWS; i++) {
        if (std::strcmp(FOCUS_NAMES[i], name) == 0)
            return i;
    }
    return -1;
}

uint32_t SCREEN_rowFocus(int32_t row)
{
    return row >= 0 && row < FOCUS_ROWS ? g_focusIds[row] : 0;
}

void SCREEN_setRowFocus(uint32_t id)
{
    // No range check is needed because currentRow starts at 0 and is replaced only by rows that
    // SCREEN_nameRow found.
    g_focusIds[g_screens.currentRow] = id;
}

bool SCREEN_neverRestores(const char *name)
{
    for (const char *never : NEVER_RESTORED) {
        if (std::strcmp(never, name) == 0)
            return true;
    }
    return false;
}

uint32_t SCREEN_rememberedFocus(const char *name)
{
    // This happens even for a name without a row; currentRow then stays, and both fields hold the
    // same row.
    g_screens.previousRow = g_screens.currentRow;
    int32_t row = SCREEN_nameRow(name);
    if (row < 0)
        return 0;
    g_screens.currentRow = row;
    // The row is selected even for a name that is never restored, so saves made on that screen do
    // not land in the previous screen's row.
    return SCREEN_neverRestores(name) ? 0 : g_focusIds[row];
}

void SCREEN_rememberFocus(FrontEndObject *object)
{
    // SCREEN_change zeroes the flag for each screen it opens, so the first call afterwards only
    // arms it and the second is the first to store an id.
    if (!g_screens.skipRemember) {
        g_screens.skipRemember = 1;
        return;
    }
    Screen *top = g_screens.depth ? &g_screens.stack[g_screens.depth - 1] : nullptr;
    // With a popup on top nothing is stored, so focus moves inside it do not overwrite the
    // selected row.
    if (top && top->popup)
        return;
    g_focusIds[g_screens.currentRow] = object ? object->id : 0;
}

void SCREEN_forgetFocus(const char *name)
{
    int32_t row = SCREEN_nameRow(name);
    if (row >= 0)
        g_focusIds[row] = 0;
}

void SCREEN_forgetAllFocus()
{
    for (uint32_t &id : g_focusIds)
        id = 0;
}

void SCREEN_forgetTeamFocus()
{
    for (int32_t i = TEAM_FIRSTROW; i <= TEAM_LASTROW; i++)
        g_focusIds[i] = 0;
}
