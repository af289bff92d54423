// The keyboard module: device table, key reading through the ring, layouts,
// hot keys and locks.
#include "engine/input/key.h"

#include "engine/debug/abort.h"
#include "engine/input/inputstate.h"
#include "engine/input/keylayout.h"
#include "engine/sys/keysub.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/timer/timer.h"
#include "engine/win/keyring.h"
#include "platform/sdl/sdlevents.h"
#include "platform/sdl/sdlkeys.h"

#include <atomic>

namespace {

constexpr int SCAN_ESCAPE = 1;
constexpr int SCAN_CAPSLOCK = 58;

// Fields that more than one thread may touch are atomic. The device flag is apart from initialised
// because KEY_release clears it alone.
struct Keyboard {
    std::atomic<int> initialised{0};
    std::atomic<int> device{0};
    bool atexit = false;
    KeyStateTable table = {256, {}};
    InputAbout about = {};
    std::atomic<KeyReader> reader{KEY_nextkey};
    std::atomic<int> capslatch{0};
    std::atomic<int> ctrlescape{0};
};
Keyboard g_key;

// Read straight from the device, not through the shared table, so the main
// thread's translation and the tick thread's sampling never write one record.
bool held(int code)
{
    // With the device off, every key reads as up.
    return g_key.device.load() && (SDLEV_key(code) & 0x80);
}

int layoutfor(int scan)
{
    // The codes are paired so that either key of a pair counts as held.
    int table = KEY_layoutfor(held(56) || held(184), held(29) || held(157), held(42) || held(54),
                              g_key.capslatch.load());
    // When enabled by KEY_setctrlescape, Escape under the ctrl layout ends the program from within
    // the translation.
    if (table == KEYLAYOUT_CTRL && scan == SCAN_ESCAPE && g_key.ctrlescape.load())
        SYS_exit(0);
    return table;
}

// Polls the system a tick at a time until a key comes (returned) or the
// wait is over (0).
template <class Over>
int32_t waitkey(Over over)
{
    for (;;) {
        // The tick is noted before the key is read, so time spent in this pass counts towards the
        // wait. The key is tried before the limit, so one already waiting is returned even when
        // time is up.
        int32_t seen = TIMER_freeticks();
        if (int32_t key = KEY_read())
            return key;
        if (over())
            return 0;
        POLL_system(0);
        TIMER_nexttick(seen);
    }
}

} // namespace

int KEY_init()
{
    // KEY_release leaves initialised set, so this turns the device on again only after
    // KEY_shutdown.
    if (g_key.initialised.load())
        return 1;
    KEY_setstate(INPUT_STATE_RINGSIZE, 32);
    g_key.device.store(1);
    g_key.initialised.store(1);
    // Registered once, however often the module is shut down and started again.
    if (!g_key.atexit) {
        g_key.atexit = true;
        SYS_atexit(KEY_shutdown);
    }
    return 1;
}

void KEY_release()
{
    g_key.device.store(0);
}

void KEY_shutdown()
{
    KEY_release();
    g_key.initialised.store(0);
}

int KEY_isinitialised()
{
    return g_key.initialised.load();
}

void KEY_setstate(int item, intptr_t value)
{
    switch (item) {
    case INPUT_STATE_RINGSIZE:
        GRAPH_setkeyringsize((int)value);
        break;
    case INPUT_STATE_READER:
        g_key.reader.store(reinterpret_cast<KeyReader>(value));
        // A null reader is allowed; KEY_read then gives 0.
        break;
    default:
        DBG_fail(__FILE__, __LINE__, "[KEY] - Invalid setstate\n");
        break;
    }
}

// Both records are the module's own storage, refilled by a later call for the same item, so a
// caller should copy what it wants to keep.
void *KEY_getstate(int item)
{
    switch (item) {
    case INPUT_STATE_ABOUT:
        INPUT_about(&g_key.about, INPUT_DEVICE_KEYBOARD, "Keyboard", 0, 256);
        return &g_key.about;
    case INPUT_STATE_DEVICE:
        if (!g_key.device.load())
            return nullptr;
        SDLEV_readkeys(g_key.table.keys);
        return &g_key.table;
    default:
        DBG_fail(__FILE__, __LINE__, "[KEY] - Invalid getstate (%d)\n", item);
        return nullptr;
    }
}

int32_t KEY_read()
{
    // Loaded once, so the pointer tested is the one called even if another thread changes it.
    KeyReader reader = g_key.reader.load();
    return reader ? reader() : 0;
}

int32_t KEY_wait(int32_t ticks)
{
    int32_t start = TIMER_ticks();
    // With ticks 0 the wait has no limit and ends only with a key.
    return waitkey([&] { return ticks && TIMER_since(TIMER_ticks(), start) >= ticks; });
}

int32_t KEY_waitdeadline()
{
    return waitkey([] { return TIMER_deadlinepassed() != 0; });
}

void KEY_flush()
{
    // Empties the ring directly, whatever reader is installed.
    while (GRAPH_readkey())
        ;
}

int32_t KEY_peek()
{
    return GRAPH_peekkey() & 0xFFFF;
}

int32_t KEY_nextraw()
{
    return GRAPH_readkey() & 0xFFFF;
}

int32_t KEY_nextkey()
{
    int32_t key = GRAPH_readkey() & 0xFFFF;
    // A key that interpretkey takes is reported as 0, the same as no key, so a waiting caller goes
    // on waiting.
    if (key && interpretkey(key))
        return 0;
    return key;
}

int KEY_translate(int scan, int)
{
    // Caps lock yields no key of its own; each translated press flips the latch between 0 and 1
    // for the keys that follow.
    if (scan == SCAN_CAPSLOCK) {
        g_key.capslatch.fetch_xor(1);
        return 0;
    }
    return KEY_layout(layoutfor(scan), scan);
}

int KEY_capslatch()
{
    return g_key.capslatch.load();
}

void KEY_setctrlescape(int on)
{
    g_key.ctrlescape.store(on);
}

int KEY_typeisjapanese(int type, int subtype)
{
    return type == 7 && subtype >= 3329 && subtype <= 3332;
}

int KEY_isjapanese()
{
    // Starting from 0 gives the answer no if the host leaves the values unset.
    int type = 0, subtype = 0;
    SDLKEY_keyboardtype(&type, &subtype);
    return KEY_typeisjapanese(type, subtype);
}

void KEY_setlock(int lock, int on)
{
    // The lock is touched only when its state differs; a nonzero on is compared as 1.
    if (SDLKEY_getlock(lock) != (on ? 1 : 0))
        SDLKEY_setlock(lock, on);
}

void KEY_numlockon()
{
    KEY_setlock(1, 1);
}

void KEY_numlockoff()
{
    KEY_setlock(1, 0);
}
