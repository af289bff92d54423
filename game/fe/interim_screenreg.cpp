// Interim screen registry: the screens' group folders, which the layout loads
// need, until the screen registry and stack of the front-end core replace it.
// Rows hold a screen's name and its group; nothing else is kept.
#include "game/fe/interim_screenreg.h"
#include "game/fe/screen.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t GROUPS = 30;
constexpr const char *GROUP_FOLDERS[GROUPS] = {
    "global",   "friendly", "campaign", "customiz", "wc",      "u22",    "tm",       "training",
    "message",  "ccup",     "cleague",  "debugger", "matchsel", "title", "legalscr", "misc",
    "highlite", "mltiplyr", "loadgame", "savegame", "common",  "season", "classic",  "pfcup",
    "goldgoal", "",         "options",  "topmenu",  "tourn",   "sell"};

struct Row {
    std::string name;
    uint32_t group;
};

std::vector<Row> g_rows;

} // namespace

void SCREEN_registerGroup(const char *name, uint32_t group)
{
    g_rows.push_back({name ? name : "", group});
}

void SCREEN_clearGroups()
{
    g_rows.clear();
}

const char *SCREEN_groupFolder(const char *name)
{
    for (auto row = g_rows.rbegin(); name && row != g_rows.rend(); ++row) {
        if (row->name == name)
            return row->group < (uint32_t)GROUPS ? GROUP_FOLDERS[row->group] : nullptr;
    }
    return nullptr;
}
