// Front-end objects: the common record of every object, its action rows and
// property animators, the table of object kinds, and the messages every kind
// shares through the default object handler.
#pragma once

#include "game/fe/text/rect.h"

#include <cstdint>

struct Screen;
struct FrontEndObject;
struct LayoutReader;

using FeObjectHandler = int32_t (*)(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);

// Object flags.
constexpr uint32_t FEOBJ_ACTIVE = 1u << 0;
constexpr uint32_t FEOBJ_FOCUSED = 1u << 1;
constexpr uint32_t FEOBJ_HIDDEN = 1u << 2;
constexpr uint32_t FEOBJ_DISABLED = 1u << 3;
constexpr uint32_t FEOBJ_PRESSED = 1u << 4;
constexpr uint32_t FEOBJ_NOREDRAW = 1u << 6;
constexpr uint32_t FEOBJ_NOOVERLAP = 1u << 7;
constexpr uint32_t FEOBJ_DIRTY = 1u << 8;
constexpr uint32_t FEOBJ_SUSPENDED = 1u << 9;
constexpr uint32_t FEOBJ_CUSTOMHIT = 1u << 12;
constexpr uint32_t FEOBJ_OWNSOUND = 1u << 13;
constexpr uint32_t FEOBJ_INPUTBLOCKED = 1u << 15;
constexpr uint32_t FEOBJ_AUTOREPEAT = 1u << 17;
constexpr uint32_t FEOBJ_MOVED = 1u << 18;

// Object messages.
enum : int32_t {
    OMSG_CREATE = 256,
    OMSG_DESTROY = 257,
    OMSG_LOAD = 259,
    OMSG_UNLOAD = 260,
    OMSG_PROPERTY = 261,
    OMSG_DRAW = 262,
    OMSG_TICK = 263,
    OMSG_PRESS = 264,
    OMSG_RELEASE = 265,
    OMSG_POINTER = 266,
    OMSG_FOCUS = 268,
    OMSG_UNFOCUS = 269,
    OMSG_DISABLE = 270,
    OMSG_ENABLE = 271,
    OMSG_SHOW = 272,
    OMSG_HIDE = 273,
    OMSG_SUSPEND = 274,
    OMSG_SETPOS = 276,
    OMSG_GETPOS = 277,
    OMSG_TOGGLE = 279,
    OMSG_SETSTATE = 280,
    OMSG_GETSTATE = 281,
    OMSG_SETCLIP = 282,
    OMSG_OVERLAP = 283,
    OMSG_MARKDIRTY = 284,
    OMSG_HITTEST = 285,
    OMSG_MIRRORX = 286,
    OMSG_MIRRORY = 287,
    OMSG_SETSOUND = 288,
    OMSG_SOUNDON = 289,
    OMSG_SOUNDOFF = 290,
    OMSG_HELPPREV = 291,
    OMSG_HELPNEXT = 292,
    OMSG_ACCEPTINPUT = 293,
    OMSG_BLOCKINPUT = 294,
    OMSG_SETHANDLER = 295,
    OMSG_KINDHANDLER = 296,
    OMSG_STARTANIM = 297,
    OMSG_ANIMDONE = 298,
    OMSG_SETFOCUSED = 299,
    OMSG_SETPRESSED = 300,
    OMSG_SETCAPTION = 600,
    OMSG_SOUNDFIRST = 1700,
    OMSG_SOUNDLAST = 1703,
};

// Input words the object layer looks at.
constexpr uint32_t FE_PRESSCODE = 0x20000;
constexpr uint32_t FE_ACTIVATECODE = 0x40000;
constexpr uint32_t FE_POINTERLEFT = 0x40000000;
constexpr uint32_t FE_DIRECTIONBITS = 0x3C000000;

constexpr uint32_t FEOBJ_COMMONSIZE = 184;
constexpr uint32_t FEOBJ_ACTIONSIZE = 32;
constexpr uint32_t FEOBJ_ANIMATORSIZE = 48;
constexpr int FEOBJ_HELPIDS = 16;
constexpr int FEOBJ_KINDS = 30;

struct ActionRow {
    int8_t stateFilter;
    int8_t sound;
    uint16_t trigger;
    uint32_t triggerValue;
    uint32_t target;
    uint16_t message;
    uint32_t argument;
    uint32_t value;
};

// Animator flags.
constexpr uint32_t ANIM_STARTABLE = 1u << 0;
constexpr uint32_t ANIM_RUNNING = 1u << 1;
constexpr uint32_t ANIM_FINISHED = 1u << 2;
constexpr uint32_t ANIM_WAITING = 1u << 3;
constexpr uint32_t ANIM_LINEAR = 1u << 4;
constexpr uint32_t ANIM_CURVE = 1u << 5;
constexpr uint32_t ANIM_RELATIVE = 1u << 6;
constexpr uint32_t ANIM_X = 1u << 8;
constexpr uint32_t ANIM_Y = 1u << 9;
constexpr uint32_t ANIM_Z = 1u << 10;
constexpr uint32_t ANIM_OPACITY = 1u << 11;
constexpr uint32_t ANIM_TRANSITIONID = 1000;

struct PropertyAnimator {
    uint32_t id;
    uint32_t flags;
    uint32_t startTick;
    float duration;
    float delay;
    float p[4];
    float value;
    PropertyAnimator *next;
};

struct FrontEndObject {
    uint16_t size;
    FrontEndObject *next;
    FrontEndObject *prev;
    Screen *owner;
    uint8_t kind;
    uint32_t id;
    uint32_t flags;
    float x, y, z;
    float width, height;
    float baseX, baseY, baseZ;
    float lastX, lastY, lastZ;
    float opacity;
    float clip[4];
    uint32_t shapeFlags;
    int8_t state;
    uint8_t actionCount;
    ActionRow *actions;
    uint16_t help[FEOBJ_HELPIDS];
    uint8_t helpCount;
    int8_t helpIndex;
    uint8_t actionCursor;
    uint32_t navGroup;
    uint32_t link;
    int8_t sound;
    uint8_t muteMask;
    uint32_t navWord;
    FeObjectHandler handler;
    FeObjectHandler kindHandler;
    PropertyAnimator *animators;
    // The kind's own fields as its reader built them (raw file bytes for a
    // kind without a reader), and their size.
    void *kindPart;
    uint32_t kindSize;
    // 1 for a record built from a layout: it goes with the layout, never alone.
    uint8_t fromLayout;
};

// Builds a kind's native part from its file bytes (the record past the
// common 184); kind pointer slots come from LAYOUT_pointer. 0 refuses.
using FeKindReader = int32_t (*)(FrontEndObject *object, const uint8_t *part, uint32_t size,
                                 const LayoutReader *layout);

struct FeKindLayout {
    FeKindReader reader;
    uint32_t nativeSize;         // bytes the reader writes at kindPart
    const uint16_t *pointerSlots; // offsets in the file record (from 0) of pointer slots
    uint8_t slotCount;
};

struct ObjectKindRow {
    uint8_t kind;
    FeObjectHandler handler;
    const FeKindLayout *layout;
};

// Message 256 reaches a kind handler with a null object, the owner screen as
// a and this request as b: the handler fills in the new object (a 32-bit
// answer cannot carry a pointer) and answers 1.
struct FeCreateRequest {
    uint8_t kind;
    FrontEndObject *made;
};

void FEOBJ_initKinds(int32_t rows);
void FEOBJ_registerAllKinds();
// The layout may be null: the kind part is kept as the file's bytes.
void FEOBJ_registerKind(uint8_t kind, FeObjectHandler handler, const FeKindLayout *layout = nullptr);
const ObjectKindRow *FEOBJ_findKind(uint8_t kind);
void FEOBJ_freeKinds();

// A new object of the kind for the screen (message 256 to its handler).
FrontEndObject *FEOBJ_create(uint8_t kind, Screen *owner);
// A zeroed common record with the handlers of its kind, for kind handlers
// answering 256 (from the front-end pool; FEOBJ_free gives it back).
FrontEndObject *FEOBJ_allocate(uint8_t kind, Screen *owner, uint32_t kindsize);
void FEOBJ_free(FrontEndObject *object);

int32_t FEOBJ_send(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
int32_t FEOBJ_runActions(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
int32_t FEOBJ_defaultHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
void FEOBJ_release(FrontEndObject *object, uint32_t value);
uint32_t FEOBJ_numberText(int32_t n);
FrontEndObject *SCREEN_focusedChild(Screen *screen);

int32_t FEOBJ_hasFocus(const FrontEndObject *object);
int32_t FEOBJ_isPressed(const FrontEndObject *object);
int32_t FEOBJ_isDisabled(const FrontEndObject *object);
int32_t FEOBJ_isHidden(const FrontEndObject *object);
int32_t FEOBJ_isActive(const FrontEndObject *object);
int32_t FEOBJ_isAutoRepeat(const FrontEndObject *object);
int32_t FEOBJ_isDirty(const FrontEndObject *object);
void FEOBJ_markDirty(FrontEndObject *object);
void FEOBJ_clearDirty(FrontEndObject *object);
void FEOBJ_markScreenDirty(Screen *screen);
void FEOBJ_toggleState(FrontEndObject *object);

// Redraw notices between overlapping objects.
int32_t FEOBJ_overlapsRect(const FrontEndObject *object, const FeRect &rect);
FeRect FEOBJ_rect(const FrontEndObject *object);
void FEOBJ_notifyOverlaps(FrontEndObject *object);
// As above for any area the object has drawn over (e.g. where it was erased).
void FEOBJ_notifyArea(FrontEndObject *object, const FeRect &rect);
void FEOBJ_notifyMoved(FrontEndObject *object, const float oldPosition[3]);
void FEOBJ_settleMove(FrontEndObject *object);
void FEOBJ_setClip(FrontEndObject *object, const FeRect &rect);
int32_t FEOBJ_clipTo(FrontEndObject *object, const FeRect *rect);
uint32_t FEOBJ_mirrorBits(uint32_t shapeFlags);

// The sorted id table of a screen.
void SCREEN_sortIds(Screen *screen);
void SCREEN_freeIds(Screen *screen);
FrontEndObject *FEOBJ_findChild(Screen *screen, uint32_t id);
