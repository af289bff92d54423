// The navigation table: the focusable objects of the open screens with their
// centres, and the focus move by direction (nearest entry ahead within the
// focused object's group) with the wrap jumps between top and bottom items.
#include "game/fe/core/input.h"
#include "game/fe/core/screen_state.h"

#include "engine/debug/dbgcon.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

#include <cstdlib>

namespace {

constexpr uint8_t MARK_CANDIDATE = 8;
// The screens whose up-wrap goes to the last bottom item instead of the first.
constexpr const char *LAST_BOTTOM_SCREENS[] = {"options", "pmoption", "ccoptns", "cmpoptns", "touoptns"};

NavigationTable g_nav;
FrontEndObject *g_lastTarget = nullptr;

bool navigable(uint8_t kind)
{
    return kind == 2 || kind == 4 || kind == 8 || kind == 14;
}

// A layout's position as a whole number, truncated; a damaged layout's
// value past the whole numbers (or none at all) is held within them.
int32_t whole(float v)
{
    constexpr float BOUND = 1 << 30;
    return v > -BOUND ? (v < BOUND ? (int32_t)v : (int32_t)BOUND) : (v == v ? -(int32_t)BOUND : 0);
}

int16_t centreX(const FrontEndObject *o)
{
    return (int16_t)(whole(o->width) / 2 + whole(o->x));
}

int16_t centreY(const FrontEndObject *o)
{
    return (int16_t)(whole(o->height) / 2 + whole(o->y));
}

bool usable(const NavEntry &e)
{
    return e.object && !FEOBJ_isDisabled(e.object) && !FEOBJ_isHidden(e.object);
}

bool lastBottomScreen()
{
    for (const char *name : LAST_BOTTOM_SCREENS) {
        int32_t row = SCREEN_nameRow(name);
        if (row >= 0 && row == g_screens.currentRow)
            return true;
    }
    return false;
}

int32_t focusEntry(Screen *screen, int32_t index)
{
    NavEntry &e = g_nav.entries[index];
    FEOBJ_send(e.object, OMSG_FOCUS, (intptr_t)screen, 0);
    g_lastTarget = e.object;
    g_nav.current = (int16_t)index;
    SCREEN_setRowFocus(e.id);
    return 1;
}

// The first (or last) usable entry carrying the bit; -1 when none.
int32_t findWith(uint32_t bit, bool last)
{
    int32_t found = -1;
    for (int32_t i = 0; i < g_nav.count; i++) {
        if (!usable(g_nav.entries[i]) || !(g_nav.entries[i].navWord & bit))
            continue;
        found = i;
        if (!last)
            break;
    }
    return found;
}

int32_t jump(Screen *screen, uint32_t bit, bool last)
{
    int32_t target = findWith(bit, last);
    return target < 0 ? 0 : focusEntry(screen, target);
}

} // namespace

void NAV_init()
{
    g_nav = NavigationTable{};
    g_nav.current = -1;
    g_lastTarget = nullptr;
}

void NAV_build(Screen *screen)
{
    g_nav.count = 0;
    g_nav.current = -1;
    g_nav.focusWord = 0;
    g_lastTarget = nullptr;
    if (!screen)
        return;
    uint16_t position = 0;
    int32_t left = 0;
    for (FrontEndObject *o = screen->first; o; o = o->next, position++) {
        if (!navigable(o->kind) || o->navWord == 0)
            continue;
        if (g_nav.count >= NAV_ENTRIES) {
            left++;
            continue;
        }
        o->navWord |= NAV_INTABLE;
        NavEntry &e = g_nav.entries[g_nav.count++];
        e = NavEntry{1, o->kind, centreX(o), centreY(o), 0, position, o->id, o->navWord, o->navGroup, o};
    }
    if (left)
        DBG_printf("NAV: \"%s\" has %d navigable objects past the table's %d, left out\n", screen->name, left,
                   NAV_ENTRIES);
}

int32_t NAV_move(Screen *screen, uint32_t value)
{
    FrontEndObject *focused = g_screens.focused;
    if (!(value & FE_DIRECTIONBITS) || !focused)
        return 0;
    int32_t cx = centreX(focused), cy = centreY(focused);
    uint32_t n = focused->navWord;
    for (int32_t i = 0; i < g_nav.count; i++)
        g_nav.entries[i].mark = 0;
    int32_t dx = 0, dy = 0;
    bool wrap = false;
    if ((value & FE_RIGHT) && (n & FE_RIGHT)) {
        dx = 1;
    } else if ((value & FE_LEFT) && (n & FE_LEFT)) {
        dx = -1;
    } else if ((value & FE_UP) && (n & FE_UP)) {
        dy = -1;
        wrap = (n & NAV_TOPITEM) != 0;
    } else if ((value & FE_DOWN) && (n & FE_DOWN)) {
        dy = 1;
        wrap = (n & NAV_BOTTOMITEM) != 0;
    } else {
        // Up on a top item that only goes down wraps to a bottom item, down
        // on a bottom item that only goes up to a top item.
        if ((value & FE_UP) && (n & FE_DOWN) && (n & NAV_TOPITEM))
            return jump(screen, NAV_BOTTOMITEM, lastBottomScreen());
        if ((value & FE_DOWN) && (n & FE_UP) && (n & NAV_BOTTOMITEM))
            return jump(screen, NAV_TOPITEM, true);
        return 0;
    }
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (int32_t i = 0; i < g_nav.count; i++) {
        NavEntry &e = g_nav.entries[i];
        if (!usable(e) || e.state == 0 || e.navGroup != focused->navGroup)
            continue;
        int32_t ahead = (e.centreY - cy) * dy + (e.centreX - cx) * dx;
        if (ahead <= 0)
            continue;
        e.mark = MARK_CANDIDATE;
        int32_t distance = std::abs((e.centreX - cx) * dx + (e.centreY - cy) * dy);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0)
        return focusEntry(screen, best);
    if (!wrap)
        return 0;
    if (dy < 0 && (n & FE_DOWN))
        return jump(screen, NAV_BOTTOMITEM, false);
    if (dy > 0 && (n & FE_UP))
        return jump(screen, NAV_TOPITEM, false);
    return 0;
}

void NAV_setItemState(uint32_t id, uint8_t state)
{
    for (int32_t i = 0; i < g_nav.count; i++) {
        if (g_nav.entries[i].id == id) {
            g_nav.entries[i].state = state;
            return;
        }
    }
}

void NAV_resetFocus()
{
    g_nav.focusWord = 0;
}

const NavigationTable *NAV_table()
{
    return &g_nav;
}

FrontEndObject *NAV_lastTarget()
{
    return g_lastTarget;
}
