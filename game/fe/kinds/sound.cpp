// The sound object: of every front-end sound requested in a frame it keeps
// the one of highest priority (the later of equals) and plays it on its tick
// through the hook the application gave it. Objects can mute sounds, a
// disabled object requests none, and a screen change silences requests.
#include "game/fe/core/widget.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

#include <cstring>

namespace {

// Collects sound requests into a single pending slot and passes the winner to an application hook
// on the tick. Widgets call WIDGET_playSound, which finds the sound object on the overlay screen,
// and request decides whether the newcomer replaces what is waiting. Requests that pass the mute
// and disable tests are also logged, apart from the slot, for the query functions at the end.
// Hooks are installed by message and stay in place over a load.
constexpr uint8_t KIND_SOUND = 23;
constexpr uint32_t SOND = 0x534F4E44;
constexpr int32_t MSG_REQUEST = 1700;
constexpr int32_t MSG_VOLUME = 1702;
constexpr int32_t MSG_SETHOOK = 1703;
constexpr int32_t HOOK_START = 0, HOOK_STOP = 1, HOOK_PLAY = 2, HOOK_VOLUME = 4;
constexpr int32_t KEPT_REQUESTS = 64;

// A pending value of -1 means none, because 0 is a sound number that can be requested. Hooks are
// kept as plain integers and cast back when called, and an empty entry is skipped.
struct SoundPart {
    intptr_t hooks[WIDGET_SOUNDHOOKS];
    int8_t pending;
    uint8_t priority;
    uint8_t enabled;
};

struct RequestLog {
    int32_t count = 0;
    int32_t sounds[KEPT_REQUESTS] = {};
};
RequestLog g_log;

SoundPart *part(FrontEndObject *sound)
{
    return sound && sound->kind == KIND_SOUND && sound->kindPart ? static_cast<SoundPart *>(sound->kindPart)
                                                                  : nullptr;
}

// Null stands for the overlay's sound object. An object of another kind gives null, so the callers
// then do nothing.
SoundPart *partOrOverlay(FrontEndObject *sound)
{
    return part(sound ? sound : WIDGET_soundObject());
}

// Serves the stop hook as well as the start hook, as neither takes an argument.
void callStart(SoundPart *p, int32_t hook)
{
    if (p->hooks[hook])
        reinterpret_cast<FeSoundStartHook>(p->hooks[hook])();
}

void callValue(SoundPart *p, int32_t hook, int32_t value)
{
    if (p->hooks[hook])
        reinterpret_cast<FeSoundValueHook>(p->hooks[hook])(value);
}

void drop(SoundPart *p)
{
    p->pending = -1;
    p->priority = 0;
}

void request(SoundPart *p, FrontEndObject *object, int32_t sound, int32_t priority)
{
    if (sound < 0 || sound >= WIDGET_SOUNDS)
        return;
    // A request without an object skips all these tests, the enabled flag included; tick still
    // refuses to play it while sounds are off.
    if (object && (FEOBJ_isDisabled(object) || !p->enabled || (object->muteMask & (1u << sound))))
        return;
    // Logged before the priorities are compared, so the log also holds requests that lose. Once 64
    // are kept, later ones are left out until the log is cleared.
    if (g_log.count < KEPT_REQUESTS)
        g_log.sounds[g_log.count++] = sound;
    // If sound 4 waits at priority 0, sound 6 at priority 2 replaces it, and another sound 4 at 0
    // is then turned away.
    if (priority < p->priority)
        return;
    p->pending = (int8_t)sound;
    p->priority = (uint8_t)priority;
}

// The pending sound, played once a frame; back is never played.
void tick(SoundPart *p)
{
    // A request that cannot be played yet stays pending, for example while no play hook is set.
    if (!p->enabled || p->pending < 0 || p->pending >= WIDGET_SOUND_BACK || !p->hooks[HOOK_PLAY])
        return;
    callValue(p, HOOK_PLAY, p->pending);
    drop(p);
}

int32_t create(Screen *owner, FeCreateRequest *made)
{
    FrontEndObject *object = FEOBJ_allocate(KIND_SOUND, owner, sizeof(SoundPart));
    made->made = object;
    if (!object)
        return 0;
    object->flags = 0;
    SoundPart *p = part(object);
    *p = SoundPart{};
    // Clearing the part leaves pending at 0, which would be a real sound, so it has to be dropped
    // as well.
    drop(p);
    if (owner)
        SCREEN_send(owner, SMSG_APPEND, (intptr_t)object, 0);
    return 1;
}

} // namespace

int32_t WIDGET_soundHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return create(reinterpret_cast<Screen *>(a), reinterpret_cast<FeCreateRequest *>(b));
    SoundPart *p = part(object);
    if (!p)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        // The hook is stored in the part, so it must be called before the object is freed. An
        // object that is unloaded and then destroyed calls it twice.
        callStart(p, HOOK_STOP);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        drop(p);
        p->enabled = 1;
        callStart(p, HOOK_START);
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_UNLOAD:
        callStart(p, HOOK_STOP);
        return 0;
    case OMSG_PROPERTY:
        return a && std::strcmp(reinterpret_cast<const char *>(a), "POSITION") == 0 ? 1 : 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        return 0;
    case OMSG_TICK:
        tick(p);
        return 0;
    case OMSG_DISABLE:
        WIDGET_soundDisable(object);
        return 0;
    case OMSG_ENABLE:
        WIDGET_soundEnable(object);
        return 0;
    case MSG_REQUEST:
        request(p, object, (int32_t)a, (int32_t)b);
        return 0;
    case MSG_VOLUME:
        callValue(p, HOOK_VOLUME, (int32_t)b);
        return 0;
    case MSG_SETHOOK:
        // The index fixes the signature used for the call: play and volume take a value, start and
        // stop take nothing. An index out of range is ignored.
        if (b >= 0 && b < WIDGET_SOUNDHOOKS)
            p->hooks[b] = a;
        return 0;
    case OMSG_SOUNDFIRST + 1:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

void WIDGET_playSound(FrontEndObject *object, int32_t sound, int32_t priority)
{
    if (SoundPart *p = part(WIDGET_soundObject()))
        request(p, object, sound, priority);
}

void WIDGET_soundDisable(FrontEndObject *sound)
{
    if (SoundPart *p = partOrOverlay(sound)) {
        drop(p);
        p->enabled = 0;
    }
}

void WIDGET_soundEnable(FrontEndObject *sound)
{
    if (SoundPart *p = partOrOverlay(sound)) {
        p->enabled = 1;
        p->pending = -1;
    }
}

void WIDGET_cancelSound()
{
    if (SoundPart *p = part(WIDGET_soundObject()))
        drop(p);
}

void WIDGET_soundVolume(FrontEndObject *sound, int32_t value)
{
    if (SoundPart *p = partOrOverlay(sound))
        callValue(p, HOOK_VOLUME, value);
}

FrontEndObject *WIDGET_soundObject()
{
    return FEOBJ_findChild(SCREEN_overlay(), SOND);
}

int32_t WIDGET_requestCount()
{
    return g_log.count;
}

// Gives -1 for an index outside the log, so a reader can walk upward until it sees that.
int32_t WIDGET_request(int32_t index)
{
    return index >= 0 && index < g_log.count ? g_log.sounds[index] : -1;
}

int32_t WIDGET_pendingSound()
{
    SoundPart *p = part(WIDGET_soundObject());
    return p ? p->pending : -1;
}

void WIDGET_clearRequests()
{
    g_log = RequestLog{};
}
