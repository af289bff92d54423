// The object layer: the kind table, the message entry, the layout's action
// rows, the default object handler every kind falls back on, and the sorted
// id table through which screens find their objects.
#include "game/fe/core/feobj.h"

#include "engine/debug/abort.h"
#include "game/fe/core/anim.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/widget.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Routes messages to front-end objects and turns them into further messages. FEOBJ_send calls an
// object's handler; what reaches FEOBJ_defaultHandler changes flags or fields and often runs the
// object's action rows, which send new messages to the owner screen or to other objects found by
// id. Handlers come from the kind table, so FEOBJ_initKinds and the registrations must precede
// FEOBJ_create. Lookups by id need SCREEN_sortIds to have built the screen's table first. Because
// rows can send to any object, including the sender, handlers must expect to be entered again.
constexpr int32_t SOUND_FOCUS = 1;
constexpr uint32_t HIGH_HALF = 0xFFFF0000u;
constexpr uint32_t LOW_HALF = 0x0000FFFFu;
constexpr uint32_t MIRROR_X = 1u << 8;
constexpr uint32_t MIRROR_Y = 1u << 9;

// The rows come from the front-end pool, and count never passes capacity. A freed table is all
// zero, so lookups find nothing and registrations are ignored until FEOBJ_initKinds runs again.
struct KindTable {
    ObjectKindRow *rows = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
KindTable g_kinds;

// Packs the first four characters into a word, first character highest: "HELP" becomes 0x48454C50.
// The name must have at least four characters.
uint32_t helpId(const char *name)
{
    return (uint32_t)name[0] << 24 | (uint32_t)name[1] << 16 | (uint32_t)name[2] << 8 | (uint32_t)name[3];
}

// Looked up on each use, so a screen without such an object simply shows no help.
FrontEndObject *helpObject(const FrontEndObject *object)
{
    return object->owner ? FEOBJ_findChild(object->owner, helpId("HELP")) : nullptr;
}

void sendHelp(FrontEndObject *object, uint32_t text)
{
    if (FrontEndObject *help = helpObject(object))
        FEOBJ_send(help, OMSG_SETCAPTION, 0, text);
}

uint32_t currentHelp(const FrontEndObject *object)
{
    // The index is signed and may lie outside the list; 0 then stands for no text.
    if (object->helpCount == 0 || object->helpIndex < 0 || object->helpIndex >= object->helpCount)
        return 0;
    return object->help[object->helpIndex];
}

bool usable(const FrontEndObject *object)
{
    return (object->flags & FEOBJ_ACTIVE) && !(object->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN));
}

// Action rows compare the whole trigger value, so a word with bits in both halves is run as two
// separate values. For example 0x00020001 runs the rows for 0x00020000 first, then those for
// 0x00000001.
void runHalves(FrontEndObject *object, int32_t message, intptr_t a, uint32_t b)
{
    if (b & HIGH_HALF) {
        FEOBJ_runActions(object, message, a, b & HIGH_HALF);
        FEOBJ_markDirty(object);
    }
    if (b & LOW_HALF) {
        FEOBJ_runActions(object, message, a, b & LOW_HALF);
        FEOBJ_markDirty(object);
    }
}

void onRelease(FrontEndObject *object, intptr_t a, uint32_t b)
{
    // Cleared before the rows run, so the messages they send already see the object as released.
    object->flags &= ~FEOBJ_PRESSED;
    FEOBJ_markDirty(object);
    if (b & HIGH_HALF)
        FEOBJ_runActions(object, OMSG_RELEASE, a, b & HIGH_HALF);
    if (b & LOW_HALF)
        FEOBJ_runActions(object, OMSG_RELEASE, a, b & LOW_HALF);
    // Tested after the rows, since a row with a sound may have just changed object->sound through
    // OMSG_SETSOUND. The whole word must match, so a combined input word stays silent here.
    if ((object->flags & FEOBJ_OWNSOUND) && (b == FE_ACTIVATECODE || b == FE_POINTERLEFT) && object->sound != -1)
        WIDGET_playSound(object, object->sound, 0);
}

void onFocus(FrontEndObject *object, uint32_t b)
{
    // Done before the early returns, so the object is remembered even when it does not take the
    // focus.
    SCREEN_rememberFocus(object);
    if (FE_inTextEntry())
        return;
    if (object->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN)) {
        // A layout passes the focus on past an object that cannot take it.
        object->state = 0;
        // Acts as if the direction key had been released on this object. A matching row that sends
        // OMSG_FOCUS hands the same direction bits on, so the next object can pass the focus along
        // in turn.
        FEOBJ_runActions(object, OMSG_RELEASE, 0, b & FE_DIRECTIONBITS);
        return;
    }
    FEOBJ_markDirty(object);
    WIDGET_playSound(object, SOUND_FOCUS, 0);
    object->flags |= FEOBJ_FOCUSED;
    if (object->navGroup)
        WIDGET_groupJoin(object);
    SCREEN_send(object->owner, SMSG_SETFOCUS, (intptr_t)object, 0);
    sendHelp(object, currentHelp(object));
    FEOBJ_runActions(object, OMSG_FOCUS, 0, b);
}

void onUnfocus(FrontEndObject *object)
{
    if (FE_inTextEntry())
        return;
    // Also drops the pressed bit, so an object that loses the focus in mid-press does not stay
    // pressed.
    object->flags &= ~(FEOBJ_FOCUSED | FEOBJ_PRESSED);
    FEOBJ_markDirty(object);
    sendHelp(object, 0);
    SCREEN_clearFocus();
    FEOBJ_runActions(object, OMSG_UNFOCUS, 0, 0);
}

void stepHelp(FrontEndObject *object, int32_t step)
{
    if (!helpObject(object))
        return;
    // Adding the count keeps the sum from going negative when stepping back: index 0 of 3 with
    // step -1 gives (0 - 1 + 3) % 3 = 2.
    if (object->helpCount > 0)
        object->helpIndex = (int8_t)((object->helpIndex + step + object->helpCount) % object->helpCount);
    sendHelp(object, currentHelp(object));
}

void setFlag(FrontEndObject *object, uint32_t flag, bool on)
{
    if (on)
        object->flags |= flag;
    else
        object->flags &= ~flag;
}

} // namespace

void FEOBJ_initKinds(int32_t rows)
{
    // Calling this again replaces the old table; the kinds must then be registered anew.
    FEOBJ_freeKinds();
    g_kinds.rows = static_cast<ObjectKindRow *>(FERES_alloc("FEOBJ", rows * (int32_t)sizeof(ObjectKindRow), 0));
    if (!g_kinds.rows)
        DBG_abort("Not enough memory\n");
    std::memset(g_kinds.rows, 0, rows * sizeof(ObjectKindRow));
    g_kinds.capacity = rows;
    g_kinds.count = 0;
}

void FEOBJ_registerKind(uint8_t kind, FeObjectHandler handler, const FeKindLayout *layout)
{
    // A full table drops the kind without notice, so the capacity must cover all registrations. A
    // kind registered twice keeps its first row in effect, because FEOBJ_findKind stops at the
    // first match.
    if (g_kinds.count >= g_kinds.capacity)
        return;
    g_kinds.rows[g_kinds.count++] = ObjectKindRow{kind, handler, layout};
}

const ObjectKindRow *FEOBJ_findKind(uint8_t kind)
{
    for (int32_t i = 0; i < g_kinds.count; i++) {
        if (g_kinds.rows[i].kind == kind)
            return &g_kinds.rows[i];
    }
    return nullptr;
}

void FEOBJ_freeKinds()
{
    FERES_free(g_kinds.rows);
    g_kinds = KindTable{};
}

FrontEndObject *FEOBJ_create(uint8_t kind, Screen *owner)
{
    const ObjectKindRow *row = FEOBJ_findKind(kind);
    if (!row || !row->handler)
        return nullptr;
    // The handler reports the new object through this request; its return value is not looked at,
    // and made stays null if the handler fills in nothing.
    FeCreateRequest request{kind, nullptr};
    row->handler(nullptr, OMSG_CREATE, (intptr_t)owner, (intptr_t)&request);
    return request.made;
}

FrontEndObject *FEOBJ_allocate(uint8_t kind, Screen *owner, uint32_t kindsize)
{
    const ObjectKindRow *row = FEOBJ_findKind(kind);
    // The common record and the kind's part share one block, so a single FEOBJ_free releases both.
    auto *object =
        static_cast<FrontEndObject *>(FERES_alloc("FEOBJECT", (int32_t)(sizeof(FrontEndObject) + kindsize), 0));
    if (!object)
        return nullptr;
    std::memset(object, 0, sizeof(FrontEndObject) + kindsize);
    // Counts the common part at its file size of 184, not at sizeof: a kind part of 16 bytes gives
    // 200.
    object->size = (uint16_t)(FEOBJ_COMMONSIZE + kindsize);
    object->kind = kind;
    object->owner = owner;
    object->opacity = 1.0f;
    // State -1 is the untouched state, which FEOBJ_toggleState treats like 0; sound -1 means no
    // sound.
    object->state = -1;
    object->sound = -1;
    object->flags = FEOBJ_ACTIVE | FEOBJ_DIRTY;
    // An unregistered kind still gets a working object, run by the default handler. kindHandler
    // keeps the original so that OMSG_KINDHANDLER can undo an OMSG_SETHANDLER.
    object->handler = object->kindHandler = row ? row->handler : FEOBJ_defaultHandler;
    object->kindPart = kindsize ? reinterpret_cast<uint8_t *>(object + 1) : nullptr;
    object->kindSize = kindsize;
    return object;
}

void FEOBJ_free(FrontEndObject *object)
{
    // A layout's records are not blocks of their own and must not go back to the pool one by one.
    if (!object || object->fromLayout)
        return;
    FERES_free(object);
}

int32_t FEOBJ_send(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // A null target is a normal case: callers pass on the result of a failed lookup without
    // testing it.
    if (!object || !object->handler)
        return 0;
    FETRACE_message(object->owner, object, message, a, b);
    return object->handler(object, message, a, b);
}

int32_t FEOBJ_runActions(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    (void)a;
    if (!object)
        return 0;
    // The cursor lives in the object, not on the stack. If a row's message makes this same object
    // run its rows again, the inner walk leaves the cursor at the end and the outer walk stops
    // after that row.
    object->actionCursor = 0;
    while (object->actionCursor < object->actionCount) {
        const ActionRow &row = object->actions[object->actionCursor++];
        if (row.trigger != (uint16_t)message || row.triggerValue != (uint32_t)b)
            continue;
        // Read afresh for each row, so a row that changes the object's state decides which later
        // rows still apply. A filter of -1 accepts any state.
        if (row.stateFilter != -1 && row.stateFilter != object->state)
            continue;
        // Target 0 means the owner screen, which gets the sending object as the first argument in
        // place of the row's own argument.
        if (row.target == 0) {
            if (row.sound != -1) {
                FEOBJ_send(object, OMSG_SETSOUND, 0, row.sound);
                WIDGET_playSound(object, row.sound, 1);
            }
            SCREEN_send(object->owner, row.message, (intptr_t)object, row.value);
            continue;
        }
        // The object's own screen goes first, so an id present in both places resolves there and
        // not in the overlay.
        FrontEndObject *target = FEOBJ_findChild(object->owner, row.target);
        if (!target)
            target = FEOBJ_findChild(SCREEN_overlay(), row.target);
        if (row.sound != -1) {
            FEOBJ_send(object, OMSG_SETSOUND, 0, row.sound);
            WIDGET_playSound(object, row.sound, 1);
        }
        // A focus move caused by a release carries the input word instead of the row's argument
        // and value. onFocus needs its direction bits to skip a disabled or hidden target. During
        // text entry the move is suppressed.
        if (message == OMSG_RELEASE && row.message == OMSG_FOCUS) {
            if (!FE_inTextEntry())
                FEOBJ_send(target, OMSG_FOCUS, 0, b);
        } else {
            FEOBJ_send(target, row.message, row.argument, row.value);
        }
    }
    return 0;
}

// Releases the object directly, past its handler and the message trace, so a handler set with
// OMSG_SETHANDLER does not see it.
void FEOBJ_release(FrontEndObject *object, uint32_t value)
{
    if (object && usable(object))
        onRelease(object, 0, value);
}

int32_t FEOBJ_defaultHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (!object || message > OMSG_SOUNDLAST)
        return 0;
    if (message >= OMSG_SOUNDFIRST) {
        // Sound messages go to one shared object. The comparison keeps that object from sending to
        // itself without end when its own handler falls back here.
        FrontEndObject *sound = WIDGET_soundObject();
        return sound && sound != object ? FEOBJ_send(sound, message, a, b) : 0;
    }
    // Keeps only 32 bits, which suits flags, codes and ids; a case that takes a pointer in b must
    // use b itself, as OMSG_SETCLIP does.
    uint32_t value = (uint32_t)b;
    switch (message) {
    case OMSG_PRESS:
        if (!usable(object))
            return 0;
        // Only these two exact words mark the object as pressed, yet the rows below run for any
        // input word.
        if (value == FE_PRESSCODE || value == FE_POINTERLEFT)
            object->flags |= FEOBJ_PRESSED;
        runHalves(object, OMSG_PRESS, a, value);
        return 0;
    case OMSG_RELEASE:
        if (usable(object))
            onRelease(object, a, value);
        return 0;
    case OMSG_FOCUS:
        onFocus(object, value);
        return 0;
    case OMSG_UNFOCUS:
        onUnfocus(object);
        return 0;
    case OMSG_DISABLE:
        object->state = 0;
        object->flags |= FEOBJ_DISABLED | FEOBJ_DIRTY;
        FEOBJ_runActions(object, message, a, b);
        return 0;
    case OMSG_ENABLE:
        object->flags = (object->flags & ~FEOBJ_DISABLED) | FEOBJ_DIRTY;
        FEOBJ_runActions(object, message, a, b);
        return 0;
    case OMSG_SHOW:
        // Redrawn only on a real change, while the rows run even if the object was already
        // visible.
        if (object->flags & FEOBJ_HIDDEN)
            object->flags = (object->flags & ~FEOBJ_HIDDEN) | FEOBJ_DIRTY;
        FEOBJ_runActions(object, message, a, b);
        return 0;
    case OMSG_HIDE:
        if (!(object->flags & FEOBJ_HIDDEN)) {
            // The state is reset only when the object goes from visible to hidden; hiding it again
            // leaves the state alone.
            object->state = 0;
            object->flags |= FEOBJ_HIDDEN | FEOBJ_DIRTY;
        }
        FEOBJ_runActions(object, message, a, b);
        return 0;
    case OMSG_SUSPEND:
        setFlag(object, FEOBJ_SUSPENDED, value != 0);
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_SETPOS:
        if (const float *p = reinterpret_cast<const float *>(a)) {
            object->x = p[0];
            object->y = p[1];
            object->z = p[2];
            object->flags |= FEOBJ_MOVED | FEOBJ_DIRTY;
        }
        return 0;
    case OMSG_GETPOS:
        if (float *p = reinterpret_cast<float *>(a)) {
            p[0] = object->x;
            p[1] = object->y;
            p[2] = object->z;
        }
        return 0;
    case OMSG_TOGGLE:
        FEOBJ_toggleState(object);
        FEOBJ_runActions(object, message, a, b);
        return 0;
    case OMSG_SETSTATE:
        object->state = (int8_t)value;
        return 0;
    case OMSG_GETSTATE:
        return object->state;
    // Takes two points, a for the first two clip values and b for the last two. If either is null
    // the old clip stays, but the no-overlap flag is still set.
    case OMSG_SETCLIP: {
        const float *from = reinterpret_cast<const float *>(a);
        const float *to = reinterpret_cast<const float *>(b);
        if (from && to) {
            object->clip[0] = from[0];
            object->clip[1] = from[1];
            object->clip[2] = to[0];
            object->clip[3] = to[1];
        }
        object->flags |= FEOBJ_NOOVERLAP;
        return 0;
    }
    case OMSG_MARKDIRTY:
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_MIRRORX:
    case OMSG_MIRRORY: {
        uint32_t bit = message == OMSG_MIRRORX ? MIRROR_X : MIRROR_Y;
        object->shapeFlags = value ? object->shapeFlags | bit : object->shapeFlags & ~bit;
        FEOBJ_markDirty(object);
        return 0;
    }
    case OMSG_SETSOUND:
        object->sound = (int8_t)value;
        return 0;
    case OMSG_SOUNDON:
    case OMSG_SOUNDOFF:
        setFlag(object, FEOBJ_OWNSOUND, message == OMSG_SOUNDON);
        return 0;
    case OMSG_HELPPREV:
    case OMSG_HELPNEXT:
        stepHelp(object, message == OMSG_HELPNEXT ? 1 : -1);
        return 0;
    case OMSG_ACCEPTINPUT:
        object->flags &= ~FEOBJ_INPUTBLOCKED;
        return 0;
    case OMSG_BLOCKINPUT:
        object->flags |= FEOBJ_INPUTBLOCKED;
        // Blocking also puts the state back to 0, and FEOBJ_toggleState then leaves it there until
        // input is accepted again.
        object->state = 0;
        return 0;
    case OMSG_SETHANDLER:
        object->handler = reinterpret_cast<FeObjectHandler>(a);
        return 0;
    case OMSG_KINDHANDLER:
        object->handler = object->kindHandler;
        return 0;
    case OMSG_STARTANIM:
        ANIM_startProperty(object, value);
        return 0;
    // The animator's id arrives as b, so a row can match it as its trigger value and start the
    // next animation.
    case OMSG_ANIMDONE:
        FEOBJ_runActions(object, message, a, b);
        return 0;
    // Sets the bit alone, without the sound, help text, rows or screen notice that come with
    // OMSG_FOCUS.
    case OMSG_SETFOCUSED:
        setFlag(object, FEOBJ_FOCUSED, value != 0);
        return 0;
    case OMSG_SETPRESSED:
        setFlag(object, FEOBJ_PRESSED, value != 0);
        return 0;
    default:
        return 0;
    }
}

// Makes an object id from a number: 7 becomes "0007" and so 0x30303037. Only the first four
// characters count, so ids are distinct only from 0 to 9999.
uint32_t FEOBJ_numberText(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", (int)n);
    return helpId(text);
}

FrontEndObject *SCREEN_focusedChild(Screen *screen)
{
    // If several objects carry the flag, the first in list order is returned.
    for (FrontEndObject *o = screen ? screen->first : nullptr; o; o = o->next) {
        if (o->flags & FEOBJ_FOCUSED)
            return o;
    }
    return nullptr;
}

int32_t FEOBJ_hasFocus(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_FOCUSED) ? 1 : 0;
}

int32_t FEOBJ_isPressed(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_PRESSED) ? 1 : 0;
}

int32_t FEOBJ_isDisabled(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_DISABLED) ? 1 : 0;
}

int32_t FEOBJ_isHidden(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_HIDDEN) ? 1 : 0;
}

int32_t FEOBJ_isActive(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_ACTIVE) ? 1 : 0;
}

int32_t FEOBJ_isAutoRepeat(const FrontEndObject *o)
{
    return o && (o->flags & FEOBJ_AUTOREPEAT) ? 1 : 0;
}

int32_t FEOBJ_isDirty(const FrontEndObject *o)
{
    // Null counts as dirty, unlike the other flag tests, which answer 0 for it.
    return !o || (o->flags & FEOBJ_DIRTY) ? 1 : 0;
}

void FEOBJ_markDirty(FrontEndObject *o)
{
    if (o)
        o->flags |= FEOBJ_DIRTY;
}

void FEOBJ_clearDirty(FrontEndObject *o)
{
    if (o)
        o->flags &= ~FEOBJ_DIRTY;
}

void FEOBJ_markScreenDirty(Screen *screen)
{
    for (FrontEndObject *o = screen ? screen->first : nullptr; o; o = o->next)
        o->flags |= FEOBJ_DIRTY;
}

void FEOBJ_toggleState(FrontEndObject *o)
{
    if (!o || (o->flags & (FEOBJ_HIDDEN | FEOBJ_DISABLED | FEOBJ_INPUTBLOCKED)))
        return;
    // States 0 and -1 turn into 1, and any other state turns into 0.
    o->state = o->state == 0 || o->state == -1 ? 1 : 0;
}

uint32_t FEOBJ_mirrorBits(uint32_t shapeFlags)
{
    return shapeFlags & (MIRROR_X | MIRROR_Y);
}

void SCREEN_freeIds(Screen *screen)
{
    if (!screen)
        return;
    FERES_free(screen->ids);
    screen->ids = nullptr;
}

void SCREEN_sortIds(Screen *screen)
{
    // The rows point straight at the objects, so the table must be rebuilt whenever objects are
    // added, removed or given another id.
    SCREEN_freeIds(screen);
    if (!screen || screen->count <= 0)
        return;
    screen->ids = static_cast<IdRow *>(FERES_alloc("inif", screen->count * (int32_t)sizeof(IdRow), 0));
    // Without a table FEOBJ_findChild finds nothing on this screen, but the screen itself stays
    // usable.
    if (!screen->ids)
        return;
    int32_t n = 0;
    for (FrontEndObject *o = screen->first; o && n < screen->count; o = o->next)
        screen->ids[n++] = IdRow{o->id, o};
    // If the list is shorter than count, the spare rows get the highest id and no object. They
    // sort to the end, and the search can still cover count rows.
    for (; n < screen->count; n++)
        screen->ids[n] = IdRow{0xFFFFFFFFu, nullptr};
    // Stable, so objects sharing an id keep their list order and the lookup returns the first of
    // them.
    std::stable_sort(screen->ids, screen->ids + screen->count,
                     [](const IdRow &l, const IdRow &r) { return l.id < r.id; });
}

FrontEndObject *FEOBJ_findChild(Screen *screen, uint32_t id)
{
    if (!screen || !screen->ids)
        return nullptr;
    const IdRow *end = screen->ids + screen->count;
    // A binary search that relies on the order made by SCREEN_sortIds. It stops at the first id
    // not below the wanted one, so equality must still be checked.
    const IdRow *at = std::lower_bound(static_cast<const IdRow *>(screen->ids), end, id, [](const IdRow &row, uint32_t v) { return row.id < v; });
    return at != end && at->id == id ? at->object : nullptr;
}
