// The key ring (with a count, so all of its slots hold events) and the
// key-down table.
#include "engine/win/keyring.h"

#include "engine/input/key.h"
#include "engine/thread/lock.h"
#include "platform/sdl/winmsg.h"

namespace {

struct KeyRing {
    KeyEvent slots[GRAPH_KEYRING] = {};
    int size = GRAPH_KEYRING;
    int read = 0;
    int count = 0;
    uint8_t keydown[128] = {};
    const uint8_t *remap = nullptr;
};
KeyRing g_ring;

// Made by its first user, from whichever thread that is.
LockHandle ringlock()
{
    static LockHandle lock = LOCK_create();
    return lock;
}

// From the read index: drops events that translate to nothing and gives the
// first key found, consuming it when asked.
int32_t nextkey(bool consume)
{
    LockHold hold(ringlock());
    while (g_ring.count > 0) {
        KeyEvent &event = g_ring.slots[g_ring.read];
        int key = event.key ? event.key : KEY_translate(event.scan, event.extended) & 0xFFFF;
        int32_t value = (int32_t)event.scan * 65536 + key;
        if (key == 0 || consume) {
            g_ring.read = (g_ring.read + 1) % g_ring.size;
            g_ring.count--;
        }
        if (key)
            return value;
    }
    return 0;
}

} // namespace

void GRAPH_pushkey(int key, int scan, int extended)
{
    LockHold hold(ringlock());
    if (g_ring.count == g_ring.size) {
        g_ring.read = (g_ring.read + 1) % g_ring.size;
        g_ring.count--;
    }
    int write = (g_ring.read + g_ring.count) % g_ring.size;
    g_ring.slots[write] = {(uint8_t)(extended ? 1 : 0), (uint8_t)(scan & 0x7F), (uint16_t)key};
    g_ring.count++;
}

int32_t GRAPH_readkey()
{
    return nextkey(true);
}

int32_t GRAPH_peekkey()
{
    return nextkey(false);
}

void GRAPH_setkeyringsize(int size)
{
    LockHold hold(ringlock());
    g_ring.size = size < 1 ? 1 : size > GRAPH_KEYRING ? GRAPH_KEYRING : size;
    g_ring.read = 0;
    g_ring.count = 0;
}

int GRAPH_keyringsize()
{
    LockHold hold(ringlock());
    return g_ring.size;
}

int GRAPH_keycount()
{
    LockHold hold(ringlock());
    return g_ring.count;
}

uint8_t *GRAPH_keydown()
{
    return g_ring.keydown;
}

void GRAPH_setkeyremap(const uint8_t *table)
{
    g_ring.remap = table;
}

const uint8_t *GRAPH_keyremap()
{
    return g_ring.remap;
}

int GRAPH_messagescan(intptr_t lparam)
{
    int scan = (int)(((uint32_t)lparam >> WINKEY_SCANSHIFT) & WINKEY_SCANMASK);
    return g_ring.remap ? g_ring.remap[scan] & 0x7F : scan;
}
