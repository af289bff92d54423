// The stack of open screens and the overlay screen beside it: start-up and
// shutdown, the screen change with its fixed message order, the close
// sequence, and the focused object.
#include "game/fe/core/screen.h"
#include "game/fe/core/screen_state.h"

#include "engine/debug/dbgcon.h"
#include "game/comm/netgame.h"
#include "game/fe/core/anim.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/core/input.h"
#include "game/fe/core/layout.h"
#include "game/fe/kinds/chatbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/match/settings.h"

#include <cstdio>
#include <cstring>

namespace {

// Opens, closes and reveals screens on a fixed array of five records, with a separate overlay
// screen that outlives the changes. SCREEN_change is the centre: it closes records as needed,
// fills the next one, loads its layout and objects, picks the focus, sends the enter message and
// ends in finishChange, which a back request shares. Messages go through SCREEN_send to the
// screen's handler or the default one. Everything lives in g_screens, so SCREEN_init must run
// first, and a record's contents are gone once it is closed.
constexpr uint8_t KIND_MOUSE = 3;
constexpr uint8_t KIND_GROUP = 20;
constexpr uint8_t KIND_CHAT = 21;
constexpr uint8_t KIND_SOUND = 23;
constexpr uint32_t GROUP_COMMON = 20;
constexpr int32_t NET_INSESSION = 13;
constexpr int32_t OMSG_LANGUAGE = 701;
constexpr float DISPLAY_HEIGHT = 480.0f;

uint32_t fourcc(const char *text)
{
    // Exactly four characters are read, first one highest: "SOND" gives 0x534F4E44.
    return (uint32_t)text[0] << 24 | (uint32_t)text[1] << 16 | (uint32_t)text[2] << 8 | (uint32_t)text[3];
}

Screen *topRecord()
{
    return g_screens.depth ? &g_screens.stack[g_screens.depth - 1] : nullptr;
}

bool belongsTo(const FrontEndObject *object, const Screen *screen)
{
    return object && object->owner == screen;
}

void setProperty(FrontEndObject *object, const char *name, const char *value)
{
    // The name and the value each own 512 bytes, so either is cut to 511 characters and stays
    // terminated.
    char block[1024] = {};
    std::snprintf(block, 512, "%s", name);
    std::snprintf(block + 512, 512, "%s", value);
    FEOBJ_send(object, OMSG_PROPERTY, (intptr_t)block, 0);
}

// The network chat box at the foot of the display, off outside a session.
void createChatBox(Screen *overlay)
{
    FrontEndObject *chat = FEOBJ_create(KIND_CHAT, overlay);
    // The pointer is stored before the set-up because FE_updateChatEnable, called at the end,
    // works on g_screens.chat.
    g_screens.chat = chat;
    if (!chat)
        return;
    setProperty(chat, "FNAME", "..\\global\\chatbox.fsh");
    setProperty(chat, "NSHAPEID", "CHAT");
    chat->id = fourcc("SCHT");
    chat->x = 0.0f;
    // 480 - 80 puts the top at 400, so the box ends exactly at the bottom of the display.
    chat->y = DISPLAY_HEIGHT - 80.0f;
    chat->width = 360.0f;
    chat->height = 80.0f;
    WIDGET_chatSetLayout(chat, ChatLayout{20.0f, 3, 1, 100, 80, 2, {4.0f, 2.0f, 352.0f, 60.0f}, {4.0f, 64.0f, 352.0f, 20.0f}});
    FE_updateChatEnable();
}

void setupOverlay()
{
    Screen &overlay = g_screens.overlay;
    overlay = Screen{};
    std::snprintf(overlay.name, sizeof overlay.name, "default");
    // SCREEN_send as a handler marks a screen without its own; SCREEN_send then uses the default
    // handler.
    overlay.handler = SCREEN_send;
    static const char *GROUPS[4] = {"GRP1", "GRP2", "GRP3", "GRP4"};
    for (int i = 0; i < 4; i++) {
        g_screens.groups[i] = FEOBJ_create(KIND_GROUP, &overlay);
        if (g_screens.groups[i])
            g_screens.groups[i]->id = fourcc(GROUPS[i]);
    }
    // In a match there is no chat box: g_screens.chat stays null and FE_updateChatEnable does
    // nothing.
    if (!FE_isInMatch())
        createChatBox(&overlay);
    g_screens.mouse = FEOBJ_create(KIND_MOUSE, &overlay);
    if (FrontEndObject *sound = FEOBJ_create(KIND_SOUND, &overlay))
        sound->id = fourcc("SOND");
    // Sorting waits until the objects above have their ids.
    SCREEN_sortIds(&overlay);
    for (FrontEndObject *o = overlay.first; o; o = o->next)
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
    NAV_build(&overlay);
}

void forEachObject(Screen *screen, int32_t message, intptr_t value)
{
    for (FrontEndObject *o = screen->first, *next = nullptr; o; o = next) {
        // These messages go straight to the objects, past the screen's handler, and the next link
        // is saved in case the object does not survive its message.
        next = o->next;
        FEOBJ_send(o, message, 0, value);
    }
}

// The object to focus on a screen a back request revealed.
FrontEndObject *revealedFocus(Screen *screen)
{
    // This uses the record's own rememberedFocus, written by SCREEN_setFocus while the screen was
    // in use, not the table kept by name. A disabled object gives way to the default.
    FrontEndObject *fallback = FEOBJ_findChild(screen, screen->defaultFocus);
    if (screen->rememberedFocus == 0)
        return fallback;
    FrontEndObject *remembered = FEOBJ_findChild(screen, screen->rememberedFocus);
    return FEOBJ_isDisabled(remembered) ? fallback : remembered;
}

FrontEndObject *enteredFocus(Screen *screen)
{
    FrontEndObject *focus = FEOBJ_findChild(screen, screen->defaultFocus);
    g_screens.previousRow = g_screens.currentRow;
    int32_t row = SCREEN_nameRow(screen->name);
    // Without a row of its own the screen gets its default focus, and currentRow stays on the
    // earlier screen's row.
    if (row < 0)
        return focus;
    g_screens.currentRow = row;
    uint32_t id = SCREEN_rowFocus(row);
    if (id && !SCREEN_neverRestores(screen->name)) {
        FrontEndObject *remembered = FEOBJ_findChild(screen, id);
        // The id may come from an earlier visit, so the object must exist now and be both enabled
        // and visible; otherwise the default stands.
        if (remembered && !FEOBJ_isDisabled(remembered) && !FEOBJ_isHidden(remembered))
            focus = remembered;
    }
    return focus;
}

// Steps shared by a screen that opened and one a back revealed.
Screen *finishChange(Screen *screen, FrontEndObject *focus)
{
    if (focus)
        FEOBJ_send(focus, OMSG_FOCUS, (intptr_t)screen, 0);
    if (FrontEndObject *title = FEOBJ_findChild(screen, fourcc("LTIT")))
        FEOBJ_send(title, OMSG_LANGUAGE, 0, SETTINGS_getLanguage(SETTINGS_get()));
    if (FrontEndObject *chat = FEOBJ_findChild(screen, fourcc("CHAT")))
        FEOBJ_send(chat, OMSG_HIDE, 0, 0);
    g_screens.redrawNeeded = 1;
    // Sound was switched off when the change began, so every way out of SCREEN_change has to
    // switch it on again.
    WIDGET_soundEnable();
    WIDGET_cancelSound();
    // Outside a match the background lies under the new screen and is marked dirty with it, so
    // that both are redrawn.
    if (!FE_isInMatch()) {
        for (int32_t i = 0; i < g_screens.depth; i++) {
            if (std::strcmp(g_screens.stack[i].name, "backgnd") == 0)
                FEOBJ_markScreenDirty(&g_screens.stack[i]);
        }
    }
    FEOBJ_markScreenDirty(screen);
    return screen;
}

} // namespace

ScreenSystem g_screens;

int32_t SCREEN_init()
{
    // The redraw count runs from start-up, so it is carried across the reset of the whole record.
    uint32_t redraws = g_screens.redraws;
    g_screens = ScreenSystem{};
    g_screens.redraws = redraws;
    // The remembered ids live outside ScreenSystem, so the reset above does not touch them.
    SCREEN_forgetAllFocus();
    NAV_init();
    FERES_loadGroupPackage(FE_isInMatch() ? "pause" : "global");
    setupOverlay();
    FERES_queuePlaceholder();
    // "backgnd" becomes the bottom record, the one at which SCREEN_change stops closing.
    if (!FE_isInMatch()) {
        SCREEN_register("backgnd", SCREEN_defaultHandler, GROUP_COMMON);
        FE_gotoScreen("backgnd", 0);
    }
    g_screens.backdrop = 1;
    g_screens.started = 1;
    return 1;
}

void SCREEN_shutdown()
{
    // A second call, or one before SCREEN_init, does nothing.
    if (!g_screens.started)
        return;
    for (int32_t i = 0; i < g_screens.depth; i++) {
        Screen *screen = &g_screens.stack[i];
        SCREEN_freeIds(screen);
        SCREEN_send(screen, SMSG_LEAVE, 0, 0);
        SCREEN_send(screen, SMSG_DESTROY, 0, 0);
        LAYOUT_free(screen);
        *screen = Screen{};
        // Packages are closed once per open screen, and once more below for the overlay.
        FERES_closePackages();
    }
    g_screens.depth = 0;
    Screen &overlay = g_screens.overlay;
    SCREEN_freeIds(&overlay);
    forEachObject(&overlay, OMSG_DESTROY, 0);
    overlay = Screen{};
    FERES_closePackages();
    // The objects have been destroyed by now, so no shared pointer may keep naming one.
    g_screens.focused = g_screens.pressed = g_screens.mouse = g_screens.chat = nullptr;
    g_screens.started = 0;
}

void SCREEN_closeTopRecord()
{
    Screen *screen = topRecord();
    if (!screen)
        return;
    SCREEN_endTransition(screen);
    SCREEN_freeIds(screen);
    SCREEN_send(screen, SMSG_LEAVE, 0, 0);
    SCREEN_send(screen, SMSG_DESTROY, 0, 0);
    if (belongsTo(g_screens.focused, screen))
        g_screens.focused = nullptr;
    if (belongsTo(g_screens.pressed, screen))
        g_screens.pressed = nullptr;
    // The record keeps its name and handler until this message is out, and depth drops last, so
    // SCREEN_send with a null screen still reaches this record during the whole sequence.
    SCREEN_send(screen, SMSG_CLOSED, 0, 0);
    LAYOUT_free(screen);
    *screen = Screen{};
    g_screens.depth--;
}

Screen *SCREEN_change(const char *name, int32_t popup)
{
    WIDGET_soundDisable();
    FE_endTextEntry();
    // A null name is a back request: it closes the top screen and reveals the one below without
    // loading, creating or entering it again.
    if (!name) {
        if (g_screens.depth > 0) {
            SCREEN_closeTopRecord();
            FERES_closePackages();
        }
        Screen *revealed = SCREEN_top();
        // SCREEN_top also gives null for a record without objects, so a revealed empty screen ends
        // here too.
        if (!revealed) {
            WIDGET_soundEnable();
            return nullptr;
        }
        return finishChange(revealed, revealedFocus(revealed));
    }
    if (!popup) {
        // With "backgnd", a screen and a popup open, two records close from the top down and the
        // new screen takes index 1. Without a "backgnd" the stack empties. A popup skips this and
        // opens on top of what is there.
        while (g_screens.depth > 0 && std::strcmp(topRecord()->name, "backgnd") != 0) {
            SCREEN_closeTopRecord();
            FERES_closePackages();
        }
    }
    FERES_queueScreen(name);
    FERES_loadScreenLayout();
    // Five open screens fill indexes 0 to 4, so a sixth must be stopped before depth is used as an
    // index. The resources were already requested above, hence the close on this path.
    if (g_screens.depth >= SCREEN_STACKSIZE) {
        DBG_printf("SCREEN: \"%s\" refused, five screens are open\n", name);
        FERES_closePackages();
        WIDGET_soundEnable();
        return nullptr;
    }
    Screen *screen = &g_screens.stack[g_screens.depth++];
    *screen = Screen{};
    screen->popup = popup ? 1 : 0;
    // The stored name is cut to nine characters, and later checks such as the focus row use this
    // copy.
    std::snprintf(screen->name, sizeof screen->name, "%s", name);
    g_screens.skipRemember = 0;
    ScreenHandler handler = SCREEN_registeredHandler(name);
    screen->handler = handler ? handler : SCREEN_send;
    // Created arrives before the layout is loaded, so the handler finds an empty object list.
    SCREEN_send(screen, SMSG_CREATED, 0, 0);
    // A missing layout is reported but does not stop the change.
    if (!SCREEN_loadLayout(name, screen))
        DBG_printf("SCREEN: \"%s\" has no layout, it opens empty\n", name);
    MSGBOX_applyDefaultFocus(screen);
    SCREEN_sortIds(screen);
    // A full screen change also reloads the overlay's objects and rebuilds its navigation; a popup
    // leaves both alone.
    if (!popup) {
        forEachObject(&g_screens.overlay, OMSG_LOAD, 0);
        NAV_build(&g_screens.overlay);
    }
    forEachObject(screen, OMSG_LOAD, screen->popup);
    if (!popup)
        NAV_build(screen);
    TEX_loadPending();
    // The focus is picked before the enter message but sent after it, so a default focus that the
    // handler sets while entering does not alter this choice.
    FrontEndObject *focus = enteredFocus(screen);
    SCREEN_send(screen, SMSG_ENTER, 0, 0);
    return finishChange(screen, focus);
}

int32_t SCREEN_pop()
{
    SCREEN_closeTopRecord();
    return g_screens.depth;
}

Screen *SCREEN_top()
{
    Screen *top = topRecord();
    // An open screen without objects is treated as no screen at all.
    return top && top->count > 0 ? top : nullptr;
}

Screen *SCREEN_topNonPopup()
{
    for (int32_t i = g_screens.depth - 1; i >= 0; i--) {
        if (!g_screens.stack[i].popup)
            return &g_screens.stack[i];
    }
    return nullptr;
}

int32_t SCREEN_anyPopupOpen()
{
    for (int32_t i = 0; i < g_screens.depth; i++) {
        if (g_screens.stack[i].popup)
            return 1;
    }
    return 0;
}

int32_t SCREEN_depth()
{
    return g_screens.depth;
}

Screen *SCREEN_at(int32_t index)
{
    return index >= 0 && index < g_screens.depth ? &g_screens.stack[index] : nullptr;
}

int32_t SCREEN_send(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // A null screen means the top one; with nothing open the message is dropped and the result is
    // still 1.
    if (!screen)
        screen = topRecord();
    if (!screen || !screen->handler)
        return 1;
    FETRACE_message(screen, nullptr, message, object, value);
    // Calling the handler directly here would make SCREEN_send call itself without end. The
    // handler's own result is discarded in either case.
    if (screen->handler == SCREEN_send)
        SCREEN_defaultHandler(screen, message, object, value);
    else
        screen->handler(screen, message, object, value);
    return 1;
}

Screen *SCREEN_overlay()
{
    return &g_screens.overlay;
}

FrontEndObject *SCREEN_mousePointer()
{
    return g_screens.mouse;
}

FrontEndObject *SCREEN_chatBox()
{
    return g_screens.chat;
}

void FE_updateChatEnable()
{
    if (g_screens.chat)
        FEOBJ_send(g_screens.chat, NETGAME_control(NET_INSESSION, nullptr, 0) ? OMSG_ENABLE : OMSG_DISABLE, 0, 0);
}

FrontEndObject *SCREEN_focusedObject()
{
    return g_screens.focused;
}

FrontEndObject *SCREEN_pressedObject()
{
    return g_screens.pressed;
}

void SCREEN_setFocus(Screen *screen, FrontEndObject *object)
{
    // Text entry pins the focus until FE_endTextEntry, which SCREEN_change calls first.
    if (g_screens.textEntry)
        return;
    // The old object is told while it is still the focused one. Setting the same object again
    // sends nothing.
    if (g_screens.focused && g_screens.focused != object)
        FEOBJ_send(g_screens.focused, OMSG_UNFOCUS, 0, 0);
    g_screens.focused = object;
    // This is the id a later back request returns to; clearing the focus stores 0, which means the
    // default.
    if (screen)
        screen->rememberedFocus = object ? object->id : 0;
    FE_resetInputState();
}

void SCREEN_clearFocus()
{
    // Unlike SCREEN_setFocus with null, this sends no OMSG_UNFOCUS, keeps the screen's
    // rememberedFocus and works during text entry.
    g_screens.focused = nullptr;
    FE_resetInputState();
}

FrontEndObject *SCREEN_findObject(Screen *screen, uint32_t id)
{
    for (FrontEndObject *o = screen ? screen->first : nullptr; o; o = o->next) {
        if (o->id == id)
            return o;
    }
    return nullptr;
}

void SCREEN_clearToggles(Screen *screen)
{
    for (FrontEndObject *o = screen ? screen->first : nullptr; o; o = o->next) {
        if (!FEOBJ_isHidden(o) && !FEOBJ_isDisabled(o) && o->state == 1) {
            // The state is reset before the actions run, so they already see the toggle off.
            // Hidden and disabled objects keep their state.
            o->state = 0;
            FEOBJ_runActions(o, OMSG_UNFOCUS, 0, 0);
        }
    }
}

void SCREEN_redrawAll()
{
    // Nothing is drawn here: the dirty marks and the flag wait for the next stack draw.
    for (int32_t i = 0; i < g_screens.depth; i++)
        FEOBJ_markScreenDirty(&g_screens.stack[i]);
    g_screens.fullRedraw = 1;
    g_screens.redraws++;
}

uint32_t SCREEN_redrawCount()
{
    return g_screens.redraws;
}

void SCREEN_setBackdropEnabled(int32_t on)
{
    // While this is off, every draw is a whole pass and the display-wide dirty rectangle is not
    // marked.
    g_screens.backdrop = on;
}

int32_t SCREEN_backdropEnabled()
{
    return g_screens.backdrop;
}

void SCREEN_setDrawBackground(int32_t on)
{
    // Affects the screen named "backgnd" and no other.
    g_screens.drawBackground = on;
}

int32_t SCREEN_transitionState(Screen *screen)
{
    return screen ? screen->transitionState : 0;
}

void FE_beginTextEntry()
{
    // While this is set, hovering does not move the focus and SCREEN_setFocus returns at once.
    g_screens.textEntry = 1;
}

void FE_endTextEntry()
{
    g_screens.textEntry = 0;
}

int32_t FE_inTextEntry()
{
    return g_screens.textEntry;
}
